#include "engine/RenameSession.h"

#include "engine/RenameTexts.h"
#include "platform/VectorState.h"

#include <QHash>

#include <algorithm>
#include <vector>

void TRenameSession::Load(const QString& dir, const QString& mask, const TPassProgress& progress, TListing listing)
{
    LoadRows(dir, mask, progress, listing, nullptr);
    ForgetSelection();
}

void TRenameSession::LoadSelected(const QString& dir, const QStringList& names, const TPassProgress& progress)
{
    LoadRows(dir, QStringLiteral("/*"), progress, TListing(), &names);
    FSelected = true;
    // What is listed is what stays selected: a file gone since drops out.
    FSelection = FNames;
}

void TRenameSession::ForgetSelection()
{
    FSelected = false;
    FSelection = QStringList();
}

void TRenameSession::LoadRows(const QString& dir, const QString& mask, const TPassProgress& progress,
                              TListing listing, const QStringList* only)
{
    AbandonPreview();   // its rows are about to go
    // The old names go first, so that the new listing can reuse their memory.
    FNames = QStringList();
    FOrder.clear();
    FPlanner.SetFolder(QStringList(), QStringList(), false);
    FIndexed = false;
    FFiles.LoadFiles(dir, mask, progress, listing, only);
    const int count = FFiles.GetCount();
    FNames.reserve(count);
    for (int i = 0; i < count; ++i)
        FNames.append(FFiles.GetItem(i)->GetFileName());
    // Undo takes back the passes of the folder the user sees.
    FWorkflow.ListFolder(dir);
    FFolder = dir;
    FMask = mask;
}

bool TRenameSession::SetOrder(TRowOrder order)
{
    const int count = Count();
    if (!order.empty()) {
        if (order.size() != std::size_t(count))
            return false;
        std::vector<bool> seen(std::size_t(count), false);
        for (int entry : order) {
            if (entry < 0 || entry >= count || seen[std::size_t(entry)])
                return false;
            seen[std::size_t(entry)] = true;
        }
    }
    AbandonPreview();
    FOrder = std::move(order);
    QStringList names;
    names.reserve(count);
    for (int row = 0; row < count; ++row)
        names.append(Entry(row)->GetFileName());
    FNames = std::move(names);
    FIndexed = false;   // the planner knows the rows by their order
    return true;
}

TRenameSession::TPreview TRenameSession::Preview(QStringList& names, bool plan)
{
    BeginPreview(std::move(names), plan);
    return FinishPreview(names);
}

void TRenameSession::BeginPreview(QStringList names, bool plan)
{
    AbandonPreview();
    const int count = Count();
    if (names.size() != count)
        names.resize(count);
    FPass.Op = Operation;
    FPass.Op.Prepare(FFiles, FOrder);
    FPass.Op.Start();
    FPass.Names = std::move(names);
    FPass.Reasons = QStringList();
    FPass.Row = 0;
    FPass.Named = false;
    // Each name is planned as the pass makes it, while it is at hand. With
    // no operation chosen the pass names nothing, and the folder is not
    // indexed for it.
    FPass.Planner = plan && FPass.Op.IsChosen() ? &Planner() : nullptr;
    if (FPass.Planner)
        FPass.Planner->Begin(FPass.Names);
    FPass.Running = true;
}

bool TRenameSession::ContinuePreview(int rows)
{
    if (!FPass.Running)
        return true;
    const int count = Count();
    const int end = rows >= count - FPass.Row ? count : FPass.Row + std::max(rows, 0);
    // The window's painting between two slices may have left the vector
    // registers in a state that slows every row's string work.
    plat::ClearVectorUpperState();
    for (int& row = FPass.Row; row < end; ++row) {
        TRenameStep step = FPass.Op.Step(*Entry(row), false);
        if (step.Named) {
            FPass.Names[row] = std::move(step.Name);
            FPass.Named = true;
        }
        if (!step.Reason.isEmpty()) {
            if (FPass.Reasons.isEmpty())
                FPass.Reasons.resize(count);
            FPass.Reasons[row] = std::move(step.Reason);
        }
        if (FPass.Planner)
            FPass.Planner->Step();
    }
    return FPass.Row >= count;
}

TRenameSession::TPreview TRenameSession::FinishPreview(QStringList& names)
{
    TPreview out;
    if (!FPass.Running)
        return out;
    ContinuePreview(Count());
    out.Named = FPass.Named;
    if (FPass.Planner) {
        TRenamePlan planned = FPass.Planner->Finish();
        if (out.Named)   // a pass that names nothing has no plan to show
            out.Plan = std::move(planned);
    }
    out.Reasons = std::move(FPass.Reasons);
    names = std::move(FPass.Names);
    FPass = TPass();
    return out;
}

void TRenameSession::AbandonPreview()
{
    // The planner starts afresh at the next Begin.
    FPass = TPass();
}

TRenameWorkflow::TOutcome TRenameSession::Apply(const TPassProgress& progress, const std::function<void()>& reload)
{
    Operation.Prepare(FFiles, FOrder);
    const TRenameWorkflow::TOperation op{[this] { Operation.Start(); },
                                         [this](int row, bool rename) { return Operation.Step(*Entry(row), rename); }};
    return FWorkflow.Apply(
        FFiles, op, [this](const QStringList& newNames) { return Plan(newNames); }, FNames, Reload(reload), progress,
        FOrder, OperationText(Operation));
}

TRenameWorkflow::TOutcome TRenameSession::Undo(const TPassProgress& progress, const std::function<void()>& reload)
{
    return FWorkflow.Undo(Reload(reload), progress);
}

void TRenameSession::MetadataFollowsChanges()
{
    const std::vector<TNameChange>& changes = FWorkflow.LastChanges();
    if (!Operation.Metadata || changes.empty() || Count() == 0 ||
        FWorkflow.LastChangesFolder() != PassFolder(FFolder))
        return;
    // The paths as the listing spells them, which is how they were read.
    const TRenameFile& first = *FFiles.GetItem(0);
    const QString folder = first.FullName().chopped(first.FileName.size());
    for (const TNameChange& change : changes)
        Operation.Metadata->Renamed(folder + change.From, folder + change.To);
}

void TRenameSession::FollowChanges()
{
    const std::vector<TNameChange>& changes = FWorkflow.LastChanges();
    if (!FSelected || changes.empty() || FWorkflow.LastChangesFolder() != PassFolder(FFolder))
        return;
    // In the order the pass made them: a name one file let go of may be
    // the name the next one took.
    QHash<QString, qsizetype> at;
    at.reserve(FSelection.size());
    for (qsizetype i = 0; i < FSelection.size(); ++i)
        at.insert(FSelection[i], i);
    for (const TNameChange& change : changes) {
        const auto it = at.constFind(change.From);
        if (it == at.constEnd())
            continue;
        const qsizetype i = it.value();
        at.erase(it);
        FSelection[i] = change.To;
        at.insert(change.To, i);
    }
}

TRenamePlan TRenameSession::Plan(const QStringList& newNames)
{
    AbandonPreview();   // the planner is the pass's
    return Planner().Plan(newNames);
}

TRenamePlanner& TRenameSession::Planner()
{
    if (!FIndexed) {
        // Every entry may stand in a rename's way: hidden files, subfolders
        // and the files the filter leaves out too. The load kept their names
        // beside the rows': the folder is not read again.
        if (Count() == 0)
            FPlanner.SetFolder(QStringList(), QStringList(), false);
        else
            FPlanner.SetFolder(FFiles.OtherNames(), FNames, FFiles.Rules().CaseInsensitive,
                               FFiles.Rules().FileSystem);
        FIndexed = true;
    }
    return FPlanner;
}

std::function<void()> TRenameSession::Reload(const std::function<void()>& reload)
{
    return [this, reload] {
        FollowChanges();
        MetadataFollowsChanges();
        if (reload) {
            reload();
            return;
        }
        const QString dir = FFolder, mask = FMask;
        if (FSelected) {
            const QStringList names = FSelection;
            LoadSelected(dir, names);
        } else {
            Load(dir, mask, {}, Listing());
        }
    };
}
