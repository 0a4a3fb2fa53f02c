#pragma once

#include "engine/RenamePlan.h"
#include "engine/RenameWorkflow.h"

#include <QString>

#include <vector>

class QPushButton;
class QWidget;
class TElidedLabel;
class TRenameReportForm;

// The confirmation of Apply: what the plan of the names on screen will do,
// in one line, then the question.
QString ApplyQuestion(const TRenamePlan& plan, const TPlanCounts& counts);

// What the last apply or undo did: its line under the file list, the button
// that opens its report, and the report window, made the first time the
// user opens it and kept up to date from then on.
class TPassResult {
public:
    TPassResult(TElidedLabel* line, QPushButton* reportButton, QWidget* owner);

    void Show(TRenameWorkflow::TOutcome outcome);
    void Clear() { Show({}); }
    void OpenReport();
    // Null until the user opens it.
    TRenameReportForm* ReportForm() const { return FReportForm; }

private:
    TElidedLabel* FLine;
    QPushButton* FReportButton;
    QWidget* FOwner;
    QString FSummary;
    std::vector<TRenameReportRow> FRows;
    TRenameReportForm* FReportForm = nullptr;
};
