#pragma once

#include "engine/PassProgress.h"
#include "engine/RenameOperation.h"
#include "engine/RenamePlan.h"
#include "engine/RenameWorkflow.h"
#include "engine/Renamefile.h"
#include "engine/RowOrder.h"

#include <QString>
#include <QStringList>

#include <functional>

// One listed folder and the operation run over it: load, preview with the
// plan of what Apply will do, apply, undo. What a front end drives, the
// window or the command line; it shows the names and outcomes it is given.
//
// The rows are the listed entries in the order the list shows them (Order,
// the folder search's order by default); every pass goes through them in
// that order, and names, plans and FileNames are all by row.
class TRenameSession {
public:
    // The operation the passes run; set its code and settings before each.
    TRenameOperation Operation;

    // What a preview found.
    struct TPreview {
        bool Named = false;   // the operation gave at least one row a name
        TRenamePlan Plan;     // when named and planned: an outcome per row
        // Why the operation left a row its name (a photo without a date, a
        // song without the tag): one per row, or none when no row has one.
        QStringList Reasons;
    };

    // Lists the files of `dir` that match `mask` ("/*.*"); `progress` as
    // TRenameFiles::LoadFiles hears it. The rows go back to the search's
    // order. Listing another folder than the last one makes Undo take back
    // the newest pass made in that one (see TRenameWorkflow::ListFolder).
    // `listing` adds subfolders and hidden names (the legacy-name repair
    // takes them too).
    void Load(const QString& dir, const QString& mask, const TPassProgress& progress = {}, TListing listing = {});
    // Lists only the files of `dir` named in `names` (file names without
    // the folder, as the folder search spells them), in the search's order,
    // as Load would list them with the mask "/*": a name that is no such
    // file now (gone, hidden, a folder) is left out. The folder's other
    // entries are no rows, yet a plan still knows them, so no rename goes
    // over one. Apply and Undo keep the selection on the files they rename:
    // their reload lists them under their new names.
    void LoadSelected(const QString& dir, const QStringList& names, const TPassProgress& progress = {});
    // Whether the rows are a selection (LoadSelected) rather than every file
    // the mask matches, and its names: the listed ones, in the search's
    // order, followed through the renames of the last Apply or Undo.
    bool Selected() const { return FSelected; }
    const QStringList& Selection() const { return FSelection; }
    // Lets go of the selection: the rows stay until the next load, and the
    // reload of Apply and Undo lists the folder through Mask.
    void ForgetSelection();
    // The folder, mask and listing of the last load.
    const QString& Folder() const { return FFolder; }
    const QString& Mask() const { return FMask; }
    TListing Listing() const { return FFiles.Listing(); }

    const TRenameFiles& Files() const { return FFiles; }
    int Count() const { return FFiles.GetCount(); }
    TRenameFile* Entry(int row) const { return FFiles.GetItem(EntryOfRow(FOrder, row)); }
    // The rows' current names.
    const QStringList& FileNames() const { return FNames; }

    // Shows entry order[k] in row k; empty: the folder search's order. Must
    // name every entry once; false, and nothing changed, when it does not.
    bool SetOrder(TRowOrder order);
    const TRowOrder& Order() const { return FOrder; }

    // Runs the operation over every row without touching the disk. `names`
    // holds a name per row (a list of another size is made one): each row
    // the operation names gets its new name, the others keep what they
    // held. With `plan`, each name is planned as it is made (the folder is
    // indexed for that once per load, when first needed). An operation that
    // needs it is prepared first (TRenameOperation::Prepare), here and in
    // Apply, so that both give the rows the same names.
    TPreview Preview(QStringList& names, bool plan = true);

    // The same pass in slices, for a front end that keeps answering its
    // user while a large folder is previewed: BeginPreview takes the names
    // to fill in, ContinuePreview runs the next `rows` rows and says whether
    // the pass is through, FinishPreview runs what is left and hands the
    // names back with what the pass found. The pass runs a copy of
    // Operation taken at BeginPreview, so the settings may change while it
    // runs. Load, SetOrder, AbandonPreview and the next BeginPreview drop a
    // pass under way; FinishPreview then has nothing to give.
    void BeginPreview(QStringList names, bool plan = true);
    bool ContinuePreview(int rows);
    TPreview FinishPreview(QStringList& names);
    void AbandonPreview();
    bool PreviewRunning() const { return FPass.Running; }

    // Renames every row by the operation, in row order, never over a file;
    // then `reload` lists the folder again (by default: Load of the same
    // folder and mask, or LoadSelected of the selection). A stop from
    // `progress` leaves the rest untried.
    TRenameWorkflow::TOutcome Apply(const TPassProgress& progress = {}, const std::function<void()>& reload = {});
    // Takes back the last apply, or the newest pass of the listed folder,
    // then reloads as Apply does.
    TRenameWorkflow::TOutcome Undo(const TPassProgress& progress = {}, const std::function<void()>& reload = {});
    const TRenameWorkflow& Workflow() const { return FWorkflow; }
    TRenameWorkflow& Workflow() { return FWorkflow; }

    // The plan of the rows' new names, the folder indexed if it is not yet.
    TRenamePlan Plan(const QStringList& newNames);

private:
    TRenameFiles FFiles;
    QString FFolder;
    QString FMask;
    bool FSelected = false;
    QStringList FSelection;
    TRowOrder FOrder;
    QStringList FNames;
    // The listed folder, indexed at most once per load, when a plan first
    // needs it (browsing folders before an operation is chosen costs nothing).
    TRenamePlanner FPlanner;
    bool FIndexed = false;
    TRenameWorkflow FWorkflow;

    // The preview pass under way. The planner reads Names in place, so the
    // list stays here until the pass is finished or dropped.
    struct TPass {
        bool Running = false;
        TRenameOperation Op;
        QStringList Names;
        QStringList Reasons;   // none, or one per row
        TRenamePlanner* Planner = nullptr;
        int Row = 0;
        bool Named = false;
    };
    TPass FPass;

    TRenamePlanner& Planner();
    // What the metadata source kept of the files the last pass renamed is
    // kept under their new names: a file keeps its contents through a rename.
    void MetadataFollowsChanges();
    void LoadRows(const QString& dir, const QString& mask, const TPassProgress& progress, TListing listing,
                  const QStringList* only);
    std::function<void()> Reload(const std::function<void()>& reload);
    // Gives the selection the names the last pass gave its files.
    void FollowChanges();
};
