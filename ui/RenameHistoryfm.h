#pragma once

#include "engine/PassHistory.h"
#include "engine/RenameWorkflow.h"
#include "ui/ProgressMonitor.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class TRenameReportForm;
class TSkinForm;

// The history of rename passes, newest first: when, where, what, how many
// files and in what state each pass is now. The selected pass can be taken
// back (alone, or with the later passes of its folder, newest first),
// exported as a list of old and new names, or removed from the history.
// Not modal; it reads the history afresh whenever it comes to the front.
class TRenameHistoryForm : public QDialog {
    Q_OBJECT
public:
    // Columns of lvHistory.
    enum { colTime, colFolder, colOperation, colCount, colState };

    TRenameHistoryForm(const QString& journalFolder, QWidget* owner);

    TSkinForm* bsBusinessSkinForm1;
    QLabel* lblLimit;        // how much the history keeps
    QTreeWidget* lvHistory;
    QLabel* lblStatus;       // what the last undo did
    QPushButton* btnUndo;
    QPushButton* btnExport;
    QPushButton* btnRemove;
    QPushButton* btnClose;

    // Told after an undo or a removal changed the history (and maybe the disk).
    std::function<void()> OnPassesChanged;
    // When a long undo shows its progress window.
    TProgressTiming ProgressTiming;

    // Lists the passes again, keeping the selected one selected.
    void Refresh();
    // The passes as listed, row by row.
    const std::vector<TPassEntry>& Passes() const { return FPasses; }
    // The report of the last undo's files that kept their names; null until one had any.
    TRenameReportForm* ReportForm() const { return FReportForm; }

    void btnUndoClick(QObject* sender);
    void btnExportClick(QObject* sender);
    void btnRemoveClick(QObject* sender);
    void btnCloseClick(QObject* sender);
    void lvHistoryChange(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TPassHistory FHistory;
    std::vector<TPassEntry> FPasses;
    TRenameReportForm* FReportForm = nullptr;

    const TPassEntry* Selected() const;
    // The passes to take back for the selected one, as the user chose; empty: none.
    std::vector<QString> ChooseUndo(const TPassEntry& entry);
    void ShowOutcome(const TRenameWorkflow::TOutcome& outcome);
};
