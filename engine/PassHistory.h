#pragma once

#include "engine/PassJournal.h"
#include "engine/PassProgress.h"
#include "engine/PassRecovery.h"

#include <QString>

#include <cstdint>
#include <vector>

enum class TPassState : std::uint8_t {
    Done,           // 完成
    Undone,         // 已撤销
    PartlyUndone,   // 部分撤销
    Interrupted,    // 中断
    Running,        // 进行中: another open of the journal holds it
};

// One past pass, as the history lists it.
struct TPassEntry {
    QString Id;
    std::int64_t Time = 0;   // ms since 1970, UTC
    QString Folder;
    QString Operation;
    QString UndoOf;          // the pass this one took back, or ""
    int Count = 0;           // files the pass set out to rename
    int Renamed = 0;         // renamed: the end mark, or what the progress records of an interrupted pass say
    TPassState State = TPassState::Done;
    // Interrupted and not settled since: the start-up question is about it.
    bool Pending = false;
    // A file of the history that cannot be read as a journal (Problem says
    // why); listed so that it can be removed.
    bool Readable = true;
    QString Problem;
    std::int64_t Bytes = 0;
    // It only gave files left under intermediate names their old names.
    bool Repair = false;
    // PartlyUndone because the newest undo of it was stopped before it
    // tried every file.
    bool UndoStopped = false;
};

// Whether the window's undo (Ctrl+Z) takes the pass back: a pass the user
// made (not an undo, not a repair) that renamed files and has not been
// taken back yet, or whose last undo was stopped before its end.
bool CanTakeBack(const TPassEntry& entry);

// The journals of past passes in one folder: the undo history that outlives
// the window, the recovery of a pass cut short, and their upkeep.
class TPassHistory {
public:
    static constexpr int kMaxPasses = 100;
    static constexpr std::int64_t kMaxBytes = std::int64_t(500) << 20;

    explicit TPassHistory(QString folder = DefaultJournalFolder());

    const QString& Folder() const { return FFolder; }
    // Limits other than the defaults, for tests.
    void SetLimits(int passes, std::int64_t bytes);

    // Every pass, the newest first.
    std::vector<TPassEntry> List() const;
    bool Find(const QString& id, TPassEntry& entry) const;
    // The passes cut short that still wait for the user's answer, the newest first.
    std::vector<TPassEntry> Pending() const;
    // The pass the window's undo takes back in `folder` (absolute): the
    // newest pass made there that is not taken back whole yet, when it
    // CanTakeBack; false when there is none.
    bool NewestToTakeBack(const QString& folder, TPassEntry& entry) const;

    // What the disk holds now of the pass's files. False, with `error`, when
    // its journal cannot be read.
    bool Analyze(const QString& id, TPassAnalysis& analysis, QString* error = nullptr) const;

    // Takes the pass back (undo, and the start-up question's 撤销): gives
    // every file the pass renamed, and every file it left halfway, its old
    // name back, the newest first, never over a file; a file that is no
    // longer under the name the pass left it, or that another file took the
    // place of, is not touched and reported. A pass cut short is settled by
    // it unless its folder is missing. Writes a journal of its own.
    TRestoreReport Undo(const QString& id, const TPassProgress& progress = {});
    // The start-up question's 保留: the disk stays as the pass left it, but a
    // file left under an intermediate name gets its old name back; the pass
    // stays in the history, undoable later, and is asked about no more.
    TRestoreReport Keep(const QString& id);

    // The passes to take back, the newest first, so that the folder is as it
    // was before pass `id`: the later passes in its folder that are not
    // undone yet, then `id` itself. Empty when there is no such pass.
    std::vector<QString> UndoOrder(const QString& id) const;

    // The pass's old and new names as CSV, UTF-8: a heading line, then one
    // line per file "old name,new name,note"; the note says which name is not
    // valid UTF-8 on disk and gives its bytes. False, with `error`, when the
    // journal cannot be read.
    bool ExportCsv(const QString& id, QByteArray& csv, QString* error = nullptr) const;

    // Removes the pass's journal; refused while a pass holds it.
    bool Remove(const QString& id, QString* error = nullptr);
    // Keeps the newest kMaxPasses passes and at most kMaxBytes of journals,
    // whichever is fewer, removing the oldest first; the newest pass, a pass
    // that runs and a pass that waits for recovery are always kept.
    // Returns how many were removed.
    int Trim();

    // "重命名历史保留最近 100 次重命名或 500 MB 的记录，以先达到者为准；更早的会被删除。"
    QString LimitText() const;

private:
    QString PathOf(const QString& id) const { return JournalPath(FFolder, id); }
    // The journal of pass `id`, with its rows; false and why for an ID that
    // names no journal here, or one that cannot be read.
    bool ReadPass(const QString& id, TPassJournal& journal, QString* error) const;
    TRestoreReport Restore(const QString& id, TRestoreScope scope, const TPassProgress& progress);

    QString FFolder;
    int FMaxPasses = kMaxPasses;
    std::int64_t FMaxBytes = kMaxBytes;
};

QString PassStateText(TPassState state);

// "上次在文件夹“…”中的重命名没有完成（已重命名 N 个，共 M 个）。要撤销已完成的重命名吗？"
QString RecoveryQuestion(const TPassEntry& entry, const TPassAnalysis& analysis);
