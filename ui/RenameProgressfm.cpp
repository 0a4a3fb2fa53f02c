/*
 * The progress dialog of a long pass. SetProgress moves the bar and names the current file, and
 * the Cancel button, the close box and Esc all set a flag. TProgressMonitor polls that flag
 * between steps and deletes the form itself, so the dialog never closes on its own.
 */
#include "ui/RenameProgressfm.h"

#include "platform/CodePage.h"
#include "ui/Application.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TRenameProgressForm::TRenameProgressForm(QWidget* owner, const QString& title) : QDialog(owner)
{
    bsBusinessSkinForm1 = TSkinForm::Dress(this, QStringLiteral("RenameProgressForm"), title,
                                           {{.Icon = false, .MinButton = false, .MaxButton = false}, false});
    // Application-modal, so while the monitor lets events in, only this dialog takes input.
    setWindowModality(Qt::ApplicationModal);
    QWidget* client = bsBusinessSkinForm1->Client;
    auto* layout = bsBusinessSkinForm1->ClientColumn(QMargins(12, 10, 12, 10), 8);

    lblFile = new QLabel(client);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setTextFormat(Qt::PlainText);
    layout->addWidget(lblFile);

    pbProgress = new QProgressBar(client);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setFormat(QStringLiteral("%v / %m"));
    pbProgress->setAlignment(Qt::AlignCenter);
    // A range of 0 to 0 shows a busy bar until the first SetProgress supplies the total.
    pbProgress->setRange(0, 0);
    layout->addWidget(pbProgress);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCancel = new QPushButton(QCoreApplication::translate("RenameProgressfm", "取消"), client);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedSize(75, 25);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    bsBusinessSkinForm1->SetClientSize(QSize(380, 100));

    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(btnCancel); }));
}

void TRenameProgressForm::SetProgress(int done, int total, const QString& name)
{
    // The range is reset only when the total changes, not on every step.
    if (pbProgress->maximum() != total)
        pbProgress->setRange(0, total);
    pbProgress->setValue(done);
    // The label is re-elided only when the name changes. It is cut in the middle to the label's
    // current width, which keeps both the start and the end of the name.
    if (name != FName) {
        FName = name;
        lblFile->setText(lblFile->fontMetrics().elidedText(plat::DisplayFileName(name), Qt::ElideMiddle, lblFile->width()));
    }
}

void TRenameProgressForm::btnCancelClick(QObject*)
{
    // Only sets the flag; the pass learns of it when the monitor next reads Cancelled.
    FCancelled = true;
    btnCancel->setEnabled(false);   // the pass stops after the rename under way
}

void TRenameProgressForm::reject()
{
    // The form closes with its pass, not before: the close box and Esc stop it.
    btnCancelClick(this);
}
