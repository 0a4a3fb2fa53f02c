#pragma once

#include <QString>

// Random batches full of collisions, chains and swaps, each in a fresh folder
// under `parent`: the plan's prediction must match what the apply pass does
// on disk, row by row, and the folder afterwards. The folders stay until
// `parent` goes.
void CheckPlanAgainstApply(const QString& parent, int rounds, quint32 seed);
