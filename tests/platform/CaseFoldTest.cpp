/*
 * Checks the plat case folding against real file systems and against Unicode. An 8 MiB image is
 * formatted with mkfs.exfat or mkfs.ntfs, and the volume's 65,536-entry up-case table is read
 * back. Every BMP code unit that is not a surrogate must then up-case the same under UpcaseUnit.
 * Output reports a tool that is missing or fails as null, so such a test is skipped instead of
 * failed.
 */
#include "platform/CaseFold.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::TCaseFold;

// Runs a program; its output, or a null QByteArray when it cannot run or fails.
QByteArray Output(const QString& program, const QStringList& args)
{
    // The tool is looked for on PATH and then in /sbin and /usr/sbin; if it is in none of them,
    // null comes back before any process starts.
    if (QStandardPaths::findExecutable(program).isEmpty()
        && QStandardPaths::findExecutable(program, {"/sbin", "/usr/sbin"}).isEmpty())
        return QByteArray();
    QProcess p;
    p.start(program, args);
    // A run longer than 60 seconds, a crash or a non-zero exit code all count as failure.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    QByteArray out = p.readAllStandardOutput();
    // Empty output becomes a non-null empty array, so only failure is null and a tool that
    // succeeds silently still passes the isNull checks.
    return out.isNull() ? QByteArray("") : out;
}

// The up-case table a freshly formatted exFAT volume carries, read from the
// image: the table's entry in the root folder, then its runs of mappings
// and of unchanged units (0xFFFF and a count).
std::vector<char16_t> ExFatTable(const QByteArray& image)
{
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(image.constData() + at); };
    // Bytes 108 and 109 hold powers of two. For example, 9 and 3 give 512-byte sectors and
    // 4096-byte clusters.
    const qsizetype sector = qsizetype(1) << quint8(image[108]);
    const qsizetype cluster = sector << quint8(image[109]);
    const qsizetype heap = qsizetype(u32(88)) * sector;
    // Clusters are numbered from 2 at the start of the heap, so with 4096-byte clusters cluster 5
    // lies 3 * 4096 bytes past it.
    const auto clusterAt = [&](quint32 n) { return heap + qsizetype(n - 2) * cluster; };
    const qsizetype root = clusterAt(u32(96));
    // Only the root folder's first cluster is scanned, in 32-byte entries, and the first entry
    // whose type byte is 0x82 is used. If there is none, the table is empty and the size check
    // fails.
    for (qsizetype e = root; e < root + cluster; e += 32) {
        if (quint8(image[e]) != 0x82)
            continue;
        const qsizetype at = clusterAt(u32(e + 20));
        const qsizetype units = qsizetype(qFromLittleEndian<quint64>(image.constData() + e + 24)) / 2;
        std::vector<char16_t> table;
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t u = qFromLittleEndian<quint16>(image.constData() + at + 2 * i);
            // 0xFFFF followed by a count stands for that many units mapped to themselves. With
            // 0x61 entries already made and a count of 3, entries 0x61 to 0x63 are appended. A
            // 0xFFFF in the last unit has no count and is kept as a mapping.
            if (u == 0xFFFF && i + 1 < units) {
                const int run = qFromLittleEndian<quint16>(image.constData() + at + 2 * ++i);
                for (int k = 0; k < run; ++k)
                    table.push_back(char16_t(table.size()));
            } else {
                table.push_back(u);
            }
        }
        return table;
    }
    return {};
}

void ExpectSameTable(const std::vector<char16_t>& table, TCaseFold fold)
{
    // Anything but one entry per BMP code unit stops the check here, because the loop indexes the
    // table by code unit.
    ASSERT_EQ(table.size(), 0x10000u);
    int differences = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char16_t ours = plat::UpcaseUnit(char16_t(c), fold);
        // Every difference is counted, but only the first 20 are printed.
        if (ours != table[c] && ++differences <= 20)
            ADD_FAILURE() << std::hex << "U+" << unsigned(c) << ": volume " << unsigned(table[c]) << ", ours "
                          << unsigned(ours);
    }
    EXPECT_EQ(differences, 0);
}

// Every code unit of the BMP is up-cased as the volume's own table does it.
TEST(CaseFold, ExFatUpcasesAsTheVolumesTable)
{
    QTemporaryDir tmp;
    const QString image = tmp.filePath(QStringLiteral("exfat.img"));
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(8 << 20));
    f.close();
    if (Output(QStringLiteral("mkfs.exfat"), {image}).isNull())
        GTEST_SKIP() << "mkfs.exfat (exfatprogs) is not installed: make deps";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ExpectSameTable(ExFatTable(f.readAll()), TCaseFold::ExFat);
}

TEST(CaseFold, NtfsUpcasesAsTheVolumesTable)
{
    QTemporaryDir tmp;
    const QString image = tmp.filePath(QStringLiteral("ntfs.img"));
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(8 << 20));
    f.close();
    if (Output(QStringLiteral("mkfs.ntfs"), {"-F", "-Q", image}).isNull())
        GTEST_SKIP() << "mkfs.ntfs (ntfs-3g) is not installed: make deps";
    const QByteArray raw = Output(QStringLiteral("ntfscat"), {image, QStringLiteral("$UpCase")});
    // ntfscat writes the table's raw bytes: 0x20000 bytes make 65,536 little-endian units.
    ASSERT_EQ(raw.size(), 0x20000);
    std::vector<char16_t> table(0x10000);
    for (std::size_t c = 0; c < table.size(); ++c)
        table[c] = qFromLittleEndian<quint16>(raw.constData() + 2 * c);
    ExpectSameTable(table, TCaseFold::Ntfs);
}

// The letters on which the volumes' tables and Unicode's case rules part.
TEST(CaseFold, WhereFileSystemsPartFromUnicode)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool exFat, ntfs, unicode, ascii;
    } cases[] = {
        {u"photo.JPG", u"PHOTO.jpg", true, true, true, true},
        {u"10µF.PDF", u"10ΜF.PDF", false, false, true, false},     // micro sign, capital mu
        {u"ı.txt", u"I.txt", false, false, false, false},          // dotless i
        {u"ſ.txt", u"S.txt", false, false, true, false},           // long s
        {u"ǅ.txt", u"Ǆ.txt", false, false, true, false},           // title-case digraph
        {u"ǆ.txt", u"Ǆ.txt", true, true, true, false},
        {u"\u212A.txt", u"k.txt", false, false, true, false},      // Kelvin sign
        {u"\u212B.txt", u"å.txt", false, false, true, false},      // Angstrom sign
        {u"ς.txt", u"Σ.txt", true, false, true, false},            // final sigma
        {u"ä.txt", u"Ä.txt", true, true, true, false},
        {u"ÿ.txt", u"Ÿ.txt", true, true, true, false},
        {u"中文.txt", u"中文.TXT", true, true, true, true},
    };
    // Each pair is compared under all four folds. A row's flags give the expected answer for
    // ExFat, Ntfs, Unicode and Ascii, in that order.
    for (const auto& c : cases) {
        const QStringView a(c.a), b(c.b);
        EXPECT_EQ(plat::SameNameIgnoringCase(a, b, TCaseFold::ExFat), c.exFat) << a.toString().toStdString();
        EXPECT_EQ(plat::SameNameIgnoringCase(a, b, TCaseFold::Ntfs), c.ntfs) << a.toString().toStdString();
        EXPECT_EQ(plat::SameNameIgnoringCase(a, b, TCaseFold::Unicode), c.unicode) << a.toString().toStdString();
        EXPECT_EQ(plat::SameNameIgnoringCase(a, b, TCaseFold::Ascii), c.ascii) << a.toString().toStdString();
    }
}

} // namespace
