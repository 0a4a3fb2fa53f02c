#pragma once

#include <QCoreApplication>
#include <QString>

class QDialog;
class QMenu;
class QWidget;

namespace qel {

// The program's main window: it owns the boxes shown without an owner. The
// window registers itself; a destroyed window unregisters by itself.
void SetMainForm(QWidget* form);
QWidget* MainForm();

// Topmost, modal boxes with buttons in the program's language. `owner` null means the main
// window (or no owner while there is none). Text and caption are shown as
// plain text, exactly as given.
void HintBox(const QString& text, const QString& caption = QCoreApplication::translate("QelDialogs", "提示"), QWidget* owner = nullptr);
// OK and Cancel, Cancel being the default: true only when OK was pressed.
bool AskBox(const QString& text, const QString& caption = QCoreApplication::translate("QelDialogs", "询问"), QWidget* owner = nullptr);
bool WarnBox(const QString& text, const QString& caption = QCoreApplication::translate("QelDialogs", "警告"), QWidget* owner = nullptr);
void ErrorBox(const QString& text, const QString& caption = QCoreApplication::translate("QelDialogs", "错误"), QWidget* owner = nullptr);

// Shows a freshly created dialog modally and deletes it afterwards, also when
// an exception leaves the modal loop. The caller must not touch `form` again.
void FormShowModal(QDialog* form);

// Moves the top-level `window` so that its centre is the centre of its owner
// (the window of its parent widget, frame included), or of its screen's
// available area when it has no visible owner; kept on that screen when the
// owner is too near its edge. The windows draw their own frames, so no
// system frame is reckoned in. The boxes and modal forms above are placed so.
void CentreOverOwner(QWidget* window);

// Pops `menu` up at the mouse cursor.
void PopMenu(QMenu* menu);
// Pops `menu` up `dx` pixels right of the control's left edge and `dy`
// pixels below its bottom edge.
void PopMenu(QMenu* menu, QWidget* control, int dy, int dx);

} // namespace qel
