// A listed folder driven as a front end without a window drives it: load,
// preview with the plan, apply and undo, in the order the rows are shown.
#include "engine/RenameSession.h"

#include "common/TestUtil.h"

#include <QDir>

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

} // namespace
