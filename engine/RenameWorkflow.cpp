#include "engine/RenameWorkflow.h"

#include "engine/RenameTexts.h"
#include "engine/Renamefile.h"
#include "platform/CodePage.h"
#include "platform/DirSearch.h"
#include "platform/FileRename.h"

#include <QDir>

#include <cerrno>
#include <sys/stat.h>

namespace {

QString NotTriedText(int notTried)
{
    return QStringLiteral("，已取消，其余 %1 个未尝试").arg(notTried);
}

// Why a pass stopped before its end, other than by the user.
enum class TStop { None, FileSystemGone, RefusalMayLoseFiles };

QString StoppedText(TStop stop, int notTried)
{
    if (stop == TStop::FileSystemGone)
        return QStringLiteral("，文件系统已不可用（可能已被卸载或拔出），已停止，其余 %1 个未尝试").arg(notTried);
    return QStringLiteral("，此文件系统拒绝重命名时可能删除文件，遇到意外的失败已停止，其余 %1 个未尝试")
        .arg(notTried);
}

// Errors that say the file system itself is gone, not this one file.
bool SaysFileSystemGone(int err)
{
    return err == ENOTCONN || err == ECONNABORTED || err == EIO || err == ENODEV;
}

// Whether the folder `dir` can no longer be reached at all.
bool FolderGone(const QString& dir)
{
    struct stat st {};
    return ::stat(plat::EncodeFileName(dir).constData(), &st) != 0 && SaysFileSystemGone(errno);
}

// Whether `name` is still in the folder `dir`, asked of the file system
// itself: the kernel may still hold a name a FUSE server has just let go.
bool StillListed(const QString& dir, const QString& name)
{
    return plat::ListNames(dir).contains(name);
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
    TStop stop = TStop::None;
    int goneInARow = 0;
    op.Start();
    for (int i = 0; i < count; ++i) {
        TRenameFile* item = files.GetItem(EntryOfRow(order, i));
        const TStep step = op.Step(i, true);
        if (step.Named && step.Name != item->FileName) {
            if (!step.Failed) {
                journal.Add(item->FullName(), item->NewFullName);
                ++out.Done;
                goneInARow = 0;
            } else {
                // The plan has a row for every file here, and foresees every
                // name the rename refuses before asking the disk.
                const bool foreseen =
                    std::size_t(i) < planned.Rows.size() && planned.Rows[std::size_t(i)].Refused();
                const int err = plat::LastRenameError();
                QString reason = foreseen ? PlanReason(planned, i, step.Name, fileNames) : RenameErrorText(err, step.Name);
                // A file system that is gone fails every rename that follows:
                // one line says so instead of a row for each.
                goneInARow = SaysFileSystemGone(err) ? goneInARow + 1 : 0;
                if (goneInARow > 0 && (goneInARow >= 3 || FolderGone(item->Dir))) {
                    stop = TStop::FileSystemGone;
                } else if (!foreseen && files.Rules().FileSystem.RefusalMayLoseFile) {
                    // Where a refused rename may cost the file, the first
                    // refusal nobody foresaw ends the pass, and the report
                    // says whether the file is still there.
                    stop = TStop::RefusalMayLoseFiles;
                    if (!StillListed(item->Dir, item->FileName))
                        reason = QStringLiteral("文件系统在拒绝重命名时删除了文件 %1").arg(plat::DisplayFileName(item->FileName));
                }
                out.Rows.push_back(
                    {plat::DisplayFileName(item->FileName) + QStringLiteral(" → ") + plat::DisplayFileName(step.Name),
                     reason, i});
            }
        }
        if (stop != TStop::None) {
            out.NotTried = count - i - 1;
            break;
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
    if (out.Cancelled || stop != TStop::None) {
        const QString notTried = out.Cancelled ? NotTriedText(out.NotTried) : StoppedText(stop, out.NotTried);
        out.Status += notTried;
        out.Summary = ApplyStatusText(out.Done, failed) + notTried + QStringLiteral("。") +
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
