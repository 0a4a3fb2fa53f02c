/*
 * Shows the pass history kept in the journal folder as a non-modal list. It lets the user undo,
 * export or remove the selected pass. Refresh reloads FPasses from TPassHistory and rebuilds the
 * tree in the same order, so row i of lvHistory is FPasses[i]; Selected relies on this to map the
 * selection back to an entry. Each refresh ends in lvHistoryChange, which sets which buttons are
 * enabled, and the undo handler checks that state again. Undo and removal refresh the list and
 * then call OnPassesChanged.
 */
#include "ui/RenameHistoryfm.h"

#include "engine/RenameTexts.h"
#include "platform/CodePage.h"
#include "support/QelDialogs.h"
#include "ui/Application.h"
#include "ui/RenameReportfm.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

TRenameHistoryForm::TRenameHistoryForm(const QString& journalFolder, QWidget* owner)
    : QDialog(owner), FHistory(journalFolder)
{
    bsBusinessSkinForm1 = TSkinForm::Dress(this, QStringLiteral("RenameHistoryForm"),
                                           QCoreApplication::translate("RenameHistoryfm", "重命名历史"),
                                           {{.Icon = false, .MinButton = false, .MaxButton = true}, true});
    // Not modal, so the main window stays usable; changeEvent reloads the list when this window is
    // activated again.
    setModal(false);
    QWidget* client = bsBusinessSkinForm1->Client;
    auto* layout = bsBusinessSkinForm1->ClientColumn(QMargins(8, 8, 8, 8), 6);

    // The limit text is read once, when the form is built.
    lblLimit = new QLabel(FHistory.LimitText(), client);
    lblLimit->setObjectName(QStringLiteral("lblLimit"));
    lblLimit->setTextFormat(Qt::PlainText);
    lblLimit->setWordWrap(true);
    layout->addWidget(lblLimit);

    lvHistory = new QTreeWidget(client);
    lvHistory->setObjectName(QStringLiteral("lvHistory"));
    lvHistory->setColumnCount(5);
    lvHistory->setHeaderLabels({QCoreApplication::translate("RenameHistoryfm", "时间"), QCoreApplication::translate("RenameHistoryfm", "文件夹"), QCoreApplication::translate("RenameHistoryfm", "操作"),
                                QCoreApplication::translate("RenameHistoryfm", "文件数"), QCoreApplication::translate("RenameHistoryfm", "状态")});
    lvHistory->setRootIsDecorated(false);
    lvHistory->setUniformRowHeights(true);
    lvHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    lvHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the first four columns get fixed widths; the state column is last and takes what
    // remains.
    lvHistory->header()->resizeSection(colTime, 140);
    lvHistory->header()->resizeSection(colFolder, 190);
    lvHistory->header()->resizeSection(colOperation, 300);
    lvHistory->header()->resizeSection(colCount, 60);
    layout->addWidget(lvHistory, 1);

    lblStatus = new QLabel(client);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(lblStatus);

    auto* buttons = new QHBoxLayout;
    // Makes one button of at least 75 by 25 on the client area and adds it to the button row in
    // call order.
    const auto button = [client, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, client);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(75, 25);
        buttons->addWidget(b);
        return b;
    };
    btnUndo = button("btnUndo", QCoreApplication::translate("RenameHistoryfm", "撤销"));
    btnExport = button("btnExport", QCoreApplication::translate("RenameHistoryfm", "导出 CSV…"));
    btnRemove = button("btnRemove", QCoreApplication::translate("RenameHistoryfm", "删除记录"));
    // The stretch pushes Close to the far right, apart from the three action buttons.
    buttons->addStretch(1);
    btnClose = button("btnClose", QCoreApplication::translate("RenameHistoryfm", "关闭"));
    layout->addLayout(buttons);

    bsBusinessSkinForm1->SetClientSize(QSize(820, 360));

    connect(btnUndo, &QPushButton::clicked, this, Guarded([this] { btnUndoClick(btnUndo); }));
    connect(btnExport, &QPushButton::clicked, this, Guarded([this] { btnExportClick(btnExport); }));
    connect(btnRemove, &QPushButton::clicked, this, Guarded([this] { btnRemoveClick(btnRemove); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(btnClose); }));
    connect(lvHistory, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { lvHistoryChange(lvHistory); }));
    // Fills the list and sets the button states before the first show; showEvent refreshes again
    // each time the form is shown.
    Refresh();
}

void TRenameHistoryForm::showEvent(QShowEvent* event)
{
    Refresh();
    QDialog::showEvent(event);
}

void TRenameHistoryForm::changeEvent(QEvent* event)
{
    // Passes made in the main window or elsewhere meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Refresh();
    QDialog::changeEvent(event);
}

void TRenameHistoryForm::Refresh()
{
    // Only the Id is kept: the pointer returned by Selected points into FPasses, and FPasses is
    // replaced on the next line.
    const TPassEntry* selected = Selected();
    const QString keep = selected ? selected->Id : QString();
    FPasses = FHistory.List();
    lvHistory->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(FPasses.size()));
    int current = -1;
    for (const TPassEntry& e : FPasses) {
        // Time holds milliseconds since the epoch and is shown in local time.
        const QString time =
            QDateTime::fromMSecsSinceEpoch(e.Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // An unreadable entry shows its Problem in the operation column and a fixed unreadable
        // text in the state column.
        auto* item = new QTreeWidgetItem({time, plat::DisplayFileName(e.Folder),
                                          e.Readable ? e.Operation : e.Problem, QString::number(e.Count),
                                          e.Readable ? PassStateText(e.State) : QCoreApplication::translate("RenameHistoryfm", "无法读取")});
        item->setToolTip(colFolder, plat::DisplayFileName(e.Folder));
        item->setToolTip(colOperation, item->text(colOperation));
        item->setTextAlignment(colCount, Qt::AlignRight | Qt::AlignVCenter);
        // Items are appended in FPasses order, so the current size of `items` is the row this item
        // will take.
        if (e.Id == keep)
            current = int(items.size());
        items << item;
    }
    lvHistory->addTopLevelItems(items);
    // If the kept pass is no longer listed, for instance after a removal, nothing is selected.
    if (current >= 0)
        lvHistory->setCurrentItem(lvHistory->topLevelItem(current));
    // Called directly so the buttons match the new list whether or not a selection signal fired.
    lvHistoryChange(lvHistory);
}

const TPassEntry* TRenameHistoryForm::Selected() const
{
    const QList<QTreeWidgetItem*> items = lvHistory->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int row = lvHistory->indexOfTopLevelItem(items.first());
    // Guards against a row outside FPasses; null in that case.
    return row >= 0 && std::size_t(row) < FPasses.size() ? &FPasses[std::size_t(row)] : nullptr;
}

void TRenameHistoryForm::lvHistoryChange(QObject*)
{
    const TPassEntry* e = Selected();
    const bool running = e && e->State == TPassState::Running;
    // Undo needs a readable pass that is not running, not a repair and not already undone. Removal
    // works even on unreadable entries, but never on a running pass.
    btnUndo->setEnabled(e && e->Readable && !running && !e->Repair && e->State != TPassState::Undone);
    btnExport->setEnabled(e && e->Readable);
    btnRemove->setEnabled(e && !running);
}

std::vector<QString> TRenameHistoryForm::ChooseUndo(const TPassEntry& entry)
{
    // One id or none means no later passes in the folder, so a plain yes/no question is enough.
    // The count is the analysed number of files to restore, or the entry's Renamed count if the
    // analysis fails.
    const std::vector<QString> order = FHistory.UndoOrder(entry.Id);
    if (order.size() <= 1) {
        TPassAnalysis analysis;
        const int count = FHistory.Analyze(entry.Id, analysis) ? analysis.ToRestore() : entry.Renamed;
        if (!qel::AskBox(QCoreApplication::translate("RenameHistoryfm", "确定撤销这次重命名，将 %1 个文件恢复为原来的文件名吗？").arg(count),
                         QCoreApplication::translate("RenameHistoryfm", "撤销重命名"), this))
            return {};
        return {entry.Id};
    }
    // With later passes there are three answers: Yes returns the whole order, No only this pass,
    // and Cancel or closing returns nothing. For example, an order of 3 ids reports 2 later
    // passes.
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("RenameHistoryfm", "撤销重命名"),
                    QCoreApplication::translate("RenameHistoryfm", "文件夹“%1”中在这次之后还有 %2 次重命名。\n"
                                   "“全部撤销”从最新的一次起依次撤销，直到这一次；"
                                   "“只撤销这一次”只恢复这次改过名、此后没有再改动的文件。")
                        .arg(plat::DisplayFileName(entry.Folder))
                        .arg(order.size() - 1),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this,
                    Qt::Dialog | Qt::WindowStaysOnTopHint);
    // Plain text, so folder names are shown literally.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("RenameHistoryfm", "全部撤销"));
    box.button(QMessageBox::No)->setText(QCoreApplication::translate("RenameHistoryfm", "只撤销这一次"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("RenameHistoryfm", "取消"));
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return order;
    case QMessageBox::No: return {entry.Id};
    default: return {};
    }
}

void TRenameHistoryForm::btnUndoClick(QObject*)
{
    const TPassEntry* selected = Selected();
    // The enabled check repeats lvHistoryChange's rules for calls that do not come from the
    // button.
    if (!selected || !btnUndo->isEnabled())
        return;
    // Copied because a refresh while the dialogs run would replace FPasses and leave `selected`
    // pointing at freed memory.
    const TPassEntry entry = *selected;
    const std::vector<QString> ids = ChooseUndo(entry);
    if (ids.empty())
        return;
    TRenameWorkflow::TOutcome all;
    {
        // The monitor lives only in this block, so its progress window is gone before the list is
        // refreshed and the outcome shown.
        TProgressMonitor monitor(this, QCoreApplication::translate("RenameHistoryfm", "正在撤销…"), ProgressTiming);
        for (const QString& id : ids) {
            // Undoes the ids in the order ChooseUndo gave and adds up their counts and failed
            // rows. An error or a cancel stops the loop, and the passes after it are neither tried
            // nor counted.
            TRenameWorkflow::TOutcome one = RestoreOutcome(FHistory.Undo(id, monitor.Progress()));
            all.Done += one.Done;
            all.NotTried += one.NotTried;
            for (TRenameReportRow& row : one.Rows)
                all.Rows.push_back(std::move(row));
            if (!one.Error.isEmpty()) {
                all.Error = one.Error;
                break;
            }
            if (one.Cancelled)
                break;
        }
    }
    // Cancelled is derived from the files not tried across all passes, not from the last pass's
    // flag.
    all.Cancelled = all.NotTried > 0;
    // Each report row is a file that kept its new name.
    const int failed = int(all.Rows.size());
    all.Status = UndoStatusText(all.Done, failed);
    all.Summary = QCoreApplication::translate("RenameHistoryfm", "以下 %1 个文件未能恢复原来的文件名：").arg(failed);
    // On a cancel, the summary becomes the status plus a note that the undo can be run again, and
    // the failed-file heading is added only if some files failed. For example, Done 10, NotTried 5
    // and no failures give a summary with no file list.
    if (all.Cancelled) {
        all.Status += QCoreApplication::translate("RenameHistoryfm", "，已取消，其余 %1 个未尝试").arg(all.NotTried);
        all.Summary = all.Status + QCoreApplication::translate("RenameHistoryfm", "，可再次撤销。") + (failed > 0 ? all.Summary : QString());
    }
    // Refreshed before the outcome is shown, so the states in the list are already up to date
    // behind the report.
    Refresh();
    if (OnPassesChanged)
        OnPassesChanged();
    ShowOutcome(all);
}

void TRenameHistoryForm::ShowOutcome(const TRenameWorkflow::TOutcome& outcome)
{
    // An error takes the place of the status line.
    lblStatus->setText(outcome.Error.isEmpty() ? outcome.Status : outcome.Error);
    // The report window opens only when some files failed. It is created once, as a child of this
    // form, and refilled on each later undo.
    if (!outcome.Rows.empty()) {
        if (!FReportForm)
            FReportForm = new TRenameReportForm(this);
        FReportForm->SetReport(outcome.Summary, outcome.Rows);
        FReportForm->show();
        FReportForm->raise();
        FReportForm->activateWindow();
    }
    if (!outcome.Error.isEmpty())
        qel::ErrorBox(outcome.Error, QCoreApplication::translate("RenameHistoryfm", "撤销重命名"), this);
}

void TRenameHistoryForm::btnExportClick(QObject*)
{
    const TPassEntry* e = Selected();
    if (!e)
        return;
    QByteArray csv;
    QString error;
    // The CSV is built before the file dialog; if that fails, the error is shown and no dialog
    // opens.
    if (!FHistory.ExportCsv(e->Id, csv, &error)) {
        qel::ErrorBox(error, QCoreApplication::translate("RenameHistoryfm", "导出"), this);
        return;
    }
    // Suggests a file in the home folder whose name carries the pass Id.
    QFileDialog dialog(this, QCoreApplication::translate("RenameHistoryfm", "导出为 CSV"),
                       QDir::homePath() + QStringLiteral("/ralvinor-%1.csv").arg(e->Id),
                       QCoreApplication::translate("RenameHistoryfm", "CSV 文件 (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        qel::ErrorBox(QCoreApplication::translate("RenameHistoryfm", "无法写入“%1”：%2").arg(plat::DisplayFileName(path), file.errorString()),
                      QCoreApplication::translate("RenameHistoryfm", "导出"), this);
        return;
    }
    lblStatus->setText(QCoreApplication::translate("RenameHistoryfm", "已导出到 %1").arg(plat::DisplayFileName(path)));
}

void TRenameHistoryForm::btnRemoveClick(QObject*)
{
    const TPassEntry* e = Selected();
    if (!e)
        return;
    // The Id is copied before the question, since the entry pointer may not outlive the dialog.
    const QString id = e->Id;
    if (!qel::AskBox(QCoreApplication::translate("RenameHistoryfm", "确定从历史中删除这次重命名的记录吗？文件不会改动，但以后不能再撤销这次重命名。"),
                     QCoreApplication::translate("RenameHistoryfm", "删除记录"), this))
        return;
    QString error;
    // On failure the list is not refreshed and OnPassesChanged is not called.
    if (!FHistory.Remove(id, &error)) {
        qel::ErrorBox(error, QCoreApplication::translate("RenameHistoryfm", "删除记录"), this);
        return;
    }
    Refresh();
    if (OnPassesChanged)
        OnPassesChanged();
}

void TRenameHistoryForm::btnCloseClick(QObject*)
{
    // close() on this non-modal dialog ends with it hidden; the history it holds stays in memory.
    close();
}
