#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

struct TEncodeCase {
    const char16_t* Text;
    const char* Encoding;
    QByteArray Bytes;
};

class CodePageEncode : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(CodePageEncode, ToEncodingGivesTheBytes)
{
    const TEncodeCase& c = GetParam();
    const QByteArray bytes = plat::ToEncoding(QString::fromUtf16(c.Text), c.Encoding);
    EXPECT_FALSE(bytes.isNull());
    EXPECT_EQ(bytes.toHex(' '), c.Bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CodePageEncode,
    ::testing::Values(TEncodeCase{u"中文", "GBK", QByteArray("\xD6\xD0\xCE\xC4")},
                      TEncodeCase{u"中文", "GB2312", QByteArray("\xD6\xD0\xCE\xC4")},
                      TEncodeCase{u"中文", "gbk", QByteArray("\xD6\xD0\xCE\xC4")},
                      TEncodeCase{u"中文", "UTF-8", QByteArray("\xE4\xB8\xAD\xE6\x96\x87")},
                      TEncodeCase{u"", "GBK", QByteArray("")},
                      // Unconvertible characters become "?", a surrogate pair as one.
                      TEncodeCase{u"a\u00E9\u20AC", "ISO-8859-1", QByteArray("a\xE9?")},
                      TEncodeCase{u"a\U0001F600b", "GBK", QByteArray("a?b")},
                      TEncodeCase{u"a\U0001F600b", "UTF-8", QByteArray("a\xF0\x9F\x98\x80" "b")},
                      // Lone surrogates are not text.
                      TEncodeCase{u"a\xD800" u"b", "UTF-8", QByteArray("a?b")},
                      TEncodeCase{u"a\xDC00", "UTF-8", QByteArray("a?")},
                      TEncodeCase{u"a\xD800", "UTF-8", QByteArray("a?")},
                      // A stateful encoding: the "?" must be written in ASCII
                      // mode and the text must end there too.
                      TEncodeCase{u"日\u20AC本", "ISO-2022-JP",
                                  QByteArray("\x1B$BF|\x1B(B?\x1B$BK\\\x1B(B")}));

struct TDecodeCase {
    QByteArray Bytes;
    const char* Encoding;
    const char16_t* Text;
};

class CodePageDecode : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(CodePageDecode, FromEncodingGivesTheText)
{
    const TDecodeCase& c = GetParam();
    const QString text = plat::FromEncoding(c.Bytes, c.Encoding);
    EXPECT_FALSE(text.isNull());
    EXPECT_EQ(text, QString::fromUtf16(c.Text));
}

INSTANTIATE_TEST_SUITE_P(Table, CodePageDecode,
                         ::testing::Values(TDecodeCase{QByteArray("\xD6\xD0\xCE\xC4"), "GB2312", u"中文"},
                                           TDecodeCase{QByteArray("\xE4\xB8\xAD"), "UTF-8", u"中"},
                                           TDecodeCase{QByteArray(""), "UTF-8", u""},
                                           // Invalid and truncated sequences.
                                           TDecodeCase{QByteArray("a\xFF" "b"), "UTF-8", u"a?b"},
                                           TDecodeCase{QByteArray("a\xE4\xB8"), "UTF-8", u"a??"},
                                           TDecodeCase{QByteArray("\xD6"), "GBK", u"?"},
                                           TDecodeCase{QByteArray("\x1B$BF|K\\\x1B(B!"), "ISO-2022-JP", u"日本!"}));

TEST(CodePage, UnknownEncodingNamesGiveNull)
{
    for (const char* name : {"NO-SUCH-ENCODING", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(plat::IsKnownEncoding(name));
        EXPECT_TRUE(plat::ToEncoding(QStringLiteral("x"), name).isNull());
        EXPECT_TRUE(plat::FromEncoding("x", name).isNull());
    }
    EXPECT_TRUE(plat::IsKnownEncoding("GB2312"));
}

TEST(CodePage, PlainLocalesCountAsUtf8)
{
    struct {
        const char* Locale;
        const char* Codeset;
    } const cases[] = {
        {"C", "UTF-8"},
        {"POSIX", "UTF-8"},
        {"C.UTF-8", "UTF-8"},
        {"xx_NOWHERE.NOPE", "UTF-8"},   // not installed: C
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale);
        EXPECT_EQ(plat::LocaleCodeset(c.Locale), QByteArray(c.Codeset));
    }
}

TEST(CodePage, AnsiFollowsTheCodesetInUse)
{
    // The tests run under C.UTF-8.
    EXPECT_EQ(plat::AnsiCodeset(), QByteArray("UTF-8"));
    EXPECT_EQ(plat::ToAnsi(QStringLiteral("中")), QByteArray("\xE4\xB8\xAD"));

    const QByteArray before = plat::SetAnsiCodeset("GBK");
    EXPECT_EQ(plat::ToAnsi(QStringLiteral("中文")), QByteArray("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(plat::FromAnsi("\xD6\xD0\xCE\xC4"), QStringLiteral("中文"));
    EXPECT_EQ(plat::ToAnsi(QStringLiteral("\u00E9\U0001F600")), QByteArray("\xA8\xA6?"));
    plat::SetAnsiCodeset(before);

    EXPECT_EQ(plat::FromAnsi("\xE4\xB8\xAD"), QStringLiteral("中"));
}

// File names: every byte string decodes to text that encodes back to the
// same bytes, in UTF-8 and in a legacy codeset; names out of Windows archives
// are shown as GB18030.
TEST(CodePage, FileNamesKeepTheirBytes)
{
    const struct {
        const char* codeset;
        QByteArray bytes;
        const char* shown;
        bool escaped;
    } cases[] = {
        {"UTF-8", "plain.txt", "plain.txt", false},
        {"UTF-8", "\xE4\xB8\xAD.txt", "中.txt", false},
        {"UTF-8", "\xD6\xD0\xCE\xC4.txt", "中文.txt", true},        // GBK bytes
        {"UTF-8", "a\xFF\xFEz", "a\\xFF\\xFEz", true},               // neither UTF-8 nor GB18030
        {"UTF-8", "\xED\xBF\xBF", "\\xED\\xBF\\xBF", true},          // an encoded surrogate is no text
        {"UTF-8", "\xED\xA0\x80x", "頎€x", true},                      // ... but GBK, with its euro byte
        {"UTF-8", "\xC0\xAF", "蜡", true},                                // nor an overlong "/"
        {"GBK", "\xD6\xD0\xCE\xC4.txt", "中文.txt", false},
        {"GBK", "\xFF\xFE.txt", "\\xFF\\xFE.txt", true},
    };
    for (const auto& c : cases) {
        const QByteArray before = plat::SetAnsiCodeset(c.codeset);
        const QString name = plat::DecodeFileName(c.bytes);
        bool ok = false;
        EXPECT_EQ(plat::EncodeFileName(name, &ok), c.bytes) << c.codeset << " " << c.shown;
        EXPECT_TRUE(ok);
        EXPECT_EQ(plat::HasByteEscapes(name), c.escaped) << c.shown;
        EXPECT_FALSE(plat::HasBrokenCharacter(name, true)) << c.shown;
        EXPECT_EQ(plat::DisplayFileName(name), QString::fromUtf8(c.shown)) << c.codeset;
        plat::SetAnsiCodeset(before);
    }
}

// A character of each kind at every place of plain names of every length,
// whether the encoder takes the name eight code units at a time or one by
// one: the bytes are the name's UTF-8, an escape its one byte.
TEST(CodePage, EveryPlaceOfACharacterInAFileName)
{
    const QByteArray before = plat::SetAnsiCodeset("UTF-8");
    const QString escape = plat::DecodeFileName(QByteArray("\xFF"));
    const struct {
        QString text;
        QByteArray bytes;
    } kinds[] = {
        {QStringLiteral("\x7F"), "\x7F"},
        {QStringLiteral("\u00E9"), "\xC3\xA9"},
        {QStringLiteral("\u4E2D"), "\xE4\xB8\xAD"},
        {QStringLiteral("\U0001F600"), "\xF0\x9F\x98\x80"},
        {escape, "\xFF"},
    };
    for (const auto& k : kinds) {
        for (int length = 1; length <= 25; ++length) {
            for (int at = 0; at < length; ++at) {
                QString name(length, u'a');
                name.replace(at, 1, k.text);
                const QByteArray expected = QByteArray(at, 'a') + k.bytes + QByteArray(length - at - 1, 'a');
                bool ok = false;
                EXPECT_EQ(plat::EncodeFileName(name, &ok), expected) << k.bytes.toHex().constData() << " at " << at << " of " << length;
                EXPECT_TRUE(ok);
            }
        }
    }
    plat::SetAnsiCodeset(before);
}

TEST(CodePage, HalfACharacterIsNoName)
{
    const QString emoji = QStringLiteral("\U0001F600");
    bool ok = true;
    EXPECT_TRUE(plat::EncodeFileName(emoji.left(1) + QStringLiteral("x"), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(plat::HasBrokenCharacter(QStringLiteral("x") + emoji.mid(1), false));
    EXPECT_FALSE(plat::HasBrokenCharacter(emoji, false));
    // An escape is a byte of the name where the name had such bytes, and
    // half a character where it had none.
    const QString escaped = plat::DecodeFileName(QByteArray("\xFF"));
    EXPECT_FALSE(plat::HasBrokenCharacter(escaped, true));
    EXPECT_TRUE(plat::HasBrokenCharacter(escaped, false));
    EXPECT_EQ(plat::LegacyFileName(u"plain"), QString());
}

} // namespace
