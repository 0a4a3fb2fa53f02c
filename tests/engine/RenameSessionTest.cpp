// A listed folder driven as a front end without a window drives it: load,
// preview with the plan, apply and undo, in the order the rows are shown.
#include "engine/RenameSession.h"

#include "engine/MetadataCache.h"

#include "common/TestUtil.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <memory>

#include <functional>
#include <sys/stat.h>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

class RenameSessionTest : public testutil::TFolderTest {
public:
    TRenameSession Session;

    // Each file holds its own name, so that a test can tell where it went.
    void List(const QStringList& files, const QString& mask = QStringLiteral("/*.*"))
    {
        for (const QString& f : files)
            MakeFile(d, f, f.toUtf8());
        Session.Load(d, mask);
    }

    void Numbering(qint32 start, qint32 step)
    {
        Session.Operation.Code = TRenameOperation::opNumber;
        Session.Operation.Settings.NumberStart = start;
        Session.Operation.Settings.NumberStep = step;
        Session.Operation.Settings.NumberWidth = 0;
        Session.Operation.Settings.NumberTarget = TRenameSettings::NumberBaseName;
    }

    static std::vector<TPlanOutcome> Outcomes(const TRenamePlan& plan)
    {
        std::vector<TPlanOutcome> out;
        for (const TPlanRow& r : plan.Rows)
            out.push_back(r.Outcome);
        return out;
    }
};

// Replacing "x" by nothing here meets every outcome: a.txt stays, ax.txt
// finds a.txt there, bxx.txt clashes with what bx.txt becomes first, ex.txt
// finds a subfolder in the way, and x gets an empty name.
TEST_F(RenameSessionTest, PreviewNamesEveryRowAndPlansWhatApplyWillDo)
{
    QDir(d).mkdir(QStringLiteral("e.txt"));
    List({"a.txt", "ax.txt", "bx.txt", "bxx.txt", "cx.txt", "ex.txt", "x"});
    ASSERT_EQ(Session.FileNames(), QStringList({"a.txt", "ax.txt", "bx.txt", "bxx.txt", "cx.txt", "ex.txt", "x"}));
    Session.Operation.Code = TRenameOperation::opReplace;
    Session.Operation.Settings.Find = QStringLiteral("x");

    QStringList names;
    const TRenameSession::TPreview preview = Session.Preview(names);
    EXPECT_EQ(names, QStringList({"a.txt", "a.txt", "b.txt", "b.txt", "c.txt", "e.txt", ""}));
    EXPECT_TRUE(preview.Named);
    using P = TPlanOutcome;
    EXPECT_EQ(Outcomes(preview.Plan), std::vector<P>({P::Unchanged, P::TargetTaken, P::Renamed, P::Duplicate,
                                                      P::Renamed, P::TargetTaken, P::InvalidName}));
    EXPECT_EQ(preview.Plan.Counts.Renamed, 2);
    EXPECT_EQ(preview.Plan.Counts.Refused, 4);

    // Without the plan the names are the same, and nothing touched the disk.
    QStringList unplanned;
    const TRenameSession::TPreview alone = Session.Preview(unplanned, false);
    EXPECT_EQ(unplanned, names);
    EXPECT_TRUE(alone.Named);
    EXPECT_TRUE(alone.Plan.Rows.empty());
    EXPECT_EQ(NamesIn(d), QStringList({"a.txt", "ax.txt", "bx.txt", "bxx.txt", "cx.txt", "e.txt", "ex.txt", "x"}));
}

TEST_F(RenameSessionTest, RowsTheOperationDoesNotNameKeepWhatTheyShowed)
{
    List({"a.txt", "b.txt"});
    QStringList names = {"shown a", "shown b"};
    Numbering(1, 1);
    Session.Operation.Settings.NumberTarget = TRenameSettings::NumberNone;
    TRenameSession::TPreview preview = Session.Preview(names);
    EXPECT_FALSE(preview.Named);
    EXPECT_TRUE(preview.Plan.Rows.empty());
    EXPECT_EQ(names, QStringList({"shown a", "shown b"}));

    Session.Operation.Code = TRenameOperation::opNone;
    preview = Session.Preview(names);
    EXPECT_FALSE(preview.Named);
    EXPECT_EQ(names, QStringList({"shown a", "shown b"}));

    // A list of another size is made one name a row.
    QStringList fresh;
    Session.Preview(fresh);
    EXPECT_EQ(fresh, QStringList({"", ""}));
}

// Counting down from 4 over the rows shown as 3, 2, 1 frees each name
// just before the next row takes it; in the folder's order every one of
// these renames would find its name taken.
TEST_F(RenameSessionTest, PassesGoThroughTheRowsInTheOrderShown)
{
    List({"1.txt", "2.txt", "3.txt", "keep.jpg"}, QStringLiteral("/*.txt"));
    ASSERT_TRUE(Session.SetOrder({2, 1, 0}));
    EXPECT_EQ(Session.FileNames(), QStringList({"3.txt", "2.txt", "1.txt"}));
    Numbering(4, -1);

    QStringList names;
    const TRenameSession::TPreview preview = Session.Preview(names);
    EXPECT_EQ(names, QStringList({"4.txt", "3.txt", "2.txt"}));
    EXPECT_EQ(preview.Plan.Counts.Renamed, 3);

    const TRenameWorkflow::TOutcome out = Session.Apply();
    EXPECT_EQ(out.Done, 3);
    EXPECT_TRUE(out.Rows.empty());
    EXPECT_EQ(NamesIn(d), QStringList({"2.txt", "3.txt", "4.txt", "keep.jpg"}));
    EXPECT_EQ(ReadAll(d + "/4.txt"), "3.txt");
    EXPECT_EQ(ReadAll(d + "/2.txt"), "1.txt");
    // Apply listed the folder again with its mask, in the folder's order.
    EXPECT_EQ(Session.FileNames(), QStringList({"2.txt", "3.txt", "4.txt"}));
    EXPECT_TRUE(Session.Order().empty());

    const TRenameWorkflow::TOutcome undone = Session.Undo();
    EXPECT_EQ(undone.Done, 3);
    EXPECT_EQ(NamesIn(d), QStringList({"1.txt", "2.txt", "3.txt", "keep.jpg"}));
    EXPECT_EQ(ReadAll(d + "/3.txt"), "3.txt");
    EXPECT_EQ(Session.FileNames(), QStringList({"1.txt", "2.txt", "3.txt"}));
}

// Numbering from 2 over the rows shown as 5, 4, 3, 2, 1 finds most names
// taken: a plan with outcomes of more than one kind. In slices of any size
// the pass makes the same names and plan as in one go.
TEST_F(RenameSessionTest, APreviewInSlicesIsTheOneShotPreview)
{
    List({"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"});
    ASSERT_TRUE(Session.SetOrder({4, 3, 2, 1, 0}));
    Numbering(2, 1);
    QStringList expected;
    const TRenameSession::TPreview whole = Session.Preview(expected);
    ASSERT_EQ(expected, QStringList({"2.txt", "3.txt", "4.txt", "5.txt", "6.txt"}));
    ASSERT_GT(whole.Plan.Counts.Refused, 0);

    for (int slice : {1, 2, 4, 5, 1000}) {
        SCOPED_TRACE(slice);
        Session.BeginPreview(QStringList());
        int calls = 1;
        while (!Session.ContinuePreview(slice))
            ++calls;
        EXPECT_EQ(calls, (5 + slice - 1) / slice);
        QStringList names;
        const TRenameSession::TPreview sliced = Session.FinishPreview(names);
        EXPECT_FALSE(Session.PreviewRunning());
        EXPECT_EQ(names, expected);
        EXPECT_TRUE(sliced.Named);
        EXPECT_EQ(Outcomes(sliced.Plan), Outcomes(whole.Plan));
        EXPECT_EQ(sliced.Plan.Counts.Renamed, whole.Plan.Counts.Renamed);
        EXPECT_EQ(sliced.Plan.Counts.Refused, whole.Plan.Counts.Refused);
    }
}

// The user goes on typing while a pass runs: the pass keeps the settings it
// began with, and a new listing or order drops it instead of reading rows
// that are gone.
TEST_F(RenameSessionTest, APassUnderWayKeepsItsSettingsAndIsDroppedWhenTheRowsChange)
{
    List({"a.txt", "b.txt", "c.txt"});
    Numbering(1, 1);
    Session.BeginPreview(QStringList());
    EXPECT_FALSE(Session.ContinuePreview(1));
    Session.Operation.Settings.NumberStart = 7;
    QStringList names;
    Session.FinishPreview(names);
    EXPECT_EQ(names, QStringList({"1.txt", "2.txt", "3.txt"}));

    const std::function<void()> drops[] = {
        [&] { Session.Load(d, QStringLiteral("/*.*")); },
        [&] { ASSERT_TRUE(Session.SetOrder({2, 1, 0})); },
        [&] { Session.AbandonPreview(); },
        [&] { Session.Plan(QStringList({"x", "y", "z"})); },
    };
    for (const auto& drop : drops) {
        Session.BeginPreview(QStringList());
        EXPECT_TRUE(Session.PreviewRunning());
        Session.ContinuePreview(1);
        drop();
        EXPECT_FALSE(Session.PreviewRunning());
        EXPECT_TRUE(Session.ContinuePreview(1));
        QStringList kept({"kept"});
        EXPECT_FALSE(Session.FinishPreview(kept).Named);
        EXPECT_EQ(kept, QStringList({"kept"}));
    }
}

TEST_F(RenameSessionTest, AnOrderThatIsNotOneRowPerEntryIsRefused)
{
    List({"a", "b", "c"});
    ASSERT_TRUE(Session.SetOrder({1, 2, 0}));
    for (const TRowOrder& bad : {TRowOrder{0, 0, 1}, TRowOrder{0, 1}, TRowOrder{0, 1, 3}, TRowOrder{-1, 0, 1},
                                 TRowOrder{0, 1, 2, 3}}) {
        EXPECT_FALSE(Session.SetOrder(bad));
        EXPECT_EQ(Session.Order(), TRowOrder({1, 2, 0}));
        EXPECT_EQ(Session.FileNames(), QStringList({"b", "c", "a"}));
    }
    ASSERT_TRUE(Session.SetOrder({}));
    EXPECT_EQ(Session.FileNames(), QStringList({"a", "b", "c"}));
}

// What Undo takes back follows the listed folder, and outlives the session
// itself: a session made afresh (the window opened again) finds the pass.
TEST_F(RenameSessionTest, UndoFollowsTheListedFolderAndOutlivesTheSession)
{
    List({"a.txt"});
    Session.Operation.Code = TRenameOperation::opBaseNameUpper;
    Session.Apply();
    ASSERT_EQ(NamesIn(d), QStringList({"A.txt"}));
    EXPECT_EQ(Session.Workflow().UndoCount(), 1);

    Session.Load(d, QStringLiteral("/*.txt"));   // the same folder again
    EXPECT_TRUE(Session.Workflow().CanUndo());
    const QString other = d + QStringLiteral("/sub");
    ASSERT_TRUE(QDir().mkpath(other));
    Session.Load(other, QStringLiteral("/*.*"));
    EXPECT_FALSE(Session.Workflow().CanUndo());
    EXPECT_EQ(Session.Folder(), other);
    EXPECT_EQ(Session.Count(), 0);

    TRenameSession again;
    EXPECT_FALSE(again.Workflow().CanUndo());
    again.Load(d, QStringLiteral("/*.*"));
    ASSERT_TRUE(again.Workflow().CanUndo());
    EXPECT_EQ(again.Workflow().UndoFolder(), d);
    EXPECT_EQ(again.Workflow().UndoCount(), 1);
    EXPECT_EQ(again.Undo().Done, 1);
    EXPECT_EQ(NamesIn(d), QStringList({"a.txt", "sub"}));
    EXPECT_FALSE(again.Workflow().CanUndo());
    EXPECT_EQ(again.FileNames(), QStringList({"a.txt"}));
}

// Files picked out of a folder, as a file manager passes its selection: only
// they are rows, in the folder's order; what is not a listed file of the
// folder drops out, and the folder's other entries still stand in the way.
TEST_F(RenameSessionTest, SelectedFilesAreTheRowsAndTheRestOfTheFolderStandsInTheWay)
{
    QDir(d).mkdir(QStringLiteral("s.txt"));
    MakeFile(d, QStringLiteral(".h.txt"), ".h.txt");
    List({"a.txt", "b.txt", "c.txt", "d.jpg"});
    Session.LoadSelected(d, {"d.jpg", "a.txt", "gone.txt", ".h.txt", "s.txt", "a.txt"});
    EXPECT_TRUE(Session.Selected());
    EXPECT_EQ(Session.FileNames(), QStringList({"a.txt", "d.jpg"}));
    EXPECT_EQ(Session.Selection(), QStringList({"a.txt", "d.jpg"}));
    // The journal tells a file by the inode number listed beside it.
    for (int row = 0; row < Session.Count(); ++row) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(Session.Entry(row)->FullName()).constData(), &st), 0);
        EXPECT_EQ(Session.Files().ListedInode(row), std::uint64_t(st.st_ino)) << row;
    }

    // The new name of a.txt is held by what the selection leaves out.
    struct TCase {
        const char* Base;
        TPlanOutcome Outcome;
        const char* Holder;
    };
    const TCase cases[] = {
        {"b", TPlanOutcome::TargetTaken, "b.txt"},     // a file not selected
        {"c", TPlanOutcome::TargetTaken, "c.txt"},
        {".h", TPlanOutcome::TargetTaken, ".h.txt"},   // a hidden file
        {"s", TPlanOutcome::TargetTaken, "s.txt"},     // a subfolder
        {"e", TPlanOutcome::Renamed, ""},
    };
    Session.Operation.Code = TRenameOperation::opReplace;
    Session.Operation.Settings.Find = QStringLiteral("a");
    for (const TCase& c : cases) {
        Session.Operation.Settings.Replace = QString::fromUtf8(c.Base);
        QStringList names;
        const TRenameSession::TPreview preview = Session.Preview(names);
        ASSERT_EQ(preview.Plan.Rows.size(), 2u) << c.Base;
        EXPECT_EQ(preview.Plan.Rows[0].Outcome, c.Outcome) << c.Base;
        EXPECT_EQ(preview.Plan.HolderName(preview.Plan.Rows[0]), QString::fromUtf8(c.Holder)) << c.Base;
    }
    // Applied, the refused name leaves both files as they were.
    Session.Operation.Settings.Replace = QStringLiteral("b");
    const TRenameWorkflow::TOutcome out = Session.Apply();
    EXPECT_EQ(out.Done, 0);
    EXPECT_EQ(ReadAll(d + "/a.txt"), "a.txt");
    EXPECT_EQ(ReadAll(d + "/b.txt"), "b.txt");
    EXPECT_EQ(Session.FileNames(), QStringList({"a.txt", "d.jpg"}));

    // A selected file gone since drops out of the next listing.
    ASSERT_TRUE(QFile::remove(d + "/a.txt"));
    Session.LoadSelected(d, Session.Selection());
    EXPECT_EQ(Session.FileNames(), QStringList({"d.jpg"}));
    EXPECT_EQ(Session.Selection(), QStringList({"d.jpg"}));

    // A load through a mask lists the whole folder again.
    Session.Load(d, QStringLiteral("/*.txt"));
    EXPECT_FALSE(Session.Selected());
    EXPECT_TRUE(Session.Selection().isEmpty());
    EXPECT_EQ(Session.FileNames(), QStringList({"b.txt", "c.txt"}));
}

// Counting down over the selection shown as 3, 2 frees each name just
// before the next row takes it: after Apply the rows are the same files
// under their new names, after Undo under the old, in the folder's order;
// the file beside them is never a row and never touched.
TEST_F(RenameSessionTest, ApplyAndUndoKeepTheSelectionOnItsFiles)
{
    List({"1.txt", "2.txt", "3.txt", "5.txt"});
    Session.LoadSelected(d, {"2.txt", "3.txt"});
    ASSERT_TRUE(Session.SetOrder({1, 0}));
    EXPECT_EQ(Session.FileNames(), QStringList({"3.txt", "2.txt"}));
    Numbering(4, -1);
    QStringList names;
    EXPECT_EQ(Session.Preview(names).Plan.Counts.Renamed, 2);
    EXPECT_EQ(names, QStringList({"4.txt", "3.txt"}));

    const TRenameWorkflow::TOutcome out = Session.Apply();
    EXPECT_EQ(out.Done, 2);
    EXPECT_EQ(NamesIn(d), QStringList({"1.txt", "3.txt", "4.txt", "5.txt"}));
    EXPECT_EQ(ReadAll(d + "/4.txt"), "3.txt");
    EXPECT_EQ(ReadAll(d + "/3.txt"), "2.txt");
    EXPECT_TRUE(Session.Selected());
    EXPECT_EQ(Session.FileNames(), QStringList({"3.txt", "4.txt"}));
    EXPECT_EQ(Session.Workflow().UndoCount(), 2);

    const TRenameWorkflow::TOutcome undone = Session.Undo();
    EXPECT_EQ(undone.Done, 2);
    EXPECT_EQ(NamesIn(d), QStringList({"1.txt", "2.txt", "3.txt", "5.txt"}));
    EXPECT_EQ(ReadAll(d + "/3.txt"), "3.txt");
    EXPECT_EQ(Session.FileNames(), QStringList({"2.txt", "3.txt"}));

    // Once let go of, the reload after a pass lists the folder through its mask.
    Session.ForgetSelection();
    Numbering(7, 1);
    Session.Apply();
    EXPECT_FALSE(Session.Selected());
    EXPECT_EQ(Session.FileNames(), QStringList({"1.txt", "5.txt", "7.txt", "8.txt"}));
}

// Metadata by file name, as a test fixes it; counts what was asked.
class TFixedMetadata : public IMetadataSource {
public:
    std::map<QString, TFileMetadata> Files;
    std::atomic<int> Reads{0};
    TFileMetadata Read(const QString& path) override
    {
        ++Reads;
        const auto it = Files.find(path.mid(path.lastIndexOf(u'/') + 1));
        return it == Files.end() ? TFileMetadata() : it->second;
    }
};

TFileMetadata Photo(const QDateTime& taken)
{
    TFileMetadata m;
    m.Status = TMetaStatus::Ok;
    m.Taken = taken;
    m.TakenFrom = TTakenSource::DateTimeOriginal;
    m.Modified = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    return m;
}

// Two photos of the same second, a folder already named like them, one
// photo without a date and one that cannot be read: the two get numbers
// after the name in the order shown, the other two keep their names and
// say why, and Apply makes exactly the names the preview showed.
TEST_F(RenameSessionTest, DateNamesOfOneSecondAreMadeDistinctInTheOrderShown)
{
    const QDateTime second(QDate(2023, 7, 14), QTime(9, 30, 5));
    auto source = std::make_shared<TFixedMetadata>();
    source->Files[QStringLiteral("a.jpg")] = Photo(second);
    source->Files[QStringLiteral("b.jpg")] = Photo(second);
    source->Files[QStringLiteral("c.jpg")] = Photo(QDateTime());
    source->Files[QStringLiteral("d.jpg")].Status = TMetaStatus::Unreadable;
    QDir(d).mkdir(QStringLiteral("20230714_093005.jpg"));
    List({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    ASSERT_TRUE(Session.SetOrder({1, 0, 2, 3}));
    TRenameOperation& op = Session.Operation;
    op.Code = TRenameOperation::opDateName;
    op.Metadata = source;
    op.Settings.DateSource = TDateSource::Taken;

    QStringList names;
    TRenameSession::TPreview preview = Session.Preview(names);
    EXPECT_EQ(names, QStringList({"20230714_093005_1.jpg", "20230714_093005_2.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(preview.Reasons, QStringList({"", "", "没有拍摄日期", "无法读取"}));
    EXPECT_EQ(preview.Plan.Counts.Renamed, 2);
    EXPECT_EQ(preview.Plan.Counts.Refused, 0);

    // Without numbers the plan refuses what would clash, and nothing goes.
    op.Settings.MakeDistinct = false;
    QStringList clashing;
    preview = Session.Preview(clashing);
    EXPECT_EQ(clashing, QStringList({"20230714_093005.jpg", "20230714_093005.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(preview.Plan.Counts.Refused, 2);
    EXPECT_EQ(preview.Plan.Counts.Renamed, 0);

    op.Settings.MakeDistinct = true;
    const TRenameWorkflow::TOutcome out = Session.Apply();
    EXPECT_EQ(out.Done, 2);
    EXPECT_TRUE(out.Rows.empty());
    EXPECT_EQ(NamesIn(d), QStringList({"20230714_093005.jpg", "20230714_093005_1.jpg", "20230714_093005_2.jpg",
                                       "c.jpg", "d.jpg"}));
    EXPECT_EQ(ReadAll(d + "/20230714_093005_1.jpg"), "b.jpg");
    EXPECT_EQ(ReadAll(d + "/20230714_093005_2.jpg"), "a.jpg");
}

// What the cache read of each photo follows it through Apply and Undo: the
// renamed files are not read again (a source asked about a new name would
// know nothing of it here).
TEST_F(RenameSessionTest, WhatTheCacheKeptFollowsTheRenamedFiles)
{
    auto source = std::make_shared<TFixedMetadata>();
    source->Files[QStringLiteral("a.jpg")] = Photo(QDateTime(QDate(2023, 7, 14), QTime(9, 30, 5)));
    source->Files[QStringLiteral("b.jpg")] = Photo(QDateTime(QDate(2023, 7, 15), QTime(10, 0, 0)));
    List({"a.jpg", "b.jpg"});
    TRenameOperation& op = Session.Operation;
    op.Code = TRenameOperation::opDateName;
    op.Metadata = std::make_shared<TMetadataCache>(source);
    op.Settings.DateSource = TDateSource::Taken;
    const QStringList dated = {"20230714_093005.jpg", "20230715_100000.jpg"};

    QStringList names;
    Session.Preview(names);
    ASSERT_EQ(names, dated);
    ASSERT_EQ(Session.Apply().Done, 2);
    EXPECT_EQ(NamesIn(d), dated);
    Session.Preview(names);   // the rows under their new names
    EXPECT_EQ(names, dated);

    ASSERT_EQ(Session.Undo().Done, 2);
    EXPECT_EQ(NamesIn(d), QStringList({"a.jpg", "b.jpg"}));
    Session.Preview(names);
    EXPECT_EQ(names, dated);
    EXPECT_EQ(source->Reads.load(), 2);
}

// A tag pattern that would make a folder names nothing and reads no file;
// a missing tag keeps that file's name.
TEST_F(RenameSessionTest, TagNamesKeepTheNameWhereATagIsMissingAndRefuseAFolderInThePattern)
{
    auto source = std::make_shared<TFixedMetadata>();
    TFileMetadata& song = source->Files[QStringLiteral("1.mp3")];
    song.Status = TMetaStatus::Ok;
    song.Artist = QStringLiteral("AC/DC");
    song.Title = QStringLiteral("Hells Bells");
    song.Track = 1;
    source->Files[QStringLiteral("2.mp3")].Status = TMetaStatus::Ok;
    List({"1.mp3", "2.mp3"});
    TRenameOperation& op = Session.Operation;
    op.Code = TRenameOperation::opTagName;
    op.Metadata = source;

    op.Settings.TagPattern = QStringLiteral("{艺术家}/{标题}");
    QStringList names;
    TRenameSession::TPreview preview = Session.Preview(names);
    EXPECT_EQ(names, QStringList({"1.mp3", "2.mp3"}));
    EXPECT_EQ(preview.Reasons, QStringList({"文件名模式不能含有“/”", "文件名模式不能含有“/”"}));
    EXPECT_EQ(Session.Apply().Done, 0);
    EXPECT_EQ(source->Reads.load(), 0);
    EXPECT_EQ(NamesIn(d), QStringList({"1.mp3", "2.mp3"}));

    op.Settings.TagPattern = QStringLiteral("{音轨:2} {艺术家} - {标题}");
    preview = Session.Preview(names);
    EXPECT_EQ(names, QStringList({"01 AC_DC - Hells Bells.mp3", "2.mp3"}));
    EXPECT_EQ(preview.Reasons, QStringList({"", "没有标签：音轨"}));
    EXPECT_EQ(Session.Apply().Done, 1);
    EXPECT_EQ(NamesIn(d), QStringList({"01 AC_DC - Hells Bells.mp3", "2.mp3"}));

    // Without a source the operation names nothing.
    op.Metadata.reset();
    EXPECT_FALSE(Session.Preview(names).Named);
}

} // namespace

namespace {

// What the file at the byte path `path` holds; "" when it cannot be read.
QByteArray ReadBytes(const QByteArray& path)
{
    QByteArray out;
    if (std::FILE* f = std::fopen(path.constData(), "rb")) {
        char buf[256];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, qsizetype(n));
        std::fclose(f);
    }
    return out;
}

bool Exists(const QByteArray& path)
{
    return ::access(path.constData(), F_OK) == 0;
}

} // namespace

// Names out of Windows archives on subfolders and hidden files: the repair
// takes them where the listing includes them. A folder keeps what it holds
// (its own entries are not entered), a name already taken is refused, and
// undo gives every entry its bytes back.
TEST_F(RenameSessionTest, LegacyRepairTakesSubfoldersAndHiddenFiles)
{
    const QByteArray root = QFile::encodeName(d) + '/';
    const QByteArray folder = root + "\xD6\xD0\xCE\xC4";          // 中文
    const QByteArray inner = folder + "/\xC4\xDA\xB2\xBF.txt";     // 内部.txt, inside: left as it is
    const QByteArray hidden = root + ".\xCE\xC4\xBC\xFE.txt";      // .文件.txt
    const QByteArray hiddenFolder = root + ".\xC5\xE4\xD6\xC3";    // .配置
    const QByteArray clash = root + "\xB2\xE2\xCA\xD4";            // 测试, which a folder already has
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(hiddenFolder.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(clash.constData(), 0755), 0);
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("测试")));
    MakeFile(d + QStringLiteral("/测试"), QStringLiteral("kept.txt"), "kept");
    for (const auto& [path, content] :
         {std::pair{inner, QByteArray("inside")}, std::pair{hidden, QByteArray("hidden")},
          std::pair{clash + "/c.txt", QByteArray("clash")}}) {
        std::FILE* f = std::fopen(path.constData(), "wb");
        ASSERT_TRUE(f) << path.constData();
        std::fwrite(content.constData(), 1, std::size_t(content.size()), f);
        std::fclose(f);
    }
    MakeFile(d, QStringLiteral("plain.txt"), "plain");

    // The files alone, unless the listing asks for more.
    Session.Load(d, QStringLiteral("/*.*"));
    EXPECT_EQ(Session.FileNames(), QStringList{QStringLiteral("plain.txt")});
    struct TCase {
        TListing Listing;
        int Rows;
    } listings[] = {{{true, false}, 4}, {{false, true}, 2}, {{true, true}, 6}};
    for (const TCase& c : listings) {
        Session.Load(d, QStringLiteral("/*.*"), {}, c.Listing);
        EXPECT_EQ(Session.Count(), c.Rows) << c.Listing.Folders << c.Listing.Hidden;
        for (const QString& name : Session.FileNames())
            EXPECT_FALSE(name == u"." || name == u"..");
    }

    Session.Operation.Code = TRenameOperation::opConvertNames;
    QStringList names;
    const TRenameSession::TPreview preview = Session.Preview(names);
    std::map<QString, TPlanOutcome> outcomes;
    for (int row = 0; row < Session.Count(); ++row)
        outcomes[plat::DisplayFileName(Session.FileNames()[row]) + (names[row] == Session.FileNames()[row] ? "" : "*")] =
            preview.Plan.Rows[std::size_t(row)].Outcome;
    const std::map<QString, TPlanOutcome> expected = {
        {QStringLiteral("plain.txt"), TPlanOutcome::Unchanged},
        {QStringLiteral("中文*"), TPlanOutcome::Renamed},
        {QStringLiteral(".文件.txt*"), TPlanOutcome::Renamed},
        {QStringLiteral(".配置*"), TPlanOutcome::Renamed},
        {QStringLiteral("测试*"), TPlanOutcome::TargetTaken},   // the GBK one
        {QStringLiteral("测试"), TPlanOutcome::Unchanged},
    };
    EXPECT_EQ(outcomes.size(), 6u);
    for (const auto& [name, outcome] : expected)
        EXPECT_EQ(outcomes[name], outcome) << name.toStdString();

    const TRenameWorkflow::TOutcome out = Session.Apply();
    EXPECT_EQ(out.Done, 3) << out.Status.toStdString();
    ASSERT_EQ(out.Rows.size(), 1u);
    EXPECT_TRUE(out.Rows[0].File.startsWith(QStringLiteral("测试"))) << out.Rows[0].File.toStdString();
    EXPECT_EQ(ReadBytes(root + "中文/\xC4\xDA\xB2\xBF.txt"), "inside");
    EXPECT_EQ(ReadBytes(root + ".文件.txt"), "hidden");
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("/.配置")).isDir());
    EXPECT_EQ(ReadBytes(clash + "/c.txt"), "clash");
    EXPECT_EQ(ReadBytes(root + "测试/kept.txt"), "kept");
    EXPECT_FALSE(Exists(folder));
    EXPECT_FALSE(Exists(hidden));
    // The folder is listed again as it was, subfolders and hidden files too.
    EXPECT_EQ(Session.Listing(), (TListing{true, true}));
    EXPECT_EQ(Session.Count(), 6);

    const TRenameWorkflow::TOutcome undone = Session.Undo();
    EXPECT_EQ(undone.Done, 3) << undone.Status.toStdString();
    EXPECT_EQ(ReadBytes(inner), "inside");
    EXPECT_EQ(ReadBytes(hidden), "hidden");
    EXPECT_TRUE(Exists(hiddenFolder));
    EXPECT_FALSE(Exists(root + "中文"));
    // Names Qt's own removal cannot spell.
    for (const QByteArray& file : {inner, hidden, clash + "/c.txt"})
        ::unlink(file.constData());
    for (const QByteArray& dir : {folder, hiddenFolder, clash})
        ::rmdir(dir.constData());
}
