#include "engine/ListSorter.h"

#include "common/TestUtil.h"
#include "engine/ApplyPassCheck.h"
#include "engine/MetadataCache.h"
#include "engine/RenameOperation.h"
#include "engine/Renamefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <sys/stat.h>

using testutil::MakeFile;

using testutil::L;

namespace {

// The names of the rows in the order `rows` shows them.
QStringList Shown(const TRenameFiles& set, const std::vector<int>& rows)
{
    QStringList out;
    for (int i : rows)
        out << set.GetItem(i)->FileName;
    return out;
}

void SetMTime(const QString& path, qint64 seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QDateTime Day(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC);
}

// Eight files with sizes, times and dates taken that tie in places; the
// folder search lists them as the first row of the table below.
struct TListSorterTest : testutil::TFolderTest {
    struct TFile {
        const char* name;
        int size;
        qint64 mtime;
        QDateTime taken;
    };
    std::map<QString, QDateTime> taken;
    int readerCalls = 0;
    TRenameFiles set;
    TListSorter sorter;

    void SetUp() override
    {
        TFolderTest::SetUp();
        const TFile files[] = {
            {"Scan 10.jpg", 3, 1000, Day(2021, 5, 1)}, {"Scan 2.jpg", 1, 3000, {}},
            {"Scan 1.jpg", 2, 2000, Day(2020, 1, 1)},  {"b.png", 5, 2000, {}},
            {"a.TXT", 0, 500, {}},                     {"README", 5, 4000, Day(2020, 1, 1)},
            {"第十二集.mkv", 4, 1500, {}},             {"第三集.mkv", 2, 1500, Day(2022, 3, 4)},
        };
        for (const TFile& f : files) {
            const QString name = QString::fromUtf8(f.name);
            SetMTime(MakeFile(d, name, QByteArray(f.size, 'x')), f.mtime);
            taken[d + u'/' + name] = f.taken;
        }
        sorter.SetDateTakenReader([this](const QString& path, const TFileFacts& facts) -> std::optional<QDateTime> {
            ++readerCalls;
            EXPECT_TRUE(facts.Known) << path.toStdString();
            EXPECT_EQ(facts.Stamp.Size, QFileInfo(path).size()) << path.toStdString();
            if (path.endsWith(u"damaged.jpg"))
                throw std::runtime_error("not a JPEG");
            const auto t = taken.find(path);
            return t != taken.end() && t->second.isValid() ? std::optional(t->second) : std::nullopt;
        });
        set.LoadFiles(d, QStringLiteral("/*.*"));
    }
};

TEST_F(TListSorterTest, EveryKeyBothWays)
{
    const struct {
        TSortOrder order;
        QStringList shown;
    } cases[] = {
        {{TSortKey::Name, false},
         L({"a.TXT", "b.png", "README", "Scan 1.jpg", "Scan 10.jpg", "Scan 2.jpg", "第三集.mkv", "第十二集.mkv"})},
        {{TSortKey::Name, true},
         L({"第十二集.mkv", "第三集.mkv", "Scan 2.jpg", "Scan 10.jpg", "Scan 1.jpg", "README", "b.png", "a.TXT"})},
        {{TSortKey::Natural, false},
         L({"a.TXT", "b.png", "README", "Scan 1.jpg", "Scan 2.jpg", "Scan 10.jpg", "第三集.mkv", "第十二集.mkv"})},
        {{TSortKey::Natural, true},
         L({"第十二集.mkv", "第三集.mkv", "Scan 10.jpg", "Scan 2.jpg", "Scan 1.jpg", "README", "b.png", "a.TXT"})},
        // Equal times and sizes keep the search order, in both directions.
        {{TSortKey::MTime, false},
         L({"a.TXT", "Scan 10.jpg", "第三集.mkv", "第十二集.mkv", "b.png", "Scan 1.jpg", "Scan 2.jpg", "README"})},
        {{TSortKey::MTime, true},
         L({"README", "Scan 2.jpg", "b.png", "Scan 1.jpg", "第三集.mkv", "第十二集.mkv", "Scan 10.jpg", "a.TXT"})},
        {{TSortKey::Size, false},
         L({"a.TXT", "Scan 2.jpg", "Scan 1.jpg", "第三集.mkv", "Scan 10.jpg", "第十二集.mkv", "b.png", "README"})},
        {{TSortKey::Size, true},
         L({"b.png", "README", "第十二集.mkv", "Scan 10.jpg", "Scan 1.jpg", "第三集.mkv", "Scan 2.jpg", "a.TXT"})},
        // No extension first; extensions without regard to case.
        {{TSortKey::Ext, false},
         L({"README", "Scan 1.jpg", "Scan 2.jpg", "Scan 10.jpg", "第三集.mkv", "第十二集.mkv", "b.png", "a.TXT"})},
        {{TSortKey::Ext, true},
         L({"a.TXT", "b.png", "第十二集.mkv", "第三集.mkv", "Scan 10.jpg", "Scan 2.jpg", "Scan 1.jpg", "README"})},
        // Files without a date taken after the others, by time, either way.
        {{TSortKey::Taken, false},
         L({"README", "Scan 1.jpg", "Scan 10.jpg", "第三集.mkv", "a.TXT", "第十二集.mkv", "b.png", "Scan 2.jpg"})},
        {{TSortKey::Taken, true},
         L({"第三集.mkv", "Scan 10.jpg", "README", "Scan 1.jpg", "Scan 2.jpg", "b.png", "第十二集.mkv", "a.TXT"})},
    };
    for (const auto& c : cases) {
        const auto rows = sorter.Sort(set, c.order);
        ASSERT_TRUE(rows);
        EXPECT_EQ(Shown(set, *rows), c.shown)
            << SortKeyName(c.order.Key).toStdString() << (c.order.Descending ? " descending" : "");
    }
}

// Sizes, times and dates are read on the first sort that needs them, once
// per load: the disk may change meanwhile, the order stays until a reload.
TEST_F(TListSorterTest, ReadsTheDiskOncePerLoad)
{
    const TSortOrder byTime{TSortKey::MTime, false}, byDate{TSortKey::Taken, false};
    EXPECT_TRUE(sorter.NeedsReading(set, byTime));
    EXPECT_FALSE(sorter.NeedsReading(set, {TSortKey::Natural, true}));
    const auto first = sorter.Sort(set, byTime);
    ASSERT_TRUE(first);
    EXPECT_FALSE(sorter.NeedsReading(set, byTime));
    EXPECT_TRUE(sorter.NeedsReading(set, byDate));
    EXPECT_EQ(readerCalls, 0);

    SetMTime(d + QStringLiteral("/a.TXT"), 9000);
    EXPECT_EQ(sorter.Sort(set, byTime), first);
    ASSERT_TRUE(sorter.Sort(set, byDate));
    ASSERT_TRUE(sorter.Sort(set, {TSortKey::Taken, true}));
    EXPECT_EQ(readerCalls, set.GetCount());
    EXPECT_FALSE(sorter.NeedsReading(set, byDate));

    sorter.Reset();
    set.LoadFiles(d, QStringLiteral("/*.*"));
    const auto again = sorter.Sort(set, byTime);
    ASSERT_TRUE(again);
    EXPECT_EQ(Shown(set, *again).last(), u"a.TXT");
    ASSERT_TRUE(sorter.Sort(set, byDate));
    EXPECT_EQ(readerCalls, 2 * set.GetCount());
}

// A file gone since the load goes last, whatever the order; its date is not
// asked for. A photo the reader cannot read counts as one without a date.
TEST_F(TListSorterTest, FileGoneOrDamaged)
{
    SetMTime(MakeFile(d, QStringLiteral("damaged.jpg"), "x"), 100);
    set.LoadFiles(d, QStringLiteral("/*.*"));
    const auto byDate = sorter.Sort(set, {TSortKey::Taken, false});
    ASSERT_TRUE(byDate);
    EXPECT_EQ(Shown(set, *byDate).mid(4, 2), L({"damaged.jpg", "a.TXT"}));

    sorter.Reset();
    readerCalls = 0;
    ASSERT_TRUE(QFile::remove(d + QStringLiteral("/README")));
    for (const TSortKey key : {TSortKey::MTime, TSortKey::Size, TSortKey::Taken})
        for (const bool descending : {false, true}) {
            const auto rows = sorter.Sort(set, {key, descending});
            ASSERT_TRUE(rows);
            EXPECT_EQ(Shown(set, *rows).last(), u"README") << SortKeyName(key).toStdString();
        }
    EXPECT_EQ(readerCalls, set.GetCount() - 1);
    EXPECT_FALSE(sorter.Facts(3)->Known);
    EXPECT_EQ(sorter.Facts(1)->Stamp.Size, 5);
    EXPECT_FALSE(sorter.Facts(set.GetCount()));
}

// A stop while the dates are read gives no order and keeps what was read:
// the next sort reads only the rest.
TEST_F(TListSorterTest, StopWhileReading)
{
    for (int i = 0; i < 100; ++i)
        MakeFile(d, QStringLiteral("extra %1").arg(i));
    set.LoadFiles(d, QStringLiteral("/*.*"));
    int told = 0;
    const auto stop = [&](int done, int total, const QString&) {
        ++told;
        EXPECT_EQ(total, set.GetCount());
        return done < 64;
    };
    EXPECT_FALSE(sorter.Sort(set, {TSortKey::Taken, false}, stop));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(readerCalls, 64);
    EXPECT_TRUE(sorter.NeedsReading(set, {TSortKey::Taken, false}));
    const auto rows = sorter.Sort(set, {TSortKey::Taken, false});
    ASSERT_TRUE(rows);
    EXPECT_EQ(Shown(set, *rows).first(), u"README");
    EXPECT_EQ(readerCalls, set.GetCount());
}

TEST(SortOrder, NamesAndCaptions)
{
    const struct {
        TSortKey key;
        const char* name;
        const char* caption;
    } cases[] = {
        {TSortKey::Name, "name", "名称"},   {TSortKey::Natural, "natural", "自然顺序"},
        {TSortKey::MTime, "mtime", "修改时间"}, {TSortKey::Size, "size", "大小"},
        {TSortKey::Ext, "ext", "扩展名"},   {TSortKey::Taken, "taken", "拍摄日期"},
    };
    ASSERT_EQ(std::size(cases), kSortKeys.size());
    for (const auto& c : cases) {
        EXPECT_EQ(SortKeyName(c.key), QString::fromUtf8(c.name));
        EXPECT_EQ(SortKeyCaption(c.key), QString::fromUtf8(c.caption));
        EXPECT_EQ(SortKeyFromName(QString::fromUtf8(c.name)), c.key);
    }
    for (const char* other : {"", "Natural", "date", "name ", "名称"})
        EXPECT_FALSE(SortKeyFromName(QString::fromUtf8(other))) << other;
}

// The sort by date taken reads through the cache the date names read too:
// a file the sort read is not read again for its name. Files without a
// date taken come after, by time.
TEST_F(TListSorterTest, DateTakenReaderOverTheMetadataCache)
{
    struct TSource : IMetadataSource {
        std::map<QString, QDateTime> Taken;
        std::atomic<int> Reads{0};
        TFileMetadata Read(const QString& path) override
        {
            ++Reads;
            TFileMetadata m;
            m.Status = TMetaStatus::Ok;
            m.Taken = Taken[path];
            return m;
        }
    };
    auto source = std::make_shared<TSource>();
    source->Taken = taken;
    auto cache = std::make_shared<TMetadataCache>(source);
    TListSorter cached;
    cached.SetDateTakenReader(MakeDateTakenReader(cache));
    const auto rows = cached.Sort(set, {TSortKey::Taken, false});
    ASSERT_TRUE(rows);
    EXPECT_EQ(Shown(set, *rows),
              L({"README", "Scan 1.jpg", "Scan 10.jpg", "第三集.mkv", "a.TXT", "第十二集.mkv", "b.png", "Scan 2.jpg"}));
    EXPECT_EQ(source->Reads.load(), set.GetCount());

    TRenameOperation op;
    op.Code = TRenameOperation::opDateName;
    op.Metadata = cache;
    op.Prepare(set, *rows);
    EXPECT_EQ(source->Reads.load(), set.GetCount());

    // No source, no reader: no file has a date taken.
    TListSorter without;
    without.SetDateTakenReader(MakeDateTakenReader(nullptr));
    const auto byTime = without.Sort(set, {TSortKey::Taken, false});
    ASSERT_TRUE(byTime);
    EXPECT_EQ(*byTime, *TListSorter().Sort(set, {TSortKey::MTime, false}));
}

// Numbering follows the rows as shown: in natural order "Scan 2.jpg" is
// the second file and "Scan 10.jpg" the tenth.
TEST(ListSorter, NumberingInNaturalOrder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (int i = 1; i <= 12; ++i)
        MakeFile(tmp.path(), QStringLiteral("Scan %1.jpg").arg(i));
    TRenameFiles set;
    set.LoadFiles(tmp.path(), QStringLiteral("/*.*"));
    TListSorter sorter;
    for (const bool descending : {false, true}) {
        const auto rows = sorter.Sort(set, {TSortKey::Natural, descending});
        ASSERT_TRUE(rows);
        for (int k = 0; k < int(rows->size()); ++k) {
            TRenameFile& f = *set.GetItem((*rows)[std::size_t(k)]);
            bool failed = false;
            const QString numbered =
                f.NewBaseName(QStringLiteral("Scan_%1").arg(k + 1, 3, 10, QLatin1Char('0')), false, failed);
            // "Scan 10.jpg" becomes Scan_010.jpg, or Scan_003.jpg counted from the end.
            const int n = f.BaseName().mid(5).toInt();
            EXPECT_EQ(numbered, QStringLiteral("Scan_%1.jpg").arg(descending ? 13 - n : n, 3, 10, QLatin1Char('0')))
                << f.FileName.toStdString();
        }
    }
}

// The plan equals the apply pass on every order the list can show.
TEST(ListSorter, PlanEqualsApplyOnEveryOrder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    int round = 0;
    CheckPlanAgainstApply(tmp.path(), 240, 20261214, [&round](const TRenameFiles& set, QRandomGenerator& rng) {
        const TSortOrder order{kSortKeys[std::size_t(round / 2 % int(kSortKeys.size()))], round % 2 == 1};
        ++round;
        TListSorter sorter;
        // Some files have a date taken, drawn at random.
        sorter.SetDateTakenReader([&rng](const QString&, const TFileFacts&) -> std::optional<QDateTime> {
            if (rng.bounded(2) == 0)
                return std::nullopt;
            return QDateTime::fromSecsSinceEpoch(qint64(rng.bounded(4)) * 86400, Qt::UTC);
        });
        const std::optional<std::vector<int>> rows = sorter.Sort(set, order);
        if (rows)
            return *rows;
        ADD_FAILURE() << "no order";
        std::vector<int> listed(std::size_t(set.GetCount()));
        std::iota(listed.begin(), listed.end(), 0);
        return listed;
    });
    EXPECT_EQ(round, 240);
}

} // namespace
