/*
 * Replaces a window's system frame with the skin's own. A vertical layout places a caption bar
 * above a client widget, inset by BorderWidth on every side. An event filter on the window turns
 * that inset into resize grips. Dress prepares a dialog and creates the frame; ClientColumn then
 * gives the client area its layout, and SetClientSize works out the whole window size from the
 * client size wanted. The frame is a QObject child of the window, so it is destroyed with it.
 */
#include "ui/SkinForm.h"

#include "ui/Skinctrldm.h"

#include <QDialog>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

TSkinForm::TSkinForm(QWidget* form, const TOptions& options)
    : QObject(form), FForm(form), FResizable(options.Resizable)
{
    setObjectName(QStringLiteral("bsBusinessSkinForm1"));
    // The system frame is removed, so the caption bar and border drawn here are the only ones.
    // Styled background lets the style sheet paint the window behind the border. Mouse tracking
    // makes MouseMove arrive without a button held, which the filter needs to set the resize
    // cursor.
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    form->setAttribute(Qt::WA_StyledBackground);
    form->setMouseTracking(true);

    auto* layout = new QVBoxLayout(form);
    // These margins leave a strip BorderWidth pixels wide of the window itself on each side. Mouse
    // events there reach the window, and so the filter, instead of a child.
    layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    layout->setSpacing(0);
    CaptionBar = new TCaptionBar(form, options.Caption);
    Client = new QWidget(form);
    Client->setObjectName(QStringLiteral("SkinClient"));
    Client->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(CaptionBar);
    layout->addWidget(Client, 1);

    form->installEventFilter(this);
}

TSkinForm* TSkinForm::Dress(QDialog* dialog, const QString& name, const QString& title, const TOptions& options)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setFont(TSkinCtrlModule::FormFont());
    return new TSkinForm(dialog, options);
}

QVBoxLayout* TSkinForm::ClientColumn(const QMargins& margins, int spacing)
{
    auto* layout = new QVBoxLayout(Client);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

void TSkinForm::SetClientSize(const QSize& size)
{
    // Adds the border on both sides and the caption bar height. For example, a 560x300 client area
    // with BorderWidth 3 gives 566 by 306 + BarHeight.
    const QSize whole(size.width() + 2 * BorderWidth, size.height() + TCaptionBar::BarHeight + 2 * BorderWidth);
    FForm->resize(whole);
    // A window that is not resizable also gets this as its fixed size, so layouts cannot grow or
    // shrink it.
    if (!FResizable)
        FForm->setFixedSize(whole);
}

Qt::Edges TSkinForm::EdgesAt(const QPoint& pos) const
{
    // A little more than the border, so that the corners are easy to catch.
    constexpr int grip = BorderWidth + 2;
    // The grip is 5 pixels deep. On a 566-pixel-wide window, x from 0 to 4 is LeftEdge and x from
    // 561 to 565 is RightEdge. A point inside two grips gets both flags, which is what makes a
    // corner.
    Qt::Edges edges;
    if (pos.x() < grip)
        edges |= Qt::LeftEdge;
    if (pos.x() >= FForm->width() - grip)
        edges |= Qt::RightEdge;
    if (pos.y() < grip)
        edges |= Qt::TopEdge;
    if (pos.y() >= FForm->height() - grip)
        edges |= Qt::BottomEdge;
    return edges;
}

bool TSkinForm::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects, fixed-size windows and maximised windows pass straight on, so no resize
    // cursor or drag starts on them.
    if (watched != FForm || !FResizable || FForm->isMaximized())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const Qt::Edges edges = EdgesAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Opposite corners share a diagonal cursor. A single edge gets the horizontal or vertical
        // cursor, and a point outside every grip restores the normal cursor.
        if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
            FForm->setCursor(Qt::SizeFDiagCursor);
        else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
            FForm->setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            FForm->setCursor(Qt::SizeHorCursor);
        else if (edges & (Qt::TopEdge | Qt::BottomEdge))
            FForm->setCursor(Qt::SizeVerCursor);
        else
            FForm->unsetCursor();
        break;
    }
    case QEvent::Leave:
        // Leaving the window clears the resize cursor, so it does not stay shown after the mouse
        // has left the border.
        FForm->unsetCursor();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = EdgesAt(mouse->position().toPoint());
        // The drag is handed to the window system, which needs the native window handle; before
        // the window is created that handle is null and nothing happens. Returning true consumes
        // the press, so no child or caption handler also acts on it.
        if (mouse->button() == Qt::LeftButton && edges && FForm->windowHandle()) {
            FForm->windowHandle()->startSystemResize(edges);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
