// The journal's file format: what a pass writes is read back byte for byte,
// a journal cut short is read as far as its records are whole, and files
// that are not journals, or that would lead a rename out of its folder, are
// refused.
#include "engine/PassJournal.h"

#include "common/TestUtil.h"
#include "engine/JournalTestUtil.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace testutil;
using namespace journaltest;

namespace {

// The fixture adds nothing of its own: every test below uses the folders and members that
// TJournalTest provides.
struct PassJournalFormat : TJournalTest {};

// Names with bytes that are not UTF-8 (GBK), an intermediate name, a row
// on another device, and a pass that took another back.
std::vector<TPassRow> SampleRows()
{
    // Row 2 keeps a default identity and no intermediate name, so the round trip also covers rows
    // where those fields were never set.
    std::vector<TPassRow> rows(3);
    // The names are built from raw bytes. The round trip later compares EncodeFileName of each
    // name, so these bytes must come back exactly, not just as equal strings.
    rows[0].OldName = plat::DecodeFileName(QByteArray("\xb2\xe2\xca\xd4.TXT"));
    rows[0].NewName = plat::DecodeFileName(QByteArray("\xb2\xe2\xca\xd4.txt"));
    rows[0].Intermediate = QStringLiteral(".rlv0000abcd-0");
    rows[0].Identity = {0, 1234567, 42, 8};
    // A comma, quotes and a newline inside a name must survive the round trip, so the format
    // cannot split records or fields on those characters.
    rows[1].OldName = QStringLiteral("a, \"b\"\n.txt");
    rows[1].NewName = QStringLiteral("名字.txt");
    // Device 77 is left unlike the folder's, which makes this the row on another device; the -1
    // checks that a negative field survives.
    rows[1].Identity = {77, 9, -1, 10};
    rows[2].OldName = QStringLiteral("c.txt");
    rows[2].NewName = QStringLiteral("d.txt");
    return rows;
}

TEST_F(PassJournalFormat, RoundTripKeepsEveryByteAndTheProgress)
{
    std::vector<TPassRow> rows = SampleRows();
    TPassJournalWriter w;
    TPassHeader header;
    header.Folder = d;
    header.Operation = QStringLiteral("扩展名全部小写");
    header.UndoOf = QStringLiteral("20240101-000000-000-00000001");
    // Wanted is 2 while there are three rows. The read-back expects Wanted 2 and Count 3, so
    // Wanted is stored as given and is not derived from the rows.
    header.Wanted = 2;
    plat::TFileIdentity folder;
    ASSERT_EQ(plat::IdentityOf(d, folder), 0);
    // Rows 0 and 2 get the folder's device so they count as on the same device. Row 1 keeps 77.
    rows[0].Identity.Dev = rows[2].Identity.Dev = folder.Dev;
    ASSERT_TRUE(w.Begin(journals, header, rows)) << w.Error().toStdString();
    w.Done(0);
    // Worked count: with three rows, Done(0) and Refused(1, EEXIST) leave one row unmarked. The
    // end record should then read Renamed 1, Refused 1 and NotTried 1.
    w.Refused(1, EEXIST);
    ASSERT_TRUE(w.End(1));

    TPassJournal j;
    QString error;
    ASSERT_TRUE(ReadPassJournal(w.Path(), j, &error)) << error.toStdString();
    EXPECT_EQ(j.Header.Id, w.Id());
    EXPECT_TRUE(IsPassId(j.Header.Id));
    EXPECT_EQ(j.Header.Folder, d);
    EXPECT_EQ(j.Header.Operation, header.Operation);
    EXPECT_EQ(j.Header.UndoOf, header.UndoOf);
    EXPECT_EQ(j.Header.Wanted, 2);
    EXPECT_EQ(j.Header.Count, 3);
    EXPECT_EQ(j.Header.FolderIdentity.Ino, folder.Ino);
    EXPECT_TRUE(j.Header.ByInode);   // the test folder is on ext4 or tmpfs
    ASSERT_EQ(j.Rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Names are compared as encoded bytes, because bytes that do not decode cleanly could make
        // two different names look equal as strings.
        EXPECT_EQ(plat::EncodeFileName(j.Rows[i].OldName), plat::EncodeFileName(rows[i].OldName)) << i;
        EXPECT_EQ(plat::EncodeFileName(j.Rows[i].NewName), plat::EncodeFileName(rows[i].NewName)) << i;
        EXPECT_EQ(j.Rows[i].Intermediate, rows[i].Intermediate) << i;
        EXPECT_EQ(j.Rows[i].Identity, rows[i].Identity) << i;
    }
    EXPECT_TRUE(j.PlanComplete);
    EXPECT_TRUE(j.Ended);
    EXPECT_TRUE(j.Whole);
    EXPECT_EQ(j.End.Renamed, 1);
    EXPECT_EQ(j.End.Refused, 1);
    EXPECT_EQ(j.End.NotTried, 1);
    // Marks come back in the order they were written, one for each Done or Refused call.
    EXPECT_EQ(j.Marks, (std::vector<TRowMark>{TRowMark::Done, TRowMark::Refused}));

    // The listing's reading skips the rows and keeps the rest.
    TPassJournal summary;
    // Passing false asks for the listing's lighter read. The rows are dropped, but the header, the
    // plan and end flags, and the count of rows marked done are still filled in.
    ASSERT_TRUE(ReadPassJournal(w.Path(), summary, &error, false));
    EXPECT_TRUE(summary.Rows.empty());
    EXPECT_TRUE(summary.PlanComplete);
    EXPECT_TRUE(summary.Ended);
    EXPECT_EQ(summary.Header.Count, 3);
    EXPECT_EQ(summary.MarkedDone, 1);
}

TEST_F(PassJournalFormat, LivesInThePrivateStateFolder)
{
    // The tests that follow keep journaling where the test program put them.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    // An absolute XDG_STATE_HOME is used as given, with the program's folder name appended.
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    EXPECT_EQ(DefaultJournalFolder(), state.path() + QStringLiteral("/ralvinor"));
    qputenv("XDG_STATE_HOME", "relative/state");   // not absolute: ignored
    // When the variable is ignored, the default falls back to .local/state under the home folder.
    EXPECT_TRUE(DefaultJournalFolder().endsWith(QStringLiteral("/.local/state/ralvinor")));
    qputenv("XDG_STATE_HOME", saved);

    // A folder made earlier with a looser mode is narrowed.
    ASSERT_EQ(::mkdir(QFile::encodeName(journals).constData(), 0755), 0);
    TPassJournalWriter w;
    TPassHeader header;
    header.Folder = d;
    // An empty plan is accepted, so Begin alone is enough to create the folder and the journal
    // file.
    ASSERT_TRUE(w.Begin(journals, header, {}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(journals).constData(), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(w.Path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(PassJournalFormat, ProgressIsWrittenInBatchesWhileThePassRuns)
{
    std::vector<TPassRow> rows(5000);
    for (int i = 0; i < 5000; ++i) {
        rows[std::size_t(i)].OldName = QStringLiteral("f%1").arg(i);
        rows[std::size_t(i)].NewName = QStringLiteral("g%1").arg(i);
    }
    TPassJournalWriter w;
    TPassHeader header;
    header.Folder = d;
    ASSERT_TRUE(w.Begin(journals, header, rows));
    TPassJournal j;
    ASSERT_TRUE(ReadPassJournal(w.Path(), j));
    EXPECT_TRUE(j.PlanComplete);   // on disk before the first rename
    EXPECT_EQ(j.MarkedDone, 0);

    // After 4096 Done calls, and before End, the reader already sees all 4096 marks, so the writer
    // has put them on disk by then. The remaining 904 are checked only after End.
    for (int i = 0; i < 4096; ++i)
        w.Done(i);
    ASSERT_TRUE(ReadPassJournal(w.Path(), j));
    EXPECT_EQ(j.MarkedDone, 4096);
    EXPECT_FALSE(j.Ended);
    for (int i = 4096; i < 5000; ++i)
        w.Done(i);
    ASSERT_TRUE(w.End());
    ASSERT_TRUE(ReadPassJournal(w.Path(), j));
    EXPECT_EQ(j.MarkedDone, 5000);
    EXPECT_TRUE(j.Ended);
}

// A journal cut anywhere is read as the records before the cut: never a
// row that was not whole, never a crash.
TEST_F(PassJournalFormat, ACutJournalIsReadAsFarAsItIsWhole)
{
    std::vector<TPassRow> rows = SampleRows();
    TPassJournalWriter w;
    TPassHeader header;
    header.Folder = d;
    ASSERT_TRUE(w.Begin(journals, header, rows));
    // The file's size straight after Begin marks where the plan ends, before any progress record.
    const qint64 planEnd = QFileInfo(w.Path()).size();
    w.Done(0);
    w.Done(2);
    ASSERT_TRUE(w.End());
    const QByteArray full = ReadAll(w.Path());
    const qsizetype lastRecord = LastRecordStart(full);
    // The progress records from Done(0) and Done(2) lie between the plan and the end mark, so the
    // cuts below also land inside progress.
    ASSERT_GT(lastRecord, planEnd);

    TPassJournal whole;
    ASSERT_TRUE(ParsePassJournal(full, w.Id(), whole));
    // Every prefix length is tried, from an empty file up to one byte short of the whole journal.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        TPassJournal j;
        const bool read = ParsePassJournal(full.left(cut), w.Id(), j);
        if (cut >= lastRecord) {
            // Every byte of the last record (the end mark): all but it.
            ASSERT_TRUE(read) << cut;
            // A cut exactly at the end mark's start leaves only whole records. Any cut inside the
            // end mark leaves a torn tail, so Whole is false there.
            EXPECT_EQ(j.Whole, cut == lastRecord) << cut;
            EXPECT_FALSE(j.Ended) << cut;
            EXPECT_TRUE(j.PlanComplete) << cut;
            EXPECT_EQ(j.Rows.size(), rows.size()) << cut;
            EXPECT_EQ(j.Marks, whole.Marks) << cut;
        } else if (read) {
            // Earlier cuts: a prefix of the rows, and only a plan whose
            // every row is there counts as complete.
            ASSERT_LE(j.Rows.size(), rows.size()) << cut;
            for (std::size_t i = 0; i < j.Rows.size(); ++i)
                EXPECT_EQ(j.Rows[i].NewName, rows[i].NewName) << cut;
            // Having all three rows is not enough. The plan counts as complete only once the cut
            // reaches planEnd, the point where Begin's writing ended.
            EXPECT_EQ(j.PlanComplete, j.Rows.size() == rows.size() && cut >= planEnd) << cut;
            EXPECT_FALSE(j.Ended) << cut;
        }
    }
}

TEST_F(PassJournalFormat, FilesThatAreNoJournalsAreRefused)
{
    // This is the valid baseline: a header for the folder, one row starting at index 0, and a
    // plan-complete record for one row.
    const QByteArray good = TForge().Header(d).Rows(0, {{"a.txt", "b.txt"}}).PlanComplete(1).Bytes();
    QByteArray flipped = good;
    flipped[16] = char(flipped[16] ^ 0x40);   // inside the header record
    struct TCase {
        const char* what;
        QByteArray bytes;
    };
    // Each case changes one thing from a valid journal. Every one must be refused, and each
    // refusal must come with an error message.
    const TCase cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("\x7f" "ELF\x02\x01\x01 not a journal at all, just bytes", 40)},
        {"magic alone", good.left(8)},
        {"header cut short", good.left(20)},
        {"a flipped bit in the header", flipped},
        {"rows before any header", TForge().Rows(0, {{"a.txt", "b.txt"}}).Bytes()},
        {"a folder that is not absolute", TForge().Header(QByteArray("tmp/x")).Bytes()},
        {"a folder that climbs out", TForge().Header(d + "/../etc").Bytes()},
        {"a folder with a dot part", TForge().Header(d + "/./x").Bytes()},
        {"a folder with a NUL", TForge().Header(QByteArray("/tmp\0/x", 7)).Bytes()},
        {"a name with a slash", TForge().Header(d).Rows(0, {{"a.txt", "../../etc/passwd"}}).Bytes()},
        {"an absolute name", TForge().Header(d).Rows(0, {{"/etc/passwd", "b.txt"}}).Bytes()},
        {"the name ..", TForge().Header(d).Rows(0, {{"a.txt", ".."}}).Bytes()},
        {"the name .", TForge().Header(d).Rows(0, {{".", "b.txt"}}).Bytes()},
        {"an empty name", TForge().Header(d).Rows(0, {{"a.txt", ""}}).Bytes()},
        {"a name with a NUL", TForge().Header(d).Rows(0, {{"a.txt", QByteArray("b\0.txt", 6)}}).Bytes()},
        {"an intermediate name with a slash", TForge().Header(d).Rows(0, {{"a.txt", "A.TXT", "x/y"}}).Bytes()},
        {"rows out of order", TForge().Header(d, 2).Rows(1, {{"a.txt", "b.txt"}}).Bytes()},
        {"more rows than the header says", TForge().Header(d, 1).Rows(0, {{"a", "b"}, {"c", "d"}}).Bytes()},
        {"an ID that climbs out", TForge().Header(d, 1, "../../x").Bytes()},
    };
    for (const TCase& c : cases) {
        TPassJournal j;
        QString error;
        EXPECT_FALSE(ParsePassJournal(c.bytes, QStringLiteral("x"), j, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    TPassJournal j;
    // The unaltered bytes, parsed with the same expected ID, are accepted. This shows that each
    // refusal above comes from its one change.
    EXPECT_TRUE(ParsePassJournal(good, QStringLiteral("x"), j));
    EXPECT_TRUE(j.PlanComplete);
}

TEST_F(PassJournalFormat, ProgressThatMakesNoSenseIsPassedOver)
{
    const QByteArray bytes = TForge()
                                 .Header(d, 2)
                                 .Rows(0, {{"a.txt", "b.txt"}, {"c.txt", "d.txt"}})
                                 .PlanComplete(2)
                                 .Progress(0, {{5, false}, {1, false}})   // row 5 of 2, then row 1
                                 .Record('Z', "a later version's record")
                                 .Bytes();
    TPassJournal j;
    ASSERT_TRUE(ParsePassJournal(bytes, QStringLiteral("x"), j));
    // Neither progress entry is counted as done, and the journal is still read as Whole. Marks
    // that make no sense are dropped without refusing the file.
    EXPECT_EQ(j.MarkedDone, 0);
    EXPECT_TRUE(j.Whole);
}

TEST_F(PassJournalFormat, AJournalOfSomeoneElseOrBehindASymlinkIsNotRead)
{
    TPassJournalWriter w;
    TPassHeader header;
    header.Folder = d;
    ASSERT_TRUE(w.Begin(journals, header, SampleRows()));
    ASSERT_TRUE(w.End());
    const QString link = journals + QStringLiteral("/link.rlvj");
    // The link points at a valid journal that the test itself wrote, so a refusal can only come
    // from the link.
    ASSERT_TRUE(QFile::link(w.Path(), link));
    TPassJournal j;
    EXPECT_FALSE(ReadPassJournal(link, j));
    // The symlink check above has already run when the test skips here without root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    // 4242 is simply a user and group other than the test's.
    ASSERT_EQ(::chown(QFile::encodeName(w.Path()).constData(), 4242, 4242), 0);
    EXPECT_FALSE(ReadPassJournal(w.Path(), j));
}

TEST_F(PassJournalFormat, BeginRefusesRowsItCouldNotWriteBack)
{
    struct TCase {
        const char* what;
        QString folder;
        TPassRow row;
    };
    const TCase cases[] = {
        {"a relative folder", QStringLiteral("rel"), {QStringLiteral("a"), QStringLiteral("b"), {}, {}}},
        {"a new name with a slash", d, {QStringLiteral("a"), QStringLiteral("x/b"), {}, {}}},
        {"an empty new name", d, {QStringLiteral("a"), QString(), {}, {}}},
        {"half a character", d, {QStringLiteral("a"), QString(QChar(0xD83D)) + u'x', {}, {}}},
        {"an intermediate ..", d, {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral(".."), {}}},
    };
    for (const TCase& c : cases) {
        TPassJournalWriter w;
        TPassHeader header;
        header.Folder = c.folder;
        EXPECT_FALSE(w.Begin(journals, header, {c.row})) << c.what;
        EXPECT_FALSE(w.Error().isEmpty()) << c.what;
        // A refused Begin leaves no journal file in the folder.
        EXPECT_TRUE(NamesIn(journals).isEmpty()) << c.what;   // nothing left behind
    }
}

} // namespace
