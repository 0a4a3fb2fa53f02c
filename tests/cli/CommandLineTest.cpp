#include "common/MediaFiles.h"
#include "common/TestUtil.h"

#include "common/CliRun.h"
#include "engine/JournalTestUtil.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

namespace {

using TRun = testutil::TCliRun;
using testutil::RunCli;

QList<QByteArray> Args(std::initializer_list<const char*> list, const QString& folder)
{
    QList<QByteArray> args;
    for (const char* a : list)
        args << QByteArray(a);
    args << QFile::encodeName(folder);
    return args;
}

// Row fields: old, new, outcome, reason.
QList<QByteArray> Fields(const QByteArray& line)
{
    return line.split('\t');
}

// Every operation's dry run says what the pass then does, row for row, and
// what is on disk afterwards.
TEST(CommandLine, DryRunOfEachOperationIsWhatThePassDoes)
{
    struct TCase {
        std::initializer_list<const char*> Args;
        QStringList Expected;   // the folder afterwards
    };
    const QStringList files = {"IMG_1.JPG", "IMG_2.jpg", "photo.Jpeg", "x.txt"};
    const TCase cases[] = {
        {{"--upper-base"}, {"IMG_1.JPG", "IMG_2.jpg", "PHOTO.Jpeg", "X.txt"}},
        {{"--lower-base"}, {"img_1.JPG", "img_2.jpg", "photo.Jpeg", "x.txt"}},
        {{"--first-upper"}, {"IMG_1.JPG", "IMG_2.jpg", "Photo.Jpeg", "X.txt"}},
        {{"--upper-ext"}, {"IMG_1.JPG", "IMG_2.JPG", "photo.JPEG", "x.TXT"}},
        {{"--lower-ext"}, {"IMG_1.jpg", "IMG_2.jpg", "photo.jpeg", "x.txt"}},
        {{"--new-ext", ".png"}, {"IMG_1.png", "IMG_2.png", "photo.png", "x.png"}},
        {{"--replace", "IMG_", "Trip_"}, {"Trip_1.JPG", "Trip_2.jpg", "photo.Jpeg", "x.txt"}},
        {{"--number", "--prefix", "p", "--digits", "2", "--start", "7", "--step", "-1"},
         {"p04.txt", "p05.Jpeg", "p06.jpg", "p07.JPG"}},
        {{"--number", "--on-ext"}, {"IMG_1.1", "IMG_2.2", "photo.3", "x.4"}},
        {{"--remove", "_"}, {"IMG1.JPG", "IMG2.jpg", "photo.Jpeg", "x.txt"}},
        {{"--remove-range", "2", "2"}, {"I_1.JPG", "I_2.jpg", "pto.Jpeg", "x.txt"}},
        {{"--insert", "new-", "--at", "1"}, {"new-IMG_1.JPG", "new-IMG_2.jpg", "new-photo.Jpeg", "new-x.txt"}},
        {{"--filter", "*.jpg", "--lower-base"}, {"img_1.JPG", "img_2.jpg", "photo.Jpeg", "x.txt"}},
    };
    int n = 0;
    for (const TCase& c : cases) {
        testutil::TTempDir tmp;
        ASSERT_TRUE(tmp.isValid());
        for (const QString& f : files)
            MakeFile(tmp.path(), f);
        const QString what = QStringLiteral("case %1").arg(n++);

        QList<QByteArray> dryArgs = Args(c.Args, tmp.path());
        dryArgs.prepend("--dry-run");
        const TRun dry = RunCli(dryArgs);
        EXPECT_EQ(dry.Status, 0) << what.toStdString() << dry.Err.toStdString();
        EXPECT_EQ(NamesIn(tmp.path()), QStringList(files)) << "a dry run changed the folder";

        const TRun pass = RunCli(Args(c.Args, tmp.path()));
        EXPECT_EQ(pass.Status, 0) << what.toStdString() << pass.Err.toStdString();
        QStringList expected = c.Expected;
        expected.sort();
        EXPECT_EQ(NamesIn(tmp.path()), expected) << what.toStdString();

        ASSERT_EQ(dry.Lines.size(), pass.Lines.size()) << what.toStdString();
        for (qsizetype i = 0; i < dry.Lines.size(); ++i) {
            const QList<QByteArray> planned = Fields(dry.Lines[i]);
            const QList<QByteArray> done = Fields(pass.Lines[i]);
            ASSERT_EQ(planned.size(), 4) << dry.Lines[i].toStdString();
            ASSERT_EQ(done.size(), 4) << pass.Lines[i].toStdString();
            EXPECT_EQ(planned[0], done[0]);
            EXPECT_EQ(planned[1], done[1]);
            EXPECT_EQ(planned[2] == "rename" ? QByteArray("renamed") : planned[2], done[2])
                << what.toStdString() << ": " << dry.Lines[i].toStdString();
        }
    }
}

TEST(CommandLine, ExitStatusSaysWhetherEveryPlannedRenameWasMade)
{
    testutil::TTempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    MakeFile(tmp.path(), "a.txt");
    MakeFile(tmp.path(), "b.txt");
    MakeFile(tmp.path(), "c.TXT");

    const TRun dry = RunCli(Args({"--dry-run", "--new-ext", ".md", "--filter", "*.txt"}, tmp.path()));
    EXPECT_EQ(dry.Status, 0) << dry.Err.toStdString();
    // A file in the way of one row: that row is refused, the others go.
    MakeFile(tmp.path(), "b.md");
    const TRun refusedDry = RunCli(Args({"--dry-run", "--new-ext", ".md", "--filter", "*.txt"}, tmp.path()));
    EXPECT_EQ(refusedDry.Status, 1);
    ASSERT_EQ(refusedDry.Lines.size(), 3);
    EXPECT_EQ(Fields(refusedDry.Lines[1]).value(2), "refused");
    EXPECT_FALSE(Fields(refusedDry.Lines[1]).value(3).isEmpty()) << "a refusal gives its reason";

    const TRun pass = RunCli(Args({"--new-ext", ".md", "--filter", "*.txt"}, tmp.path()));
    EXPECT_EQ(pass.Status, 1);
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({"a.md", "b.md", "b.txt", "c.md"}));

    // Nothing left to rename: nothing asked, nothing changed, all done.
    const TRun again = RunCli(Args({"--lower-ext"}, tmp.path()));
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({"a.md", "b.md", "b.txt", "c.md"}));
}

TEST(CommandLine, BadUsageChangesNothing)
{
    testutil::TTempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    MakeFile(tmp.path(), "A.TXT");
    const QByteArray dir = QFile::encodeName(tmp.path());
    const QList<QList<QByteArray>> bad = {
        {"--bogus", dir},
        {"--lower-ext"},                                   // no folder
        {"--lower-ext", dir, dir},                         // two folders
        {"--lower-ext", "--upper-ext", dir},               // two operations
        {"--lower-ext", "--start", "3", dir},              // a numbering option without numbering
        {"--insert", "x", "--at", "one", dir},             // not a number
        {"--remove-range", "0", "2", dir},
        {"--new-ext"},                                     // a value missing
        {"--lower-ext", "--filter", "a/b", dir},
        {"--lower-ext", "--sort", "random", dir},
        {"--lower-ext", QFile::encodeName(tmp.path() + "/missing")},
        {"--lower-ext", QFile::encodeName(tmp.path() + "/A.TXT")},   // a file, not a folder
        {"--tags", "{艺术家}/{标题}", dir},                  // a pattern that would make a folder
        {"--tags", "{作曲}", dir},                           // no such field
        {"--date", "yyyy/MM", dir},
        {"--date", "yyyy", "--date-source", "later", dir},
        {"--tags", "{标题}", "--date-source", "taken", dir},   // the date's option with tags
        {"--lower-ext", "--no-dedupe", dir},
        {"--history", dir},                                // the history takes no folder
        {"--undo"},                                        // an ID missing
        {"--undo", "x", "--history"},
        {"--recover", "--lower-ext", dir},
        {"--lower-ext", "--yes", dir},                     // --yes answers only --recover
        {"--lower-ext", "--include-folders", dir},         // folders and hidden files are the repair's only
        {"--include-hidden", dir},                         // no operation
    };
    for (const QList<QByteArray>& args : bad) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.Err.startsWith("ralvinor: ")) << run.Err.toStdString();
        EXPECT_TRUE(run.Lines.isEmpty());
    }
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({"A.TXT"}));

    const TRun help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    const QByteArray text = help.Lines.join('\n');
    for (const char* option : {"--upper-base", "--lower-base", "--first-upper", "--upper-ext", "--lower-ext",
                               "--new-ext", "--replace", "--number", "--start", "--step", "--digits", "--prefix",
                               "--suffix", "--on-ext", "--remove", "--remove-range", "--insert", "--at",
                               "--to-utf8", "--filter", "--dry-run", "--sort", "--reverse", "--date",
                               "--date-source", "taken-or-mtime", "--tags", "--no-dedupe", "{艺术家}", "--history", "--undo", "--recover", "--yes",
                               "--include-folders", "--include-hidden"})
        EXPECT_TRUE(text.contains(option)) << option;
}

// Lines split into their four fields whatever the names hold, and each name
// reads back to its bytes.
TEST(CommandLine, NamesAreEscapedSoEveryLineSplits)
{
    testutil::TTempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray dir = QFile::encodeName(tmp.path());
    const QByteArray names[] = {"tab\there.TXT", "new\nline.TXT", "back\\slash.TXT", "gbk-\xd6\xd0.TXT",
                                "\xe4\xb8\xad.TXT"};
    for (const QByteArray& n : names) {
        const int fd = ::open((dir + '/' + n).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << n.toStdString();
        ::close(fd);
    }
    const TRun run = RunCli({"--dry-run", "--lower-ext", dir});
    ASSERT_EQ(run.Lines.size(), 5) << run.Lines.join('|').toStdString();
    QList<QByteArray> olds;
    for (const QByteArray& line : run.Lines) {
        const QList<QByteArray> f = Fields(line);
        ASSERT_EQ(f.size(), 4) << line.toStdString();
        EXPECT_EQ(f[2], "rename");
        olds << f[0];
    }
    std::sort(olds.begin(), olds.end());
    QList<QByteArray> expected = {"back\\\\slash.TXT", "gbk-\\xd6\\xd0.TXT", "new\\nline.TXT", "tab\\there.TXT",
                                  "\xe4\xb8\xad.TXT"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(olds, expected);
}

// The legacy-name repair takes the folder's subfolders and hidden files
// where asked to: each converted, a folder with what it holds.
TEST(CommandLine, ToUtf8IncludesFoldersAndHiddenFilesWhereAsked)
{
    testutil::TTempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray dir = QFile::encodeName(tmp.path());
    const QByteArray folder = dir + "/\xD6\xD0\xCE\xC4";    // 中文
    const QByteArray hidden = dir + "/.\xD6\xD0\xCE\xC4.txt";   // .中文.txt
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    for (const QByteArray& file : {folder + "/inner.txt", hidden, dir + "/\xB2\xE2\xCA\xD4.txt"}) {
        const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << file.toStdString();
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    }
    struct TCase {
        QList<QByteArray> Options;
        QList<QByteArray> Renamed;   // the old names of the lines that rename, as printed
    } cases[] = {
        {{}, {"\\xb2\\xe2\\xca\\xd4.txt"}},
        {{"--include-folders"}, {"\\xb2\\xe2\\xca\\xd4.txt", "\\xd6\\xd0\\xce\\xc4"}},
        {{"--include-hidden"}, {".\\xd6\\xd0\\xce\\xc4.txt", "\\xb2\\xe2\\xca\\xd4.txt"}},
        {{"--include-folders", "--include-hidden"},
         {".\\xd6\\xd0\\xce\\xc4.txt", "\\xb2\\xe2\\xca\\xd4.txt", "\\xd6\\xd0\\xce\\xc4"}},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli(QList<QByteArray>{"--dry-run", "--to-utf8"} + c.Options + QList<QByteArray>{dir});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        QList<QByteArray> renamed;
        for (const QByteArray& line : run.Lines) {
            const QList<QByteArray> f = Fields(line);
            ASSERT_EQ(f.size(), 4) << line.toStdString();
            if (f[2] == "rename")
                renamed << f[0];
        }
        std::sort(renamed.begin(), renamed.end());
        EXPECT_EQ(renamed, c.Renamed) << c.Options.join(' ').toStdString();
    }
    const TRun pass = RunCli({"--to-utf8", "--include-folders", "--include-hidden", dir});
    EXPECT_EQ(pass.Status, 0) << pass.Err.toStdString();
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({".中文.txt", "中文", "测试.txt"}));
    EXPECT_EQ(NamesIn(tmp.path() + QStringLiteral("/中文")), QStringList({"inner.txt"}));
}

// Numbering follows the order asked for: natural order numbers "Scan 2"
// before "Scan 10"; reversed, the other way round.
TEST(CommandLine, NumberingFollowsTheSortOrder)
{
    testutil::TTempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const char* f : {"Scan 1.jpg", "Scan 2.jpg", "Scan 10.jpg", "Scan 12.jpg"})
        MakeFile(tmp.path(), f);
    const TRun natural = RunCli(Args({"--dry-run", "--number", "--prefix", "Scan_", "--digits", "3", "--sort",
                                   "natural"},
                                  tmp.path()));
    ASSERT_EQ(natural.Lines.size(), 4);
    EXPECT_EQ(natural.Lines[1], "Scan 2.jpg\tScan_002.jpg\trename\t");
    EXPECT_EQ(natural.Lines[2], "Scan 10.jpg\tScan_003.jpg\trename\t");

    const TRun reversed = RunCli(Args({"--number", "--prefix", "Scan_", "--digits", "3", "--sort", "natural",
                                    "--reverse"},
                                   tmp.path()));
    EXPECT_EQ(reversed.Status, 0);
    EXPECT_EQ(reversed.Lines[0], "Scan 12.jpg\tScan_001.jpg\trenamed\t");
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({"Scan_001.jpg", "Scan_002.jpg", "Scan_003.jpg", "Scan_004.jpg"}));
}

// Photos named by the date taken: the dry run says what the pass does; of
// two photos taken in the same second the second gets _1 and both files
// survive; a photo without a date and a damaged one keep their names and
// say why. Without numbers the second is refused and nothing is lost.
TEST(CommandLine, DateNamesFromTheDateTaken)
{
    if (const QString missing = testutil::MissingMediaTools(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const auto makeFolder = [](const QString& dir) {
        ASSERT_EQ(testutil::MakePhoto(dir, "a.jpg", "2023:07:14 09:30:05", "Canon EOS R5"), QString());
        ASSERT_EQ(testutil::MakePhoto(dir, "b.jpg", "2023:07:14 09:30:05", "NIKON Z 6"), QString());
        ASSERT_EQ(testutil::MakePhoto(dir, "c.jpg"), QString());
        ASSERT_EQ(testutil::MakePhoto(dir, "d.jpg", "2020:01:01 00:00:00"), QString());
        // An EXIF block cut short after its header.
        MakeFile(dir, "broken.jpg", QByteArray::fromHex("ffd8ffe1004045786966000049492a00") + "cut");
    };
    testutil::TTempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    makeFolder(tmp.path());
    const QByteArray photoA = ReadAll(tmp.path() + "/a.jpg");
    const QByteArray photoB = ReadAll(tmp.path() + "/b.jpg");

    const QList<QByteArray> expected = {
        "a.jpg\t20230714_093005.jpg\trename\t",
        "b.jpg\t20230714_093005_1.jpg\trename\t",
        "broken.jpg\tbroken.jpg\tunchanged\t无法读取",
        "c.jpg\tc.jpg\tunchanged\t没有拍摄日期",
        "d.jpg\t20200101_000000.jpg\trename\t",
    };
    const TRun dry = RunCli(Args({"--dry-run", "--date", "yyyyMMdd_HHmmss", "--date-source", "taken"}, tmp.path()));
    EXPECT_EQ(dry.Status, 0) << dry.Err.toStdString();
    EXPECT_EQ(dry.Lines.join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({"a.jpg", "b.jpg", "broken.jpg", "c.jpg", "d.jpg"}));

    const TRun pass = RunCli(Args({"--date", "yyyyMMdd_HHmmss", "--date-source", "taken"}, tmp.path()));
    EXPECT_EQ(pass.Status, 0) << pass.Err.toStdString();
    QList<QByteArray> done = expected;
    for (QByteArray& line : done)
        line.replace("\trename\t", "\trenamed\t");
    EXPECT_EQ(pass.Lines.join('\n').toStdString(), done.join('\n').toStdString());
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({"20200101_000000.jpg", "20230714_093005.jpg", "20230714_093005_1.jpg",
                                                "broken.jpg", "c.jpg"}));
    EXPECT_EQ(ReadAll(tmp.path() + "/20230714_093005.jpg"), photoA);
    EXPECT_EQ(ReadAll(tmp.path() + "/20230714_093005_1.jpg"), photoB);

    // The modification time stands in where there is no date taken.
    QTemporaryDir again;
    makeFolder(again.path());
    ASSERT_TRUE(testutil::SetModified(again.path() + "/c.jpg", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))));
    const TRun mtime = RunCli(Args({"--dry-run", "--date", "'x'yyyy-MM-dd", "--filter", "c.jpg"}, again.path()));
    ASSERT_EQ(mtime.Lines.size(), 1);
    EXPECT_EQ(Fields(mtime.Lines[0]).value(1), "x2021-03-04.jpg");

    // The sort by date taken reads the photos' dates.
    const TRun sorted = RunCli(Args({"--dry-run", "--number", "--sort", "taken"}, again.path()));
    ASSERT_EQ(sorted.Lines.size(), 5);
    EXPECT_EQ(Fields(sorted.Lines[0]).value(0), "d.jpg");
    EXPECT_EQ(Fields(sorted.Lines[1]).value(0), "a.jpg");
    EXPECT_EQ(Fields(sorted.Lines[2]).value(0), "b.jpg");
    // Named in that order: the names take the dates the sort read.
    const TRun namedSorted = RunCli(
        Args({"--dry-run", "--date", "yyyyMMdd_HHmmss", "--date-source", "taken", "--sort", "taken"}, again.path()));
    ASSERT_EQ(namedSorted.Lines.size(), 5);
    EXPECT_EQ(namedSorted.Lines[0].toStdString(), "d.jpg\t20200101_000000.jpg\trename\t");
    EXPECT_EQ(namedSorted.Lines[1].toStdString(), "a.jpg\t20230714_093005.jpg\trename\t");
    EXPECT_EQ(namedSorted.Lines[2].toStdString(), "b.jpg\t20230714_093005_1.jpg\trename\t");

    const TRun clash =
        RunCli(Args({"--date", "yyyyMMdd_HHmmss", "--date-source", "taken", "--no-dedupe"}, again.path()));
    EXPECT_EQ(clash.Status, 1);
    ASSERT_EQ(clash.Lines.size(), 5);
    EXPECT_EQ(Fields(clash.Lines[1]).value(2), "refused");
    EXPECT_EQ(NamesIn(again.path()), QStringList({"20200101_000000.jpg", "20230714_093005.jpg", "b.jpg",
                                                  "broken.jpg", "c.jpg"}));
}

// Songs named by their tags; a song without the tag keeps its name.
TEST(CommandLine, TagNamesFromTheSongsTags)
{
    if (const QString missing = testutil::MissingMediaTools(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    testutil::TTempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(testutil::MakeSong(tmp.path(), "1.mp3", "AC/DC", "Hells Bells", 1), QString());
    ASSERT_EQ(testutil::MakeSong(tmp.path(), "2.mp3", "", "Shoot to Thrill", 2), QString());
    const TRun pass = RunCli(Args({"--tags", "{音轨:2} {艺术家} - {标题}"}, tmp.path()));
    EXPECT_EQ(pass.Status, 0) << pass.Err.toStdString();
    EXPECT_EQ(pass.Lines.join('\n').toStdString(), "1.mp3\t01 AC_DC - Hells Bells.mp3\trenamed\t\n"
                                                   "2.mp3\t2.mp3\tunchanged\t没有标签：艺术家");
    EXPECT_EQ(NamesIn(tmp.path()), QStringList({"01 AC_DC - Hells Bells.mp3", "2.mp3"}));
}

} // namespace

namespace {

// The history's commands, on a state folder of the test's own.
class CommandLineHistory : public testutil::TFolderTest {
public:
    QTemporaryDir State;
    QByteArray SavedState;

    void SetUp() override
    {
        TFolderTest::SetUp();
        ASSERT_TRUE(State.isValid());
        SavedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(State.path()));
    }
    void TearDown() override { qputenv("XDG_STATE_HOME", SavedState); }

    QString Journals() const { return State.path() + QStringLiteral("/ralvinor"); }

    // The --history lines, split into their fields.
    QList<QList<QByteArray>> History()
    {
        const TRun run = RunCli({"--history"});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        QList<QList<QByteArray>> out;
        for (const QByteArray& line : run.Lines)
            out << line.split('\t');
        return out;
    }
};

TEST_F(CommandLineHistory, HistoryListsPassesNewestFirstAndUndoTakesOneBack)
{
    for (const char* f : {"a.JPG", "b.JPG", "c.txt"})
        MakeFile(d, f, f);
    ASSERT_EQ(RunCli(Args({"--lower-ext"}, d)).Status, 0);
    ASSERT_EQ(RunCli(Args({"--replace", "b", "B"}, d)).Status, 0);
    ASSERT_EQ(NamesIn(d), QStringList({"B.jpg", "a.jpg", "c.txt"}));

    QList<QList<QByteArray>> passes = History();
    ASSERT_EQ(passes.size(), 2);
    for (const QList<QByteArray>& p : passes) {
        ASSERT_EQ(p.size(), 6);
        EXPECT_TRUE(QFile::exists(Journals() + u'/' + QString::fromLatin1(p[0]) + ".rlvj")) << p[0].toStdString();
        EXPECT_EQ(p[1].size(), 19) << "yyyy-MM-dd HH:mm:ss: " << p[1].toStdString();
        EXPECT_EQ(p[2], QFile::encodeName(d));
        EXPECT_EQ(p[5], "done");
    }
    EXPECT_EQ(passes[0][3], QStringLiteral("替换“b”为“B”").toUtf8());
    EXPECT_EQ(passes[0][4], "1");
    EXPECT_EQ(passes[1][3], QStringLiteral("扩展名全部小写").toUtf8());
    EXPECT_EQ(passes[1][4], "2");

    // The older pass alone: the file the newer one renamed since is left
    // alone and reported, the other comes back.
    const QByteArray older = passes[1][0];
    const TRun undo = RunCli({"--undo", older});
    EXPECT_EQ(undo.Status, 1) << undo.Err.toStdString();
    EXPECT_EQ(NamesIn(d), QStringList({"B.jpg", "a.JPG", "c.txt"}));
    ASSERT_EQ(undo.Lines.size(), 2) << undo.Lines.join('|').toStdString();
    QList<QList<QByteArray>> rows = {undo.Lines[0].split('\t'), undo.Lines[1].split('\t')};
    EXPECT_EQ(rows[0].mid(0, 3), QList<QByteArray>({"b.jpg", "b.JPG", "missing"}));
    EXPECT_FALSE(rows[0].value(3).isEmpty());
    EXPECT_EQ(rows[1].mid(0, 3), QList<QByteArray>({"a.jpg", "a.JPG", "restored"}));

    // The newer pass, then the rest of the older one: every file back.
    EXPECT_EQ(RunCli({"--undo", passes[0][0]}).Status, 0);
    const TRun rest = RunCli({"--undo", older});
    EXPECT_EQ(rest.Status, 0) << rest.Err.toStdString();
    EXPECT_EQ(NamesIn(d), QStringList({"a.JPG", "b.JPG", "c.txt"}));
    passes = History();
    ASSERT_EQ(passes.size(), 5);
    EXPECT_EQ(passes[3][5], "undone");
    EXPECT_EQ(passes[4][5], "undone");
    EXPECT_TRUE(passes[0][3].startsWith(QStringLiteral("撤销").toUtf8()));
}

// Without a journal nothing is renamed: the pass says why and fails.
TEST_F(CommandLineHistory, APassWhoseJournalCannotBeWrittenRenamesNothing)
{
    MakeFile(State.path(), "ralvinor", "a file where the journal folder would be");
    MakeFile(d, "A.TXT", "a");
    const TRun run = RunCli(Args({"--lower-ext"}, d));
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Lines.isEmpty());
    EXPECT_TRUE(run.Err.contains(QStringLiteral("无法写入重命名记录").toUtf8())) << run.Err.toStdString();
    EXPECT_EQ(NamesIn(d), QStringList({"A.TXT"}));
}

// An ID that names no pass is bad usage; a journal that cannot be used is
// reported and changes nothing.
TEST_F(CommandLineHistory, UnknownIdsAndUnusableJournalsChangeNothing)
{
    MakeFile(d, "a.txt", "a");
    for (const char* id : {"20200101-000000-000-deadbeef", "../a", "a/b", ""}) {
        const TRun run = RunCli({"--undo", id});
        EXPECT_EQ(run.Status, 2) << id;
        EXPECT_TRUE(run.Err.startsWith("ralvinor: ")) << run.Err.toStdString();
    }
    ASSERT_TRUE(QDir().mkpath(Journals()));
    MakeFile(Journals(), "20200101-000000-000-0badf00d.rlvj", "RLVJRNL\x01 not a journal at all");
    const QList<QList<QByteArray>> passes = History();
    ASSERT_EQ(passes.size(), 1);
    EXPECT_EQ(passes[0][5], "unreadable");
    const TRun run = RunCli({"--undo", "20200101-000000-000-0badf00d"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Lines.isEmpty());
    EXPECT_EQ(NamesIn(d), QStringList({"a.txt"}));
    EXPECT_EQ(RunCli({"--recover"}).Status, 0) << "an unreadable journal waits for no answer";

    // A journal that names this folder's a.txt as a file it renamed, with
    // another file's identity: a.txt is not the pass's, and stays.
    const QByteArray forged = journaltest::TForge()
                                  .Header(d)
                                  .Rows(0, {{"x.txt", "a.txt"}})
                                  .PlanComplete(1)
                                  .Progress(0, {{0, false}})
                                  .Bytes();
    MakeFile(Journals(), "20200101-000000-000-0f0f0f0f.rlvj", forged);
    const TRun replaced = RunCli({"--undo", "20200101-000000-000-0f0f0f0f"});
    EXPECT_EQ(replaced.Status, 1);
    ASSERT_EQ(replaced.Lines.size(), 1);
    EXPECT_EQ(replaced.Lines[0].split('\t').mid(0, 3), QList<QByteArray>({"a.txt", "x.txt", "replaced"}));
    // The same journal owned by someone else (only root can make one) is
    // not read at all.
    const QString theirs = Journals() + "/20200101-000000-000-0e0e0e0e.rlvj";
    MakeFile(Journals(), "20200101-000000-000-0e0e0e0e.rlvj", forged);
    if (::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0) {
        const TRun foreign = RunCli({"--undo", "20200101-000000-000-0e0e0e0e"});
        EXPECT_EQ(foreign.Status, 1);
        EXPECT_TRUE(foreign.Lines.isEmpty());
        EXPECT_TRUE(foreign.Err.contains(QStringLiteral("不能使用").toUtf8())) << foreign.Err.toStdString();
    }
    EXPECT_EQ(NamesIn(d), QStringList({"a.txt"}));
    EXPECT_EQ(testutil::ReadAll(d + "/a.txt"), "a");
}

} // namespace

namespace {

// A pass of 20,000 files in a child process, killed with SIGKILL once a
// quarter of its renames are made; the parent counts them as the kernel
// reports them. Then --recover finds it: without a terminal and without
// --yes it only says how; with --yes every file gets its name back; and a
// second --recover has nothing to do.
TEST_F(CommandLineHistory, RecoverAfterAPassKilledWithSigkill)
{
    constexpr int kFiles = 20000, kKillAfter = 5000;
    QStringList olds;
    for (int i = 0; i < kFiles; ++i) {
        olds << QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        MakeFile(d, olds.last(), olds.last().toUtf8());
    }
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(d).constData(), IN_MOVED_TO), 0);

    const pid_t pid = ::fork();
    if (pid == 0) {
        QByteArray option("--lower-ext"), folder = QFile::encodeName(d);
        char* argv[] = {option.data(), folder.data(), nullptr};
        std::FILE* sink = std::fopen("/dev/null", "w");
        ::_exit(RunCommandLine(2, argv, sink, sink, sink));
    }
    int moved = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    while (moved < kKillAfter) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0)
            break;
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            moved += (e->mask & IN_MOVED_TO) != 0;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(watch);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the pass ended before the kill";
    QStringList after = NamesIn(d);
    const auto renamed = std::count_if(after.cbegin(), after.cend(), [](const QString& n) { return n.endsWith(u".jpg"); });
    ASSERT_GE(renamed, kKillAfter);
    ASSERT_LT(renamed, kFiles);

    QList<QList<QByteArray>> passes = History();
    ASSERT_EQ(passes.size(), 1);
    EXPECT_EQ(passes[0][5], "interrupted");
    EXPECT_EQ(passes[0][4], QByteArray::number(kFiles));

    const TRun asked = RunCli({"--recover"});
    EXPECT_EQ(asked.Status, 1);
    EXPECT_TRUE(asked.Err.contains("--recover --yes")) << asked.Err.toStdString();
    EXPECT_EQ(NamesIn(d), after) << "nothing changes without an answer";

    const TRun recovered = RunCli({"--recover", "--yes"});
    EXPECT_EQ(recovered.Status, 0) << recovered.Err.toStdString();
    EXPECT_EQ(recovered.Lines.size(), renamed);
    after = NamesIn(d);
    EXPECT_EQ(after, olds);
    int intact = 0;
    for (const QString& n : olds)
        intact += testutil::ReadAll(d + u'/' + n) == n.toUtf8();
    EXPECT_EQ(intact, kFiles);

    const TRun again = RunCli({"--recover", "--yes"});
    EXPECT_EQ(again.Status, 0);
    EXPECT_TRUE(again.Lines.isEmpty());
    EXPECT_EQ(NamesIn(d), olds);
    passes = History();
    ASSERT_EQ(passes.size(), 2);
    EXPECT_EQ(passes[1][5], "undone");
}

} // namespace
