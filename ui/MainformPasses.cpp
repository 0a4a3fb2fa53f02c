// The main window's rename passes: Apply with its confirmation, the undo of
// the last pass, the history of passes and the report of what a pass could
// not do.
#include "ui/Mainformfm.h"

#include "support/QelDialogs.h"
#include "ui/DirTree.h"
#include "ui/FileListModel.h"
#include "ui/FolderLoad.h"
#include "ui/PassResult.h"
#include "ui/RenameHistoryfm.h"

#include <QCoreApplication>
#include <QAction>

void TMainForm::btnAppClick(QObject* sender)
{
    if (FFileList->rowCount() == 0)
        return;
    // The files' metadata is read first (with its progress window): without
    // it the date and tag pages name nothing.
    if (!MetaPassReady(true))
        return;
    // The question is about the names on the screen behind it, so the
    // screen is brought up to date first, and again if the folder changed
    // while the question was up.
    QString note = BringPreviewUpToDate(sender);
    for (;;) {
        if (FFileList->rowCount() == 0 || FPlanCounts.Renamed == 0) {
            TRenameWorkflow::TOutcome nothing;
            nothing.Status = tr("没有要重命名的文件");
            FResult->Show(std::move(nothing));
            return;
        }
        if (!qel::AskBox(note + ApplyQuestion(FFileList->Plan(), FPlanCounts), tr("更改文件名"), this))
            return;
        if (!FLivePreview->Pending() && !FolderChangedOnDisk(FSession, FListedStamp))
            break;
        note = BringPreviewUpToDate(sender);
        if (note.isEmpty())
            note = tr("新文件名在确认期间有变化，已重新预览。\n");
    }
    TProgressMonitor monitor(this, tr("正在重命名…"), ProgressTiming);
    TRenameWorkflow::TOutcome outcome = FSession.Apply(monitor.Progress(), [this, sender, &monitor] {
        monitor.Close();
        if (FSession.Listing().Folders)
            tvDirTree->RefreshFolder(FSession.Folder());
        btnRefreshClick(sender);
    });
    UpdateUndo();
    const QString error = outcome.Error;
    FResult->Show(std::move(outcome));
    if (!error.isEmpty())
        qel::ErrorBox(error, tr("更改文件名"), this);
}

QString TMainForm::BringPreviewUpToDate(QObject* sender)
{
    if (FolderChangedOnDisk(FSession, FListedStamp)) {
        btnRefreshClick(sender);
        return tr("文件夹的内容有变化，已重新读取并预览。\n");
    }
    if (FLivePreview->Pending())
        btnPriClick(sender);
    return QString();
}

void TMainForm::actUndoRenameExecute(QObject* sender)
{
    if (!FSession.Workflow().CanUndo())
        return;
    if (!qel::AskBox(FSession.Workflow().UndoQuestion(FSession.Folder()), tr("撤销重命名"), this))
        return;
    TProgressMonitor monitor(this, tr("正在撤销…"), ProgressTiming);
    TRenameWorkflow::TOutcome outcome = FSession.Undo(monitor.Progress(), [this, sender, &monitor] {
        monitor.Close();
        tvDirTree->RefreshFolder(FSession.Folder());   // the pass may have renamed subfolders
        UpdateUndo();
        btnRefreshClick(sender);
    });
    const bool failed = !outcome.Rows.empty();
    const QString error = outcome.Error;
    FResult->Show(std::move(outcome));
    // Files left under the new names need the user's eye at once.
    if (failed)
        btnReportClick(sender);
    if (!error.isEmpty())
        qel::ErrorBox(error, tr("撤销重命名"), this);
}

void TMainForm::actRenameHistoryExecute(QObject*)
{
    if (!FHistoryForm) {
        FHistoryForm = new TRenameHistoryForm(FSession.Workflow().History().Folder(), this);
        FHistoryForm->ProgressTiming = ProgressTiming;
        // An undo there may have renamed the listed files.
        FHistoryForm->OnPassesChanged = [this] {
            if (!FSession.Folder().isEmpty())
                btnRefreshClick(FHistoryForm);
            UpdateUndo();
        };
    }
    FHistoryForm->show();
    FHistoryForm->raise();
    FHistoryForm->activateWindow();
}

void TMainForm::UpdateUndo()
{
    actUndoRename->setEnabled(FSession.Workflow().CanUndo());
}

void TMainForm::btnReportClick(QObject*)
{
    FResult->OpenReport();
}
