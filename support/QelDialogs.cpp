#include "support/QelDialogs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace qel {

void CentreOverOwner(QWidget* window)
{
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->isVisible() ? owner->screen() : window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry() : available;
    const QSize size = window->frameGeometry().size();
    QPoint at(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    at.setX(std::max(available.left(), std::min(at.x(), available.x() + available.width() - size.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.y() + available.height() - size.height())));
    window->move(at);
}

namespace {

QPointer<QWidget>& MainFormRef()
{
    static QPointer<QWidget> form;
    return form;
}

// A message box centred over its owner. Qt's own placement reckons in a
// system frame the program's windows do not have; the box gets its final
// size in QMessageBox::showEvent, so it is placed after that, before it is
// mapped.
class TBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreOverOwner(this);
    }
};

// Centres a dialog over its owner each time it is shown, once its size is
// known and before it is mapped.
class TCentreOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            CentreOverOwner(static_cast<QWidget*>(watched));
        return false;
    }
};

// True when the box was closed with OK.
bool ShowBox(QMessageBox::Icon icon, const QString& text, const QString& caption,
                                    QWidget* owner, bool withCancel)
{
    if (!owner)
        owner = MainForm();
    TBox box(icon, caption, text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);   // a file name with "<" is no markup
    box.setWindowModality(Qt::ApplicationModal);   // resets the window flags: set them after
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QCoreApplication::translate("QelDialogs", "确定"));
    QPushButton* defaultButton = ok;
    if (withCancel) {
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        cancel->setText(QCoreApplication::translate("QelDialogs", "取消"));
        defaultButton = cancel;
    }
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(defaultButton);
    box.exec();
    return box.clickedButton() == ok;
}

} // namespace

void SetMainForm(QWidget* form)
{
    MainFormRef() = form;
}

QWidget* MainForm()
{
    return MainFormRef().data();
}

void HintBox(const QString& text, const QString& caption, QWidget* owner)
{
    ShowBox(QMessageBox::Information, text, caption, owner, false);
}

bool AskBox(const QString& text, const QString& caption, QWidget* owner)
{
    return ShowBox(QMessageBox::Information, text, caption, owner, true);
}

bool WarnBox(const QString& text, const QString& caption, QWidget* owner)
{
    return ShowBox(QMessageBox::Warning, text, caption, owner, true);
}

void ErrorBox(const QString& text, const QString& caption, QWidget* owner)
{
    ShowBox(QMessageBox::Critical, text, caption, owner, false);
}

void FormShowModal(QDialog* form)
{
    // The dialog may delete itself on close; the guard only deletes what is left.
    struct TGuard {
        QPointer<QDialog> Form;
        ~TGuard() { delete Form.data(); }
    } guard{form};
    form->installEventFilter(new TCentreOnShow(form));
    form->exec();
}

void PopMenu(QMenu* menu)
{
    menu->popup(QCursor::pos());
}

void PopMenu(QMenu* menu, QWidget* control, int dy, int dx)
{
    menu->popup(control->mapToGlobal(QPoint(dx, control->height() + dy)));
}

} // namespace qel
