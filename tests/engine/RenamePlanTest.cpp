#include "engine/RenamePlan.h"

#include "common/TestUtil.h"
#include "engine/ApplyPassCheck.h"
#include "engine/RenameOperation.h"
#include "engine/Renamefile.h"
#include "platform/FileRename.h"
#include "platform/FileSystem.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include <functional>
#include <iterator>
#include <map>
#include <unordered_map>
#include <numeric>

using testutil::MakeFile;
using testutil::NamesIn;

using testutil::L;

namespace {

std::string DescribeRow(const TRenamePlan& plan, const TPlanRow& r)
{
    switch (r.Outcome) {
    case TPlanOutcome::Renamed: return "R";
    case TPlanOutcome::Unchanged: return "U";
    case TPlanOutcome::TargetTaken: return "T(" + plan.HolderName(r).toStdString() + ")";
    case TPlanOutcome::Duplicate: return "D(" + std::to_string(r.Holder) + ")";
    case TPlanOutcome::InvalidName: return "I";
    case TPlanOutcome::ReadOnly: return "O";
    case TPlanOutcome::NoPermission: return "P";
    case TPlanOutcome::NoRoom: return "F";
    }
    return "?";
}

// The rows one by one; the counts the status bar shows must tally with them.
std::string Describe(const TRenamePlan& plan)
{
    std::string s;
    TPlanCounts tally;
    for (const TPlanRow& r : plan.Rows) {
        s += DescribeRow(plan, r) + " ";
        tally.Renamed += r.Outcome == TPlanOutcome::Renamed;
        tally.Unchanged += r.Outcome == TPlanOutcome::Unchanged;
        tally.Refused += r.Refused();
    }
    EXPECT_EQ(plan.Counts.Renamed, tally.Renamed) << s;
    EXPECT_EQ(plan.Counts.Unchanged, tally.Unchanged) << s;
    EXPECT_EQ(plan.Counts.Refused, tally.Refused) << s;
    return s;
}

TEST(RenamePlan, Table)
{
    const struct {
        const char* what;
        QStringList oldNames, newNames, others;
        bool caseInsensitive;
        const char* expected;
    } cases[] = {
        {"chain forward", L({"1.txt", "2.txt", "3.txt"}), L({"2.txt", "3.txt", "4.txt"}), {}, false, "T(2.txt) T(3.txt) R "},
        {"chain backward", L({"2.txt", "3.txt"}), L({"1.txt", "2.txt"}), {}, false, "R R "},
        {"swap", L({"a", "b"}), L({"b", "a"}), {}, false, "T(b) T(a) "},
        {"same new name twice", L({"a", "b"}), L({"x", "x"}), {}, false, "R D(0) "},
        {"unchanged", L({"a"}), L({"a"}), {}, false, "U "},
        {"taken by a file outside the list", L({"a.txt"}), L({"b.txt"}), L({"b.txt", "sub"}), false, "T(b.txt) "},
        {"taken by a folder", L({"a.txt"}), L({"sub"}), L({"sub"}), false, "T(sub) "},
        {"invalid names", L({"a", "b", "c", "d", "e"}), L({"", ".", "..", "x/y", "ok"}), {}, false, "I I I I R "},
        {"case only, sensitive", L({"A.txt"}), L({"a.txt"}), {}, false, "R "},
        {"case only, insensitive", L({"A.txt"}), L({"a.txt"}), {}, true, "R "},
        {"other case taken, insensitive", L({"x.txt"}), L({"B.TXT"}), L({"b.txt"}), true, "T(b.txt) "},
        {"other case free, sensitive", L({"x.txt"}), L({"B.TXT"}), L({"b.txt"}), false, "R "},
        {"duplicates by case, insensitive", L({"a", "b"}), L({"X", "x"}), {}, true, "R D(0) "},
        {"freed name is reused", L({"a", "b"}), L({"c", "a"}), {}, false, "R R "},
    };
    for (const auto& c : cases) {
        const QStringList folder = c.oldNames + c.others;
        EXPECT_EQ(Describe(PlanRenames(c.oldNames, c.newNames, folder, c.caseInsensitive)), c.expected) << c.what;
    }
}

TEST(RenamePlan, TooLongForTheFileSystem)
{
    const QString longName(300, u'x');
    const QString fits = QString(84, QChar(0x4E2D));   // 252 bytes in UTF-8
    const auto plan = PlanRenames(L({"a", "b"}), {longName, fits}, L({"a", "b"}), false);
    EXPECT_EQ(Describe(plan), "I R ");
    EXPECT_EQ(Describe(PlanRenames(L({"a"}), {QString(86, QChar(0x4E2D))}, L({"a"}), false)), "I ");
    // Counted in UTF-16 units where the file system counts so: 255 of them fit.
    plat::TFileSystemRules utf16;
    utf16.LengthInUtf16 = true;
    EXPECT_EQ(Describe(PlanRenames(L({"a", "b"}), {QString(255, QChar(0x4E2D)), QString(256, u'x')}, L({"a", "b"}),
                                   false, utf16)),
              "R I ");
}

// What FAT, exFAT and NTFS with Windows names refuse, half characters and
// read-only mounts, predicted before the disk is asked.
TEST(RenamePlan, FileSystemRefusals)
{
    plat::TFileSystemRules fat;
    fat.WindowsCharacters = fat.WindowsNames = fat.LengthInUtf16 = true;
    const QString emoji = QStringLiteral("\U0001F600");
    const QString half = emoji.left(1), otherHalf = emoji.mid(1);
    const struct {
        const char* what;
        QStringList newNames;
        plat::TFileSystemRules rules;
        const char* expected;
    } cases[] = {
        {"windows characters", L({"a:b", "a?b", "a|b", "a\\b", "a\x01b", "ok b"}), fat, "I I I I I R "},
        {"trailing dot or space, device names", L({"x.", "x ", "CON", "nul.txt", "CONSOLE", "x.y"}), fat,
         "I I I I R R "},
        {"allowed on a plain file system", L({"a:b", "a?b", "a|b", "a\\b", "x.", "CON"}), {}, "R R R R R R "},
        {"half a character", {half + "x", "x" + otherHalf, emoji + "x", "e", "f", "g"}, {}, "I I R R R R "},
    };
    const QStringList oldNames = L({"1", "2", "3", "4", "5", "6"});
    for (const auto& c : cases)
        EXPECT_EQ(Describe(PlanRenames(oldNames, c.newNames, oldNames, false, c.rules)), c.expected) << c.what;

    plat::TFileSystemRules readOnly;
    readOnly.ReadOnly = true;
    EXPECT_EQ(Describe(PlanRenames(L({"a", "b"}), L({"a", "c"}), L({"a", "b"}), false, readOnly)), "U O ");
}

// A name the file already has is kept, even where the file system would
// refuse it as a new one (made by another system).
TEST(RenamePlan, UnchangedNameIsNeverRefused)
{
    plat::TFileSystemRules exfat;
    exfat.WindowsCharacters = exfat.WindowsNames = exfat.LengthInUtf16 = true;
    EXPECT_EQ(Describe(PlanRenames(L({"x.", "CON"}), L({"x.", "CON"}), L({"x.", "CON"}), true, exfat)), "U U ");
}

// exFAT compares names by its own up-case table: a name with a micro sign
// makes no case change of the folder a clash, and the micro sign and the
// capital mu are two names there.
TEST(RenamePlan, CaseFoldOfTheFileSystem)
{
    plat::TFileSystemRules exfat;
    exfat.IgnoresCase = true;
    exfat.CaseFold = plat::TCaseFold::ExFat;
    const QStringList folder = L({"10µF.PDF", "IMG_1.JPG", "IMG_2.JPG", "IMG_3.JPG"});
    EXPECT_EQ(Describe(PlanRenames(folder, L({"10µF.pdf", "IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}), folder, true, exfat)),
              "R R R R ");
    EXPECT_EQ(Describe(PlanRenames(L({"a.txt"}), L({"ΜF.txt"}), L({"a.txt", "µF.txt"}), true, exfat)), "R ");
    EXPECT_EQ(Describe(PlanRenames(L({"a.txt"}), L({"ΜF.txt"}), L({"a.txt", "µF.txt"}), true, {})), "T(µF.txt) ");
    EXPECT_EQ(Describe(PlanRenames(L({"a.txt"}), L({"MF.TXT"}), L({"a.txt", "mf.txt"}), true, exfat)), "T(mf.txt) ");
}

// A folder this user may not write in, and a sticky folder where only
// their own files may be renamed.
TEST(RenamePlan, Permissions)
{
    plat::TFileSystemRules notWritable;
    notWritable.Writable = false;
    EXPECT_EQ(Describe(PlanRenames(L({"a", "b"}), L({"a", "c"}), L({"a", "b"}), false, notWritable)), "U P ");
    plat::TFileSystemRules sticky;
    sticky.OwnFilesOnly = true;
    sticky.LockedNames = std::make_shared<const QSet<QString>>(QSet<QString>{QStringLiteral("theirs")});
    // The locked file keeps its name, so the name stays taken.
    EXPECT_EQ(Describe(PlanRenames(L({"mine", "theirs", "x"}), L({"x2", "mine2", "theirs"}), L({"mine", "theirs", "x"}),
                                   false, sticky)),
              "R P T(theirs) ");
}

// The root folder of FAT12 and FAT16 never grows: a long name takes an
// entry per 13 characters and one more, and the file's old entries are
// free again only once it has its new name.
TEST(RenamePlan, FixedRootFolderOfFat)
{
    plat::TFileSystemRules root;
    root.IgnoresCase = true;
    root.CaseFold = plat::TCaseFold::Ascii;
    root.FatNames = plat::TFatNames::AlwaysLong;
    root.FixedFolderEntries = 10;
    const QStringList folder = L({"A1", "A2", "A3", "A4"});   // 2 entries each: 8 in use
    const QString longName = QStringLiteral("a name of twenty six chars");   // 26: 3 entries
    EXPECT_EQ(Describe(PlanRenames(folder, {longName, "B2", "B3", "B4"}, folder, true, root)), "F R R R ");
    // Each row leaves the room as its rename left it.
    root.FixedFolderEntries = 11;
    EXPECT_EQ(Describe(PlanRenames(folder, L({"B1", "a name of 15 ch", "b name of 15 ch", "B4"}), folder, true, root)),
              "R R F R ");
    // A change of case goes through a hidden name of two entries first.
    root.FixedFolderEntries = 10;
    EXPECT_EQ(Describe(PlanRenames(folder, L({"a1", "A2", "A3", "A4"}), folder, true, root)), "R U U U ");
    root.FixedFolderEntries = 9;
    EXPECT_EQ(Describe(PlanRenames(folder, L({"a1", "A2", "A3", "A4"}), folder, true, root)), "F U U U ");
    // A folder that grows is never full.
    root.FixedFolderEntries = 0;
    EXPECT_EQ(Describe(PlanRenames(folder, {longName, "B2", "B3", "B4"}, folder, true, root)), "R R R R ");
}

// Any other FAT folder grows a cluster at a time into the volume's free
// ones. Here a cluster holds 8 entries and "." and ".." take 2: the rows'
// four names (2 entries each) and 2 more fill 2 clusters but for `tail`.
// A name is made while the old one stands; the old one's entries serve a
// later name that fits in them.
TEST(RenamePlan, FatFolderThatGrowsByClusters)
{
    const QStringList rows = L({"A1", "A2", "A3", "A4"});
    const QString longName = QStringLiteral("a name of 15 ch");   // 3 entries
    const QStringList longNames = {longName + "1", longName.left(14) + "2", longName.left(14) + "3",
                                   longName.left(14) + "4"};
    struct TCase {
        const char* What;
        QStringList Others;   // the folder's other names, 2 entries each
        qint64 FreeClusters;
        qint64 FolderBytes;
        QStringList NewNames;
        const char* Expected;
    } cases[] = {
        {"tail 6, no free cluster: two long names", {}, 0, 0, longNames, "R R F F "},
        {"one free cluster more", {}, 1, 0, longNames, "R R R R "},
        {"a volume with room never refuses", {}, 100000, 0, longNames, "R R R R "},
        {"the folder says it holds 3 clusters", {}, 0, 768, longNames, "R R R R "},
        {"tail 2: names as long reuse the old entries", L({"O1", "O2"}), 0, 0, L({"B1", "B2", "a name of 15 ch", "B4"}),
         "R R F R "},
        {"full: even a shorter name needs room beside the old one", L({"O1", "O2", "O3"}), 0, 0,
         L({"B", "C", "D", "E"}), "F F F F "},
        {"a change of case goes through a hidden name of 2 entries", L({"O1", "O2"}), 0, 0, L({"a1", "A2", "A3", "a4"}),
         "R U U R "},
    };
    for (const TCase& c : cases) {
        plat::TFileSystemRules sub;
        sub.IgnoresCase = true;
        sub.CaseFold = plat::TCaseFold::Ascii;
        sub.FatNames = plat::TFatNames::AlwaysLong;
        sub.ClusterBytes = 8 * 32;
        sub.ExtraEntries = 2;
        sub.FreeClusters = c.FreeClusters;
        sub.FolderBytes = c.FolderBytes;
        EXPECT_EQ(Describe(PlanRenames(rows, c.NewNames, rows + c.Others, true, sub)), c.Expected) << c.What;
    }
}

// Two different names whose keys share the 32 bits of hash the planner's
// tables keep (the low half of XXH3 of the UTF-16 text): names that are
// only told apart by their texts.
std::pair<QString, QString> NamesOfOneHash()
{
    std::unordered_map<std::uint32_t, QString> seen;
    for (int i = 0;; ++i) {
        const QString name = QStringLiteral("photo %1.jpg").arg(i);
        const auto hash = std::uint32_t(XXH3_64bits(name.utf16(), std::size_t(name.size()) * sizeof(char16_t)));
        if (const auto [at, isNew] = seen.emplace(hash, name); !isNew)
            return {at->second, name};
    }
}

TEST(RenamePlan, NamesOfOneHashStayTwoNames)
{
    const auto [first, second] = NamesOfOneHash();
    ASSERT_NE(first, second);
    EXPECT_EQ(Describe(PlanRenames(L({"a"}), {second}, {first}, false)), "R ");
    EXPECT_EQ(Describe(PlanRenames(L({"a"}), {first}, {first}, false)), "T(" + first.toStdString() + ") ");
    EXPECT_EQ(Describe(PlanRenames(L({"a", "b", "c"}), {first, second, first}, {}, false)), "R R D(0) ");
    // A row's own name and a new name of the same hash.
    EXPECT_EQ(Describe(PlanRenames({first, QStringLiteral("b")}, {QStringLiteral("x"), second}, {}, false)), "R R ");
}

TEST(RenamePlan, PlannerCanBeAskedAgain)
{
    TRenamePlanner planner;
    planner.SetFolder(L({"1", "2", "3", "x"}), L({"1", "2", "3"}), false);
    const auto first = planner.Plan(L({"3", "4", "5"}));
    EXPECT_EQ(Describe(first), "T(3) R R ");
    EXPECT_EQ(Describe(planner.Plan(L({"3", "4", "5"}))), Describe(first));
    EXPECT_EQ(Describe(planner.Plan(L({"4", "4", "x"}))), "R D(0) T(x) ");
    const TPlanCounts counts = first.Counts;
    EXPECT_EQ(counts.Renamed, 2);
    EXPECT_EQ(counts.Refused, 1);
    EXPECT_EQ(counts.Unchanged, 0);
}

// Up to `maxLen` characters from a tiny alphabet, so that names collide,
// differ only in case, or are "." and "..".
QString RandomName(QRandomGenerator& rng, int maxLen)
{
    static const QString alphabet = QStringLiteral("abAB1.");
    QString s;
    const int len = int(rng.bounded(maxLen + 1));
    for (int i = 0; i < len; ++i)
        s += alphabet[int(rng.bounded(alphabet.size()))];
    return s;
}

// The rename pass told one step at a time, with a plain map of the names in
// the folder: what the planner's tables and filters must agree with.
std::string Simulate(const QStringList& oldNames, const QStringList& newNames, const QStringList& folderNames,
                     bool caseInsensitive)
{
    const auto key = [&](const QString& n) { return caseInsensitive ? n.toCaseFolded() : n; };
    struct THolder {
        int Row;         // -1: the folder's own entry
        QString Name;    // its spelling
    };
    std::map<QString, THolder> present;
    for (const QString& n : folderNames)
        present.emplace(key(n), THolder{-1, n});
    std::string s;
    for (qsizetype i = 0; i < oldNames.size(); ++i) {
        const QString& to = newNames[i];
        if (to.isEmpty() || to == u"." || to == u".." || to.contains(u'/') || to.contains(QChar(0))
            || to.toUtf8().size() > 255) {
            s += "I ";
        } else if (to == oldNames[i]) {
            s += "U ";
        } else if (const auto it = present.find(key(to)); it != present.end() && it->first != key(oldNames[i])) {
            s += it->second.Row >= 0 ? "D(" + std::to_string(it->second.Row) + ") "
                                     : "T(" + it->second.Name.toStdString() + ") ";
        } else {
            present.erase(key(oldNames[i]));
            present[key(to)] = THolder{int(i), to};
            s += "R ";
        }
    }
    return s;
}

// Large batches drawn from a handful of names: every row meets taken names,
// freed names, earlier rows and names that only differ in case, and the
// planner's filters are full enough to be wrong about some of them.
TEST(RenamePlan, PlannerAgreesWithAStepByStepSimulation)
{
    QRandomGenerator rng(4711);
    auto randomName = [&](int maxLen) { return RandomName(rng, maxLen); };
    for (int round = 0; round < 40; ++round) {
        const bool ci = round % 2 == 1;
        const auto key = [&](const QString& n) { return ci ? n.toCaseFolded() : n; };
        QStringList folder;
        QSet<QString> keys;
        const int size = 1 + int(rng.bounded(round < 20 ? 40 : 3000));
        while (folder.size() < size) {
            const QString n = randomName(round < 20 ? 3 : 6);
            if (!n.isEmpty() && n != u"." && n != u".." && !keys.contains(key(n))) {
                keys.insert(key(n));
                folder << n;
            }
        }
        QStringList oldNames, newNames;
        for (const QString& n : folder) {
            if (rng.bounded(5) == 0)
                continue;   // not in the list: still in the way
            oldNames << n;
            switch (rng.bounded(4)) {
            case 0: newNames << folder[int(rng.bounded(folder.size()))]; break;
            case 1: newNames << n.toUpper(); break;
            default: newNames << randomName(round < 20 ? 3 : 5); break;
            }
        }
        TRenamePlanner planner;
        planner.SetFolder(folder, oldNames, ci);
        const std::string expected = Simulate(oldNames, newNames, folder, ci);
        EXPECT_EQ(Describe(planner.Plan(newNames)), expected) << "round " << round;
        EXPECT_EQ(Describe(planner.Plan(newNames)), expected) << "round " << round << ", asked again";
    }
}

} // namespace

// The prediction must match what the apply pass really does on disk, for
// batches full of collisions, chains and swaps.
namespace {

// Metadata drawn from a few values by the file's name, the same for a name
// every time it is asked: photos of the same second, files without a date,
// unreadable ones, tags holding "/" or ending in a dot, missing tags.
class TDrawnMetadata : public IMetadataSource {
public:
    explicit TDrawnMetadata(quint32 seed) : FSeed(seed) {}
    TFileMetadata Read(const QString& path) override
    {
        std::size_t h = qHash(path.mid(path.lastIndexOf(u'/') + 1), FSeed);
        const auto pick = [&h](std::size_t n) {
            const std::size_t v = h % n;
            h /= n;
            return v;
        };
        static const TMetaStatus statuses[] = {TMetaStatus::Ok, TMetaStatus::Ok, TMetaStatus::NoData,
                                               TMetaStatus::Unreadable};
        static const char* const texts[] = {"", "a", "A", "a/b", "b.", " 1 "};
        TFileMetadata m;
        m.Status = statuses[pick(std::size(statuses))];
        const QDateTime second(QDate(2023, 7, 14), QTime(9, 30, 5));
        switch (pick(3)) {
        case 0: m.Taken = second; break;
        case 1: m.Taken = second.addSecs(1); break;
        default: break;
        }
        m.TakenFrom = m.Taken.isValid() ? TTakenSource::DateTimeOriginal : TTakenSource::None;
        if (pick(4) != 0)
            m.Modified = QDateTime(QDate(2024, 1, 2), QTime(3, 4, int(pick(2))), QTimeZone::utc());
        m.Artist = QString::fromUtf8(texts[pick(std::size(texts))]);
        m.Title = QString::fromUtf8(texts[pick(std::size(texts))]);
        m.Track = int(pick(3));
        m.Year = pick(2) == 0 ? 0 : 1980;
        return m;
    }

private:
    quint32 FSeed;
};

} // namespace

void CheckPlanAgainstApply(const QString& parent, int rounds, quint32 seed, const TShownOrder& order)
{
    QRandomGenerator rng(seed);
    auto randomText = [&](int maxLen) { return RandomName(rng, maxLen); };
    // Any operation, with settings drawn from the same tiny alphabet.
    const auto randomOperation = [&] {
        static constexpr TRenameOperation::TCode codes[] = {
            TRenameOperation::opBaseNameUpper,   TRenameOperation::opBaseNameFirstUpper,
            TRenameOperation::opBaseNameLower,   TRenameOperation::opExtNameUpper,
            TRenameOperation::opExtNameLower,    TRenameOperation::opNewExtName,
            TRenameOperation::opReplace,         TRenameOperation::opRemoveString,
            TRenameOperation::opRemoveStringExt, TRenameOperation::opNumber,
            TRenameOperation::opInsert,          TRenameOperation::opConvertNames,
            TRenameOperation::opDateName,        TRenameOperation::opTagName,
        };
        // Patterns that give many rows one name, the old name back, or
        // nothing usable ("/" is refused).
        static const char* const datePatterns[] = {"yy", "'b'", "{原文件名}", "ss{序号}", "yyyyMMdd_HHmmss", "a/yy"};
        static const char* const tagPatterns[] = {"{艺术家}", "{标题}{音轨}", "{原文件名}{年份}", "b{音轨:2}", "{标题}/"};
        TRenameOperation op;
        op.Code = codes[rng.bounded(quint32(std::size(codes)))];
        op.Metadata = std::make_shared<TDrawnMetadata>(rng.generate());
        TRenameSettings& s = op.Settings;
        s.NewExt = randomText(2);
        s.Find = randomText(1);
        s.Replace = randomText(2);
        s.Remove = randomText(2);
        s.RemoveFirst = 1 + int(rng.bounded(3));
        s.RemoveCount = int(rng.bounded(3));
        s.Insert = randomText(2);
        s.InsertPos = int(rng.bounded(5));
        // Increment 0 gives every file the same name; 1 and -1 make chains.
        s.NumberStart = int(rng.bounded(3));
        s.NumberStep = int(rng.bounded(3)) - 1;
        s.NumberWidth = int(rng.bounded(3));
        s.NumberPrefix = randomText(2);
        s.NumberTarget = rng.bounded(2) == 0 ? TRenameSettings::NumberBaseName : TRenameSettings::NumberExtName;
        s.DateSource = std::array{TDateSource::Taken, TDateSource::Modified,
                                  TDateSource::TakenOrModified}[rng.bounded(3)];
        s.DatePattern = QString::fromUtf8(datePatterns[rng.bounded(quint32(std::size(datePatterns)))]);
        s.TagPattern = QString::fromUtf8(tagPatterns[rng.bounded(quint32(std::size(tagPatterns)))]);
        s.MakeDistinct = rng.bounded(3) != 0;
        return op;
    };

    for (int round = 0; round < rounds; ++round) {
        const QString d = parent + QStringLiteral("/r%1").arg(round);
        ASSERT_TRUE(QDir().mkpath(d));
        const int files = 1 + int(rng.bounded(6));
        for (int i = 0; i < files; ++i) {
            const QString name = randomText(3);
            if (!name.isEmpty() && name != u"." && name != u"..")
                MakeFile(d, name, name.toUtf8());
        }
        if (rng.bounded(4) == 0)
            QDir(d).mkdir(randomText(2) + u'x');

        TRenameFiles set;
        set.LoadFiles(d, QStringLiteral("/*.*"));
        TRenameOperation op = randomOperation();
        std::vector<int> rows(std::size_t(set.GetCount()));
        std::iota(rows.begin(), rows.end(), 0);
        if (order)
            rows = order(set, rng);
        QStringList oldNames, newNames;
        op.Prepare(set, rows);
        op.Start();
        for (int shown = 0; shown < set.GetCount(); ++shown) {
            TRenameFile& f = *set.GetItem(rows[std::size_t(shown)]);
            oldNames << f.GetFileName();
            newNames << op.Step(f, false).Name;
        }
        const QStringList before = NamesIn(d);
        const auto plan = PlanRenames(oldNames, newNames, before, set.Rules().CaseInsensitive, set.Rules().FileSystem);
        // The window's planner, told the rows' names in the order shown.
        TRenamePlanner planner;
        planner.SetFolder(set.OtherNames(), oldNames, set.Rules().CaseInsensitive, set.Rules().FileSystem);
        EXPECT_EQ(Describe(planner.Plan(newNames)), Describe(plan)) << "round " << round;

        QStringList expectedAfter = before;
        op.Start();
        for (int i = 0; i < set.GetCount(); ++i) {
            const bool failed = op.Step(*set.GetItem(rows[std::size_t(i)]), true).Failed;
            const TPlanRow& row = plan.Rows[std::size_t(i)];
            EXPECT_EQ(failed, row.Refused())
                << "round " << round << " row " << i << ": " << oldNames[i].toStdString() << " -> "
                << newNames[i].toStdString() << " predicted " << DescribeRow(plan, row);
            if (row.Outcome == TPlanOutcome::Renamed) {
                expectedAfter.removeOne(oldNames[i]);
                expectedAfter << newNames[i];
            }
        }
        expectedAfter.sort();
        EXPECT_EQ(NamesIn(d), expectedAfter) << "round " << round;
    }
}

namespace {

TEST(RenamePlan, PredictsTheRealApplyPass)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    CheckPlanAgainstApply(tmp.path(), 300, 20261211);
}

// The plan follows the rows as the list shows them, in any order.
TEST(RenamePlan, PredictsTheRealApplyPassInAShuffledOrder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    CheckPlanAgainstApply(tmp.path(), 300, 20261213, ShuffledOrder);
}

} // namespace
