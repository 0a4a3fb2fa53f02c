#include "engine/RenameSession.h"

#include "engine/RenameTexts.h"

#include <vector>

void TRenameSession::Load(const QString& dir, const QString& mask, const TPassProgress& progress)
{
    // The old names go first, so that the new listing can reuse their memory.
    FNames = QStringList();
    FOrder.clear();
    FPlanner.SetFolder(QStringList(), QStringList(), false);
    FIndexed = false;
    FFiles.LoadFiles(dir, mask, progress);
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
    const int count = Count();
    if (names.size() != count)
        names.resize(count);
    Operation.Start();
    // Each name is planned as the pass makes it, while it is at hand. With
    // no operation chosen the pass names nothing, and the folder is not
    // indexed for it.
    TRenamePlanner* planner = plan && Operation.IsChosen() ? &Planner() : nullptr;
    if (planner)
        planner->Begin(names);
    TPreview out;
    for (int row = 0; row < count; ++row) {
        TRenameStep step = Operation.Step(*Entry(row), false);
        if (step.Named) {
            names[row] = std::move(step.Name);
            out.Named = true;
        }
        if (planner)
            planner->Step();
    }
    if (planner) {
        TRenamePlan planned = planner->Finish();
        if (out.Named)   // a pass that names nothing has no plan to show
            out.Plan = std::move(planned);
    }
    return out;
}

TRenameWorkflow::TOutcome TRenameSession::Apply(const TPassProgress& progress, const std::function<void()>& reload)
{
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

TRenamePlan TRenameSession::Plan(const QStringList& newNames)
{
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
    if (reload)
        return reload;
    return [this] {
        const QString dir = FFolder, mask = FMask;
        Load(dir, mask);
    };
}
