/*
 * Links the sort controls — one action per key, ascending and descending actions, and the file
 * list header — with TSortOrder values. ShowSortOrder mirrors an order in every control.
 * OrderOfSortAction and OrderOfHeaderClick turn a user action into a new order. SortSessionRows
 * applies an order to the session's row order, reading file information under a progress monitor
 * when the sorter needs it.
 */
#include "ui/SortControls.h"

#include "engine/ListSorter.h"
#include "engine/RenameSession.h"
#include "ui/FileListModel.h"
#include "ui/ProgressMonitor.h"

#include <QCoreApplication>
#include <QAction>
#include <QHeaderView>

void ShowSortOrder(const TSortControls& controls, const TSortOrder& order)
{
    // controls.Keys is indexed in parallel with kSortKeys. Exactly the action of the current key
    // ends up checked.
    for (std::size_t i = 0; i < kSortKeys.size(); ++i)
        controls.Keys[i]->setChecked(kSortKeys[i] == order.Key);
    controls.Ascending->setChecked(!order.Descending);
    controls.Descending->setChecked(order.Descending);
    // The layout's list shows no arrow; an order the user chose does.
    QHeaderView* header = controls.Header;
    // The default TSortOrder shows no arrow. Any other order shows one on the file name column.
    header->setSortIndicatorShown(order != TSortOrder());
    header->setSortIndicator(TFileListModel::ColFileName, order.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Keys other than Name and Natural get a caption on the rows model. For those two keys the
    // caption is cleared.
    controls.Rows->SetSortCaption(order.Key == TSortKey::Name || order.Key == TSortKey::Natural
                                      ? QString()
                                      : SortKeyCaption(order.Key));
    header->setToolTip(QCoreApplication::translate("TMainForm", "排序方式：%1，%2")
                           .arg(SortKeyCaption(order.Key),
                                order.Descending ? QCoreApplication::translate("TMainForm", "降序") : QCoreApplication::translate("TMainForm", "升序")));
}

TSortOrder OrderOfSortAction(const TSortControls& controls, const QObject* action, const TSortOrder& current)
{
    TSortOrder order = current;
    // A direction action changes only Descending, and a key action changes only Key. An object
    // matching no control returns `current` unchanged.
    if (action == controls.Ascending || action == controls.Descending) {
        order.Descending = action == controls.Descending;
    } else {
        for (std::size_t i = 0; i < kSortKeys.size(); ++i) {
            if (action == controls.Keys[i])
                order.Key = kSortKeys[i];
        }
    }
    return order;
}

std::optional<TSortOrder> OrderOfHeaderClick(int section, const TSortOrder& current)
{
    if (section != TFileListModel::ColFileName)
        return std::nullopt;
    // Clicking the file name column always selects Natural. It toggles the direction only when
    // Natural is already the key; for example, {Size, descending} becomes {Natural, ascending},
    // and {Natural, ascending} becomes {Natural, descending}.
    TSortOrder order{TSortKey::Natural, false};
    if (current.Key == TSortKey::Natural)
        order.Descending = !current.Descending;
    return order;
}

bool SortSessionRows(TRenameSession& session, TListSorter& sorter, const TSortOrder& order, QWidget* owner,
                     const TProgressTiming& timing)
{
    // A default order or an empty session clears the row order. It returns true at once if the
    // order is already empty, and otherwise returns whatever SetOrder reports.
    if (order == TSortOrder() || session.Count() == 0)
        return session.Order().empty() || session.SetOrder({});
    TProgressMonitor monitor(owner, QCoreApplication::translate("TMainForm", "正在读取文件信息…"), timing);
    std::optional<std::vector<int>> rows =
        sorter.Sort(session.Files(), order,
                    sorter.NeedsReading(session.Files(), order) ? monitor.Progress() : TPassProgress());
    monitor.Close();
    // When Sort returns no rows, the session order is left untouched and false is returned.
    return rows && session.SetOrder(std::move(*rows));
}
