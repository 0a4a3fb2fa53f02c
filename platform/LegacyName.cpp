#include "platform/LegacyName.h"

#include "platform/CodePage.h"

#include <QSysInfo>

#include <cerrno>
#include <iconv.h>

namespace plat {

namespace {

constexpr const char* kUtf16Native =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// Converts all of `in` with iconv from `from` to `to`; false where a
// sequence is invalid or a character does not fit.
bool ConvertStrictly(const char* to, const char* from, const char* in, size_t size, QByteArray& out)
{
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.resize(qsizetype(size) * 4 + 16);
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = size;
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    bool ok = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)
              && ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1);
    ::iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return ok && inLeft == 0;
}

QString StrictText(const QByteArray& bytes, const char* encoding)
{
    QByteArray units;
    if (!ConvertStrictly(kUtf16Native, encoding, bytes.constData(), size_t(bytes.size()), units))
        return QString();
    QString text(QLatin1String(""));
    text.append(reinterpret_cast<const QChar*>(units.constData()), units.size() / qsizetype(sizeof(char16_t)));
    return text;
}

QByteArray StrictBytes(QStringView text, const char* encoding, bool* ok)
{
    QByteArray bytes;
    *ok = ConvertStrictly(encoding, kUtf16Native, reinterpret_cast<const char*>(text.utf16()),
                          size_t(text.size()) * sizeof(char16_t), bytes);
    return bytes;
}

// How many bytes the GB18030 character at `i` takes (at least 1).
qsizetype CharacterLength(const QByteArray& bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < bytes.size() ? quint8(bytes[k]) : 0; };
    if (at(i) < 0x81 || at(i) == 0xFF)
        return 1;
    return at(i + 1) >= 0x30 && at(i + 1) <= 0x39 ? 4 : 2;
}

constexpr char16_t kEuro = 0x20AC;

// GB2312's two-byte area: symbols in rows 1-9, the 3,755 most used
// characters in rows 16-55, the other 3,008 in rows 56-87.
enum class TGbClass { Other, Symbol, Common, LessCommon };

TGbClass Gb2312Class(QChar c)
{
    bool ok = false;
    const QByteArray b = StrictBytes(QStringView(&c, 1), "GB2312", &ok);
    if (!ok || b.size() != 2)
        return TGbClass::Other;
    const int row = quint8(b[0]) - 0xA0, cell = quint8(b[1]) - 0xA0;
    if (cell < 1 || cell > 94)
        return TGbClass::Other;
    if (row >= 1 && row <= 3)   // punctuation and full-width forms
        return TGbClass::Symbol;
    if (row >= 16 && row <= 55)
        return TGbClass::Common;
    if (row >= 56 && row <= 87)
        return TGbClass::LessCommon;
    return TGbClass::Other;
}

// Whether `text` is what a Chinese file name reads as: ASCII, and at least
// two characters of GB2312, all of them among its most used 3,755 or its
// punctuation. Rarer characters are left out: names from other languages
// mis-decoded this way fall on them.
bool IsCommonChinese(const QString& text)
{
    int han = 0;
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            continue;
        switch (Gb2312Class(c)) {
        case TGbClass::Common:
            ++han;
            break;
        case TGbClass::Symbol:
            break;
        default:
            return false;
        }
    }
    return han >= 2;
}

// `name`'s characters as bytes of `encoding`, where each non-ASCII one
// stands for a byte of GB2312's two-byte area (0xA1-0xFE), which no
// ordinary name in that encoding runs two of together.
QByteArray MisreadBytes(QStringView name, const char* encoding)
{
    bool ok = false;
    const QByteArray bytes = StrictBytes(name, encoding, &ok);
    if (!ok || bytes.size() != name.size())
        return {};
    for (char b : bytes)
        if (quint8(b) >= 0x80 && quint8(b) < 0xA1)
            return {};
    return bytes;
}

} // namespace

QString DecodeGb18030(const QByteArray& bytes)
{
    QString text(QLatin1String(""));
    const auto decodeUpTo = [&](qsizetype from, qsizetype to) {
        if (to <= from)
            return true;
        const QString part = StrictText(bytes.mid(from, to - from), "GB18030");
        text += part;
        return !part.isNull();
    };
    qsizetype from = 0;
    for (qsizetype i = 0; i < bytes.size(); i += CharacterLength(bytes, i)) {
        if (quint8(bytes[i]) != 0x80)
            continue;
        if (!decodeUpTo(from, i))
            return QString();
        text += QChar(kEuro);
        from = i + 1;
    }
    return decodeUpTo(from, bytes.size()) ? text : QString();
}

QString Gb18030FileName(QStringView text, bool euroAsOneByte)
{
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool euro = euroAsOneByte && i < text.size() && text[i].unicode() == kEuro;
        if (i < text.size() && !euro)
            continue;
        bool ok = false;
        bytes += StrictBytes(text.mid(from, i - from), "GB18030", &ok);
        if (!ok)
            return QString();
        if (euro)
            bytes += char(0x80);
        from = i + 1;
    }
    return DecodeFileName(bytes);
}

bool HasEuroByte(QStringView name)
{
    bool ok = false;
    const QByteArray bytes = EncodeFileName(name, &ok);
    for (qsizetype i = 0; ok && i < bytes.size(); i += CharacterLength(bytes, i))
        if (quint8(bytes[i]) == 0x80)
            return true;
    return false;
}

QString MojibakeRepair(QStringView name)
{
    if (HasByteEscapes(name))
        return QString();
    QString best;
    for (const char* encoding : {"ISO-8859-1", "CP437"}) {
        const QByteArray bytes = MisreadBytes(name, encoding);
        if (bytes.isEmpty())
            continue;
        const QString text = StrictText(bytes, "GB18030");
        if (!text.isNull() && text != name && IsCommonChinese(text) && best.isNull())
            best = text;
    }
    return best;
}

} // namespace plat
