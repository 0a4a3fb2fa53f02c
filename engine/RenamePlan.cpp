#include "engine/RenamePlan.h"

#include "platform/CaseFold.h"
#include "platform/FileSystem.h"

#include <algorithm>

#define XXH_INLINE_ALL
#include <xxhash.h>

std::uint32_t TRenamePlanner::KeyHash(QStringView key)
{
    return std::uint32_t(XXH3_64bits(key.utf16(), std::size_t(key.size()) * sizeof(char16_t)));
}

void TRenamePlanner::SetFolder(const QStringList& folderNames, const QStringList& rowNames, bool caseInsensitive,
                               const plat::TFileSystemRules& rules)
{
    FCaseInsensitive = caseInsensitive;
    FRules = rules;
    FNewNames = nullptr;
    FNewCaseFolded = {};
    FNewNameRows.clear();
    FPending = {};
    FFound = {};
    FHolders = {};
    FPass = {};

    // The rows first, each the entry at its own place in the list: a pass
    // then walks the entries front to back, and the names are the caller's
    // list itself rather than a copy of it.
    FFolderNames = rowNames;
    FFolderCaseFolded.clear();
    FFolderIds.clear();
    // Reserved for just its names (the table then is up to seven eighths
    // full): the smaller table stays in the processor's cache beside the
    // preview's own data, which outweighs the slightly longer probes.
    FFolderIds.reserve(std::size_t(rowNames.size() + folderNames.size()));
    FRowIds.clear();
    FRowIds.reserve(std::size_t(rowNames.size()));
    for (qsizetype row = 0; row < rowNames.size(); ++row) {
        if (FCaseInsensitive)
            FFolderCaseFolded.push_back(plat::CaseKey(rowNames[row], FRules.CaseFold));
        // A name listed twice (case-insensitive: two spellings of one name)
        // is one name: both rows stand for the first entry.
        FRowIds.push_back(FFolderIds.insert(TSlot{int(row), KeyHash(EntryKey(int(row)))}).first->Id);
    }
    // Then the folder's other names; one the rows have already counts once.
    for (const QString& name : folderNames) {
        QString folded = FCaseInsensitive ? plat::CaseKey(name, FRules.CaseFold) : QString();
        const QStringView key = FCaseInsensitive ? QStringView(folded) : QStringView(name);
        const std::uint32_t hash = KeyHash(key);
        if (FFolderIds.contains(THashedKey{key, hash}))
            continue;
        const int id = int(FFolderNames.size());
        FFolderNames << name;
        if (FCaseInsensitive)
            FFolderCaseFolded.push_back(std::move(folded));
        FFolderIds.insert(TSlot{id, hash});
    }
    // A folder that cannot grow (FAT12/16's root), or may not grow far: the
    // entries its names take.
    FFolderEntries = 0;
    const bool growing = FRules.FixedFolderEntries <= 0 && FRules.FatNames != plat::TFatNames::None
                         && FRules.ClusterBytes >= 32;
    if (FRules.FixedFolderEntries > 0 || growing) {
        for (qsizetype id = 0; id < FFolderNames.size(); ++id) {
            if (id >= qsizetype(FRowIds.size()) || FRowIds[std::size_t(id)] == int(id))
                FFolderEntries += plat::FatEntries(FFolderNames[id], FRules.FatNames);
        }
    }
    FGrowthLimited = false;
    if (growing) {
        const qint64 perCluster = FRules.ClusterBytes / 32;
        const qint64 inUse = qint64(FFolderEntries) + FRules.ExtraEntries;
        // Where the file system does not give the folder's size, its names
        // are taken to fill its clusters from the first entry on.
        const qint64 held = std::max(FRules.FolderBytes / 32, (inUse + perCluster - 1) / perCluster * perCluster);
        FFolderTail = held - inUse + std::max<qint64>(FRules.FreeClusters, 0) * perCluster;
        // A pass takes at most a name's entries per row, and a hidden name's
        // on the way for a change of case: a volume with that much room left
        // never refuses.
        FGrowthLimited = FFolderTail < qint64(FRowIds.size()) * (kMaxNameEntries + 2);
    }
}

void TRenamePlanner::Begin(const QStringList& newNames)
{
    FNewNames = &newNames;
    FNewCaseFolded.resize(FCaseInsensitive ? FRowIds.size() : 0);
    FPending.clear();
    FPending.reserve(FRowIds.size());
    FPass.Rows.clear();
    FPass.Rows.reserve(FRowIds.size());
    FPass.Counts = TPlanCounts();
    FPass.FolderNames = FFolderNames;
    FPass.Rules = FRules;
}

void TRenamePlanner::Refuse(TPlanRow& row, TPlanOutcome outcome, int holder)
{
    row.Outcome = outcome;
    row.Holder = holder;
    ++FPass.Counts.Refused;
}

void TRenamePlanner::Step()
{
    const std::size_t i = FPass.Rows.size();
    if (!FNewNames || i >= FRowIds.size() || qsizetype(i) >= FNewNames->size())
        return;
    const QString& to = (*FNewNames)[qsizetype(i)];
    const QString& from = FFolderNames.at(FRowIds[i]);
    TPlanRow& row = FPass.Rows.emplace_back();
    // A name the file already has is kept, whatever the file system would
    // say to it as a new one.
    if (to == from) {
        row.Outcome = TPlanOutcome::Unchanged;
        ++FPass.Counts.Unchanged;
    } else if (plat::CheckFileName(to, FRules, from) != plat::TNameRefusal::None) {
        Refuse(row, TPlanOutcome::InvalidName);
    } else if (FRules.ReadOnly) {
        Refuse(row, TPlanOutcome::ReadOnly);
    } else if (!FRules.Writable || (FRules.LockedNames && FRules.LockedNames->contains(from))) {
        Refuse(row, TPlanOutcome::NoPermission);
    } else {
        if (FCaseInsensitive)
            FNewCaseFolded[i] = plat::CaseKey(to, FRules.CaseFold);
        FPending.push_back(TPending{int(i), KeyHash(NewNameKey(int(i)))});
    }
}

bool TRenamePlanner::TakeRoom(int row)
{
    if (!FGrowthLimited && FRules.FixedFolderEntries <= 0)
        return true;
    const QString& from = FFolderNames.at(FRowIds[std::size_t(row)]);
    const QString& to = (*FNewNames)[row];
    const int freed = plat::FatEntries(from, FRules.FatNames), taken = plat::FatEntries(to, FRules.FatNames);
    // The new name is made while the old one still stands; a change of case
    // alone goes through a short hidden name first.
    const bool caseOnly = FCaseInsensitive && plat::SameNameIgnoringCase(from, to, FRules.CaseFold);
    if (FGrowthLimited)
        return TakeGrowingRoom(std::min(freed, kMaxNameEntries), std::min(taken, kMaxNameEntries), caseOnly);
    int peak = FEntries + taken;
    if (caseOnly)
        peak = std::max(FEntries + 2, FEntries - freed + 2 + taken);
    if (peak > FRules.FixedFolderEntries)
        return false;
    FEntries += taken - freed;
    return true;
}

bool TRenamePlanner::TakeGrowingRoom(int freed, int taken, bool caseOnly)
{
    std::array<int, kMaxNameEntries + 1> runs = FRuns;
    qint64 tail = FTail;
    // The shortest freed run that holds `n` entries, what is left of it a
    // run of its own; else the folder's end.
    auto take = [&](int n) {
        for (int length = n; length <= kMaxNameEntries; ++length) {
            if (runs[std::size_t(length)] > 0) {
                --runs[std::size_t(length)];
                if (length > n)
                    ++runs[std::size_t(length - n)];
                return true;
            }
        }
        if (tail < n)
            return false;
        tail -= n;
        return true;
    };
    if (caseOnly) {
        if (!take(2))
            return false;
        ++runs[std::size_t(freed)];
        if (!take(taken))
            return false;
        ++runs[2];
    } else {
        if (!take(taken))
            return false;
        ++runs[std::size_t(freed)];
    }
    FRuns = runs;
    FTail = tail;
    return true;
}

void TRenamePlanner::Simulate()
{
    using TKind = THolder::TKind;
    FHolders.assign(std::size_t(FFolderNames.size()), THolder());
    FEntries = FFolderEntries;
    FTail = FFolderTail;
    FRuns.fill(0);
    for (std::size_t k = 0; k < FPending.size(); ++k) {
        const TPending& p = FPending[k];
        const TFound& found = FFound[k];
        TPlanRow& row = FPass.Rows[std::size_t(p.Row)];
        const int self = FRowIds[std::size_t(p.Row)];
        if (found.FirstTaker != kNone) {
            Refuse(row, TPlanOutcome::Duplicate, found.FirstTaker);
            continue;
        }
        if (found.FolderId != kNone) {
            const THolder holder = FHolders[std::size_t(found.FolderId)];
            // On a case-insensitive folder a change of case finds the row's own name.
            if (holder.Kind != TKind::Free && found.FolderId != self) {
                if (holder.Kind == TKind::Row)
                    Refuse(row, TPlanOutcome::Duplicate, holder.Row);
                else
                    Refuse(row, TPlanOutcome::TargetTaken, found.FolderId);
                continue;
            }
            if (!TakeRoom(p.Row)) {
                Refuse(row, TPlanOutcome::NoRoom);
                continue;
            }
            FHolders[std::size_t(self)] = THolder{TKind::Free};   // first: the row may take its own name
            FHolders[std::size_t(found.FolderId)] = THolder{TKind::Row, p.Row};
        } else {
            if (!TakeRoom(p.Row)) {
                Refuse(row, TPlanOutcome::NoRoom);
                continue;
            }
            FHolders[std::size_t(self)] = THolder{TKind::Free};
        }
        ++FPass.Counts.Renamed;
    }
}

TRenamePlan TRenamePlanner::Finish()
{
    if (FNewNames) {
        // All rows are looked up here rather than each in its step, first
        // in the folder, then among the rows: in a tight loop over one table
        // the processor overlaps the cache misses of many rows, which
        // between the preview's work on each row it cannot.
        FFound.assign(FPending.size(), TFound());
        for (std::size_t k = 0; k < FPending.size(); ++k) {
            const TPending& p = FPending[k];
            if (const auto in = FFolderIds.find(TNewNameKey{p.Row, p.Hash}); in != FFolderIds.end())
                FFound[k].FolderId = in->Id;
        }
        // Empty since the last pass, and keeps its slots from it.
        FNewNameRows.reserve(FPending.size());
        bool taken = false;
        for (std::size_t k = 0; k < FPending.size(); ++k) {
            if (FFound[k].FolderId != kNone)
                taken = true;
            else if (const auto [first, isFirst] = FNewNameRows.insert(int(k)); !isFirst)
                FFound[k].FirstTaker = FPending[std::size_t(*first)].Row, taken = true;
        }
        // Names new to the folder and to every earlier row are renamed
        // whatever the other rows do, unless the folder cannot grow.
        if (taken || FRules.FixedFolderEntries > 0 || FGrowthLimited)
            Simulate();
        else
            FPass.Counts.Renamed += int(FPending.size());
        FNewNameRows.clear();   // its keys are read from the pass's list and FPending
    }
    TRenamePlan plan = std::move(FPass);
    FPass = TRenamePlan();
    FNewNames = nullptr;
    return plan;
}

TRenamePlan TRenamePlanner::Plan(const QStringList& newNames)
{
    Begin(newNames);
    for (qsizetype i = 0; i < newNames.size(); ++i)
        Step();
    return Finish();
}

TRenamePlan PlanRenames(const QStringList& oldNames, const QStringList& newNames, const QStringList& folderNames,
                        bool caseInsensitive, const plat::TFileSystemRules& rules)
{
    TRenamePlanner planner;
    planner.SetFolder(folderNames, oldNames, caseInsensitive, rules);
    return planner.Plan(newNames);
}
