#include "engine/RenamePlan.h"

#include "platform/CaseFold.h"
#include "platform/CodeUnits.h"
#include "platform/FileSystem.h"

namespace {

// The 128-bit product of two words, its halves folded into one.
std::uint64_t Fold(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return std::uint64_t(r) ^ std::uint64_t(r >> 64);
}

// Eight code units (two words) at a time, each pair folded by one
// multiplication: a name of 9-16 units takes three. Names are short, and
// against a multiplication per four units this takes about 0.2 ms off the
// plan of a preview of 100,000 rows in the window.
std::uint64_t HashName(QStringView s)
{
    constexpr std::uint64_t kSeed = 0xa0761d6478bd642fULL, kMix = 0xe7037ed1a0b428dbULL;
    const char16_t* p = s.utf16();
    const std::size_t n = std::size_t(s.size());
    std::uint64_t seed = kSeed ^ n;
    std::uint64_t a = 0, b = 0;
    if (n >= 4) {
        // All blocks but the last, then the last eight (or four) units,
        // overlapping what came before: one load each instead of a loop
        // over the rest.
        const char16_t* q = p;
        for (std::size_t left = n; left > 8; left -= 8, q += 8)
            seed = Fold(plat::FourUnits(q) ^ kMix, plat::FourUnits(q + 4) ^ seed);
        a = plat::FourUnits(n >= 8 ? p + n - 8 : p);
        b = plat::FourUnits(p + n - 4);
    } else {
        // Built in a register: a short copy through memory would stall
        // the load that follows it.
        for (std::size_t k = 0; k < n; ++k)
            a |= std::uint64_t(p[k]) << (16 * k);
    }
    return Fold(kMix ^ n, Fold(a ^ kMix, b ^ seed));
}

constexpr int kOriginal = -1;   // the folder's own file still holds the name
constexpr int kGone = -2;       // that file was renamed away: the name is free

} // namespace

void TRenamePlanner::TFilter::Reset(std::size_t expected)
{
    int wordBits = 0;   // 2^wordBits words
    while ((std::size_t(1) << wordBits) * 2 < expected)
        ++wordBits;
    FWords.assign(std::size_t(1) << wordBits, 0);
    FShift = wordBits > 0 ? 64 - wordBits : 63;
    FMask = wordBits > 0 ? ~std::size_t(0) : 0;
}

void TRenamePlanner::TTable::Reset(std::size_t expected)
{
    std::size_t cap = 16;
    while (cap < expected * 2)
        cap *= 2;
    FSlots.assign(cap, TSlot{0, -1});
    FMask = cap - 1;
}

template <typename TKeyAt>
std::size_t TRenamePlanner::TTable::Probe(std::uint64_t hash, QStringView key, TKeyAt keyAt) const
{
    const auto h32 = std::uint32_t(hash >> 32);
    std::size_t i = hash & FMask;
    while (FSlots[i].Value >= 0 && !(FSlots[i].Hash == h32 && keyAt(FSlots[i].Value) == key))
        i = (i + 1) & FMask;
    return i;
}

template <typename TKeyAt>
int TRenamePlanner::TTable::Find(std::uint64_t hash, QStringView key, TKeyAt keyAt) const
{
    return FSlots[Probe(hash, key, keyAt)].Value;
}

void TRenamePlanner::TTable::Insert(std::uint64_t hash, int value)
{
    std::size_t i = hash & FMask;
    while (FSlots[i].Value >= 0)
        i = (i + 1) & FMask;
    FSlots[i] = TSlot{std::uint32_t(hash >> 32), value};
}

template <typename TKeyAt>
int TRenamePlanner::TTable::FindOrInsert(std::uint64_t hash, QStringView key, TKeyAt keyAt, int value)
{
    TSlot& slot = FSlots[Probe(hash, key, keyAt)];
    if (slot.Value >= 0)
        return slot.Value;
    slot = TSlot{std::uint32_t(hash >> 32), value};
    return -1;
}

int TRenamePlanner::FindInFolder(std::uint64_t hash, QStringView key) const
{
    // The filter turns most names away without touching the slots, which
    // for a large folder lie far outside the cache.
    if (!FFolderFilter.MayHold(hash))
        return -1;
    return FTable.Find(hash, key, [this](int v) { return FolderKey(v); });
}

int TRenamePlanner::Enter(const QString& name, QString folded, std::uint64_t hash, bool listed)
{
    const QStringView key = FCaseInsensitive ? QStringView(folded) : QStringView(name);
    const int found = FindInFolder(hash, key);
    if (found >= 0 && !listed)
        return found;
    const int id = int(FHashes.size());
    if (!listed)
        FFolderNames << name;
    if (FCaseInsensitive)
        FFolded.push_back(std::move(folded));
    FHashes.push_back(hash);
    if (found >= 0)
        return found;   // listed twice: the second entry stays out of the table
    FFolderFilter.Add(hash);
    FTable.Insert(hash, id);
    return id;
}

void TRenamePlanner::SetFolder(const QStringList& folderNames, const QStringList& rowNames, bool caseInsensitive,
                               const plat::TFileSystemRules& rules)
{
    FWork = {};
    FCaseInsensitive = caseInsensitive;
    FRules = rules;
    FFolded.clear();
    FHashes.clear();
    const std::size_t expected = std::size_t(folderNames.size() + rowNames.size());
    FHashes.reserve(expected);
    FFolderFilter.Reset(expected);
    FTable.Reset(expected);
    const auto folded = [this](const QString& name) {
        return FCaseInsensitive ? plat::CaseKey(name, FRules.CaseFold) : QString();
    };
    const auto hash = [this](const QString& name, const QString& folded) {
        return HashName(FCaseInsensitive ? QStringView(folded) : QStringView(name));
    };
    // The rows first, each the entry of its own place in the list: the
    // entries then lie in row order, a pass walks through them front to
    // back instead of all over the folder, and the names are the caller's
    // list itself rather than a copy of it.
    FFolderNames = rowNames;
    FRowIds.clear();
    FRowIds.reserve(std::size_t(rowNames.size()));
    for (const QString& name : rowNames) {
        QString f = folded(name);
        const std::uint64_t h = hash(name, f);
        FRowIds.push_back(Enter(name, std::move(f), h, true));
    }
    if (!folderNames.isEmpty())
        FFolderNames.reserve(qsizetype(expected));
    // Then the rest of the folder. Most of its names are the rows' own,
    // found in the table in the folder's order: the table's memory is asked
    // for ahead, from hashes worked out beforehand.
    std::vector<QString> keys(FCaseInsensitive ? std::size_t(folderNames.size()) : 0);
    std::vector<std::uint64_t> hashes(std::size_t(folderNames.size()));
    for (std::size_t k = 0; k < hashes.size(); ++k) {
        const QString& name = folderNames[qsizetype(k)];
        if (FCaseInsensitive)
            keys[k] = folded(name);
        hashes[k] = hash(name, FCaseInsensitive ? keys[k] : QString());
    }
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < hashes.size(); ++k) {
        if (k + kAhead < hashes.size()) {
            FFolderFilter.Prefetch(hashes[k + kAhead]);
            FTable.Prefetch(hashes[k + kAhead]);
        }
        Enter(folderNames[qsizetype(k)], FCaseInsensitive ? std::move(keys[k]) : QString(), hashes[k], false);
    }
    FFolderEntries = 0;
    if (FRules.FixedFolderEntries > 0)
        for (std::size_t id = 0; id < FHashes.size(); ++id)
            if (id >= FRowIds.size() || FRowIds[id] == int(id))
                FFolderEntries += plat::FatEntries(FFolderNames[qsizetype(id)], FRules.FatNames);
    // The rows' names are nearly always the folder's own: sized for both,
    // the table would be twice as large as it needs, and slower to ask.
    if (FHashes.size() * 2 <= expected) {
        FTable.Reset(FHashes.size());
        for (std::size_t id = 0; id < FHashes.size(); ++id)
            if (id >= FRowIds.size() || FRowIds[id] == int(id))   // a name listed twice, once
                FTable.Insert(FHashes[id], int(id));
    }
}

void TRenamePlanner::Begin(const QStringList& newNames)
{
    FNewNames = &newNames;
    FWork.NewFolded.clear();
    if (FCaseInsensitive)
        FWork.NewFolded.resize(FRowIds.size());
    FWork.Pending.clear();
    FWork.Pending.reserve(FRowIds.size());
    FPass.Rows.clear();
    FPass.Rows.reserve(FRowIds.size());
    FPass.Counts = TPlanCounts();
    FPass.FolderNames = FFolderNames;
    FPass.Rules = FRules;
}

void TRenamePlanner::Step()
{
    const std::size_t i = FPass.Rows.size();
    if (!FNewNames || i >= FRowIds.size() || qsizetype(i) >= FNewNames->size())
        return;
    const QString& to = (*FNewNames)[qsizetype(i)];
    TPlanRow& row = FPass.Rows.emplace_back();
    QStringView key = to;
    if (FCaseInsensitive) {
        FWork.NewFolded[i] = plat::CaseKey(to, FRules.CaseFold);
        key = FWork.NewFolded[i];
    }
    const int self = FRowIds[i];
    const std::uint64_t h = HashName(key);
    // The row's own name is compared only when the hashes agree: most old
    // names are never touched again. A name the file already has is kept,
    // whatever the file system would say to it as a new one.
    if (h == FHashes[std::size_t(self)] && to == FFolderNames.at(self)) {
        row.Outcome = TPlanOutcome::Unchanged;
        ++FPass.Counts.Unchanged;
        return;
    }
    if (plat::CheckFileName(to, FRules, FFolderNames.at(self)) != plat::TNameRefusal::None) {
        row.Outcome = TPlanOutcome::InvalidName;
        ++FPass.Counts.Refused;
        return;
    }
    if (FRules.ReadOnly) {
        row.Outcome = TPlanOutcome::ReadOnly;
        ++FPass.Counts.Refused;
        return;
    }
    if (!FRules.Writable || (FRules.LockedNames && FRules.LockedNames->contains(FFolderNames.at(self)))) {
        row.Outcome = TPlanOutcome::NoPermission;
        ++FPass.Counts.Refused;
        return;
    }
    FWork.Pending.push_back(TPending{h, int(i), kNew});
}

std::size_t TRenamePlanner::FindEarlierTakers()
{
    // Only names that share a hash with a doubtful one can be taken twice:
    // they alone are entered in an exact table, in row order, which stays
    // small unless many rows are given one name. The rows are sifted by
    // one bit each of a small map of the doubtful hashes, which the cache
    // holds: this sweep goes over every row.
    std::uint64_t* map = FWork.DoubtMap.data();
    FWork.DoubtMap.fill(0);
    const auto place = [](std::uint64_t hash) { return std::size_t(hash >> 24) & (kDoubtMapBits - 1); };
    for (std::uint64_t h : FWork.Doubtful)
        map[place(h) / 64] |= std::uint64_t(1) << (place(h) % 64);
    FWork.Suspects.clear();
    for (std::size_t k = 0; k < FWork.Pending.size(); ++k) {
        const TPending& p = FWork.Pending[k];
        if ((map[place(p.Hash) / 64] >> (place(p.Hash) % 64) & 1) && p.Found < 0)
            FWork.Suspects.push_back(std::uint32_t(k));
    }
    FWork.Fresh.Reset(FWork.Suspects.size());
    std::size_t taken = 0;
    for (std::uint32_t k : FWork.Suspects) {
        TPending& p = FWork.Pending[k];
        const QStringView key = NewKey(p.Row);
        const int earlier = FWork.Fresh.FindOrInsert(p.Hash, key, [this](int r) { return NewKey(r); }, p.Row);
        p.Found = earlier >= 0 ? TakenBy(earlier) : kNew;
        taken += earlier >= 0;
    }
    return taken;
}

bool TRenamePlanner::TakeRoom(int row)
{
    if (FRules.FixedFolderEntries <= 0)
        return true;
    const QString& from = FFolderNames.at(FRowIds[std::size_t(row)]);
    const QString& to = (*FNewNames)[row];
    const int freed = plat::FatEntries(from, FRules.FatNames), taken = plat::FatEntries(to, FRules.FatNames);
    // The new name is made while the old one still stands; a change of case
    // alone goes through a short hidden name first.
    int peak = FWork.Entries + taken;
    if (FCaseInsensitive && plat::SameNameIgnoringCase(from, to, FRules.CaseFold))
        peak = std::max(FWork.Entries + 2, FWork.Entries - freed + 2 + taken);
    if (peak > FRules.FixedFolderEntries)
        return false;
    FWork.Entries += taken - freed;
    return true;
}

void TRenamePlanner::Simulate()
{
    FWork.Holder.assign(FHashes.size(), kOriginal);
    FWork.Entries = FFolderEntries;
    for (const TPending& p : FWork.Pending) {
        TPlanRow& row = FPass.Rows[std::size_t(p.Row)];
        const int self = FRowIds[std::size_t(p.Row)];
        const int id = p.Found;
        if (id >= 0) {
            const int by = FWork.Holder[std::size_t(id)];
            // On a case-insensitive folder a change of case finds the row's own name.
            if (by != kGone && id != self) {
                row.Outcome = by >= 0 ? TPlanOutcome::Duplicate : TPlanOutcome::TargetTaken;
                row.Holder = by >= 0 ? by : id;
                ++FPass.Counts.Refused;
                continue;
            }
            if (!TakeRoom(p.Row)) {
                row.Outcome = TPlanOutcome::NoRoom;
                ++FPass.Counts.Refused;
                continue;
            }
            FWork.Holder[std::size_t(self)] = kGone;   // first: the row's own name may be the one it takes
            FWork.Holder[std::size_t(id)] = p.Row;
        } else if (id <= TakenBy(0)) {
            row.Outcome = TPlanOutcome::Duplicate;
            row.Holder = TakerOf(id);
            ++FPass.Counts.Refused;
            continue;
        } else {
            if (!TakeRoom(p.Row)) {
                row.Outcome = TPlanOutcome::NoRoom;
                ++FPass.Counts.Refused;
                continue;
            }
            FWork.Holder[std::size_t(self)] = kGone;
        }
        ++FPass.Counts.Renamed;
    }
}

TRenamePlan TRenamePlanner::Finish()
{
    if (FNewNames) {
        // Which names the folder has, and which new names no earlier row can
        // have taken: for most rows one word of a filter that holds the
        // folder's names and the new names as they come.
        FWork.Seen = FFolderFilter;
        FWork.Doubtful.clear();
        std::size_t inFolder = 0;
        // The memory a row will need is asked for this many rows ahead: a
        // chain of taken names otherwise waits on the folder's table row
        // after row.
        constexpr std::size_t kAhead = 16;
        for (std::size_t k = 0; k < FWork.Pending.size(); ++k) {
            TPending& p = FWork.Pending[k];
            if (k + kAhead < FWork.Pending.size()) {
                FWork.Seen.Prefetch(FWork.Pending[k + kAhead].Hash);
                FTable.Prefetch(FWork.Pending[k + kAhead].Hash);
            }
            if (!FWork.Seen.Seen(p.Hash))
                continue;   // kNew
            p.Found = FindInFolder(p.Hash, NewKey(p.Row));
            if (p.Found < 0) {
                p.Found = kDoubtful;
                FWork.Doubtful.push_back(p.Hash);
            } else {
                ++inFolder;
            }
        }
        const std::size_t takenTwice = FWork.Doubtful.empty() ? 0 : FindEarlierTakers();
        // Names new to the folder and to every row before them are renamed
        // whatever the other rows do: such a pass needs no simulation.
        if (inFolder == 0 && takenTwice == 0 && FRules.FixedFolderEntries <= 0)
            FPass.Counts.Renamed += int(FWork.Pending.size());
        else
            Simulate();
    }
    TRenamePlan plan = std::move(FPass);
    FPass = TRenamePlan();
    FNewNames = nullptr;
    // The pass's working memory stays for the next pass (each keystroke of
    // an option plans again); a new folder lets it go.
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
