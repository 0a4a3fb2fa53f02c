#include "engine/RenameWorkflow.h"

#include "engine/RenameTexts.h"
#include "engine/Renamefile.h"
#include "platform/CaseRename.h"
#include "platform/CodePage.h"
#include "platform/DirSearch.h"
#include "platform/FileRename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

QString NotTriedText(int notTried)
{
    return QCoreApplication::translate("RenameWorkflow", "，已取消，其余 %1 个未尝试").arg(notTried);
}

// Why a pass stopped before its end, other than by the user.
enum class TStop { None, FileSystemGone, RefusalMayLoseFiles };

QString StoppedText(TStop stop, int notTried)
{
    if (stop == TStop::FileSystemGone)
        return QCoreApplication::translate("RenameWorkflow", "，文件系统已不可用（可能已被卸载或拔出），已停止，其余 %1 个未尝试").arg(notTried);
    return QCoreApplication::translate("RenameWorkflow", "，此文件系统拒绝重命名时可能删除文件，遇到意外的失败已停止，其余 %1 个未尝试")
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

// A name every codeset can write.
bool IsAscii(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether `name` is still in the folder `dir`, asked of the file system
// itself: the kernel may still hold a name a FUSE server has just let go.
bool StillListed(const QString& dir, const QString& name)
{
    return plat::ListNames(dir).contains(name);
}

} // namespace

QString PassFolder(const QString& dir)
{
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
}

TRenameWorkflow::TRenameWorkflow(const QString& journalFolder)
    : FHistory(journalFolder)
{
}

TRenameWorkflow::TOutcome TRenameWorkflow::Apply(TRenameFiles& files, const TOperation& op, const TPlanner& plan,
                                                 const QStringList& fileNames, const std::function<void()>& reload,
                                                 const TPassProgress& progress, const TRowOrder& order,
                                                 const QString& operation)
{
    const int count = files.GetCount();
    FChanges.clear();
    FChangesFolder.clear();
    // The names this pass gives, planned first: a refusal the plan foresees
    // is reported with its reason rather than the system's bare one.
    QStringList names;
    names.reserve(count);
    std::vector<bool> namedRows(std::size_t(count), false);
    bool named = false;
    op.Start();
    for (int i = 0; i < count; ++i) {
        TStep step = op.Step(i, false);
        named = named || step.Named;
        namedRows[std::size_t(i)] = step.Named;
        names.append(std::move(step.Name));
    }
    const TRenamePlan planned = named ? plan(names) : TRenamePlan();

    // The rows the pass renames, in list order, each with its journal row;
    // a name no file can have is refused before anything is written.
    const QString folder = count > 0 ? PassFolder(files.GetItem(0)->Dir) : QString();
    QStringList olds, news;
    std::vector<std::uint64_t> inodes;
    std::vector<int> journalRow(std::size_t(count), -1);
    std::vector<int> refusedAhead(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const int entry = EntryOfRow(order, i);
        const TRenameFile* item = files.GetItem(entry);
        const QString& name = names[i];
        if (!namedRows[std::size_t(i)] || name == item->FileName)
            continue;
        int err = plat::NewNameError(name, item->FileName);
        if (err == 0 && !IsAscii(name)) {
            bool encodable = false;
            plat::EncodeFileName(name, &encodable);
            err = encodable ? 0 : EILSEQ;
        }
        if (err != 0) {
            refusedAhead[std::size_t(i)] = err;
            continue;
        }
        journalRow[std::size_t(i)] = int(olds.size());
        olds << item->FileName;
        news << name;
        inodes.push_back(files.ListedInode(entry));
    }
    TPassJournalWriter journal;
    std::vector<TPassRow> rows;
    TOutcome out;
    if (!olds.isEmpty()) {
        rows = journal.MakeRows(folder, olds, news, inodes);
        TPassHeader header;
        header.Folder = folder;
        header.Operation = operation;
        if (!journal.Begin(FHistory.Folder(), header, rows)) {
            out.Error = journal.Error() + QCoreApplication::translate("RenameWorkflow", "。没有重命名任何文件。");
            out.Status = QCoreApplication::translate("RenameWorkflow", "没有重命名任何文件：") + journal.Error();
            out.Summary = out.Error;
            reload();
            return out;
        }
    }

    TStop stop = TStop::None;
    int goneInARow = 0;
    int triedRows = 0;
    for (int i = 0; i < count; ++i) {
        TRenameFile* item = files.GetItem(EntryOfRow(order, i));
        const int k = journalRow[std::size_t(i)];
        int err = refusedAhead[std::size_t(i)];
        bool leftThere = false;
        QString target;
        if (k >= 0) {
            const TPassRow& row = rows[std::size_t(k)];
            target = item->Dir + names[i];
            // A row without an intermediate name is, by the folder's own case
            // rule, one the platform renames in one step: on the paths the
            // entry knows. Two steps go through the journal's own name, never
            // one the journal does not hold.
            err = row.Intermediate.isEmpty()
                      ? plat::RenameNoReplace(item->FullName(), target)
                      : plat::RenameThrough(folder, row.OldName, row.NewName, row.Intermediate, &leftThere);
            ++triedRows;
            if (err == 0)
                journal.Done(k);
            else
                journal.Refused(k, err);
        }
        if (k >= 0 && err == 0) {
            FChanges.push_back({item->FileName, names[i]});
            item->NewFullName = std::move(target);
            ++out.Done;
            goneInARow = 0;
        } else if (err != 0) {
            item->NewFullName.clear();
            const QString& name = names[i];
            // The plan has a row for every file here, and foresees every
            // name the rename refuses before asking the disk.
            const bool foreseen = std::size_t(i) < planned.Rows.size() && planned.Rows[std::size_t(i)].Refused();
            QString reason = foreseen ? PlanReason(planned, i, name, fileNames) : RenameErrorText(err, name);
            if (leftThere)
                reason += QCoreApplication::translate("RenameWorkflow", "；新旧文件名此时都已被占用，文件暂名为“%1”，撤销时会恢复原来的文件名")
                              .arg(rows[std::size_t(k)].Intermediate);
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
                    reason = QCoreApplication::translate("RenameWorkflow", "文件系统在拒绝重命名时删除了文件 %1").arg(plat::DisplayFileName(item->FileName));
            }
            out.Rows.push_back(
                {plat::DisplayFileName(item->FileName) + QStringLiteral(" → ") + plat::DisplayFileName(name), reason, i});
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
    const bool journalEnded = rows.empty() || journal.End(int(rows.size()) - triedRows);

    FChangesFolder = folder;
    reload();
    // Kept past the reload even when it lists another folder: the renames
    // were made in this one. An apply that renamed nothing keeps the last.
    if (out.Done > 0) {
        FLastId = journal.Id();
        FHistory.Trim();
    }
    const int failed = int(out.Rows.size());
    out.Status = ApplyStatusText(out.Done, failed);
    out.Summary = QCoreApplication::translate("RenameWorkflow", "以下 %1 个文件未能重命名：").arg(failed);
    if (out.Cancelled || stop != TStop::None) {
        const QString notTried = out.Cancelled ? NotTriedText(out.NotTried) : StoppedText(stop, out.NotTried);
        out.Status += notTried;
        out.Summary = ApplyStatusText(out.Done, failed) + notTried + QCoreApplication::translate("RenameWorkflow", "。") +
                      (failed > 0 ? out.Summary : QString());
    }
    if (!journalEnded)
        out.Status += QCoreApplication::translate("RenameWorkflow", "（重命名记录未能写完：%1）").arg(journal.Error());
    return out;
}

void TRenameWorkflow::ListFolder(const QString& folder)
{
    const QString listed = folder.isEmpty() ? QString() : PassFolder(folder);
    if (listed == FListed)
        return;
    FListed = listed;
    FLastId.clear();
}

void TRenameWorkflow::Forget()
{
    FListed.clear();
    FLastId.clear();
}

bool TRenameWorkflow::Target(TPassEntry& entry) const
{
    if (!FLastId.isEmpty() && FHistory.Find(FLastId, entry) && CanTakeBack(entry))
        return true;
    return !FListed.isEmpty() && FHistory.NewestToTakeBack(FListed, entry);
}

bool TRenameWorkflow::CanUndo() const
{
    TPassEntry entry;
    return Target(entry);
}

int TRenameWorkflow::UndoCount() const
{
    TPassEntry entry;
    if (!Target(entry))
        return 0;
    TPassAnalysis analysis;
    return FHistory.Analyze(entry.Id, analysis) ? analysis.ToRestore() : entry.Renamed;
}

QString TRenameWorkflow::UndoFolder() const
{
    TPassEntry entry;
    return Target(entry) ? entry.Folder : QString();
}

QString TRenameWorkflow::UndoQuestion(const QString& listedFolder) const
{
    const int count = UndoCount();
    const QString folder = UndoFolder();
    if (PassFolder(listedFolder) == folder)
        return QCoreApplication::translate("RenameWorkflow", "确定撤销上次的重命名，将 %1 个文件恢复为原来的文件名吗？").arg(count);
    return QCoreApplication::translate("RenameWorkflow", "确定撤销上次在文件夹“%1”中的重命名，将 %2 个文件恢复为原来的文件名吗？")
        .arg(plat::DisplayFileName(folder))
        .arg(count);
}

TRenameWorkflow::TOutcome TRenameWorkflow::Undo(const std::function<void()>& reload, const TPassProgress& progress)
{
    FChanges.clear();
    FChangesFolder.clear();
    TPassEntry entry;
    if (!Target(entry)) {
        reload();
        TRestoreReport nothing;
        nothing.Status = TRestoreStatus::NothingToDo;
        return RestoreOutcome(nothing);
    }
    const TRestoreReport report = FHistory.Undo(entry.Id, progress);
    for (const TRestoreRow& r : report.Rows) {
        if (r.Outcome == TRestoreOutcome::Restored)
            FChanges.push_back({r.Name, r.OldName});
    }
    FChangesFolder = entry.Folder;
    reload();
    return RestoreOutcome(report);
}

TRenameWorkflow::TOutcome RestoreOutcome(const TRestoreReport& report)
{
    TRenameWorkflow::TOutcome out;
    if (report.Status == TRestoreStatus::FolderMissing || report.Status == TRestoreStatus::Busy
        || report.Status == TRestoreStatus::Failed) {
        out.Error = report.Message;
        out.Status = QCoreApplication::translate("RenameWorkflow", "没有恢复任何文件：") + report.Message;
        out.Summary = report.Message;
        return out;
    }
    for (const TRestoreRow& r : report.Rows) {
        QString reason;
        switch (r.Outcome) {
        case TRestoreOutcome::Restored:
        case TRestoreOutcome::NotTried:
            continue;
        case TRestoreOutcome::Refused:
            reason = UndoFailureText({r.Name, plat::ErrorText(r.Error), r.Error});
            break;
        default:
            reason = RestoreReasonText(r);
            break;
        }
        out.Rows.push_back({plat::DisplayFileName(r.Name), reason, r.Row});
    }
    const int failed = int(out.Rows.size());
    out.Done = report.Restored;
    out.NotTried = report.NotTried;
    out.Cancelled = out.NotTried > 0;
    out.Status = UndoStatusText(out.Done, failed);
    out.Summary = QCoreApplication::translate("RenameWorkflow", "以下 %1 个文件未能恢复原来的文件名：").arg(failed);
    if (out.Cancelled) {
        out.Status += NotTriedText(out.NotTried);
        out.Summary = out.Status + QCoreApplication::translate("RenameWorkflow", "，可再次撤销。") + (failed > 0 ? out.Summary : QString());
    }
    return out;
}
