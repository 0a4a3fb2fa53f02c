#pragma once

#include "engine/SortOrder.h"

#include <array>
#include <optional>

class QAction;
class QHeaderView;
class QObject;
class QWidget;
class TFileListModel;
class TListSorter;
class TRenameSession;
struct TProgressTiming;

// The controls that choose and show the list's order: the 排序方式 menu's
// keys and directions, the arrow on the list's header and the name column's
// caption.
struct TSortControls {
    std::array<QAction*, 6> Keys;   // one per TSortKey, in kSortKeys' order
    QAction* Ascending;
    QAction* Descending;
    QHeaderView* Header;
    TFileListModel* Rows;
};

// Shows `order` on the controls.
void ShowSortOrder(const TSortControls& controls, const TSortOrder& order);

// The order a menu action of `controls` asks for, from `current`.
TSortOrder OrderOfSortAction(const TSortControls& controls, const QObject* action, const TSortOrder& current);

// The order a click on the header's `section` asks for, from `current`: the
// name column sorts in natural order, a second click reverses it. Nothing
// for another column.
std::optional<TSortOrder> OrderOfHeaderClick(int section, const TSortOrder& current);

// Puts the session's rows in `order`, reading what the order needs with the
// progress window over `owner`. False, and the rows as they were, when the
// user cancelled the reading.
bool SortSessionRows(TRenameSession& session, TListSorter& sorter, const TSortOrder& order, QWidget* owner,
                     const TProgressTiming& timing);
