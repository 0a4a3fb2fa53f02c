#pragma once

#include "platform/FileSystem.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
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
    NoRoom,        // the folder cannot grow, and has no entries left for the name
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
// plan costs little more than one hash probe per row. A pass is planned row
// by row as the preview names them (Begin, Step for each row, Finish), or
// all at once (Plan). The planner keeps its working memory from one pass to
// the next, until SetFolder.
class TRenamePlanner {
public:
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
    // A blocked filter, three bits of one 64-bit word per hash and at least
    // 32 bits per entry it is sized for: it says for sure when a name was
    // never added. A pass adds as many new names as the folder has rows, and
    // each name it then wrongly takes for a known one costs a look-up in
    // the folder's table and a second check against the earlier rows.
    class TFilter {
    public:
        void Reset(std::size_t expected);
        bool MayHold(std::uint64_t hash) const { return (FWords[Word(hash)] & Bits(hash)) == Bits(hash); }
        void Add(std::uint64_t hash) { FWords[Word(hash)] |= Bits(hash); }
        void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&FWords[Word(hash)]); }
        // Adds `hash`; whether it may have been added before.
        bool Seen(std::uint64_t hash)
        {
            const bool seen = MayHold(hash);
            Add(hash);
            return seen;
        }

    private:
        static std::uint64_t Bits(std::uint64_t hash)
        {
            return std::uint64_t(1) << (hash & 63) | std::uint64_t(1) << (hash >> 6 & 63)
                   | std::uint64_t(1) << (hash >> 12 & 63);
        }
        std::size_t Word(std::uint64_t hash) const { return std::size_t(hash >> FShift) & FMask; }
        std::vector<std::uint64_t> FWords;
        int FShift = 63;
        std::size_t FMask = 0;
    };

    // Open addressing over precomputed hashes; values are indexes into the
    // caller's list of keys.
    class TTable {
    public:
        void Reset(std::size_t expected);
        template <typename TKeyAt>
        int Find(std::uint64_t hash, QStringView key, TKeyAt keyAt) const;
        void Insert(std::uint64_t hash, int value);
        // The value under `key`, or -1 after entering `value` under it.
        template <typename TKeyAt>
        int FindOrInsert(std::uint64_t hash, QStringView key, TKeyAt keyAt, int value);
        void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&FSlots[hash & FMask]); }

    private:
        struct TSlot {
            std::uint32_t Hash;
            int Value;   // -1: free
        };
        // The slot holding `key`, or the free slot where its search ends.
        template <typename TKeyAt>
        std::size_t Probe(std::uint64_t hash, QStringView key, TKeyAt keyAt) const;
        std::vector<TSlot> FSlots;   // one cache line answers most probes
        std::size_t FMask = 0;
    };

    // The text a name is compared by: itself, or its case folding.
    QStringView FolderKey(int id) const
    {
        return FCaseInsensitive ? QStringView(FFolded[std::size_t(id)]) : QStringView(FFolderNames[id]);
    }
    QStringView NewKey(int row) const
    {
        return FCaseInsensitive ? QStringView(FWork.NewFolded[std::size_t(row)]) : QStringView((*FNewNames)[row]);
    }
    int FindInFolder(std::uint64_t hash, QStringView key) const;
    // The entry of `name` (`folded` on a case-insensitive folder), added if
    // new. `listed`: the name is already the next one of FFolderNames, and
    // has an entry even when it is there twice.
    int Enter(const QString& name, QString folded, std::uint64_t hash, bool listed);
    // How many rows an earlier row takes the name of.
    std::size_t FindEarlierTakers();
    void Simulate();
    // On a folder that cannot grow: whether renaming `row` finds room for
    // its new name, the folder's entries as the rows before it left them;
    // if so, takes the room.
    bool TakeRoom(int row);

    QStringList FFolderNames;
    std::vector<QString> FFolded;          // case-insensitive folders: FFolderNames folded
    std::vector<std::uint64_t> FHashes;    // per folder name, its key's hash
    TFilter FFolderFilter;                 // the folder's names, room left for as many new ones
    TTable FTable;                         // the folder's names
    std::vector<int> FRowIds;              // row -> index into FFolderNames
    bool FCaseInsensitive = false;
    plat::TFileSystemRules FRules;
    int FFolderEntries = 0;                // a folder that cannot grow: the entries its names take

    // The pass under way. Steps check and hash the names while the preview
    // still has them at hand; Finish asks the folder for all of them in a
    // few tight loops, where the processor overlaps the cache misses of many
    // rows instead of waiting for each between the preview's own work.
    static constexpr int kNew = -1;        // new to the folder, the first row to take it
    static constexpr int kDoubtful = -2;   // new to the folder, perhaps taken by an earlier row
    // New to the folder and taken first by the earlier row `row`.
    static constexpr int TakenBy(int row) { return -3 - row; }
    static constexpr int TakerOf(int found) { return -3 - found; }
    struct TPending {
        std::uint64_t Hash;
        int Row;
        int Found;   // the folder's entry of that name, or kNew, kDoubtful, TakenBy(row)
    };
    static constexpr std::size_t kDoubtMapBits = 65536;
    const QStringList* FNewNames = nullptr;
    // A pass's working memory, kept for the next pass and let go with the folder.
    struct TWork {
        std::vector<QString> NewFolded;       // case-insensitive folders: the new names folded
        std::vector<TPending> Pending;        // rows whose outcome the folder decides
        std::vector<int> Holder;              // per folder name: who holds it now
        TFilter Seen;                         // the folder's names and the new names so far
        std::vector<std::uint64_t> Doubtful;  // the hashes of the doubtful new names
        std::array<std::uint64_t, kDoubtMapBits / 64> DoubtMap;   // a bit for each place a doubtful hash takes
        std::vector<std::uint32_t> Suspects;  // pending rows that may share a doubtful name
        TTable Fresh;                         // new names that may be taken twice -> the first row
        int Entries = 0;                      // a folder that cannot grow: the entries in use
    };
    TWork FWork;
    TRenamePlan FPass;
};
