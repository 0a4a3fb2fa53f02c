/*
 * Sizes the two columns from the viewport's width on every viewport resize, until the user drags a
 * header section. An event filter on the header's viewport notes when a mouse button is down
 * there, so only resizes made during a press count as the user's. Paints the hint over the view
 * while the model has no rows.
 */
#include "ui/FileListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

TFileListView::TFileListView(QWidget* parent) : QTableView(parent)
{
    horizontalHeader()->viewport()->installEventFilter(this);
    // sectionResized also fires for FitColumns' own resizes; only one during a header press stops
    // the fitting for good.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (FHeaderPressed)
            FUserWidths = true;
    });
}

bool TFileListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            FHeaderPressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            FHeaderPressed = false;
    }
    return QTableView::eventFilter(watched, event);
}

void TFileListView::SetHint(const QString& hint)
{
    FHint = hint;
    viewport()->update();
}

void TFileListView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // No hint, no model or any row: the table alone is painted.
    if (FHint.isEmpty() || !model() || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    QColor colour = palette().color(QPalette::Text);
    colour.setAlpha(150);
    painter.setPen(colour);
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FHint);
}

bool TFileListView::viewportEvent(QEvent* event)
{
    // The base class handles the resize first, so the new viewport width is in place when the
    // columns are fitted.
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        FitColumns();
    return handled;
}

void TFileListView::FitColumns()
{
    if (FUserWidths || !model() || model()->columnCount() < 2)
        return;
    // Up to a little more than the two columns, the layout's widths stand;
    // the room beyond goes two fifths to the names and the rest to the
    // preview, which first takes up the margin the layout leaves.
    constexpr int margin = 60;
    const int width = viewport()->width();
    // Width 700 gives extra 120: name 260+48=308, preview 700-308=392; width 600 gives extra 20:
    // name 268, preview 600-268-40=292; width 560 or less leaves both at 260.
    const int extra = width - 2 * ColumnWidth - margin;
    int name = ColumnWidth, preview = ColumnWidth;
    if (extra > 0) {
        name = ColumnWidth + extra * 2 / 5;
        preview = width - name - std::max(0, margin - extra);
    }
    horizontalHeader()->resizeSection(0, name);
    horizontalHeader()->resizeSection(1, preview);
}
