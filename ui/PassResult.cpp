/*
 * Builds the confirmation text for Apply from a plan, and holds the result of the last apply or
 * undo. Show puts the status on the line, shows the report button when there is something to
 * report, and stores the summary and rows. OpenReport makes the report window on first use and
 * fills it from the stored copy. Each later Show refreshes that window too, so an open report
 * always shows the latest pass.
 */
#include "ui/PassResult.h"

#include "ui/ElidedLabel.h"
#include "ui/RenameReportfm.h"

#include <QCoreApplication>
#include <QPushButton>

QString ApplyQuestion(const TRenamePlan& plan, const TPlanCounts& counts)
{
    // Counts the rows skipped for each reason; the renamed and unchanged totals come from `counts`
    // instead.
    int taken = 0, duplicate = 0, invalid = 0, readOnly = 0;
    for (const TPlanRow& row : plan.Rows) {
        switch (row.Outcome) {
        case TPlanOutcome::TargetTaken: ++taken; break;
        case TPlanOutcome::Duplicate: ++duplicate; break;
        case TPlanOutcome::InvalidName: ++invalid; break;
        case TPlanOutcome::ReadOnly: ++readOnly; break;
        default: break;
        }
    }
    // Each clause is appended only when its count is above zero. For example, Renamed 5, Unchanged
    // 0 and two TargetTaken rows give the base line, the taken clause and then the question on a
    // new line.
    QString line = QCoreApplication::translate("TMainForm", "将重命名 %1 个文件").arg(counts.Renamed);
    if (counts.Unchanged > 0)
        line += QCoreApplication::translate("TMainForm", "，%1 个文件名不变").arg(counts.Unchanged);
    if (taken > 0)
        line += QCoreApplication::translate("TMainForm", "；%1 个文件名已存在，不会覆盖").arg(taken);
    if (duplicate > 0)
        line += QCoreApplication::translate("TMainForm", "；%1 个新文件名与前面的文件重复，不会重命名").arg(duplicate);
    if (invalid > 0)
        line += QCoreApplication::translate("TMainForm", "；%1 个新文件名无效，不会重命名").arg(invalid);
    if (readOnly > 0)
        line += QCoreApplication::translate("TMainForm", "；%1 个文件在只读的文件系统上，不会重命名").arg(readOnly);
    return line + QCoreApplication::translate("TMainForm", "\n确定应用新文件名吗？");
}

TPassResult::TPassResult(TElidedLabel* line, QPushButton* reportButton, QWidget* owner)
    : FLine(line), FReportButton(reportButton), FOwner(owner)
{
}

void TPassResult::Show(TRenameWorkflow::TOutcome outcome)
{
    // The outcome is taken by value so its summary and rows can be moved into the members.
    FLine->setText(outcome.Status);
    // A stopped pass has its report too: what was done, and what was not tried.
    FReportButton->setVisible(!outcome.Rows.empty() || outcome.Cancelled);
    FSummary = std::move(outcome.Summary);
    FRows = std::move(outcome.Rows);
    // An open report follows each new pass; Clear passes an empty outcome, which empties the
    // report and hides the button.
    if (FReportForm)
        FReportForm->SetReport(FSummary, FRows);
}

void TPassResult::OpenReport()
{
    // Created once, as a child of the owner, and reused for every later opening.
    if (!FReportForm)
        FReportForm = new TRenameReportForm(FOwner);
    FReportForm->SetReport(FSummary, FRows);
    FReportForm->show();
    FReportForm->raise();
    FReportForm->activateWindow();
}
