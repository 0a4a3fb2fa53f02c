#include "platform/CodePage.h"
#include "platform/LegacyName.h"

#include "common/TestUtil.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// GBK bytes of a name as a file name of a UTF-8 system holds them.
QString GbkName(const QByteArray& bytes)
{
    return plat::DecodeFileName(bytes);
}

struct LegacyName : ::testing::Test {
    QByteArray before;
    void SetUp() override { before = plat::SetAnsiCodeset("UTF-8"); }
    void TearDown() override { plat::SetAnsiCodeset(before); }
};

TEST_F(LegacyName, TheEuroByteOfWindowsReadsAsTheEuroSign)
{
    const struct {
        QByteArray bytes;
        const char* text;   // null: not GB18030 text
    } cases[] = {
        {"\x80\xB1\xA8\xB8\xE6", "€报告"},
        {"a\x80", "a€"},
        {"\x81\x80", "亐"},   // a trail byte 0x80 is half of a character, no euro sign
        {"\xB1\xA8\x80\x80.txt", "报€€.txt"},
        {"\xB1", nullptr},    // a character cut short
        {"\xFF\xFE", nullptr},
    };
    for (const auto& c : cases) {
        const QString text = plat::DecodeGb18030(c.bytes);
        EXPECT_EQ(text, c.text ? QString::fromUtf8(c.text) : QString()) << c.bytes.toHex().constData();
        EXPECT_EQ(plat::LegacyFileName(GbkName(c.bytes)), text) << c.bytes.toHex().constData();
    }
    // Written back byte for byte where the name wrote the euro sign so.
    const QString name = GbkName("\x80\xB1\xA8\xB8\xE6");
    EXPECT_TRUE(plat::HasEuroByte(name));
    EXPECT_FALSE(plat::HasEuroByte(GbkName("\x81\x80")));
    EXPECT_EQ(plat::EncodeFileName(plat::Gb18030FileName(u"€报告", true)), QByteArray("\x80\xB1\xA8\xB8\xE6"));
    EXPECT_EQ(plat::EncodeFileName(plat::Gb18030FileName(u"€报告", false)), QByteArray("\xA2\xE3\xB1\xA8\xB8\xE6"));
    EXPECT_EQ(plat::Gb18030FileName(u"photo.jpg"), QStringLiteral("photo.jpg"));
}

// Names as archive tools and twice-decoding programs leave them: the
// reading as GB18030 of the bytes they came from is offered for Chinese
// names only.
TEST_F(LegacyName, MojibakeOfChineseNamesIsRepaired)
{
    const struct {
        const char* name;
        const char* repaired;   // null: left alone
    } cases[] = {
        {"╓╨╬─.txt", "中文.txt"},                 // CP437 (a zip read without its encoding)
        {"ÖÐÎÄ.txt", "中文.txt"},                 // Latin-1 / Windows-1252 (decoded twice)
        {"ÕÕÆ¬ 2011.jpg", "照片 2011.jpg"},
        {"±¨¸æ£¨×îÖÕ£©.doc", "报告（最终）.doc"},   // full-width brackets
        {"中文.txt", nullptr},
        {"photo.jpg", nullptr},
        {"Müller.txt", nullptr},
        {"café.txt", nullptr},
        {"Größe.pdf", nullptr},
        {"ÄÖÜß.txt", nullptr},
        {"INFORMAÇÃO.pdf", nullptr},
        {"São Paulo.jpg", nullptr},
        {"Ærøskøbing.jpg", nullptr},
        {"Ångström.txt", nullptr},
        {"Crème brûlée.doc", nullptr},
        {"Smörgåsbord", nullptr},
        {"Þórshöfn", nullptr},
        {"jalapeño.png", nullptr},
        {"résumé.docx", nullptr},
        {"ÉCOLE ÉTÉ.txt", nullptr},
        {"Ελληνικά.txt", nullptr},
        {"Москва.txt", nullptr},
        {"½ price.txt", nullptr},
        {"±0.5°.csv", nullptr},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(plat::MojibakeRepair(name), c.repaired ? QString::fromUtf8(c.repaired) : QString()) << c.name;
    }
}

TEST_F(LegacyName, RandomNamesRepairedExactlyWhenChinese)
{
    QRandomGenerator random(20240611);
    // GB2312's most used characters: rows 16-55.
    const auto commonCharacter = [&] {
        QByteArray b(2, '\0');
        b[0] = char(0xB0 + random.bounded(0xD7 - 0xB0));
        b[1] = char(0xA1 + random.bounded(94));
        return b;
    };
    const char* asciiParts[] = {"", " ", "_", "2011", "-v2", " (1)"};
    for (int round = 0; round < 500; ++round) {
        QByteArray gbk;
        const int characters = 2 + random.bounded(6);
        for (int i = 0; i < characters; ++i) {
            gbk += commonCharacter();
            if (random.bounded(4) == 0)
                gbk += asciiParts[random.bounded(6)];
        }
        gbk += random.bounded(2) ? ".txt" : ".JPG";
        const QString chinese = plat::FromEncoding(gbk, "GB18030");
        for (const char* misread : {"CP437", "ISO-8859-1", "WINDOWS-1252"}) {
            const QString name = plat::FromEncoding(gbk, misread);
            ASSERT_EQ(plat::MojibakeRepair(name), chinese) << misread << " " << gbk.toHex().constData();
        }
    }
    // Words of European languages: syllables of a consonant and a vowel
    // that may carry a mark.
    const char16_t consonants[] = u"bcdfghklmnprstvzBCDFGHKLMNPRSTVZñçß";
    const char16_t vowels[] = u"aeiouyAEIOUäöüéèêëáàâãåæøíìîïóòôõúùûýÿÄÖÜÉÈÁÀÂÅÆØÍÓÔÚ";
    for (int round = 0; round < 2000; ++round) {
        QString word;
        const int syllables = 1 + random.bounded(5);
        for (int i = 0; i < syllables; ++i) {
            word += QChar(consonants[random.bounded(int(std::size(consonants)) - 1)]);
            word += QChar(vowels[random.bounded(int(std::size(vowels)) - 1)]);
            if (random.bounded(3) == 0)
                word += QChar(consonants[random.bounded(16)]);
        }
        word += QStringLiteral(".txt");
        ASSERT_EQ(plat::MojibakeRepair(word), QString()) << word.toStdString();
    }
}

} // namespace
