#pragma once

#include "engine/PassHistory.h"
#include "engine/PassProgress.h"
#include "engine/RenameOperation.h"
#include "engine/RenamePlan.h"
#include "engine/RowOrder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TRenameFiles;

// A file a pass could not rename, and why.
struct TRenameReportRow {
    QString File;     // "old → new", or the name for an undo
    QString Reason;
    int Row = -1;     // the row of an apply pass, as the list shows it
};

// A file a pass gave another name, within the pass's folder.
struct TNameChange {
    QString From;
    QString To;
};

// The apply and undo passes over the listed folder: the plan of the new
// names, the journal on disk written before the first rename, the renames
// one at a time in the order the list shows them, and what the user is told
// afterwards. Undo takes back the last apply, or the newest pass of the
// listed folder that the history of passes can still take back: it outlives
// another folder listed and the window closed. The caller feeds it the
// entries and the operation and shows the outcome.
class TRenameWorkflow {
public:
    using TStep = TRenameStep;
    // The operation over the rows in the order the list shows them: Start
    // before each pass (numbering starts again), then Step for every row
    // from the first. The pass asks each row's name with `apply` off and
    // renames the file itself, through its journal.
    struct TOperation {
        std::function<void()> Start;
        std::function<TStep(int row, bool apply)> Step;
    };
    // The plan of a pass from every row's new name.
    using TPlanner = std::function<TRenamePlan(const QStringList& newNames)>;

    struct TOutcome {
        QString Status;                      // the status bar's line
        QString Summary;                     // the report's heading
        std::vector<TRenameReportRow> Rows;  // the files it could not rename
        int Done = 0;                        // renamed, or restored
        int NotTried = 0;                    // left by a stop, the user's or the pass's own
        bool Cancelled = false;
        // Why the pass did not run at all (its journal could not be written,
        // the folder of an undo is not there, another Ralvinor holds the
        // pass); nothing was renamed. "" when it ran.
        QString Error;
    };

    // Passes are journaled in `journalFolder` (see engine/PassJournal.h).
    explicit TRenameWorkflow(const QString& journalFolder = DefaultJournalFolder());

    // The passes journaled so far, in the journal folder.
    TPassHistory& History() { return FHistory; }
    const TPassHistory& History() const { return FHistory; }

    // Renames every entry of `files` by `op`, row by row in `order`, never
    // over a file, each change of case alone on a folder that ignores case
    // in two steps through a hidden name of its journal. The journal (named
    // `operation` in the history) is written and synced before the first
    // rename; where it cannot be, nothing is renamed and Error says why.
    // `fileNames` are the rows' current names. A stop from `progress` leaves
    // the rest untried; so does a file system that is gone, and, where a
    // refused rename may cost the file, the first refusal the plan did not
    // foresee (the report then says whether the file is still there).
    // `reload` lists the folder again once the renames are done; a pass that
    // renamed something becomes what Undo takes back.
    TOutcome Apply(TRenameFiles& files, const TOperation& op, const TPlanner& plan, const QStringList& fileNames,
                   const std::function<void()>& reload, const TPassProgress& progress = {},
                   const TRowOrder& order = {}, const QString& operation = QString());

    // The front end lists `folder`: from another folder than before, Undo
    // takes back the newest pass made in it that can be taken back (see
    // TPassHistory::NewestToTakeBack) instead of the last apply.
    void ListFolder(const QString& folder);

    // Whether there is a pass to take back, and how many of its files are
    // not under their old names now (what Undo would restore).
    bool CanUndo() const;
    int UndoCount() const;
    // The folder the pass to take back was made in, without a trailing "/".
    QString UndoFolder() const;
    // The confirmation of Undo; it names the folder when another one is listed.
    QString UndoQuestion(const QString& listedFolder) const;

    // Takes the pass back, the newest row first, never over a file: a file
    // that is no longer what the pass left is not touched and is reported.
    // A stop from `progress` leaves the untried ones for a later undo.
    // `reload` then lists the folder again.
    TOutcome Undo(const std::function<void()>& reload, const TPassProgress& progress = {});

    // Nothing to take back until a folder is listed or a pass renames.
    void Forget();

    // The names the last apply or undo changed, in the order it changed
    // them, and the folder it changed them in (as PassFolder gives it). Set
    // before the pass's `reload`, so that a reload can follow the files.
    const std::vector<TNameChange>& LastChanges() const { return FChanges; }
    const QString& LastChangesFolder() const { return FChangesFolder; }

private:
    bool Target(TPassEntry& entry) const;

    TPassHistory FHistory;
    QString FLastId;   // the last apply's pass
    QString FListed;   // the listed folder, as passes name their folders
    std::vector<TNameChange> FChanges;
    QString FChangesFolder;
};

// The folder a pass in `dir` names in its journal: absolute, without "."
// or ".." parts or a trailing "/".
QString PassFolder(const QString& dir);

// The outcome of a restore (an undo from the history, or the start-up
// recovery) as the report shows it.
TRenameWorkflow::TOutcome RestoreOutcome(const TRestoreReport& report);
