/*
 * Paints the label's text cut with an ellipsis at the right edge of its contents rectangle and
 * reports no minimum width, so layouts may shrink it below its text; the tooltip is brought in
 * line while painting.
 */
#include "ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

bool TElidedLabel::IsElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize TElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label to nothing, while the height stays the label's
    // own so one line still fits.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    const QRect r = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    // The tooltip follows the cut: painting is where a new text or width shows.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
    QPainter painter(this);
    style()->drawItemText(&painter, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
