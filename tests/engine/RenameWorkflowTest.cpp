// The apply and undo passes on their own, on a real folder, without a window.
#include "common/TestUtil.h"

#include "engine/Renamefile.h"
#include "platform/DirSearch.h"
#include "platform/FileRename.h"
#include "engine/PassJournal.h"
#include "engine/RenameTexts.h"
#include "engine/RenameWorkflow.h"

#include <QDir>

#include <cerrno>
#include <optional>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

// Fixture for whole passes: `d` is the test folder, Files is the loaded list, and Planner checks
// the planned names. Workflow keeps its journals under State, and Reloads counts the reload
// callback the passes are given.
class RenameWorkflowTest : public testutil::TFolderTest {
public:
    TRenameFiles Files;
    TRenamePlanner Planner;
    QTemporaryDir State;   // the passes' journals
    // Members are initialised in declaration order, so State already exists when its path is read
    // here.
    TRenameWorkflow Workflow{State.path() + QStringLiteral("/ralvinor")};
    int Reloads = 0;

    // Each file holds its own name, so that a test can tell where it went.
    void List(const QStringList& files)
    {
        // MakeFile is called before LoadFiles, so the loaded list and the planner's listing both
        // see every file.
        for (const QString& f : files)
            MakeFile(d, f, f.toUtf8());
        Files.LoadFiles(d, QStringLiteral("/*.*"));
        // The planner gets the whole listing of the folder as well as the loaded names, so its
        // checks see the folder as it was when listed.
        Planner.SetFolder(plat::ListNames(d), FileNames(), false);
    }

    // Names in list order, the same order as the index `i` the step callback receives.
    QStringList FileNames() const
    {
        QStringList out;
        for (int i = 0; i < Files.GetCount(); ++i)
            out << Files.GetItem(i)->FileName;
        return out;
    }

    // Names entry i `newNames[i]`; a null entry gives it no name.
    TRenameWorkflow::TOutcome Apply(const std::vector<const char*>& newNames, int stopAfter = -1)
    {
        // The step callback builds one TStep per entry. With `apply` false MakeName only previews;
        // with `apply` true it renames on disk and reports a failure through step.Failed.
        const TRenameWorkflow::TOperation op{
            [] {}, [this, newNames](int i, bool apply) {
                TRenameWorkflow::TStep step;
                // at() throws on an index past the vector, so each case must give one name per
                // listed file. A null entry leaves Named false.
                if (const char* name = newNames.at(std::size_t(i))) {
                    step.Named = true;
                    // The whole given name is passed as the base with an empty extension, so
                    // "0.txt" becomes exactly "0.txt".
                    step.Name = Files.GetItem(i)->MakeName(QString::fromUtf8(name), QString(), apply, step.Failed);
                }
                return step;
            }};
        return Workflow.Apply(
            Files, op, [this](const QStringList& names) { return Planner.Plan(names); }, FileNames(),
            [this] { ++Reloads; }, StopAfter(stopAfter));
    }

    TRenameWorkflow::TOutcome Undo(int stopAfter = -1)
    {
        return Workflow.Undo([this] { ++Reloads; }, StopAfter(stopAfter));
    }

    // Stops a pass once `k` steps are done; counts the steps it is told of.
    TPassProgress StopAfter(int k)
    {
        // Reset so that each pass counts its own steps from one.
        Steps = 0;
        // Each call must report one more step than the last and never more than the total.
        // Returning false stops the pass. done starts at 1, so k = -1 never matches and the pass
        // runs to the end. With k = 2, the second call returns false.
        return [this, k](int done, int total, const QString&) {
            EXPECT_EQ(done, ++Steps);
            EXPECT_LE(done, total);
            return done != k;
        };
    }
    int Steps = 0;

    // Flattens each report row to "file | reason"; in the case table the file part reads "old →
    // new".
    static QStringList Rows(const TRenameWorkflow::TOutcome& out)
    {
        QStringList rows;
        for (const TRenameReportRow& r : out.Rows)
            rows << r.File + QStringLiteral(" | ") + r.Reason;
        return rows;
    }
};

// One Apply scenario: the files to create, the name each entry gets, what the folder should hold
// afterwards, how many renames are done and undoable, and the expected status and report rows.
struct TApplyCase {
    const char* Name;
    QStringList Files;
    std::vector<const char*> NewNames;
    const char* GoneBefore;   // removed after the plan's index, before the pass
    int StopAfter;            // -1: runs to the end
    QStringList After;
    int Renamed;
    const char* Status;
    QStringList Rows;
};

// ChainIntoNamesJustFreed renames 1→0, 2→1, 3→2 in list order, each into the name the step before
// freed. In RefusalsWithTheirReasons, a.txt keeps its name and is neither counted nor reported.
// bx.txt→b.txt succeeds, and the other three are refused, which gives 1 renamed and 3 failed. The
// rows of AStopAtTheLastStepCancelsNothing show that stopping when done equals total leaves
// nothing untried, so no cancellation is reported.
const TApplyCase ApplyCases[] = {
    {"ChainIntoNamesJustFreed", {"1.txt", "2.txt", "3.txt"}, {"0.txt", "1.txt", "2.txt"}, nullptr, -1,
     {"0.txt", "1.txt", "2.txt"}, 3, "已重命名 3 个文件，0 个失败", {}},
    {"RefusalsWithTheirReasons", {"a.txt", "ax.txt", "bx.txt", "bxx.txt", "x"},
     {"a.txt", "a.txt", "b.txt", "b.txt", ""}, nullptr, -1, {"a.txt", "ax.txt", "b.txt", "bxx.txt", "x"}, 1,
     "已重命名 1 个文件，3 个失败",
     {"ax.txt → a.txt | “a.txt”已存在，不会覆盖它", "bxx.txt → b.txt | 与第 3 行“bx.txt”的新文件名重复",
      "x →  | 新文件名为空"}},
    {"AFileGoneBeforeThePass", {"a.txt", "b.txt"}, {"c.txt", "d.txt"}, "b.txt", -1, {"c.txt"}, 1,
     "已重命名 1 个文件，1 个失败", {"b.txt → d.txt | " + RenameErrorText(ENOENT, QStringLiteral("d.txt"))}},
    {"StoppedAfterTwoOfAChain", {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"},
     {"0.txt", "1.txt", "2.txt", "3.txt", "4.txt"}, nullptr, 2, {"0.txt", "1.txt", "3.txt", "4.txt", "5.txt"}, 2,
     "已重命名 2 个文件，0 个失败，已取消，其余 3 个未尝试", {}},
    {"AStopAtTheLastStepCancelsNothing", {"a.txt", "b.txt"}, {"c.txt", "d.txt"}, nullptr, 2, {"c.txt", "d.txt"}, 2,
     "已重命名 2 个文件，0 个失败", {}},
    {"NothingNamed", {"a.txt", "b.txt"}, {nullptr, nullptr}, nullptr, -1, {"a.txt", "b.txt"}, 0,
     "已重命名 0 个文件，0 个失败", {}},
};

// Lets gtest print a case by its Name instead of its raw bytes.
void PrintTo(const TApplyCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ApplyTest : public RenameWorkflowTest, public ::testing::WithParamInterface<TApplyCase> {};

TEST_P(ApplyTest, RenamesReportsAndUndoesExactlyWhatIsOnTheDisk)
{
    const TApplyCase& c = GetParam();
    List(c.Files);
    // The file is removed after List, so the plan still holds it while the disk does not.
    if (c.GoneBefore)
        QFile::remove(d + u'/' + QString::fromUtf8(c.GoneBefore));

    const TRenameWorkflow::TOutcome out = Apply(c.NewNames, c.StopAfter);
    EXPECT_EQ(NamesIn(d), c.After);
    EXPECT_EQ(out.Status, QString::fromUtf8(c.Status));
    EXPECT_EQ(Rows(out), c.Rows);
    EXPECT_EQ(Reloads, 1);
    // Progress comes once per listed entry, named, unnamed or refused alike, unless the pass is
    // stopped first. NothingNamed therefore still reports two steps.
    EXPECT_EQ(Steps, c.StopAfter > 0 ? c.StopAfter : int(c.Files.size()));
    // The renames the disk shows, and nothing else, are to be undone.
    EXPECT_EQ(out.Done, c.Renamed);
    // A pass counts as cancelled exactly when some entries were never tried.
    EXPECT_EQ(out.Cancelled, out.NotTried > 0);
    EXPECT_EQ(Workflow.UndoCount(), c.Renamed);

    const TRenameWorkflow::TOutcome undone = Undo();
    // The removed file was never renamed, so undo cannot bring it back.
    QStringList restored = c.Files;
    if (c.GoneBefore)
        restored.removeAll(QString::fromUtf8(c.GoneBefore));
    EXPECT_EQ(NamesIn(d), restored);
    // Each file holds its own name, so matching contents prove every file went back to its own
    // name and not just that the set of names matches.
    for (const QString& f : restored)
        EXPECT_EQ(ReadAll(d + u'/' + f), f.toUtf8());
    EXPECT_EQ(undone.Done, c.Renamed);
    EXPECT_FALSE(Workflow.CanUndo());
}

// gtest takes each case's Name as the test name, so names must stay unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyTest, ::testing::ValuesIn(ApplyCases),
                         [](const ::testing::TestParamInfo<TApplyCase>& info) { return std::string(info.param.Name); });

TEST_F(RenameWorkflowTest, AStoppedUndoKeepsTheRestForTheNextOne)
{
    List({"1.txt", "2.txt", "3.txt", "4.txt"});
    // A chain of four renames gives four undo steps.
    Apply({"0.txt", "1.txt", "2.txt", "3.txt"});
    ASSERT_EQ(NamesIn(d), QStringList({"0.txt", "1.txt", "2.txt", "3.txt"}));

    // Newest first: 3.txt goes back to 4.txt, and the rest wait.
    const TRenameWorkflow::TOutcome out = Undo(1);
    EXPECT_EQ(NamesIn(d), QStringList({"0.txt", "1.txt", "2.txt", "4.txt"}));
    EXPECT_EQ(out.Status, QStringLiteral("已恢复 1 个文件，0 个失败，已取消，其余 3 个未尝试"));
    EXPECT_TRUE(out.Cancelled);
    EXPECT_EQ(Workflow.UndoCount(), 3);

    // The second Undo takes the three that waited, and restores 2.txt, 1.txt and 0.txt in turn.
    EXPECT_EQ(Undo().Status, QStringLiteral("已恢复 3 个文件，0 个失败"));
    EXPECT_EQ(NamesIn(d), QStringList({"1.txt", "2.txt", "3.txt", "4.txt"}));
    EXPECT_EQ(ReadAll(d + "/1.txt"), "1.txt");
}

TEST_F(RenameWorkflowTest, AnApplyThatRenamesNothingKeepsTheLastOneToUndo)
{
    List({"a.txt", "b.txt"});
    // One real rename gives an undo count of 1; the next Apply names nothing.
    Apply({"c.txt", nullptr});
    Apply({nullptr, nullptr});
    EXPECT_EQ(Workflow.UndoCount(), 1);
    // Forget drops the kept pass, so no undo is offered any more.
    Workflow.Forget();
    EXPECT_FALSE(Workflow.CanUndo());
}

// The plan of the pass is on disk, synced, before the first file is
// renamed: a crash at any rename leaves a journal that names every file.
TEST_F(RenameWorkflowTest, TheJournalIsOnDiskBeforeTheFirstRename)
{
    List({"a.txt", "b.txt", "c.txt", "keep.txt"});
    // The inode is read before the pass, so the journal's identity can be compared with the
    // listing's.
    plat::TFileIdentity c;
    // IdentityOf returns 0 on success.
    ASSERT_EQ(plat::IdentityOf(d + "/c.txt", c), 0);
    int checked = 0;
    const TRenameWorkflow::TOperation op{[] {}, [this](int i, bool apply) {
                                             TRenameWorkflow::TStep step;
                                             step.Named = true;
                                             // Entries 0 to 2 get n0.txt, n1.txt and n2.txt. Entry
                                             // 3 gets keep.txt, its current name.
                                             const QString base = i == 3 ? QStringLiteral("keep") : QStringLiteral("n%1").arg(i);
                                             step.Name = Files.GetItem(i)->MakeName(base, ".txt", apply, step.Failed);
                                             return step;
                                         }};
    const TRenameWorkflow::TOutcome out = Workflow.Apply(
        Files, op, [this](const QStringList& names) { return Planner.Plan(names); }, FileNames(), [] {},
        [&](int done, int, const QString&) {
            // The first progress call comes after the first rename, so the journal must already
            // hold the whole plan while later files are still untouched.
            if (done == 1) {
                const std::vector<TPassEntry> passes = Workflow.History().List();
                EXPECT_EQ(passes.size(), 1u);
                TPassJournal j;
                // Short-circuits so an empty list is never indexed.
                EXPECT_TRUE(!passes.empty()
                            && ReadPassJournal(JournalPath(Workflow.History().Folder(), passes[0].Id), j));
                EXPECT_TRUE(j.PlanComplete);
                EXPECT_FALSE(j.Ended);
                EXPECT_EQ(j.Header.Folder, d);
                EXPECT_EQ(j.Header.Operation, QStringLiteral("test"));
                EXPECT_EQ(j.Rows.size(), 3u) << "a row that keeps its name is not journaled";
                if (j.Rows.size() == 3) {
                    EXPECT_EQ(j.Rows[2].OldName, QStringLiteral("c.txt"));
                    EXPECT_EQ(j.Rows[2].NewName, QStringLiteral("n2.txt"));
                    EXPECT_EQ(j.Rows[2].Identity.Ino, c.Ino) << "the listing's inode number";
                }
                ++checked;
            }
            // Never stops the pass.
            return true;
        },
        {}, QStringLiteral("test"));
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(out.Done, 3);
    const std::vector<TPassEntry> passes = Workflow.History().List();
    ASSERT_EQ(passes.size(), 1u);
    // Once the pass ends, its journal entry is marked Done with the count of renames made.
    EXPECT_EQ(passes[0].State, TPassState::Done);
    EXPECT_EQ(passes[0].Renamed, 3);
}

// Without a journal nothing is renamed, and the user is told why.
TEST_F(RenameWorkflowTest, AJournalFolderThatCannotBeWrittenRenamesNothing)
{
    // A plain file occupies the journal folder's path, so the journal cannot be created there.
    MakeFile(State.path(), "ralvinor", "a file where the journal folder would be");
    List({"a.txt", "b.txt"});
    const TRenameWorkflow::TOutcome out = Apply({"c.txt", "d.txt"});
    EXPECT_EQ(NamesIn(d), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(out.Done, 0);
    // The error must begin "无法写入重命名记录" (cannot write the rename record), and the status must say
    // that no file was renamed.
    EXPECT_TRUE(out.Error.startsWith(QStringLiteral("无法写入重命名记录"))) << out.Error.toStdString();
    EXPECT_TRUE(out.Status.contains(QStringLiteral("没有重命名任何文件"))) << out.Status.toStdString();
    // The list is still reloaded once even though the pass renamed nothing.
    EXPECT_EQ(Reloads, 1);
    EXPECT_FALSE(Workflow.CanUndo());
}

TEST_F(RenameWorkflowTest, TheUndoQuestionNamesTheFolderOnlyWhenAnotherIsListed)
{
    List({"a.txt"});
    Apply({"b.txt"});
    EXPECT_EQ(Workflow.UndoFolder(), d);
    EXPECT_EQ(Workflow.UndoQuestion(d), QStringLiteral("确定撤销上次的重命名，将 1 个文件恢复为原来的文件名吗？"));
    // A trailing separator on the listed folder still counts as the same folder.
    EXPECT_EQ(Workflow.UndoQuestion(d + u'/'), Workflow.UndoQuestion(d));
    // For any other listed folder, the question names the folder the undo would touch.
    EXPECT_EQ(Workflow.UndoQuestion(QStringLiteral("/elsewhere")),
              QStringLiteral("确定撤销上次在文件夹“%1”中的重命名，将 1 个文件恢复为原来的文件名吗？").arg(d));
}

} // namespace
