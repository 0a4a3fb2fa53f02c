/*
 * Reads and maintains the folder of pass journals that make up the rename history. List reads each
 * journal's header without its rows and turns it into a TPassEntry. It sorts the entries newest
 * first and then derives each entry's state from the newer restore passes whose UndoOf names it.
 * Find, Pending, NewestToTakeBack, UndoOrder and Trim all start from a fresh List, so each call
 * rereads the whole folder. Restore locks one journal, hands it to RestorePass, settles a pass
 * that was cut short, and trims the history when the restore wrote a journal of its own.
 */
#include "engine/PassHistory.h"

#include "platform/CodePage.h"
#include "platform/FileRename.h"
#include "platform/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

namespace {

// List and Trim match files by this suffix, while JournalPath and IdFromPath spell ".rlvj" out
// themselves, so all of them must change together.
const QString kSuffix = QStringLiteral(".rlvj");

// Newest first by the time a pass began; passes begun within one
// millisecond by the clock of nanoseconds their journals also keep.
bool NewerFirst(const TPassEntry& a, const TPassJournal& ja, const TPassEntry& b, const TPassJournal& jb)
{
    // Time is in milliseconds, so two passes begun within one millisecond fall through to
    // BornBefore. The last step compares Ids, which are file names and so differ, and this keeps
    // the order strict for std::sort.
    if (a.Time != b.Time)
        return a.Time > b.Time;
    if (ja.Header.BornBefore != jb.Header.BornBefore)
        return ja.Header.BornBefore > jb.Header.BornBefore;
    return a.Id > b.Id;
}

// The state of every entry, the newest first: a pass's state depends on
// the passes that took it back, which are newer.
void SetStates(std::vector<TPassEntry>& entries, const std::vector<TPassJournal>& journals)
{
    // Indexes are pushed in ascending order over entries that are already sorted newest first, so
    // each list also runs newest first and front() is the newest restore.
    QHash<QString, std::vector<std::size_t>> restores;   // pass -> the passes that took it back, newest first
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].UndoOf.isEmpty())
            restores[entries[i].UndoOf].push_back(i);
    }
    // The loop goes newest first, so any restore r < i already has its final state when entry i
    // reads entries[r].State.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TPassEntry& e = entries[i];
        // Unreadable entries keep the Interrupted state List gave them, and a Running pass is not
        // judged from a journal that is still being written.
        if (!e.Readable || e.State == TPassState::Running)
            continue;
        const TPassJournal& j = journals[i];
        e.State = j.Ended ? TPassState::Done : TPassState::Interrupted;
        // Only restores that ended and were not themselves taken back whole.
        std::vector<std::size_t> valid;
        for (const std::size_t r : restores.value(e.Id)) {
            // A restore that was itself taken back whole no longer counts. Say B undid A, and C
            // then undid B whole: B is Undone, so A is treated as not restored.
            if (r < i && entries[r].Readable && journals[r].Ended && entries[r].State != TPassState::Undone)
                valid.push_back(r);
        }
        // Without a counted restore that renamed at least one file, the entry stays Done or
        // Interrupted.
        const bool anyRestored = std::any_of(valid.cbegin(), valid.cend(),
                                             [&](std::size_t r) { return journals[r].End.Renamed > 0; });
        if (!anyRestored)
            continue;
        // Only the newest counted restore decides the state. With Wanted 10, a Done restore that
        // renamed 10 makes the entry Undone, and one that renamed 7 makes it PartlyUndone.
        const std::size_t newest = valid.front();
        const bool whole = journals[newest].End.Renamed >= journals[newest].Header.Wanted
                           && entries[newest].State == TPassState::Done;
        e.State = whole ? TPassState::Undone : TPassState::PartlyUndone;
        // CanTakeBack reads this flag: only an undo that stopped with untried files lets a partly
        // undone pass be taken back again.
        e.UndoStopped = !whole && journals[newest].End.NotTried > 0;
    }
}

// CSV quoting: a field is quoted when it has a leading or trailing space, a comma, a quote, CR or
// LF, and inner quotes are doubled, so a"b becomes "a""b".
QString Quoted(const QString& field)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = field.startsWith(u' ') || field.endsWith(u' ');
    for (const QChar c : field)
        quote = quote || special.contains(c);
    if (!quote)
        return field;
    QString out = field;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// The name as CSV text, and whether its bytes are UTF-8.
QString CsvName(const QString& name, QString& bytesText, bool& utf8)
{
    // Works on the name's bytes as stored on disk, and a stateless decoder flags any invalid
    // sequence instead of carrying state from call to call.
    const QByteArray bytes = plat::EncodeFileName(name);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    utf8 = !decoder.hasError();
    if (utf8)
        return text;
    bytesText.clear();
    // Printable ASCII other than the backslash is kept as is; every other byte, the backslash
    // included, becomes \xHH in upper case. So byte 0xE9 gives \xE9 and a backslash gives \x5C,
    // which keeps the escapes unambiguous.
    for (const char c : bytes) {
        const auto b = std::uint8_t(c);
        if (b >= 0x20 && b < 0x7F && b != '\\')
            bytesText += QChar(b);
        else
            bytesText += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, u'0');
    }
    // The CSV column gets the display form, and the escaped bytes go into the note.
    return plat::DisplayFileName(name);
}

} // namespace

TPassHistory::TPassHistory(QString folder)
    : FFolder(std::move(folder))
{
    // Trailing slashes are dropped, but "/" itself is kept: "/a//" becomes "/a".
    while (FFolder.size() > 1 && FFolder.endsWith(u'/'))
        FFolder.chop(1);
}

void TPassHistory::SetLimits(int passes, std::int64_t bytes)
{
    FMaxPasses = passes;
    FMaxBytes = bytes;
}

// Only headers are read here (withRows false), because the rows are most of each file.
std::vector<TPassEntry> TPassHistory::List() const
{
    std::vector<TPassEntry> entries;
    std::vector<TPassJournal> journals;
    const QFileInfoList files =
        QDir(FFolder).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : files) {
        const QString id = info.completeBaseName();
        // completeBaseName strips only the last suffix; names that are not pass IDs are ignored
        // and never reach Trim's removals.
        if (!IsPassId(id))
            continue;
        TPassEntry e;
        TPassJournal j;
        QString problem;
        e.Id = id;
        // A file that fails to read is still listed, dated by its modification time, so that it
        // can be removed.
        if (ReadPassJournal(info.filePath(), j, &problem, false)) {
            const TPassHeader& h = j.Header;
            e.Time = h.Time;
            e.Folder = h.Folder;
            e.Operation = h.Operation;
            e.UndoOf = h.UndoOf;
            e.Count = h.Count;
            // An ended pass reports the count from its end mark; otherwise the count comes from
            // its progress marks.
            e.Renamed = j.Ended ? j.End.Renamed : j.MarkedDone;
            e.Bytes = j.Bytes;
            e.Repair = h.Repair;
        } else {
            e.Readable = false;
            e.Problem = problem;
            e.Time = info.lastModified().toMSecsSinceEpoch();
            e.Bytes = info.size();
            e.State = TPassState::Interrupted;
        }
        // A journal that plat::IsLocked reports as locked is Running, whatever was read from it.
        if (plat::IsLocked(info.filePath()))
            e.State = TPassState::Running;
        // Pending needs a complete plan: a journal cut off before its plan mark is never offered
        // for recovery.
        e.Pending = e.Readable && e.State != TPassState::Running && !j.Ended && !j.Settled && j.PlanComplete;
        entries.push_back(std::move(e));
        journals.push_back(std::move(j));
    }
    // Sort both the same way.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // An index vector is sorted so that entries and journals stay paired; SetStates needs both in
    // the same order.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return NewerFirst(entries[a], journals[a], entries[b], journals[b]); });
    std::vector<TPassEntry> sorted;
    std::vector<TPassJournal> sortedJournals;
    sorted.reserve(order.size());
    sortedJournals.reserve(order.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(entries[i]));
        sortedJournals.push_back(std::move(journals[i]));
    }
    SetStates(sorted, sortedJournals);
    return sorted;
}

// Finding one entry costs a full List, because its state depends on the other passes.
bool TPassHistory::Find(const QString& id, TPassEntry& entry) const
{
    for (TPassEntry& e : List()) {
        if (e.Id == id) {
            entry = std::move(e);
            return true;
        }
    }
    return false;
}

std::vector<TPassEntry> TPassHistory::Pending() const
{
    std::vector<TPassEntry> out;
    for (TPassEntry& e : List()) {
        if (e.Pending)
            out.push_back(std::move(e));
    }
    return out;
}

bool CanTakeBack(const TPassEntry& entry)
{
    // Undo and repair passes and passes that renamed nothing are never taken back by the window's
    // undo.
    if (!entry.Readable || entry.Repair || !entry.UndoOf.isEmpty() || entry.Renamed <= 0)
        return false;
    return entry.State == TPassState::Done || entry.State == TPassState::Interrupted
           || (entry.State == TPassState::PartlyUndone && entry.UndoStopped);
}

bool TPassHistory::NewestToTakeBack(const QString& folder, TPassEntry& entry) const
{
    // Passes taken back whole are passed over; the newest other one of the
    // user's decides, so that no pass is taken back while a newer one
    // still holds some of its files under their new names.
    for (TPassEntry& e : List()) {
        // These tests repeat CanTakeBack's except for the state, so a pass taken back whole is
        // skipped rather than ending the search.
        if (e.Folder != folder || !e.Readable || e.Repair || !e.UndoOf.isEmpty() || e.Renamed <= 0
            || e.State == TPassState::Undone)
            continue;
        // The newest remaining candidate decides. If it is Running, say, or partly undone by an
        // undo that did not stop, the answer is false instead of an older pass.
        if (!CanTakeBack(e))
            return false;
        entry = std::move(e);
        return true;
    }
    return false;
}

bool TPassHistory::ReadPass(const QString& id, TPassJournal& journal, QString* error) const
{
    // IsPassId admits only letters, digits and '-', so PathOf can name only a file directly in
    // FFolder.
    if (!IsPassId(id)) {
        if (error)
            *error = QCoreApplication::translate("PassHistory", "没有编号为“%1”的重命名记录").arg(id);
        return false;
    }
    return ReadPassJournal(PathOf(id), journal, error);
}

bool TPassHistory::Analyze(const QString& id, TPassAnalysis& analysis, QString* error) const
{
    TPassJournal j;
    if (!ReadPass(id, j, error))
        return false;
    analysis = AnalyzePass(j);
    return true;
}

TRestoreReport TPassHistory::Restore(const QString& id, TRestoreScope scope, const TPassProgress& progress)
{
    TRestoreReport report;
    // Every early return reports Failed; only RestorePass sets another status.
    report.Status = TRestoreStatus::Failed;
    if (!IsPassId(id)) {
        report.Message = QCoreApplication::translate("PassHistory", "没有编号为“%1”的重命名记录").arg(id);
        return report;
    }
    const QString path = PathOf(id);
    plat::TPrivateFile file;
    // A missing journal gets the same message as an unknown ID.
    if (const int err = file.Open(path, true)) {
        report.Message = err == ENOENT ? QCoreApplication::translate("PassHistory", "没有编号为“%1”的重命名记录").arg(id)
                                       : QCoreApplication::translate("PassHistory", "无法打开重命名记录“%1”：%2").arg(path, plat::ErrorText(err));
        return report;
    }
    // Held while the files are renamed back: a second window or a terminal
    // run takes this pass for busy.
    if (!file.TryLock()) {
        report.Status = TRestoreStatus::Busy;
        report.Message = QCoreApplication::translate("PassHistory", "另一个 Ralvinor 正在进行或恢复这次重命名");
        return report;
    }
    TPassJournal journal;
    // The journal is read only after the lock is held, so the state acted on is the one the lock
    // protects.
    if (!ReadPassJournal(path, journal, &report.Message))
        return report;
    report = RestorePass(FFolder, journal, scope, progress);
    // The settled mark is appended only to a pass that never ended and is not settled yet, and
    // only when the restore neither failed nor found the folder missing. Otherwise the pass stays
    // Pending and the start-up question asks again.
    if (report.Status != TRestoreStatus::FolderMissing && report.Status != TRestoreStatus::Failed && !journal.Ended
        && !journal.Settled)
        AppendSettledMark(file);
    // The journal is closed before Trim, whose Remove calls open and lock each journal they
    // delete.
    file.Close();
    // Only a restore that wrote its own journal adds a file to the history, so only then can the
    // limits be exceeded.
    if (!report.RestoreId.isEmpty())
        Trim();
    return report;
}

TRestoreReport TPassHistory::Undo(const QString& id, const TPassProgress& progress)
{
    return Restore(id, TRestoreScope::Everything, progress);
}

TRestoreReport TPassHistory::Keep(const QString& id)
{
    return Restore(id, TRestoreScope::IntermediatesOnly, {});
}

std::vector<QString> TPassHistory::UndoOrder(const QString& id) const
{
    const std::vector<TPassEntry> entries = List();
    // Entries come newest first, so every entry before self is newer than pass id.
    const auto self = std::find_if(entries.cbegin(), entries.cend(), [&](const TPassEntry& e) { return e.Id == id; });
    if (self == entries.cend())
        return {};
    QHash<QString, std::int64_t> times;
    for (const TPassEntry& e : entries)
        times.insert(e.Id, e.Time);
    std::vector<QString> out;
    for (auto it = entries.cbegin(); it != self; ++it) {
        if (!it->Readable || it->Folder != self->Folder || it->State == TPassState::Undone
            || it->State == TPassState::Running)
            continue;
        // A pass that took back this one or a later one cancels that pass:
        // taking it back would make that pass again.
        if (!it->UndoOf.isEmpty() && times.contains(it->UndoOf) && times.value(it->UndoOf) >= self->Time)
            continue;
        out.push_back(it->Id);
    }
    // Pass id itself goes last, after all the newer passes that must be taken back first.
    out.push_back(id);
    return out;
}

bool TPassHistory::ExportCsv(const QString& id, QByteArray& csv, QString* error) const
{
    TPassJournal j;
    if (!ReadPass(id, j, error))
        return false;
    // The heading line is translated, and one line per row follows.
    QString text = QCoreApplication::translate("PassHistory", "原文件名,新文件名,备注\n");
    QString oldBytes, newBytes;
    for (const TPassRow& row : j.Rows) {
        bool oldUtf8 = true, newUtf8 = true;
        // oldBytes and newBytes are reused from row to row and filled only when a name is not
        // UTF-8.
        const QString oldName = CsvName(row.OldName, oldBytes, oldUtf8);
        const QString newName = CsvName(row.NewName, newBytes, newUtf8);
        QStringList notes;
        if (!oldUtf8)
            notes << QCoreApplication::translate("PassHistory", "原文件名不是有效的 UTF-8，磁盘上的字节为 %1").arg(oldBytes);
        if (!newUtf8)
            notes << QCoreApplication::translate("PassHistory", "新文件名不是有效的 UTF-8，磁盘上的字节为 %1").arg(newBytes);
        // A row whose names are both UTF-8 gets an empty note field.
        text += Quoted(oldName) + u',' + Quoted(newName) + u',' + Quoted(notes.join(QCoreApplication::translate("PassHistory", "；"))) + u'\n';
    }
    csv = text.toUtf8();
    return true;
}

bool TPassHistory::Remove(const QString& id, QString* error)
{
    const QString path = PathOf(id);
    plat::TPrivateFile file;
    // A string that is not a pass ID is treated as a missing journal and never opened.
    const int err = IsPassId(id) ? file.Open(path) : ENOENT;
    if (err != 0) {
        if (error)
            *error = err == ENOENT ? QCoreApplication::translate("PassHistory", "没有编号为“%1”的重命名记录").arg(id)
                                   : QCoreApplication::translate("PassHistory", "无法删除重命名记录“%1”：%2").arg(path, plat::ErrorText(err));
        return false;
    }
    // The lock is taken, and the journal is deleted while it is held, so a pass that is running or
    // being restored keeps its journal.
    if (!file.TryLock()) {
        if (error)
            *error = QCoreApplication::translate("PassHistory", "另一个 Ralvinor 正在进行或恢复这次重命名");
        return false;
    }
    if (!QFile::remove(path)) {
        if (error)
            *error = QCoreApplication::translate("PassHistory", "无法删除重命名记录“%1”").arg(path);
        return false;
    }
    return true;
}

int TPassHistory::Trim()
{
    // Within both limits nothing is read: each pass ends in a trim.
    const QFileInfoList files =
        QDir(FFolder).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    // This fast check sums every *.rlvj file and lists nothing, so a history within both limits
    // costs one folder read.
    std::int64_t total = 0;
    for (const QFileInfo& info : files)
        total += info.size();
    if (files.size() <= FMaxPasses && total <= FMaxBytes)
        return 0;

    const std::vector<TPassEntry> entries = List();
    int kept = 0, removed = 0;
    std::int64_t bytes = 0;
    bool cut = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TPassEntry& e = entries[i];
        const bool mustKeep = i == 0 || e.State == TPassState::Running || e.Pending;
        // Once either limit is crossed, cut stays set and every older entry that need not be kept
        // is removed, even one small enough to fit. With FMaxPasses 3, entries 0 to 2 are kept and
        // all older ones go. Kept entries count toward both limits.
        cut = cut || kept >= FMaxPasses || bytes + e.Bytes > FMaxBytes;
        if (cut && !mustKeep) {
            // A journal that cannot be removed, for instance one that is locked, is neither
            // counted as removed nor added to the kept totals.
            if (Remove(e.Id))
                ++removed;
            continue;
        }
        ++kept;
        bytes += e.Bytes;
    }
    return removed;
}

QString TPassHistory::LimitText() const
{
    // FMaxBytes >> 20 gives whole MB, so 500 << 20 shows as 500.
    return QCoreApplication::translate("PassHistory", "重命名历史保留最近 %1 次重命名或 %2 MB 的记录，以先达到者为准；更早的会被删除。")
        .arg(FMaxPasses)
        .arg(FMaxBytes >> 20);
}

QString PassStateText(TPassState state)
{
    switch (state) {
    case TPassState::Done: return QCoreApplication::translate("PassHistory", "完成");
    case TPassState::Undone: return QCoreApplication::translate("PassHistory", "已撤销");
    case TPassState::PartlyUndone: return QCoreApplication::translate("PassHistory", "部分撤销");
    case TPassState::Interrupted: return QCoreApplication::translate("PassHistory", "中断");
    case TPassState::Running: return QCoreApplication::translate("PassHistory", "进行中");
    }
    // This is reached only for a value outside the enum.
    return QString();
}

QString RecoveryQuestion(const TPassEntry& entry, const TPassAnalysis& analysis)
{
    // The renamed count is what the analysis finds still to restore on disk, and the total is the
    // header's Count.
    return QCoreApplication::translate("PassHistory", "上次在文件夹“%1”中的重命名没有完成（已重命名 %2 个，共 %3 个）。要撤销已完成的重命名吗？")
        .arg(plat::DisplayFileName(entry.Folder))
        .arg(analysis.ToRestore())
        .arg(entry.Count);
}
