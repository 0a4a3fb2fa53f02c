#include "engine/PassRecovery.h"

#include "platform/CaseRename.h"
#include "platform/CodePage.h"
#include "platform/DirSearch.h"
#include "platform/FileRename.h"

#include <QCoreApplication>
#include <QSet>

#include <cerrno>

namespace {

constexpr std::uint8_t kFolderType = 4;   // st_mode >> 12 of a folder

// Adds a slash only when the folder lacks a trailing one, so a root "/" gives "/name" rather than
// "//name".
QString Join(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// How the files of one journal are recognised in its folder as it is now.
class TMatcher {
public:
    // Takes the folder's current device beside the one the header recorded, so that Same can map
    // the recorded device onto the current one after a remount.
    TMatcher(const TPassHeader& header, const plat::TFileIdentity& folderNow)
        : FByInode(header.ByInode), FDevThen(header.FolderIdentity.Dev), FDevNow(folderNow.Dev),
          FBornBefore(header.BornBefore)
    {
    }

    // Types are compared only when both are known (non-zero). Then the files match either by inode
    // and device, or, when the journal was not kept by inode, by size alone.
    bool Same(const plat::TFileIdentity& then, const plat::TFileIdentity& now) const
    {
        if (then.Type != 0 && now.Type != 0 && then.Type != now.Type)
            return false;
        // Example: the pass saw the folder on device 5 and it is now on 9; a row recorded on 5
        // must now be on 9, while a row recorded on any other device must still be on that one.
        if (FByInode) {
            // A drive mounted again may come back under another device
            // number; its files keep their inode numbers.
            const std::uint64_t dev = then.Dev == FDevThen ? FDevNow : then.Dev;
            // A file born after the limit may reuse a freed inode number but cannot be the pass's
            // file; a limit of zero or below turns this check off.
            const bool bornLater = FBornBefore > 0 && now.BornNs > FBornBefore;
            return then.Ino != 0 && now.Ino == then.Ino && now.Dev == dev && !bornLater;
        }
        // A negative recorded size never matches; otherwise any file of the same byte count under
        // the expected name counts as the row's file.
        return then.Size >= 0 && now.Size == then.Size;
    }

private:
    bool FByInode;
    std::uint64_t FDevThen;
    std::uint64_t FDevNow;
    std::int64_t FBornBefore;
};

} // namespace

TPassAnalysis AnalyzePass(const TPassJournal& journal)
{
    TPassAnalysis out;
    const TPassHeader& h = journal.Header;
    plat::TFileIdentity folderNow;
    // A failed lookup, or something that is not a folder, returns FolderPresent false with every
    // vector empty, which RestorePass reports as a missing folder.
    if (plat::IdentityOf(h.Folder, folderNow) != 0 || folderNow.Type != kFolderType)
        return out;
    const QStringList listed = plat::ListNames(h.Folder);
    // Exact spellings only: in a folder that ignores case a look-up of one
    // spelling finds the file under any other.
    const QSet<QString> names(listed.cbegin(), listed.cend());
    // An empty name, such as an unused Intermediate, never counts as present.
    auto has = [&names](const QString& name) { return !name.isEmpty() && names.contains(name); };

    // On another device the folder may be an empty mount point: it counts as present only if at
    // least one row's old, new or intermediate name is listed in it.
    if (folderNow.Dev != h.FolderIdentity.Dev) {
        bool any = false;
        for (const TPassRow& row : journal.Rows) {
            any = has(row.OldName) || has(row.NewName) || has(row.Intermediate);
            if (any)
                break;
        }
        if (!any)
            return out;
    }
    out.FolderPresent = true;

    const TMatcher matcher(h, folderNow);
    // `now` is filled by IdentityOf even when the match then fails; the reset further down clears
    // it for rows that keep no identity.
    auto isThere = [&](const QString& name, const plat::TFileIdentity& then, plat::TFileIdentity& now) {
        return has(name) && plat::IdentityOf(Join(h.Folder, name), now) == 0 && matcher.Same(then, now);
    };
    // Stand-ins are made after the pass began; the pass's own files before.
    const std::int64_t began = h.BornBefore > 0 ? h.BornBefore : h.Time * 1'000'000;
    // Both vectors line up index for index with journal.Rows.
    out.Rows.resize(journal.Rows.size(), TRowState::NotRenamed);
    out.Found.resize(journal.Rows.size());
    for (std::size_t i = 0; i < journal.Rows.size(); ++i) {
        const TPassRow& row = journal.Rows[i];
        plat::TFileIdentity& now = out.Found[i];
        // The checks stop at the first match: a file seen under its old name is NotRenamed even if
        // its new name is held too. The last case tells Replaced (some name is held by another
        // file) from Missing (no name is listed).
        TRowState state;
        // The intermediate name before the new one: while a file is there,
        // what holds the new name is the stand-in of the second step (told
        // by size alone, an empty file and its empty stand-in look alike).
        if (row.OldName == row.NewName || isThere(row.OldName, row.Identity, now))
            state = TRowState::NotRenamed;
        else if (isThere(row.Intermediate, row.Identity, now))
            state = TRowState::Halfway;
        else if (isThere(row.NewName, row.Identity, now))
            state = TRowState::Renamed;
        else if (i < journal.Marks.size() && journal.Marks[i] == TRowMark::Refused)
            state = TRowState::NotRenamed;   // the pass never renamed it: what became of it since is not ours
        else
            state = has(row.NewName) || has(row.OldName) ? TRowState::Replaced : TRowState::Missing;
        // Found keeps an identity only for files a restore will rename back, so RestorePass never
        // reuses a lookup of another file.
        if (state != TRowState::Renamed && state != TRowState::Halfway)
            now = {};
        out.Rows[i] = state;
        // The name the row's rename was taking when the pass ended: the
        // first step's or a one-step rename's while the file is still under
        // its old name; the second step's (or the way back after it was
        // refused) while it is under its intermediate name.
        QStringList taking;
        if (state == TRowState::NotRenamed && row.OldName != row.NewName)
            taking << (row.Intermediate.isEmpty() ? row.NewName : row.Intermediate);
        else if (state == TRowState::Halfway)
            taking << row.NewName << row.OldName;
        for (const QString& name : taking) {
            plat::TFileIdentity held;
            const QString path = Join(h.Folder, name);
            // The identity check excludes the row's own file only when matching by inode; with
            // size matching, every listed empty file made since the pass began under such a name
            // counts.
            if (has(name) && plat::IsEmptyFileMadeSince(path, began)
                && !(plat::IdentityOf(path, held) == 0 && h.ByInode && matcher.Same(row.Identity, held)))
                out.StandIns.push_back({int(i), name});
        }
        // These tallies feed ToRestore and Away.
        switch (state) {
        case TRowState::NotRenamed: ++out.NotRenamed; break;
        case TRowState::Renamed: ++out.Renamed; break;
        case TRowState::Halfway: ++out.Halfway; break;
        case TRowState::Missing: ++out.Missing; break;
        case TRowState::Replaced: ++out.Replaced; break;
        }
    }
    return out;
}

// Each row is tried once, in order, and its Done or Refused mark goes to the journal right after
// its rename, before the next row.
TPassRun RunJournaledPass(TPassJournalWriter& journal, const QString& folder, const std::vector<TPassRow>& rows,
                          const TPassProgress& progress)
{
    TPassRun run;
    const int count = int(rows.size());
    // Rows a stop never reaches keep NotTried and error 0.
    run.Marks.assign(rows.size(), TRowMark::NotTried);
    run.Errors.assign(rows.size(), 0);
    for (int i = 0; i < count; ++i) {
        const TPassRow& row = rows[std::size_t(i)];
        bool leftThere = false;
        const int err = plat::RenameThrough(folder, row.OldName, row.NewName, row.Intermediate, &leftThere);
        // LeftHalfway is recorded apart from the returned error; a file can stay under its
        // intermediate name on a refusal.
        if (leftThere)
            run.LeftHalfway.push_back(i);
        if (err == 0) {
            journal.Done(i);
            run.Marks[std::size_t(i)] = TRowMark::Done;
            ++run.Renamed;
        } else {
            journal.Refused(i, err);
            run.Marks[std::size_t(i)] = TRowMark::Refused;
            run.Errors[std::size_t(i)] = err;
            ++run.Refused;
        }
        // Between two renames, never in the middle of one.
        if (progress && !progress(i + 1, count, row.OldName) && i + 1 < count) {
            // A stop after the last rename changes nothing, since the test needs a row left.
            // Example: 10 rows and a stop after the fourth (i = 3) leave 10 - 3 - 1 = 6 untried.
            run.NotTried = count - i - 1;
            break;
        }
    }
    // End runs whether or not the pass was stopped; its result alone sets JournalWritten.
    run.JournalWritten = journal.End(run.NotTried);
    return run;
}

TRestoreReport RestorePass(const QString& journalFolder, const TPassJournal& journal, TRestoreScope scope,
                           const TPassProgress& progress)
{
    TRestoreReport report;
    const TPassHeader& h = journal.Header;
    // The restore rests on this fresh look at the folder; the journal's marks matter only for rows
    // whose file is under none of its names.
    const TPassAnalysis analysis = AnalyzePass(journal);
    if (!analysis.FolderPresent) {
        report.Status = TRestoreStatus::FolderMissing;
        report.Message = FolderMissingText(h.Folder);
        return report;
    }

    // Nothing the pass left may stand in a file's way back.
    for (const TStandIn& standIn : analysis.StandIns)
        plat::RemoveEmptyFile(Join(h.Folder, standIn.Name));

    // The restore's own rows, the newest row of the pass first, and for
    // each the report's row it fills in.
    TPassJournalWriter writer;
    // rows holds the reverse renames. reportRow maps each one to its entry in report.Rows, since
    // Missing and Replaced rows get a report entry but no rename.
    std::vector<TPassRow> rows;
    std::vector<std::size_t> reportRow;
    // Counts down on an unsigned index without passing zero. The newest row comes back first, so a
    // name a later rename freed is held again only after an earlier row has given it back.
    // Example: a→b then b→c undoes as c→b, then b→a.
    for (std::size_t k = journal.Rows.size(); k-- > 0;) {
        const TPassRow& row = journal.Rows[k];
        const TRowState state = analysis.Rows[k];
        if (state == TRowState::NotRenamed)
            continue;
        // With IntermediatesOnly, only Halfway files reach the report at all.
        if (scope == TRestoreScope::IntermediatesOnly && state != TRowState::Halfway)
            continue;
        TRestoreRow r;
        r.Row = int(k);
        r.OldName = row.OldName;
        // A Halfway file goes back from its intermediate name, any other from its new name.
        r.Name = state == TRowState::Halfway ? row.Intermediate : row.NewName;
        if (state == TRowState::Missing || state == TRowState::Replaced) {
            r.Outcome = state == TRowState::Missing ? TRestoreOutcome::Missing : TRestoreOutcome::Replaced;
            ++report.Skipped;
        } else {
            TPassRow back;
            back.OldName = r.Name;
            back.NewName = row.OldName;
            // The reverse row carries the identity found just now, so the restore's own journal
            // can recognise the file where this restore leaves it.
            back.Identity = analysis.Found[k];
            if (plat::IsTwoStepRename(h.Folder, back.OldName, back.NewName))
                back.Intermediate = writer.IntermediateName(int(rows.size()));
            reportRow.push_back(report.Rows.size());
            rows.push_back(std::move(back));
        }
        report.Rows.push_back(std::move(r));
    }
    if (rows.empty()) {
        // With no renames to run, no journal is written. An empty report means every file was
        // under its old name already; a report holding only skipped rows is still Done.
        report.Status = report.Rows.empty() ? TRestoreStatus::NothingToDo : TRestoreStatus::Done;
        return report;
    }

    TPassHeader header;
    header.Folder = h.Folder;
    // An undo journal names the pass it takes back and how many of its files were away; an
    // intermediates-only restore is marked Repair instead.
    if (scope == TRestoreScope::Everything) {
        header.Operation = QCoreApplication::translate("PassRecovery", "撤销“%1”").arg(h.Operation);
        header.UndoOf = h.Id;
        header.Wanted = analysis.Away();
    } else {
        header.Operation = QCoreApplication::translate("PassRecovery", "恢复“%1”中断时留下的临时文件名").arg(h.Operation);
        header.Repair = true;
    }
    if (!writer.Begin(journalFolder, header, rows)) {
        report.Status = TRestoreStatus::Failed;
        report.Message = writer.Error();
        // The rows prepared and the skip count are cleared, so the report carries only the
        // writer's error.
        report.Rows.clear();
        report.Skipped = 0;
        return report;
    }
    report.RestoreId = writer.Id();
    // The restore uses the same loop as any pass, so each refusal and a stop are recorded in the
    // restore's own journal.
    const TPassRun run = RunJournaledPass(writer, h.Folder, rows, progress);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Missing and Replaced entries have no index in reportRow and keep the outcome set above.
        TRestoreRow& r = report.Rows[reportRow[i]];
        switch (run.Marks[i]) {
        case TRowMark::Done:
            r.Outcome = TRestoreOutcome::Restored;
            ++report.Restored;
            break;
        case TRowMark::Refused:
            r.Outcome = TRestoreOutcome::Refused;
            r.Error = run.Errors[i];
            ++report.Refused;
            break;
        case TRowMark::NotTried:
            r.Outcome = TRestoreOutcome::NotTried;
            ++report.NotTried;
            break;
        }
    }
    return report;
}

QString RowStateText(TRowState state)
{
    switch (state) {
    case TRowState::NotRenamed: return QCoreApplication::translate("PassRecovery", "仍是原来的文件名");
    case TRowState::Renamed: return QCoreApplication::translate("PassRecovery", "已重命名");
    case TRowState::Halfway: return QCoreApplication::translate("PassRecovery", "停在临时文件名");
    case TRowState::Missing: return QCoreApplication::translate("PassRecovery", "文件已不在这里：此后被改名、移动或删除");
    case TRowState::Replaced: return QCoreApplication::translate("PassRecovery", "这个文件名下已是另一个文件：此后被其他重命名或程序改名、移动或替换");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString RestoreReasonText(const TRestoreRow& row)
{
    switch (row.Outcome) {
    case TRestoreOutcome::Restored: return QString();
    case TRestoreOutcome::Refused:
        // EEXIST gets its own text, since a rename that never replaces fails with it when the old
        // name is taken; any other error gets the system's text.
        return row.Error == EEXIST ? QCoreApplication::translate("PassRecovery", "原文件名已被另一个文件占用") : plat::ErrorText(row.Error);
    // Skipped rows reuse the analysis's wording for the same state.
    case TRestoreOutcome::Missing: return RowStateText(TRowState::Missing);
    case TRestoreOutcome::Replaced: return RowStateText(TRowState::Replaced);
    case TRestoreOutcome::NotTried: return QCoreApplication::translate("PassRecovery", "已取消，未尝试");
    }
    return QString();
}

QString FolderMissingText(const QString& folder)
{
    return QCoreApplication::translate("PassRecovery", "文件夹“%1”现在不在（可能没有挂载）。这次重命名的记录保留着，文件夹回来后可以再恢复。")
        .arg(plat::DisplayFileName(folder));
}
