/*
 * Settles every pending rename pass in the journal at start-up. Each pass is analysed, and the
 * user is told when its folder is gone. When files would get their names back, the user chooses to
 * undo or keep. The chosen step then runs under a progress window, and any error or the rows that
 * kept their names are shown afterwards. The folders where at least one name was put back are
 * collected and returned.
 */
#include "ui/StartupRecovery.h"

#include "engine/PassHistory.h"
#include "engine/RenameWorkflow.h"
#include "support/QelDialogs.h"
#include "ui/ProgressMonitor.h"
#include "ui/RenameReportfm.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Made when shown: a constant would be made before the translations are in.
QString Caption()
{
    return QCoreApplication::translate("StartupRecovery", "重命名没有完成");
}

// 撤销 (true) or 保留 (false).
bool AskUndo(QWidget* owner, const QString& question)
{
    QMessageBox box(QMessageBox::Question, Caption(), question, QMessageBox::Yes | QMessageBox::No, owner,
                    Qt::Dialog | Qt::WindowStaysOnTopHint);
    // Plain text, so that question text looking like markup is shown as written.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("StartupRecovery", "撤销"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("StartupRecovery", "保留"));
    // Enter undoes and Escape keeps, so closing the box with Escape never restores names.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

QStringList RecoverInterruptedPasses(QWidget* owner, const QString& journalFolder)
{
    TPassHistory history(journalFolder);
    QStringList changed;
    for (const TPassEntry& entry : history.Pending()) {
        TPassAnalysis analysis;
        if (!history.Analyze(entry.Id, analysis))
            continue;   // unreadable now: the history window lists it
        if (!analysis.FolderPresent) {
            qel::HintBox(FolderMissingText(entry.Folder), Caption(), owner);
            continue;
        }
        // A pass with nothing to restore goes to Undo without a question. Otherwise the user's
        // answer picks Undo or Keep.
        const bool undo = analysis.ToRestore() == 0 || AskUndo(owner, RecoveryQuestion(entry, analysis));
        TRestoreReport report;
        {
            // The enclosing block destroys the monitor before any error box or report below opens.
            TProgressMonitor monitor(owner, QCoreApplication::translate("StartupRecovery", "正在撤销…"), TProgressTiming());
            report = undo ? history.Undo(entry.Id, monitor.Progress()) : history.Keep(entry.Id);
        }
        // Keep can also restore, so a folder counts after either step. A folder is added once per
        // pass, so two passes in one folder list it twice.
        if (report.Restored > 0)
            changed << entry.Folder;
        const TRenameWorkflow::TOutcome outcome = RestoreOutcome(report);
        // An error replaces the report: the rows are shown only when the outcome carries no error
        // text.
        if (!outcome.Error.isEmpty()) {
            qel::ErrorBox(outcome.Error, Caption(), owner);
        } else if (!outcome.Rows.empty()) {
            // The files that kept their names, each with its reason.
            TRenameReportForm form(owner);
            form.SetReport(outcome.Status + QCoreApplication::translate("StartupRecovery", "。") + outcome.Summary, outcome.Rows);
            form.exec();
        }
    }
    return changed;
}
