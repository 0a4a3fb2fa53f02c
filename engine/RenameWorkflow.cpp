#include "engine/RenameWorkflow.h"

#include "engine/RenameTexts.h"
#include "engine/Renamefile.h"
#include "platform/CodePage.h"
#include "platform/FileRename.h"

#include <QDir>

namespace {

QString NotTriedText(int notTried)
{
    return QStringLiteral("，已取消，其余 %1 个未尝试").arg(notTried);
}

} // namespace

TRenameWorkflow::TOutcome TRenameWorkflow::Apply(TRenameFiles& files, const TOperation& op, const TPlanner& plan,
                                                 const QStringList& fileNames, const std::function<void()>& reload,
                                                 const TPassProgress& progress, const TRowOrder& order)
{
    const int count = files.GetCount();
    // The names this pass gives, planned first: a refusal the plan foresees
    // is reported with its reason rather than the system's bare one.
    QStringList names;
    names.reserve(count);
    bool named = false;
    op.Start();
    for (int i = 0; i < count; ++i) {
        TStep step = op.Step(i, false);
        named = named || step.Named;
        names.append(std::move(step.Name));
    }
    const TRenamePlan planned = named ? plan(names) : TRenamePlan();

    TRenameJournal journal;
    TOutcome out;
    op.Start();
    for (int i = 0; i < count; ++i) {
        TRenameFile* item = files.GetItem(EntryOfRow(order, i));
        const TStep step = op.Step(i, true);
        if (step.Named && step.Name != item->FileName) {
            if (!step.Failed) {
                journal.Add(item->FullName(), item->NewFullName);
                ++out.Done;
            } else {
                // The plan has a row for every file here, and foresees every
                // name the rename refuses before asking the disk.
                const QString reason = std::size_t(i) < planned.Rows.size() && planned.Rows[std::size_t(i)].Refused()
                                           ? PlanReason(planned, i, step.Name, fileNames)
                                           : RenameErrorText(plat::LastRenameError(), step.Name);
                out.Rows.push_back(
                    {plat::DisplayFileName(item->FileName) + QStringLiteral(" → ") + plat::DisplayFileName(step.Name),
                     reason, i});
            }
        }
        // Between two renames, never in the middle of one.
        if (progress && !progress(i + 1, count, item->FileName) && i + 1 < count) {
            out.Cancelled = true;
            out.NotTried = count - i - 1;
            break;
        }
    }
    const QString folder = count > 0 ? QDir::cleanPath(files.GetItem(0)->Dir) : QString();

    reload();
    // Kept past the reload even when it lists another folder: the renames
    // were made in this one. An apply that renamed nothing keeps the last.
    if (!journal.IsEmpty()) {
        FJournal = std::move(journal);
        FFolder = folder;
    }
    const int failed = int(out.Rows.size());
    out.Status = ApplyStatusText(out.Done, failed);
    out.Summary = QStringLiteral("以下 %1 个文件未能重命名：").arg(failed);
    if (out.Cancelled) {
        out.Status += NotTriedText(out.NotTried);
        out.Summary = ApplyStatusText(out.Done, failed) + NotTriedText(out.NotTried) + QStringLiteral("。") +
                      (failed > 0 ? out.Summary : QString());
    }
    return out;
}

QString TRenameWorkflow::UndoQuestion(const QString& listedFolder) const
{
    const int count = UndoCount();
    if (QDir::cleanPath(listedFolder) == FFolder)
        return QStringLiteral("确定撤销上次的重命名，将 %1 个文件恢复为原来的文件名吗？").arg(count);
    return QStringLiteral("确定撤销上次在文件夹“%1”中的重命名，将 %2 个文件恢复为原来的文件名吗？")
        .arg(QDir::toNativeSeparators(FFolder))
        .arg(count);
}

TRenameWorkflow::TOutcome TRenameWorkflow::Undo(const std::function<void()>& reload, const TPassProgress& progress)
{
    const int count = FJournal.Count();
    const std::vector<TRenameJournal::TFailure> failures = FJournal.Undo(progress);
    TOutcome out;
    out.NotTried = FJournal.Count();
    out.Cancelled = out.NotTried > 0;
    reload();

    out.Rows.reserve(failures.size());
    for (const TRenameJournal::TFailure& f : failures)
        out.Rows.push_back({plat::DisplayFileName(f.Name), UndoFailureText(f)});
    const int failed = int(out.Rows.size());
    out.Done = count - out.NotTried - failed;
    out.Status = UndoStatusText(out.Done, failed);
    out.Summary = QStringLiteral("以下 %1 个文件未能恢复原来的文件名：").arg(failed);
    if (out.Cancelled) {
        out.Status += NotTriedText(out.NotTried);
        out.Summary = out.Status + QStringLiteral("，可再次撤销。") + (failed > 0 ? out.Summary : QString());
    }
    return out;
}
