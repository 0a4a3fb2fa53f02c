// Names made from dates and tags, and duplicates made distinct, on fixed
// values: no file is read here.
#include "engine/MetaNames.h"

#include "common/TestUtil.h"
#include "engine/DistinctNames.h"
#include "engine/RenamePlan.h"

#include <gtest/gtest.h>

using testutil::L;

namespace {

// Turns a UTF-8 literal into a QString, so the cases can hold Chinese field names, messages and
// other non-ASCII text as plain char strings.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Rules for a vfat folder: 255 names counted in UTF-16 units, Windows characters and names
// refused, case ignored. Under these, "HH:mm:ss" gives "09_30_05" and the title "con" gives
// "con_".
plat::TFileSystemRules Fat()
{
    plat::TFileSystemRules r;
    r.Type = QStringLiteral("vfat");
    r.MaxNameLength = 255;
    r.LengthInUtf16 = true;
    r.WindowsCharacters = true;
    r.WindowsNames = true;
    r.IgnoresCase = true;
    return r;
}

// The FAT rules plus ASCII only. The album "周杰伦\t叶惠美\n" thus becomes seven underscores: six CJK
// characters and the tab each turn to "_", and the trailing newline is dropped, as with the plain
// rules.
plat::TFileSystemRules AsciiFat()
{
    plat::TFileSystemRules r = Fat();
    r.AsciiOnly = true;
    return r;
}

// Built with no time spec, so it is local time. Every date case formats this one moment; for
// example "yyyyMMdd_HHmmss" gives "20230714_093005".
const QDateTime kTaken(QDate(2023, 7, 14), QTime(9, 30, 5));

// Each case formats kTaken with a counter, the old base and the ".jpg" extension under the given
// rules. The name must be made with no reason, and DatePatternError must accept the same pattern.
TEST(MetaNames, DateNames)
{
    const plat::TFileSystemRules plain;
    const plat::TFileSystemRules fat = Fat();
    const struct {
        const char* Pattern;
        const char* OldBase;
        // Fills {序号}. A width pads with zeros but never cuts: 7 at width 3 gives "007", and 123 at
        // width 2 stays "123".
        int Counter;
        const plat::TFileSystemRules& Rules;
        const char* Expected;
    } cases[] = {
        {"yyyyMMdd_HHmmss", "IMG_0001", 1, plain, "20230714_093005"},
        {"yyyy-MM-dd HH.mm.ss", "IMG_0001", 1, plain, "2023-07-14 09.30.05"},
        {"yyyyMMdd", "IMG_0001", 1, plain, "20230714"},
        // The letters of a field's name or value are never formatted.
        {"{原文件名}_yyyyMMdd", "IMG_dMyhms", 1, plain, "IMG_dMyhms_20230714"},
        {"yyyyMMdd_{序号}", "x", 7, plain, "20230714_7"},
        {"yyyyMMdd_{序号:3}", "x", 7, plain, "20230714_007"},
        {"{序号:2}", "x", 123, plain, "123"},
        {"'Trip' yyyy", "x", 1, plain, "Trip 2023"},
        {"MMM d", "x", 1, plain, "Jul 14"},
        // What the folder's file system refuses becomes "_".
        {"HH:mm:ss", "x", 1, plain, "09:30:05"},
        {"HH:mm:ss", "x", 1, fat, "09_30_05"},
        {"'.'yyyy", "x", 1, plain, "_2023"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pattern);
        const TMadeName made = MakeDateName(S(c.Pattern), kTaken, S(c.OldBase), c.Counter, u".jpg", c.Rules);
        EXPECT_EQ(made.Reason, QString());
        EXPECT_EQ(made.Base, S(c.Expected));
        // The check and the maker must agree: a pattern that formats cleanly is also one the check
        // lets through.
        EXPECT_EQ(DatePatternError(S(c.Pattern)), QString());
    }
}

// Date and tag patterns share the checks for "/", an empty pattern and an unclosed brace, but each
// knows only its own fields. {艺术家} is unknown in a date pattern and {序号} in a tag pattern. A width
// that is not a number, or that is 0, 100 or negative, makes the field unknown, as does a width on
// {标题}.
TEST(MetaNames, PatternsRefused)
{
    const struct {
        const char* Pattern;
        bool Date;
        const char* Message;
    } cases[] = {
        {"yyyy/MM/dd", true, "文件名模式不能含有“/”"},
        {"{艺术家}/{专辑}", false, "文件名模式不能含有“/”"},
        {"", true, "文件名模式为空"},
        {"", false, "文件名模式为空"},
        {"yyyy{序号", true, "字段缺少“}”：{序号"},
        {"{艺术家} - {标题", false, "字段缺少“}”：{标题"},
        {"{艺术家}", true, "未知字段：{艺术家}"},
        {"{序号}", false, "未知字段：{序号}"},
        {"{作者}", false, "未知字段：{作者}"},
        {"{序号:x}", true, "未知字段：{序号:x}"},
        {"{序号:0}", true, "未知字段：{序号:0}"},
        {"{序号:100}", true, "未知字段：{序号:100}"},
        {"{序号:-1}", true, "未知字段：{序号:-1}"},
        {"{标题:2}", false, "未知字段：{标题:2}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pattern);
        const QString pattern = S(c.Pattern);
        // Picks the checker that matches the kind of pattern.
        EXPECT_EQ(c.Date ? DatePatternError(pattern) : TagPatternError(pattern), S(c.Message));
        // The preview says the same for every row, and the name stays.
        const TMadeName made = c.Date ? MakeDateName(pattern, kTaken, u"old", 1)
                                      : MakeTagName(pattern, TFileMetadata{}, u"old");
        // The maker reports the same message as the checker, so a bad pattern shows one reason on
        // every row.
        EXPECT_EQ(made.Reason, S(c.Message));
        EXPECT_EQ(made.Base, QStringLiteral("old"));
    }
}

// ChooseDate picks the date taken or the modification time by source. TakenOrModified falls back
// to the modification time only when there is no date taken, not when the file could not be read.
// With no modification time at all, even the Modified source fails with "无法读取".
TEST(MetaNames, ChosenDate)
{
    // The reader keeps the modification time in UTC; names show local time.
    const QDateTime modified(QDate(2024, 1, 2), QTime(3, 4, 5));
    // QDateTime equality compares instants, so the cases can expect the local `modified` while the
    // metadata holds its UTC form.
    const QDateTime modifiedUtc = modified.toUTC();
    TFileMetadata photo;
    photo.Status = TMetaStatus::Ok;
    photo.Taken = kTaken;
    photo.Modified = modifiedUtc;
    // Keeps the default status and has no date taken; only the modification time is set.
    TFileMetadata noExif;
    noExif.Modified = modifiedUtc;
    TFileMetadata broken;
    broken.Status = TMetaStatus::Unreadable;
    broken.Modified = modifiedUtc;
    TFileMetadata gone;
    gone.Status = TMetaStatus::Unreadable;
    const struct {
        const TFileMetadata& Meta;
        TDateSource Source;
        QDateTime Date;
        const char* Reason;
    } cases[] = {
        {photo, TDateSource::Taken, kTaken, ""},
        {photo, TDateSource::Modified, modified, ""},
        {photo, TDateSource::TakenOrModified, kTaken, ""},
        {noExif, TDateSource::Taken, {}, "没有拍摄日期"},
        {noExif, TDateSource::Modified, modified, ""},
        {noExif, TDateSource::TakenOrModified, modified, ""},
        {broken, TDateSource::Taken, {}, "无法读取"},
        {broken, TDateSource::Modified, modified, ""},
        {broken, TDateSource::TakenOrModified, {}, "无法读取"},
        {gone, TDateSource::Modified, {}, "无法读取"},
    };
    for (const auto& c : cases) {
        const TChosenDate chosen = ChooseDate(c.Meta, c.Source);
        EXPECT_EQ(chosen.Date, c.Date) << c.Reason;
        if (chosen.Date.isValid()) {
            // Equality alone would also pass a UTC date of the same instant. These two lines check
            // that the chosen date is converted to local time and shows the wall-clock time the
            // name will use.
            EXPECT_EQ(chosen.Date.timeSpec(), Qt::LocalTime);
            EXPECT_EQ(chosen.Date.time(), c.Date.time());
        }
        EXPECT_EQ(chosen.Reason, S(c.Reason));
    }
    // An invalid date makes no name, and the old base is kept.
    const TMadeName none = MakeDateName(QStringLiteral("yyyy"), QDateTime(), u"IMG_1", 1);
    EXPECT_FALSE(none.Made());
    EXPECT_EQ(none.Base, QStringLiteral("IMG_1"));
}

// Each value is made safe on its own while the pattern's literal text is kept. A missing tag
// leaves the base as "old" and names the first missing field in pattern order; for example the
// photo lacks both track and title, and the reason names 音轨. {原文件名} needs no tag.
TEST(MetaNames, TagNames)
{
    TFileMetadata song;
    song.Status = TMetaStatus::Ok;
    // The "/" inside a value becomes "_" even under the plain rules, giving "AC_DC".
    song.Artist = QStringLiteral("AC/DC");
    song.Title = QStringLiteral("Back in Black");
    song.Album = QStringLiteral("Back in Black");
    song.Track = 6;
    song.Year = 1980;
    TFileMetadata odd;
    odd.Status = TMetaStatus::Ok;
    odd.Artist = QStringLiteral(".38 Special");
    // The trailing ". . " is dropped under every rule set. Plain rules keep ?:<>"|*\, while FAT
    // turns each of them into "_".
    odd.Title = S("What?: <Live> \"1980\"|*\\. . ");
    odd.Album = S("周杰伦\t叶惠美\n");
    odd.Track = 12;
    TFileMetadata photo;
    photo.Status = TMetaStatus::Ok;
    photo.CameraModel = QStringLiteral("Canon EOS R5");
    photo.Lens = QStringLiteral("RF24-105mm F4 L IS USM");
    TFileMetadata device;
    device.Status = TMetaStatus::Ok;
    // "con" is a reserved Windows device name, so only the FAT rules, which refuse Windows names,
    // add "_".
    device.Title = QStringLiteral("con");
    const plat::TFileSystemRules plain;
    const plat::TFileSystemRules fat = Fat();
    const plat::TFileSystemRules ascii = AsciiFat();
    const struct {
        const char* Pattern;
        const TFileMetadata& Meta;
        const plat::TFileSystemRules& Rules;
        const char* Base;
        const char* Reason;
    } cases[] = {
        {"{艺术家} - {标题}", song, plain, "AC_DC - Back in Black", ""},
        {"{音轨:2} {标题}", song, plain, "06 Back in Black", ""},
        {"{音轨} {专辑} ({年份})", song, plain, "6 Back in Black (1980)", ""},
        {"{原文件名} {相机型号} {镜头}", photo, plain, "old Canon EOS R5 RF24-105mm F4 L IS USM", ""},
        {"{音轨:3}", odd, plain, "012", ""},
        // A value starting with a dot would hide the file.
        {"{艺术家}", odd, plain, "_38 Special", ""},
        // Each value made safe; the pattern's own text is kept.
        {"{标题} - x", odd, plain, "What?: <Live> \"1980\"|*\\ - x", ""},
        {"{标题} - x", odd, fat, "What__ _Live_ _1980____ - x", ""},
        {"{专辑}", odd, plain, "周杰伦_叶惠美", ""},
        {"{专辑} {音轨}", odd, ascii, "_______ 12", ""},
        {"{标题}", device, fat, "con_", ""},
        {"{标题}", device, plain, "con", ""},
        // A missing tag keeps the name and says which.
        {"{艺术家} - {标题}", photo, plain, "old", "没有标签：艺术家"},
        {"{相机型号}", song, plain, "old", "没有标签：相机型号"},
        {"{音轨:2} {标题}", photo, plain, "old", "没有标签：音轨"},
        {"{年份}", odd, plain, "old", "没有标签：年份"},
        {"{原文件名}", song, plain, "old", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pattern);
        // Every case passes the ".mp3" extension, so the length limits and the final name check
        // see the whole file name.
        const TMadeName made = MakeTagName(S(c.Pattern), c.Meta, u"old", u".mp3", c.Rules);
        EXPECT_EQ(made.Base, S(c.Base));
        EXPECT_EQ(made.Reason, S(c.Reason));
        // What is made is a name the plan lets through.
        EXPECT_EQ(plat::CheckFileName(made.Base + QStringLiteral(".mp3"), c.Rules), plat::TNameRefusal::None);
    }
    // Unreadable metadata gives "无法读取" rather than a missing-tag reason.
    TFileMetadata broken;
    broken.Status = TMetaStatus::Unreadable;
    EXPECT_EQ(MakeTagName(QStringLiteral("{标题}"), broken, u"old").Reason, QStringLiteral("无法读取"));
}

// The name keeps within the file system's length: in bytes on Linux file
// systems (a CJK character takes three), in UTF-16 units on FAT.
TEST(MetaNames, LongValuesAreCutToFit)
{
    TFileMetadata m;
    m.Status = TMetaStatus::Ok;
    m.Title = QString(300, QChar(u'歌'));
    const plat::TFileSystemRules plain;
    // Under the plain rules the limit is 255 bytes, cut at whole characters. 84 characters would
    // take 252 bytes, plus 5 for ".flac", which makes 257.
    const TMadeName bytes = MakeTagName(QStringLiteral("{标题}"), m, u"old", u".flac", plain);
    EXPECT_EQ(bytes.Base, QString(83, QChar(u'歌')));   // 249 + 5 bytes <= 255
    m.Title = QString(249, u'a') + QStringLiteral("😀😀");
    const TMadeName units = MakeTagName(QStringLiteral("{标题}"), m, u"old", u".mp3", Fat());
    // 249 + 2 + 4 = 255: one emoji fits, the second is not cut in half.
    EXPECT_EQ(units.Base, QString(249, u'a') + QStringLiteral("😀"));
    EXPECT_EQ(plat::CheckFileName(units.Base + QStringLiteral(".mp3"), Fat()), plat::TNameRefusal::None);
}

// Later rows that want the same base and extension get _1, _2 and so on. A number is skipped when
// that name is held on disk by a file other than the row itself; a row may keep its own current
// name. With case ignored, "x" meets "X", and "X_1.JPG" is held, so it becomes "x_2".
TEST(DistinctNames, SecondAndLaterRowsGetNumbers)
{
    const plat::TFileSystemRules plain;
    const struct {
        const char* What;
        QStringList Old;
        QStringList Bases;
        QStringList Exts;
        QStringList Others;   // the folder's names besides the rows'
        bool CaseInsensitive;
        QStringList Expected;
    } cases[] = {
        {"same second", L({"a.jpg", "b.jpg"}), L({"X", "X"}), L({".jpg", ".jpg"}), {}, false, L({"X", "X_1"})},
        {"three", L({"a.jpg", "b.jpg", "c.jpg"}), L({"X", "X", "X"}), L({".jpg", ".jpg", ".jpg"}), {}, false,
         L({"X", "X_1", "X_2"})},
        {"other extension", L({"a.jpg", "b.mp4"}), L({"X", "X"}), L({".jpg", ".mp4"}), {}, false, L({"X", "X"})},
        {"held by a file not listed", L({"a.jpg"}), L({"X"}), L({".jpg"}), L({"X.jpg"}), false, L({"X_1"})},
        {"held by a folder", L({"a.jpg"}), L({"X"}), L({".jpg"}), L({"X.jpg", "X_1.jpg"}), false, L({"X_2"})},
        {"held by a later row", L({"a.jpg", "X.jpg"}), L({"X", "Y"}), L({".jpg", ".jpg"}), {}, false,
         L({"X_1", "Y"})},
        {"a row already named so", L({"X.jpg", "b.jpg"}), L({"X", "X"}), L({".jpg", ".jpg"}), {}, false,
         L({"X", "X_1"})},
        {"named so last time", L({"X.jpg", "X_1.jpg"}), L({"X", "X"}), L({".jpg", ".jpg"}), {}, false,
         L({"X", "X_1"})},
        {"named so last time, in the other order", L({"X_1.jpg", "X.jpg"}), L({"X", "X"}), L({".jpg", ".jpg"}), {},
         false, L({"X_1", "X"})},
        {"a row keeping its name", L({"a.jpg", "b.jpg"}), L({"a", "a"}), L({".jpg", ".jpg"}), {}, false,
         L({"a", "a_1"})},
        {"case apart", L({"a.jpg", "b.jpg"}), L({"X", "x"}), L({".jpg", ".jpg"}), L({"X_1.JPG"}), false,
         L({"X", "x"})},
        {"case alike", L({"a.jpg", "b.jpg"}), L({"X", "x"}), L({".jpg", ".jpg"}), L({"X_1.JPG"}), true,
         L({"X", "x_2"})},
        {"own name in other case", L({"x.JPG"}), L({"X"}), L({".JPG"}), {}, true, L({"X"})},
        {"no extension", L({"a", "b"}), L({"2023.07.14", "2023.07.14"}), L({"", ""}), {}, false,
         L({"2023.07.14", "2023.07.14_1"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The folder listing is the other names plus the rows' current names, as the folder would
        // really show them.
        const QStringList folder = c.Others + c.Old;
        const QStringList bases = MakeNamesDistinct(c.Old, c.Bases, c.Exts, folder, c.CaseInsensitive, plain);
        EXPECT_EQ(bases, c.Expected);
        // The plan lets every row through: none waits for or takes another's name.
        QStringList newNames;
        for (int i = 0; i < bases.size(); ++i)
            newNames << bases[i] + c.Exts[i];
        // Feeding the made names to the planner checks that none of them collides with or waits on
        // another row's name.
        const TRenamePlan plan = PlanRenames(c.Old, newNames, folder, c.CaseInsensitive, plain);
        EXPECT_EQ(plan.Counts.Refused, 0);
    }
}

TEST(DistinctNames, NumberIsKeptWithinTheLengthLimit)
{
    // With a 12-unit limit and ".jpg", a base may be at most 8 long. "12345678_1" would be 10, so
    // the base is cut to "123456" before "_1" is added.
    plat::TFileSystemRules rules;
    rules.MaxNameLength = 12;
    const QStringList bases = MakeNamesDistinct(L({"a.jpg", "b.jpg"}), L({"12345678", "12345678"}),
                                                L({".jpg", ".jpg"}), L({"a.jpg", "b.jpg"}), false, rules);
    EXPECT_EQ(bases, L({"12345678", "123456_1"}));
    // A thousand rows of one name are numbered in order.
    QStringList old, want, exts;
    for (int i = 0; i < 1000; ++i) {
        old << QStringLiteral("IMG_%1.jpg").arg(i);
        want << QStringLiteral("20230714");
        exts << QStringLiteral(".jpg");
    }
    // Empty rules put no tight length limit here, so with 1000 equal bases the last row gets
    // "_999", counted in row order.
    const QStringList many = MakeNamesDistinct(old, want, exts, old, false, {});
    EXPECT_EQ(many.front(), QStringLiteral("20230714"));
    EXPECT_EQ(many.back(), QStringLiteral("20230714_999"));
}

} // namespace
