#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class TSkinForm;

// The sign of life of a long pass: its title, a bar with how many of how
// many are done, the file it is at, and one button that stops it. Modal:
// nothing else in the program takes input while it is up.
class TRenameProgressForm : public QDialog {
    Q_OBJECT
public:
    TRenameProgressForm(QWidget* owner, const QString& title);

    TSkinForm* bsBusinessSkinForm1;
    QLabel* lblFile;
    QProgressBar* pbProgress;
    QPushButton* btnCancel;

    void SetProgress(int done, int total, const QString& name);
    // Whether the user asked to stop: the button, the close box or Esc.
    bool Cancelled() const { return FCancelled; }

    void btnCancelClick(QObject* sender);

protected:
    void reject() override;

private:
    bool FCancelled = false;
    QString FName;
};
