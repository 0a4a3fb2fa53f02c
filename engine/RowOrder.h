#pragma once

#include <cstddef>
#include <vector>

// The order in which a pass visits the listed entries, as the list shows
// them: row k is entry order[k]. Empty: the order of the folder search.
using TRowOrder = std::vector<int>;

// The entry shown in `row`.
inline int EntryOfRow(const TRowOrder& order, int row)
{
    return order.empty() ? row : order[std::size_t(row)];
}
