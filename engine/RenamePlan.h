#pragma once

#include "platform/FileSystem.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <boost/unordered/unordered_flat_set.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// What the apply pass will do to one row, predicted before it runs.
enum class TPlanOutcome : std::uint8_t {
    Renamed,
    Unchanged,     // the new name is the old one
    TargetTaken,   // a file that is still there at that moment holds the name
    Duplicate,     // an earlier row takes the name first
    InvalidName,   // empty, ".", "..", holding "/" or NUL, half a character, or
                   // what the file system refuses (characters, length)
    ReadOnly,      // the folder's file system is mounted read-only
    NoPermission,  // this user may not rename files in the folder, or this one
    NoRoom,        // the folder cannot grow (FAT12/16's root, or a FAT folder
                   // on a volume without the free clusters it needs), and has
                   // no entries left for the name
};

struct TPlanRow {
    TPlanOutcome Outcome = TPlanOutcome::Renamed;
    // TargetTaken: the entry in the way, an index into the plan's
    // FolderNames; Duplicate: the earlier row that took the name.
    int Holder = -1;
    bool Refused() const
    {
        return Outcome != TPlanOutcome::Renamed && Outcome != TPlanOutcome::Unchanged;
    }
};

struct TPlanCounts {
    int Renamed = 0;
    int Unchanged = 0;
    int Refused = 0;
};

// One predicted pass: an outcome per row, in list order, and what the
// outcomes refer to.
struct TRenamePlan {
    std::vector<TPlanRow> Rows;
    QStringList FolderNames;   // every name of the folder, as spelled there
    TPlanCounts Counts;
    plat::TFileSystemRules Rules;   // what the folder's file system takes

    // The name of the entry in the way of a TargetTaken row, else "".
    QString HolderName(const TPlanRow& row) const
    {
        return row.Outcome == TPlanOutcome::TargetTaken ? FolderNames.value(row.Holder) : QString();
    }
};

// Predicts, row by row and in list order, what renaming oldNames[i] to
// newNames[i] inside one folder does: each step sees the folder as the steps
// before it left it, exactly as the apply pass does (renames never replace a
// file). `folderNames` are all names in the folder, files of any kind, hidden
// ones and subfolders included. On a case-insensitive folder names that differ
// only in case are one name, and a change of case alone is a rename.
// `rules` tell what the folder's file system refuses.
TRenamePlan PlanRenames(const QStringList& oldNames, const QStringList& newNames, const QStringList& folderNames,
                        bool caseInsensitive, const plat::TFileSystemRules& rules = {});

// The same prediction for repeated previews of one loaded folder: the folder's
// names and the rows' current names are indexed once per load, so that a
// plan costs little more than a hash probe or two per row. A pass is planned
// row by row as the preview names them (Begin, Step for each row, Finish), or
// all at once (Plan). The planner keeps its working memory from one pass to
// the next, until SetFolder.
class TRenamePlanner {
public:
    TRenamePlanner() = default;
    // Its tables find the names through the planner itself: it stays where
    // it is made.
    TRenamePlanner(const TRenamePlanner&) = delete;
    TRenamePlanner& operator=(const TRenamePlanner&) = delete;

    // `rowNames` are the current names of the rows, in list order;
    // `folderNames` the folder's other entries (a name in both counts once).
    void SetFolder(const QStringList& folderNames, const QStringList& rowNames, bool caseInsensitive,
                   const plat::TFileSystemRules& rules = {});

    // Starts a pass over the folder as it was loaded. `newNames` is the list
    // the pass fills in: each row's new name must be in place when its step
    // comes, and stay as it is until Finish. The planner reads the names
    // from there and keeps no copies.
    void Begin(const QStringList& newNames);
    // Plans the next row. Steps past the last row, or past the end of the
    // list, are ignored.
    void Step();
    // The outcome of every row stepped since Begin.
    TRenamePlan Finish();

    TRenamePlan Plan(const QStringList& newNames);

private:
    // Names are matched by their key: the name itself, or its case folding
    // on a case-insensitive folder.
    QStringView EntryKey(int id) const
    {
        return FCaseInsensitive ? QStringView(FFolderCaseFolded[std::size_t(id)]) : QStringView(FFolderNames[id]);
    }
    QStringView NewNameKey(int row) const
    {
        return FCaseInsensitive ? QStringView(FNewCaseFolded[std::size_t(row)]) : QStringView((*FNewNames)[row]);
    }

    // A key's hash. 32 bits tell names apart well enough before their texts
    // are compared, and keep a table's slot at 8 bytes.
    static std::uint32_t KeyHash(QStringView key);
    // A key looked up with its hash worked out beforehand.
    struct THashedKey {
        QStringView Key;
        std::uint32_t Hash;
    };
    // A row's new name looked up with its hash: the name is read only where
    // a slot has the same hash.
    struct TNewNameKey {
        int Row;
        std::uint32_t Hash;
    };

    // The folder's entries, found by the keys of their names. A slot holds
    // the entry's index and the key's hash, not the name: most candidates
    // differ in the hash and are told apart without reading their names from
    // all over memory, and the table stays small.
    struct TSlot {
        int Id;               // an entry of the folder
        std::uint32_t Hash;   // of its name's key
    };
    struct TSlotHash {
        using is_transparent = void;
        // Spread multiplies the hash out over all bits: the tables take it as it is.
        using is_avalanching = void;
        std::size_t operator()(const TSlot& slot) const noexcept { return Spread(slot.Hash); }
        std::size_t operator()(const THashedKey& key) const noexcept { return Spread(key.Hash); }
        std::size_t operator()(const TNewNameKey& key) const noexcept { return Spread(key.Hash); }
    };
    static std::size_t Spread(std::uint32_t hash) { return std::size_t(std::uint64_t(hash) * 0x9E3779B97F4A7C15ull); }
    struct TSlotEqual {
        using is_transparent = void;
        const TRenamePlanner* Planner = nullptr;
        bool operator()(const TSlot& a, const TSlot& b) const
        {
            return a.Id == b.Id || (a.Hash == b.Hash && Planner->EntryKey(a.Id) == Planner->EntryKey(b.Id));
        }
        bool operator()(const THashedKey& key, const TSlot& slot) const
        {
            return key.Hash == slot.Hash && key.Key == Planner->EntryKey(slot.Id);
        }
        bool operator()(const TSlot& slot, const THashedKey& key) const { return (*this)(key, slot); }
        bool operator()(const TNewNameKey& key, const TSlot& slot) const
        {
            return key.Hash == slot.Hash && Planner->NewNameKey(key.Row) == Planner->EntryKey(slot.Id);
        }
        bool operator()(const TSlot& slot, const TNewNameKey& key) const { return (*this)(key, slot); }
    };
    using TFolderSet = boost::unordered_flat_set<TSlot, TSlotHash, TSlotEqual>;

    // The rows that take a name new to the folder, found by the keys of
    // their new names. A slot is the row's index into FPending, whose
    // entries hold the hashes: four bytes a slot keep the table, written
    // once per row at every pass, half the size.
    struct TPendingHash {
        using is_avalanching = void;
        const TRenamePlanner* Planner = nullptr;
        std::size_t operator()(int pending) const noexcept
        {
            return Spread(Planner->FPending[std::size_t(pending)].Hash);
        }
    };
    struct TPendingEqual {
        const TRenamePlanner* Planner = nullptr;
        bool operator()(int a, int b) const
        {
            const TPending& x = Planner->FPending[std::size_t(a)];
            const TPending& y = Planner->FPending[std::size_t(b)];
            return x.Hash == y.Hash && Planner->NewNameKey(x.Row) == Planner->NewNameKey(y.Row);
        }
    };
    using TPendingSet = boost::unordered_flat_set<int, TPendingHash, TPendingEqual>;

    void Refuse(TPlanRow& row, TPlanOutcome outcome, int holder = -1);
    void Simulate();
    // On a folder that cannot grow: whether renaming `row` finds room for
    // its new name, the folder's entries as the rows before it left them;
    // if so, takes the room.
    bool TakeRoom(int row);
    // The same for a folder that grows only into the volume's few free
    // clusters: the row frees `freed` entries and takes `taken`, through a
    // short hidden name first where `caseOnly`.
    bool TakeGrowingRoom(int freed, int taken, bool caseOnly);

    static constexpr int kNone = -1;

    // The folder as loaded. Its entries are the rows' names first, each at
    // its row's place, then the folder's other names.
    QStringList FFolderNames;
    std::vector<QString> FFolderCaseFolded;   // case-insensitive folders: FFolderNames case-folded
    TFolderSet FFolderIds{0, TSlotHash(), TSlotEqual{this}};   // the first entry of each key
    std::vector<int> FRowIds;                 // row -> the entry of its current name
    bool FCaseInsensitive = false;
    plat::TFileSystemRules FRules;
    int FFolderEntries = 0;   // a folder that cannot grow: the entries its names take
    int FEntries = 0;         // the same as the simulated pass goes

    // A FAT folder that grows by clusters on a volume with too few free ones
    // for whatever a pass may ask. The file system puts a name in the first
    // run of free entries long enough for it, else at the folder's end. Where
    // the names lie is not known here: a file's old entries count as a run of
    // their own, never joined with the runs beside them, and the room is
    // foreseen a little short rather than too long.
    static constexpr int kMaxNameEntries = 21;   // 255 UTF-16 units: 20 long entries and the short one
    bool FGrowthLimited = false;
    qint64 FFolderTail = 0;   // free entries after the last one in use, the free clusters' included
    qint64 FTail = 0;         // the same as the simulated pass goes
    std::array<int, kMaxNameEntries + 1> FRuns{};   // freed runs of entries, by length, as the pass goes

    // A row whose outcome depends on the folder and on the rows before it,
    // noted by its step.
    struct TPending {
        int Row;
        std::uint32_t Hash;   // of the new name's key, worked out while the name is at hand
    };
    // Who has a pending row's new name before the pass, found at its end.
    // (Apart from TPending, so that the steps write half as much among the
    // preview's own work.)
    struct TFound {
        int FolderId = kNone;     // the folder's entry that has the new name
        int FirstTaker = kNone;   // else the earlier row that takes the new name first
    };
    // Who holds a name of the folder at a point of the simulated pass.
    struct THolder {
        enum class TKind : std::uint8_t { OwnFile, Free, Row } Kind = TKind::OwnFile;
        int Row = kNone;   // Kind == Row
    };

    // The pass under way, and its working memory, kept for the next pass
    // (each keystroke of an option plans again) until SetFolder.
    const QStringList* FNewNames = nullptr;
    std::vector<QString> FNewCaseFolded;       // case-insensitive folders: the new names case-folded
    std::vector<TPending> FPending;
    std::vector<TFound> FFound;                // per pending row
    // The first row to take each key new to the folder. Its slots point into
    // FPending: it is emptied before FPending is.
    TPendingSet FNewNameRows{0, TPendingHash{this}, TPendingEqual{this}};
    std::vector<THolder> FHolders;             // per folder entry
    TRenamePlan FPass;
};
