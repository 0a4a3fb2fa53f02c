#pragma once

#include "engine/PassProgress.h"
#include "engine/RenameJournal.h"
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

// The apply and undo passes over the listed folder: the plan of the new
// names, the renames one at a time in the order the list shows them, the
// journal that takes them back, and what the user is told afterwards. The
// caller feeds it the entries and the operation and shows the outcome.
class TRenameWorkflow {
public:
    using TStep = TRenameStep;
    // The operation over the rows in the order the list shows them: Start
    // before each pass (numbering starts again), then Step for every row
    // from the first, renaming the file when `apply` is on.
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
    };

    // Renames every entry of `files` by `op`, row by row in `order`, never
    // over a file. `fileNames` are the rows' current names. A stop from
    // `progress` leaves the rest untried; so does a file system that is
    // gone, and, where a refused rename may cost the file, the first refusal
    // the plan did not foresee (the report then says whether the file is
    // still there). `reload` lists the folder again once the renames are
    // done; the renames made then become what Undo takes back (a pass that
    // renamed nothing keeps the last ones).
    TOutcome Apply(TRenameFiles& files, const TOperation& op, const TPlanner& plan, const QStringList& fileNames,
                   const std::function<void()>& reload, const TPassProgress& progress = {},
                   const TRowOrder& order = {});

    bool CanUndo() const { return !FJournal.IsEmpty(); }
    int UndoCount() const { return FJournal.Count(); }
    // The folder the renames to undo were made in, without a trailing "/".
    const QString& UndoFolder() const { return FFolder; }
    // The confirmation of Undo; it names the folder when another one is listed.
    QString UndoQuestion(const QString& listedFolder) const;

    // Renames the files of the last apply back, the newest first; a stop
    // from `progress` keeps the untried ones for a later undo. `reload` then
    // lists the folder again.
    TOutcome Undo(const std::function<void()>& reload, const TPassProgress& progress = {});

    // Another folder is listed: what was done is no longer undoable from here.
    void Forget() { FJournal.Clear(); }

private:
    TRenameJournal FJournal;
    QString FFolder;
};
