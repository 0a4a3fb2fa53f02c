#include "engine/NaturalOrder.h"

#include "common/TestUtil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>

using testutil::L;

namespace {

QStringList NaturallySorted(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return NaturalLess(a, b); });
    return names;
}

// GNU version sort of `names`, byte by byte (the C locale), the reference
// where it agrees with the order file managers show.
QStringList VersionSorted(const QStringList& names)
{
    QProcess sort;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    sort.setProcessEnvironment(env);
    sort.start(QStringLiteral("sort"), {QStringLiteral("-V")});
    if (!sort.waitForStarted())
        return {};
    sort.write((names.join(u'\n') + u'\n').toUtf8());
    sort.closeWriteChannel();
    if (!sort.waitForFinished() || sort.exitCode() != 0)
        return {};
    QStringList out = QString::fromUtf8(sort.readAllStandardOutput()).split(u'\n');
    out.removeLast();
    return out;
}

// Names as users have them, where version sort and the natural order
// agree: numbers of any length, leading zeros, dots, spaces, Chinese text.
// All in one case: version sort tells case apart.
TEST(NaturalOrder, AgreesWithVersionSort)
{
    const QStringList names = L({
        "scan 1.jpg", "scan 2.jpg", "scan 9.jpg", "scan 10.jpg", "scan 11.jpg", "scan 100.jpg",
        "img_0001.jpg", "img_1.jpg", "img_2.jpg", "img_0010.jpg", "img_10.jpg", "img_0100.jpg",
        "a001", "a01", "a1", "a2", "a10", "a1b", "a01c",
        "v1.2.9", "v1.2.10", "v1.9.1", "v1.10", "v1.10.0",
        "report.txt", "report 2.txt", "report 10.txt", "report-final.txt",
        "photo.png", "photo (2).png", "photo (10).png",
        "file.tar.gz", "file1.tar.gz", "file2.tar.gz",
        "track 1-2.mp3", "track 1-10.mp3", "track 2-1.mp3",
        "n99999999999999999999999999999", "n123456789012345678901234567890",
        "北京", "文件", "文档", "照片", "a文件", "ab", "ab文件",
    });
    QStringList shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    const QStringList reference = VersionSorted(shuffled);
    ASSERT_EQ(reference.size(), names.size()) << "sort -V did not run";
    EXPECT_EQ(NaturallySorted(shuffled), reference);
}

// Where the natural order parts with version sort on purpose; each pair in
// the order users expect.
TEST(NaturalOrder, DiffersFromVersionSortOnPurpose)
{
    const struct {
        const char* first;
        const char* second;
        const char* why;
    } cases[] = {
        {"apple 2", "Banana 1", "case does not count (version sort puts capitals first)"},
        {"img_3.jpg", "IMG_10.jpg", "case does not count, numbers do"},
        {"Scan 1.jpg", "Scan1.jpg", "space before digits, by code point"},
        {"a b", "ab", "space before letters (version sort puts letters before all else)"},
        {"x1.2", "x1.tar.gz", "left to right (version sort weighs a trailing .tar.gz last)"},
        {"第３集", "第12集", "full-width digits are digits"},
        {"第四集", "第十集", "Chinese numerals by value"},
        {"第十二集", "第二十集", "十二 is 12, 二十 is 20"},
        {"第十集", "第30集", "numbers of both kinds compare by value"},
        {"一百零五页", "一百二十页", "105 before 120"},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.first), b = QString::fromUtf8(c.second);
        EXPECT_LT(NaturalCompare(a, b), 0) << c.first << " / " << c.second << ": " << c.why;
        EXPECT_GT(NaturalCompare(b, a), 0) << c.first << " / " << c.second << ": " << c.why;
        EXPECT_NE(VersionSorted({b, a}).value(0), a) << c.first << " / " << c.second << " agree after all";
    }
}

// Spellings of one value, or of one name in another case, give one key;
// the folder search's order then decides between them.
TEST(NaturalOrder, EqualValuesAndCases)
{
    const struct {
        const char* a;
        const char* b;
    } same[] = {
        {"第十二集", "第12集"}, {"一百零五", "105"},   {"两万三千", "23000"}, {"二〇二三年", "2023年"},
        {"十", "10"},           {"万", "10000"},       {"三十", "30"},        {"零", "0"},
        {"１２", "12"},         {"００７", "7"},        {"IMG_0001.JPG", "img_1.jpg"},
        {"ÄRGER", "ärger"},     {"ΣΟΦΙΑ", "σοφια"},
    };
    for (const auto& c : same)
        EXPECT_EQ(NaturalKey(QString::fromUtf8(c.a)), NaturalKey(QString::fromUtf8(c.b))) << c.a << " / " << c.b;

    // More leading zeros first, capitals first, as version sort and the
    // folder search do.
    const QStringList ties = L({"A01", "a01", "A1", "a1", "a１", "第1集", "第一集"});
    EXPECT_EQ(NaturallySorted(ties), ties);
    for (const QString& n : ties)
        EXPECT_EQ(NaturalCompare(n, n), 0);
}

// Numbers longer than any integer type, around the length where the key
// spells the length in more bytes.
TEST(NaturalOrder, LongNumbers)
{
    const QString x = QStringLiteral("x");
    const QStringList ordered = {
        x + QString(253, u'9'),
        x + u'1' + QString(253, u'0'),
        x + u'1' + QString(253, u'0') + u'a',
        x + u'2' + QString(253, u'0'),
        x + u'1' + QString(300, u'0'),
        x + QString(40, u'0') + u'1' + QString(300, u'0') + u'b',
    };
    QStringList reversed(ordered.rbegin(), ordered.rend());
    EXPECT_EQ(NaturallySorted(reversed), ordered);
}

// A random mix of digits of three kinds, Chinese numerals, dots, spaces,
// letters in both cases, characters outside the BMP and undecodable bytes:
// the order must be total, every pair of the sorted list agreeing with it.
TEST(NaturalOrder, IsATotalOrder)
{
    const QString alphabet = QStringLiteral("0129１０aAbB. -_第集一二十百万零中") + QStringLiteral("\U0001F600")
                             + QChar(0xDCE9);
    QRandomGenerator rng(77);
    QStringList names;
    while (names.size() < 300) {
        QString n;
        const int len = 1 + int(rng.bounded(8));
        for (int i = 0; i < len; ++i) {
            const qsizetype at = qsizetype(rng.bounded(quint32(alphabet.size())));
            // The emoji is two units: take both or, now and then, the first alone.
            n += alphabet.mid(at, alphabet[at].isHighSurrogate() && rng.bounded(4) != 0 ? 2 : 1);
        }
        if (!names.contains(n))
            names << n;
    }
    const QStringList sorted = NaturallySorted(names);
    for (qsizetype i = 0; i < sorted.size(); ++i)
        for (qsizetype j = i + 1; j < sorted.size(); ++j) {
            ASSERT_LT(NaturalCompare(sorted[i], sorted[j]), 0) << sorted[i].toStdString() << " / " << sorted[j].toStdString();
            ASSERT_GT(NaturalCompare(sorted[j], sorted[i]), 0) << sorted[j].toStdString() << " / " << sorted[i].toStdString();
        }
}

} // namespace
