// The history of past passes: listed newest first with their states,
// undone after the window was closed (each history object here is a window
// opened afresh), a file someone else renamed or replaced left alone and
// reported, exported, removed and kept within its limits.
#include "engine/PassHistory.h"

#include "common/TestUtil.h"
#include "engine/JournalTestUtil.h"
#include "platform/CodePage.h"

#include <QDateTime>
#include <QFile>

#include <memory>

using namespace testutil;
using namespace journaltest;

namespace {

// Fixture helpers that write journals into `journals` for passes over a folder and hand back each
// pass's ID, so the tests open TPassHistory afresh and find the pass only through that ID.
struct PassHistory : TJournalTest {
    // A pass in `dir` that runs to its end; its ID.
    QString Pass(const QString& dir, const QStringList& olds, const QStringList& news,
                 const QString& operation = QStringLiteral("替换"))
    {
        TPassJournalWriter w;
        // The empty list is the intermediate names that CutShort can pass; a finished pass here
        // renames straight from old to new.
        RunJournaledPass(w, dir, BeginPass(w, journals, dir, olds, news, {}, operation));
        return w.Id();
    }
    // A pass whose process ended after renaming its first `renamed` rows.
    QString CutShort(const QString& dir, const QStringList& olds, const QStringList& news, int renamed,
                     const QStringList& intermediates = {})
    {
        // The writer is never ended, so the journal keeps no end mark; once it is destroyed on
        // return, the history treats the pass as interrupted, as the running-pass test shows after
        // its reset.
        TPassJournalWriter w;
        BeginPass(w, journals, dir, olds, news, intermediates);
        for (int i = 0; i < renamed; ++i) {
            // Rename first, then record it with Done, so the journal never claims a row whose file
            // still has its old name.
            EXPECT_TRUE(QFile::rename(dir + u'/' + olds[i], dir + u'/' + news[i]));
            w.Done(i);
        }
        return w.Id();
    }
    // Flattens entries to their IDs, order kept, so a whole list can be checked in one assertion.
    static std::vector<QString> Ids(const std::vector<TPassEntry>& entries)
    {
        std::vector<QString> out;
        for (const TPassEntry& e : entries)
            out.push_back(e.Id);
        return out;
    }
};

TEST_F(PassHistory, UndoAfterReopeningLeavesWhatOthersRenamedOrReplacedAndSaysWhy)
{
    const QStringList olds = {"a.txt", "b.txt", "c.txt", "d.txt"};
    for (const QString& n : olds)
        MakeFile(d, n, n.toUtf8());
    const QString id = Pass(d, olds, {"w.txt", "x.txt", "y.txt", "z.txt"});
    ASSERT_EQ(NamesIn(d), (QStringList{"w.txt", "x.txt", "y.txt", "z.txt"}));
    // Another program, while the window is closed: one file renamed, one
    // saved over by a new file.
    ASSERT_TRUE(QFile::rename(d + "/y.txt", d + "/moved.txt"));
    // Writing a fresh file and moving it over z.txt keeps the name but makes it a different file,
    // which the undo must report as Replaced rather than rename back.
    MakeFile(d, "new-z", "edited z");
    ASSERT_TRUE(QFile::remove(d + "/z.txt"));
    ASSERT_TRUE(QFile::rename(d + "/new-z", d + "/z.txt"));

    TPassHistory history(journals);
    const TRestoreReport r = history.Undo(id);
    EXPECT_EQ(r.Status, TRestoreStatus::Done);
    // w and x go back to a and b; y and z are skipped, giving 2 and 2.
    EXPECT_EQ(r.Restored, 2);
    EXPECT_EQ(r.Skipped, 2);
    ASSERT_EQ(r.Rows.size(), 4u);
    // The expected rows name the files by their new names and list z before y, the reverse of the
    // pass's row order.
    EXPECT_EQ(r.Rows[0].Name, QStringLiteral("z.txt"));
    EXPECT_EQ(r.Rows[0].Outcome, TRestoreOutcome::Replaced);
    EXPECT_EQ(r.Rows[1].Name, QStringLiteral("y.txt"));
    EXPECT_EQ(r.Rows[1].Outcome, TRestoreOutcome::Missing);
    EXPECT_FALSE(RestoreReasonText(r.Rows[0]).isEmpty());
    EXPECT_FALSE(RestoreReasonText(r.Rows[1]).isEmpty());
    EXPECT_EQ(NamesIn(d), (QStringList{"a.txt", "b.txt", "moved.txt", "z.txt"}));
    // The undo follows neither the renamed file nor the replacement: moved.txt keeps c's contents,
    // z.txt keeps the edit.
    EXPECT_EQ(ReadAll(d + "/moved.txt"), "c.txt");
    EXPECT_EQ(ReadAll(d + "/z.txt"), "edited z");

    // Seen from a window opened later still.
    const std::vector<TPassEntry> list = TPassHistory(journals).List();
    ASSERT_EQ(list.size(), 2u);
    // The undo is itself a pass, newest in the list, pointing back with UndoOf; the original
    // counts as partly undone because only 2 of its 4 rows came back.
    EXPECT_EQ(list[0].UndoOf, id);
    EXPECT_EQ(list[0].State, TPassState::Done);
    EXPECT_EQ(list[0].Renamed, 2);
    EXPECT_EQ(list[1].Id, id);
    EXPECT_EQ(list[1].State, TPassState::PartlyUndone);
    EXPECT_EQ(PassStateText(list[1].State), QStringLiteral("部分撤销"));
}

TEST_F(PassHistory, ListsEveryPassNewestFirstWithItsState)
{
    for (const char* n : {"1", "2", "3", "4", "5"})
        MakeFile(d, QString::fromLatin1(n));
    const QString done = Pass(d, {"1"}, {"1a"}, QStringLiteral("添加"));
    const QString undone = Pass(d, {"2", "3"}, {"2a", "3a"});
    ASSERT_EQ(TPassHistory(journals).Undo(undone).Restored, 2);
    const QString cut = CutShort(d, {"4", "5"}, {"4a", "5a"}, 1);
    // Held by a pointer so the writer stays alive, and its pass Running, until the reset further
    // down.
    auto running = std::make_unique<TPassJournalWriter>();
    TPassHeader header;
    header.Folder = d;
    // Only Folder is set in the header; the single row makes Count 1 with nothing renamed yet.
    ASSERT_TRUE(running->Begin(journals, header, running->MakeRows(d, {"1a"}, {"1b"})));

    const std::vector<TPassEntry> list = TPassHistory(journals).List();
    ASSERT_EQ(list.size(), 5u);
    struct TExpected {
        QString Id;
        TPassState State;
        int Count;
        int Renamed;
        bool Pending;
    };
    const TExpected expected[] = {
        {running->Id(), TPassState::Running, 1, 0, false},
        {cut, TPassState::Interrupted, 2, 1, true},
        {list[2].Id, TPassState::Done, 2, 2, false},   // the undo of `undone`
        {undone, TPassState::Undone, 2, 2, false},
        {done, TPassState::Done, 1, 1, false},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Id, expected[i].Id) << i;
        EXPECT_EQ(list[i].State, expected[i].State) << i;
        EXPECT_EQ(list[i].Count, expected[i].Count) << i;
        EXPECT_EQ(list[i].Renamed, expected[i].Renamed) << i;
        EXPECT_EQ(list[i].Pending, expected[i].Pending) << i;
        EXPECT_EQ(list[i].Folder, d) << i;
        EXPECT_TRUE(list[i].Readable) << i;
    }
    EXPECT_EQ(list[2].UndoOf, undone);
    EXPECT_EQ(list[4].Operation, QStringLiteral("添加"));
    EXPECT_EQ(Ids(TPassHistory(journals).Pending()), std::vector<QString>{cut});

    // A running pass is not taken back, nor removed, under its feet.
    TPassHistory history(journals);
    // While its writer lives, the pass is refused with Busy for undo and false for removal.
    EXPECT_EQ(history.Undo(running->Id()).Status, TRestoreStatus::Busy);
    EXPECT_FALSE(history.Remove(running->Id()));
    running.reset();   // its process ended without an end mark
    TPassEntry entry;
    // list[0] is the running pass's entry, re-read after its writer is gone.
    ASSERT_TRUE(history.Find(list[0].Id, entry));
    EXPECT_EQ(entry.State, TPassState::Interrupted);
}

TEST_F(PassHistory, UndoOrderTakesBackTheFoldersLaterPassesFirst)
{
    QTemporaryDir other;
    MakeFile(d, "a", "a");
    MakeFile(other.path(), "o", "o");
    const QString first = Pass(d, {"a"}, {"b"});
    const QString second = Pass(d, {"b"}, {"c"});
    Pass(other.path(), {"o"}, {"p"});
    TPassHistory history(journals);
    // Later passes in the same folder come first; the pass in `other` is left out.
    EXPECT_EQ(history.UndoOrder(first), (std::vector<QString>{second, first}));
    // Undoing the first alone: its file has moved on since.
    TRestoreReport r = history.Undo(first);
    // Its row expects "b", which the second pass already turned into "c", so nothing is restored.
    EXPECT_EQ(r.Restored, 0);
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0].Outcome, TRestoreOutcome::Missing);

    // Undoing second then first walks c back to b and b back to a; the earlier failed attempt does
    // not stop the first pass from being undone again.
    for (const QString& id : history.UndoOrder(first))
        history.Undo(id);
    EXPECT_EQ(NamesIn(d), QStringList{"a"});
    // The undo of the second pass does not count as a later pass to take back.
    EXPECT_EQ(history.UndoOrder(first), std::vector<QString>{first});
    // An unknown ID gives an empty order.
    EXPECT_TRUE(history.UndoOrder(QStringLiteral("nope")).empty());
}

TEST_F(PassHistory, KeepGivesHalfwayFilesTheirOldNamesAndAsksNoMore)
{
    for (const char* n : {"a.JPG", "b.JPG", "c.JPG"})
        MakeFile(d, QString::fromLatin1(n), n);
    // Each row gets an intermediate name, so a rename is two steps; only a.JPG is renamed and
    // recorded.
    const QString id = CutShort(d, {"a.JPG", "b.JPG", "c.JPG"}, {"a.jpg", "b.jpg", "c.jpg"}, 1,
                                {".rlvx-0", ".rlvx-1", ".rlvx-2"});
    // b.JPG has taken its intermediate name but not yet its new one, the state Analyze counts as
    // Halfway.
    ASSERT_TRUE(QFile::rename(d + "/b.JPG", d + "/.rlvx-1"));   // cut between the two steps

    TPassHistory history(journals);
    TPassAnalysis a;
    ASSERT_TRUE(history.Analyze(id, a));
    EXPECT_EQ(a.Halfway, 1);
    ASSERT_EQ(history.Pending().size(), 1u);
    // The question counts 2 renamed of 3: the recorded row plus the halfway file.
    EXPECT_EQ(RecoveryQuestion(history.Pending()[0], a),
              QStringLiteral("上次在文件夹“%1”中的重命名没有完成（已重命名 2 个，共 3 个）。要撤销已完成的重命名吗？").arg(d));

    const TRestoreReport kept = history.Keep(id);
    // Keep only brings the halfway file back to b.JPG; a.jpg keeps its new name, the pass leaves
    // Pending yet stays Interrupted.
    EXPECT_EQ(kept.Restored, 1);
    EXPECT_EQ(NamesIn(d), (QStringList{"a.jpg", "b.JPG", "c.JPG"}));
    EXPECT_TRUE(history.Pending().empty());
    TPassEntry entry;
    ASSERT_TRUE(history.Find(id, entry));
    EXPECT_EQ(entry.State, TPassState::Interrupted);

    // Still undoable later.
    EXPECT_EQ(history.Undo(id).Restored, 1);
    EXPECT_EQ(NamesIn(d), (QStringList{"a.JPG", "b.JPG", "c.JPG"}));
    ASSERT_TRUE(history.Find(id, entry));
    EXPECT_EQ(entry.State, TPassState::Undone);
}

TEST_F(PassHistory, ExportsTheNamesAsCsvWithANoteForBytesThatAreNotUtf8)
{
    const QString gbk = plat::DecodeFileName(QByteArray("\xb2\xe2.txt"));   // 测.txt in GBK
    TPassJournalWriter w;
    std::vector<TPassRow> rows(3);
    rows[0].OldName = QStringLiteral("a,b.txt");
    rows[0].NewName = QStringLiteral("a \"b\".txt");
    rows[1].OldName = gbk;
    rows[1].NewName = QStringLiteral("测.txt");
    rows[2].OldName = QStringLiteral(" 前后 ");
    rows[2].NewName = QStringLiteral("plain");
    TPassHeader header;
    header.Folder = d;
    ASSERT_TRUE(w.Begin(journals, header, rows));
    // Marks all three rows done so every row is exported.
    ASSERT_TRUE(w.End(3));

    QByteArray csv;
    ASSERT_TRUE(TPassHistory(journals).ExportCsv(w.Id(), csv));
    // Fields with a comma, a quote or outer spaces are quoted, inner quotes doubled; the third
    // column stays empty unless the old name's bytes are not UTF-8, where it spells them in \x
    // form.
    EXPECT_EQ(QString::fromUtf8(csv),
              QStringLiteral("原文件名,新文件名,备注\n"
                             "\"a,b.txt\",\"a \"\"b\"\".txt\",\n"
                             "测.txt,测.txt,原文件名不是有效的 UTF-8，磁盘上的字节为 \\xB2\\xE2.txt\n"
                             "\" 前后 \",plain,\n"));
    QString error;
    // An ID that reaches outside the journal folder is refused with an error text.
    EXPECT_FALSE(TPassHistory(journals).ExportCsv(QStringLiteral("../../etc/passwd"), csv, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PassHistory, KeepsTheNewestPassesWithinItsLimitsAndNeverAPendingOne)
{
    for (int i = 0; i < 6; ++i)
        MakeFile(d, QString::number(i));
    const QString pending = CutShort(d, {"0"}, {"0a"}, 1);
    std::vector<QString> done;
    for (int i = 1; i < 6; ++i)
        done.push_back(Pass(d, {QString::number(i)}, {QString::number(i) + u'a'}));

    TPassHistory history(journals);
    history.SetLimits(3, TPassHistory::kMaxBytes);
    // With a count limit of 3, the two oldest finished passes go; the pending pass is kept and not
    // counted against the limit.
    EXPECT_EQ(history.Trim(), 2);
    EXPECT_EQ(Ids(history.List()), (std::vector<QString>{done[4], done[3], done[2], pending}));

    // By size: the newest alone fits; the pending pass stays all the same.
    history.SetLimits(100, history.List()[0].Bytes);
    EXPECT_EQ(history.Trim(), 2);
    EXPECT_EQ(Ids(history.List()), (std::vector<QString>{done[4], pending}));
    EXPECT_TRUE(history.LimitText().contains(QStringLiteral("最近 100 次")));

    // Removing a pending pass by hand is allowed; a second removal fails with a reason, and a
    // path-like ID is refused.
    EXPECT_TRUE(history.Remove(pending));
    EXPECT_EQ(Ids(history.List()), std::vector<QString>{done[4]});
    QString error;
    EXPECT_FALSE(history.Remove(pending, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(history.Remove(QStringLiteral("../ralvinor/x")));
}

TEST_F(PassHistory, AFileInTheHistoryThatIsNoJournalIsListedAsSuchAndRemovable)
{
    MakeFile(d, "a");
    Pass(d, {"a"}, {"b"});
    QFile garbage(MakeFile(journals, "20000101-000000-000-00000000.rlvj", "not a journal"));
    ASSERT_TRUE(garbage.open(QIODevice::ReadWrite));
    // Both its name and its modification time are older than the real pass, so it is listed after
    // it.
    ASSERT_TRUE(garbage.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    garbage.close();
    TPassHistory history(journals);
    const std::vector<TPassEntry> list = history.List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[1].Readable);
    EXPECT_FALSE(list[1].Problem.isEmpty());
    EXPECT_FALSE(list[1].Pending);
    // An unreadable journal cannot be undone, yet it can be removed from the history.
    EXPECT_EQ(history.Undo(list[1].Id).Status, TRestoreStatus::Failed);
    EXPECT_TRUE(history.Remove(list[1].Id));
}

} // namespace
