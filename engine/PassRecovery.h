#pragma once

#include "engine/PassJournal.h"
#include "engine/PassProgress.h"

#include <QString>

#include <cstdint>
#include <vector>

// Where a file of a journaled pass is now, told by its names and its
// identity on disk, never by the progress records alone.
enum class TRowState : std::uint8_t {
    NotRenamed,   // under its old name, or a rename the pass refused
    Renamed,      // under its new name
    Halfway,      // under the intermediate name of a two-step rename
    Missing,      // under none of its names: renamed, moved or deleted since
    Replaced,     // one of its names is held by another file
};

// An empty file a pass cut short left under a name its row was about to
// take: where the file system has no rename that refuses to replace, the
// platform first makes an empty stand-in under the new name and then renames
// the file over it (see plat::RenameNoReplace).
struct TStandIn {
    int Row = 0;
    QString Name;
};

struct TPassAnalysis {
    bool FolderPresent = false;   // false: the folder is not there, or not mounted
    std::vector<TRowState> Rows;  // per row of the journal
    std::vector<plat::TFileIdentity> Found;   // where a file was found: its identity now
    // Each an empty regular file made after the pass began, under the name
    // its row was about to take while the row's own file is found under
    // another of its names: a restore removes them (while still empty), so
    // that no file is kept from its name by one.
    std::vector<TStandIn> StandIns;
    int NotRenamed = 0;
    int Renamed = 0;
    int Halfway = 0;
    int Missing = 0;
    int Replaced = 0;

    // Files a restore would give their old names back.
    int ToRestore() const { return Renamed + Halfway; }
    // Files not under their old names.
    int Away() const { return Renamed + Halfway + Missing + Replaced; }
};

// Looks at the pass's folder as it is now, row by row. The folder is taken
// for absent when it is not there or not a folder, or when it is on another
// device than the pass saw and holds none of the pass's names (a drive that
// is not mounted leaves an empty mount point behind).
TPassAnalysis AnalyzePass(const TPassJournal& journal);

// The outcome of one row of a restore.
enum class TRestoreOutcome : std::uint8_t {
    Restored,     // under its old name again
    Refused,      // the rename back was refused (Error); the file is where it was
    Missing,      // not touched: see TRowState
    Replaced,     // not touched: see TRowState
    NotTried,     // left by a stop
};

struct TRestoreRow {
    int Row = 0;          // the row of the pass taken back
    QString Name;         // the name the file was found under (or its new name, when not found)
    QString OldName;
    TRestoreOutcome Outcome = TRestoreOutcome::NotTried;
    int Error = 0;        // errno value of a refusal
};

enum class TRestoreStatus : std::uint8_t {
    Done,            // every file that could be was given back its old name (Rows: the others)
    NothingToDo,     // every file was under its old name already
    FolderMissing,   // the folder is not there now; nothing was touched
    Busy,            // another Ralvinor works on this pass now
    Failed,          // the journal could not be read or written; nothing was touched
};

struct TRestoreReport {
    TRestoreStatus Status = TRestoreStatus::Done;
    QString Message;                  // why, for FolderMissing, Busy and Failed
    QString RestoreId;                // the journal of the restore pass, "" when none ran
    std::vector<TRestoreRow> Rows;    // every file not under its old name, the newest row first
    int Restored = 0;
    int Refused = 0;
    int Skipped = 0;                  // Missing and Replaced
    int NotTried = 0;
};

enum class TRestoreScope : std::uint8_t {
    Everything,          // undo: every renamed file and every file left halfway
    IntermediatesOnly,   // keep: only files left under an intermediate name get their old names back
};

// Gives the files of `journal`'s pass their old names back, the newest row
// first, never over a file, touching only files whose name and identity are
// what the pass left; the empty stand-ins it left go first. The restore is a pass of its own: its journal (in
// `journalFolder`, naming `journal` as the pass it takes back) is written
// before it renames anything. A stop from `progress` leaves the rest.
TRestoreReport RestorePass(const QString& journalFolder, const TPassJournal& journal,
                           TRestoreScope scope = TRestoreScope::Everything, const TPassProgress& progress = {});

// The outcome of a journaled pass, row by row.
struct TPassRun {
    std::vector<TRowMark> Marks;
    std::vector<int> Errors;   // errno value of each refused row, else 0
    int Renamed = 0;
    int Refused = 0;
    int NotTried = 0;
    // Refused rows whose file stayed under its intermediate name: neither
    // its new nor its old name was free by then. An undo of the pass gives
    // it its old name once that is free again.
    std::vector<int> LeftHalfway;
    bool JournalWritten = true;   // false: the end mark could not be written
};

// The simple pass: renames the rows of `rows` in `folder` in order, never
// over a file, each two-step rename through its intermediate name, and tells
// `journal` (begun with the same rows) of each, then ends it. A stop from
// `progress` leaves the rest untried.
TPassRun RunJournaledPass(TPassJournalWriter& journal, const QString& folder, const std::vector<TPassRow>& rows,
                          const TPassProgress& progress = {});

// Texts for the user.
QString RowStateText(TRowState state);
QString RestoreReasonText(const TRestoreRow& row);
QString FolderMissingText(const QString& folder);
