// Each operation code runs its entry operation with the settings it reads,
// and numbering counts through a pass.
#include "engine/RenameOperation.h"

#include "common/TestUtil.h"
#include "engine/Renamefile.h"

#include <climits>

namespace {

using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;

// Step with false only computes a name and renames nothing, so the path need not exist and the
// entry keeps its file name.
TRenameFile Entry(const QString& path)
{
    TRenameFile f;
    f.SetFullName(path);
    return f;
}

// Every field a value of its own, so that a code that reads another
// operation's field gives another name.
TRenameSettings DistinctSettings()
{
    // With these values, Remove "a" drops every a of "ab_Cad", giving "b_Cd". RemoveFirst 2 and
    // RemoveCount 3 drop "b_C", giving "aad". InsertPos 3 puts "new_" after "ab". Numbering writes
    // p, then 7 padded to 007, then s.
    TRenameSettings s;
    s.NewExt = QStringLiteral(".md");
    s.Find = QStringLiteral("_");
    s.Replace = QStringLiteral("-");
    s.Remove = QStringLiteral("a");
    s.RemoveFirst = 2;
    s.RemoveCount = 3;
    s.Insert = QStringLiteral("new_");
    s.InsertPos = 3;
    s.NumberStart = 7;
    s.NumberWidth = 3;
    s.NumberPrefix = QStringLiteral("p");
    s.NumberSuffix = QStringLiteral("s");
    s.NumberTarget = TRenameSettings::NumberBaseName;
    return s;
}

TEST(RenameOperation, EachCodeNamesTheEntryWithTheSettingsItReads)
{
    using O = TRenameOperation;
    // A null Expected means Step reports Named false; the codes 4, 5 and 99 are expected to give
    // no name, just like opNone.
    const struct {
        quint32 Code;
        const char* Expected;   // null: no name
    } cases[] = {
        {O::opBaseNameUpper, "AB_CAD.Txt"},
        {O::opBaseNameFirstUpper, "Ab_Cad.Txt"},
        {O::opBaseNameLower, "ab_cad.Txt"},
        {O::opExtNameUpper, "ab_Cad.TXT"},
        {O::opExtNameLower, "ab_Cad.txt"},
        {O::opNewExtName, "ab_Cad.md"},
        {O::opReplace, "ab-Cad.Txt"},
        {O::opRemoveString, "b_Cd.Txt"},
        {O::opRemoveStringExt, "aad.Txt"},
        {O::opNumber, "p007s.Txt"},
        {O::opInsert, "abnew__Cad.Txt"},
        {O::opConvertNames, "ab_Cad.Txt"},
        {O::opNone, nullptr},
        {4, nullptr},
        {5, nullptr},
        {99, nullptr},
    };
    // Each code gets a fresh operation and a fresh entry, so no case sees state left by another.
    for (const auto& c : cases) {
        TRenameOperation op;
        op.Code = TRenameOperation::TCode(c.Code);
        op.Settings = DistinctSettings();
        // Start runs before any Step; for numbering it sets the counter back to NumberStart.
        op.Start();
        TRenameFile f = Entry(QStringLiteral("/nowhere/ab_Cad.Txt"));
        const TRenameStep step = op.Step(f, false);
        EXPECT_EQ(step.Named, c.Expected != nullptr) << c.Code;
        EXPECT_EQ(step.Name, c.Expected ? QString::fromUtf8(c.Expected) : QString()) << c.Code;
        EXPECT_FALSE(step.Failed) << c.Code;
        EXPECT_EQ(f.GetFileName(), QStringLiteral("ab_Cad.Txt"));
    }
}

TEST(RenameOperation, NumberingCountsThroughAPassAndStartsAgain)
{
    // Worked cases: -1 at width 4 is padded in front of the sign as 00-1; INT_MAX plus 1 wraps to
    // INT_MIN; a width of INT_MAX pads with 255 zeros and no more; NumberNone names nothing.
    const struct {
        const char* What;
        qint32 Start, Step;
        int Width;
        TRenameSettings::TNumberTarget Target;
        QStringList Expected;   // for x.txt, y.txt, z.txt
    } cases[] = {
        {"padded extension", 1, 1, 3, TRenameSettings::NumberExtName, {"x.001", "y.002", "z.003"}},
        {"zeros in front of the sign", -1, 1, 4, TRenameSettings::NumberBaseName, {"00-1.txt", "0000.txt", "0001.txt"}},
        {"wraps around at 32 bits", INT_MAX, 1, 0, TRenameSettings::NumberBaseName,
         {"2147483647.txt", "-2147483648.txt", "-2147483647.txt"}},
        {"a huge width stops at a file name's length", 1, 1, INT_MAX, TRenameSettings::NumberBaseName,
         {QString(255, u'0') + "1.txt", QString(255, u'0') + "2.txt", QString(255, u'0') + "3.txt"}},
        {"no target names nothing", 1, 1, 1, TRenameSettings::NumberNone, {"", "", ""}},
    };
    for (const auto& c : cases) {
        TRenameOperation op;
        op.Code = TRenameOperation::opNumber;
        op.Settings.NumberStart = c.Start;
        op.Settings.NumberStep = c.Step;
        op.Settings.NumberWidth = c.Width;
        op.Settings.NumberTarget = c.Target;
        // Both passes must give the same names, so Start restarts the count at NumberStart rather
        // than carrying on from the last pass.
        for (int pass = 0; pass < 2; ++pass) {
            op.Start();
            QStringList names;
            for (const char* file : {"x.txt", "y.txt", "z.txt"}) {
                TRenameFile f = Entry(QStringLiteral("/nowhere/") + QLatin1String(file));
                const TRenameStep step = op.Step(f, false);
                EXPECT_EQ(step.Named, c.Target != TRenameSettings::NumberNone) << c.What;
                names << step.Name;
            }
            EXPECT_EQ(names, c.Expected) << c.What << ", pass " << pass;
        }
    }
}

class RenameOperationOnDisk : public testutil::TFolderTest {};

TEST_F(RenameOperationOnDisk, RenamingStepsRenameTheFileAndReportARefusal)
{
    MakeFile(d, "a.txt", "a");
    MakeFile(d, "b.txt", "b");
    // b.TXT already exists, so the target of the second step is taken.
    MakeFile(d, "b.TXT", "taken");
    TRenameOperation op;
    op.Code = TRenameOperation::opExtNameUpper;
    op.Start();
    TRenameFile a = Entry(d + "/a.txt");
    TRenameFile b = Entry(d + "/b.txt");

    // With true, Step renames on disk and sets NewFullName to the new path.
    const TRenameStep renamed = op.Step(a, true);
    EXPECT_TRUE(renamed.Named);
    EXPECT_FALSE(renamed.Failed);
    EXPECT_EQ(a.NewFullName, d + "/a.TXT");
    // A refused rename still reports Named and the name it wanted, with Failed set, and leaves
    // both files and the contents of b.TXT untouched.
    const TRenameStep refused = op.Step(b, true);
    EXPECT_TRUE(refused.Named);
    EXPECT_TRUE(refused.Failed);
    EXPECT_EQ(refused.Name, QStringLiteral("b.TXT"));

    EXPECT_EQ(NamesIn(d), QStringList({"a.TXT", "b.TXT", "b.txt"}));
    EXPECT_EQ(ReadAll(d + "/a.TXT"), "a");
    EXPECT_EQ(ReadAll(d + "/b.TXT"), "taken");
}

} // namespace
