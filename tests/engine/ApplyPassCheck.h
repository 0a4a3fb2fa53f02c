#pragma once

#include "engine/Renamefile.h"

#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

// The order the rows of a loaded set are shown in: element k is the entry
// shown k-th. Given the round's generator for orders drawn at random.
using TShownOrder = std::function<std::vector<int>(const TRenameFiles& set, QRandomGenerator& rng)>;

// The rows in an order drawn at random.
inline std::vector<int> ShuffledOrder(const TRenameFiles& set, QRandomGenerator& rng)
{
    std::vector<int> rows(std::size_t(set.GetCount()));
    std::iota(rows.begin(), rows.end(), 0);
    std::shuffle(rows.begin(), rows.end(), rng);
    return rows;
}

// Random batches full of collisions, chains and swaps, each in a fresh folder
// under `parent`: the plan's prediction must match what the apply pass does
// on disk, row by row, and the folder afterwards. Both run over the rows in
// `order` (the list order when empty), numbering included. The folders stay
// until `parent` goes.
void CheckPlanAgainstApply(const QString& parent, int rounds, quint32 seed, const TShownOrder& order = {});
