#include "platform/CodePage.h"

#include "platform/LegacyName.h"
#include "platform/TestSeam.h"

#include <QSysInfo>

#include <atomic>

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace plat {

namespace {

// QString's storage order, as iconv names it.
constexpr const char* kUtf16Native =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Owns one iconv descriptor.
class TConverter {
public:
    TConverter(const QByteArray& to, const QByteArray& from)
    {
        // iconv reads an empty name as "the locale's codeset": not what a
        // caller naming an encoding means.
        if (!to.isEmpty() && !from.isEmpty())
            FCd = ::iconv_open(to.constData(), from.constData());
    }
    ~TConverter()
    {
        if (FCd != kNoConverter)
            ::iconv_close(FCd);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool IsOpen() const { return FCd != kNoConverter; }
    iconv_t Handle() const { return FCd; }

private:
    iconv_t FCd = kNoConverter;
};

// Runs iconv over `in` into `out` (appending). Returns false on an input
// error and leaves `*inPtr`/`*inLeft` at the offending bytes and `errno` set.
bool Pump(iconv_t cd, char** inPtr, size_t* inLeft, QByteArray& out)
{
    for (;;) {
        const qsizetype used = out.size();
        const size_t room = *inLeft * 4 + 16;
        out.resize(used + static_cast<qsizetype>(room));
        char* outPtr = out.data() + used;
        size_t outLeft = room;
        const size_t rc = ::iconv(cd, inPtr, inLeft, &outPtr, &outLeft);
        const int err = errno;
        out.resize(used + static_cast<qsizetype>(room - outLeft));
        if (rc != static_cast<size_t>(-1))
            return true;
        if (err != E2BIG) {
            errno = err;
            return false;
        }
    }
}

// Emits the shift-back sequence a stateful encoding may need at the end.
void Flush(iconv_t cd, QByteArray& out)
{
    char buf[64];
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
}

QByteArray Encode(const QString& text, const QByteArray& encoding, const TSubstitute& substitute)
{
    TConverter conv(encoding, kUtf16Native);
    if (!conv.IsOpen())
        return QByteArray();
    QByteArray out("");
    out.reserve(text.size() * 2);
    const char* begin = reinterpret_cast<const char*>(text.utf16());
    char* inPtr = const_cast<char*>(begin);
    size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    const QString question(QLatin1Char('?'));
    while (inLeft > 0) {
        if (Pump(conv.Handle(), &inPtr, &inLeft, out))
            break;
        // A character the target cannot hold, or a lone surrogate. The
        // stand-in goes through the same descriptor so that a stateful target
        // is switched back to the right mode first.
        const qsizetype pos = (inPtr - begin) / qsizetype(sizeof(char16_t));
        char32_t codePoint = text.at(pos).unicode();
        size_t skip = sizeof(char16_t);
        if (text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(pos), text.at(pos + 1));
            skip = 2 * sizeof(char16_t);
        }
        if (skip > inLeft)
            skip = inLeft;
        const QString standIn = substitute ? substitute(codePoint) : question;
        char* sPtr = const_cast<char*>(reinterpret_cast<const char*>(standIn.utf16()));
        size_t sLeft = static_cast<size_t>(standIn.size()) * sizeof(char16_t);
        if (!Pump(conv.Handle(), &sPtr, &sLeft, out) && standIn != question) {
            char* qPtr = const_cast<char*>(reinterpret_cast<const char*>(question.utf16()));
            size_t qLeft = sizeof(char16_t);
            Pump(conv.Handle(), &qPtr, &qLeft, out);
        }
        inPtr += skip;
        inLeft -= skip;
    }
    Flush(conv.Handle(), out);
    return out;
}

QString Decode(const QByteArray& bytes, const QByteArray& encoding)
{
    TConverter conv(kUtf16Native, encoding);
    if (!conv.IsOpen())
        return QString();
    QByteArray out;
    out.reserve(bytes.size() * 2);
    char* inPtr = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        if (Pump(conv.Handle(), &inPtr, &inLeft, out))
            break;
        // An invalid or truncated sequence: one "?" per offending byte.
        const char16_t question = u'?';
        out.append(reinterpret_cast<const char*>(&question), sizeof question);
        ++inPtr;
        --inLeft;
    }
    Flush(conv.Handle(), out);
    QString text(QLatin1String(""));
    text.append(reinterpret_cast<const QChar*>(out.constData()), out.size() / qsizetype(sizeof(char16_t)));
    return text;
}

plat::TTestSeam<QByteArray>& CodesetOverride()
{
    static plat::TTestSeam<QByteArray> seam;
    return seam;
}

// Set while a codeset stands in for the locale's: without one, file names
// need not take the seam's lock (a rename encodes two paths).
std::atomic<bool> gCodesetOverridden{false};

QByteArray CurrentCodeset()
{
    const QByteArray codeset = CodesetOverride().Get();
    return codeset.isEmpty() ? AnsiCodeset() : codeset;
}

} // namespace

QByteArray AnsiCodeset()
{
    static const QByteArray codeset = LocaleCodeset(QByteArray(""));
    return codeset;
}

QByteArray LocaleCodeset(const QByteArray& localeName)
{
    QByteArray codeset;
    // A private locale object reads the user's settings exactly as
    // setlocale(LC_ALL, "") would, without touching the process's locale.
    const locale_t loc = ::newlocale(LC_CTYPE_MASK, localeName.constData(), static_cast<locale_t>(nullptr));
    if (loc != static_cast<locale_t>(nullptr)) {
        codeset = ::nl_langinfo_l(CODESET, loc);
        ::freelocale(loc);
    }
    // C and POSIX only promise ASCII; UTF-8 is the superset that loses nothing.
    if (codeset.isEmpty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII"
        || !IsKnownEncoding(codeset))
        codeset = "UTF-8";
    return codeset;
}

QByteArray SetAnsiCodeset(const QByteArray& codeset)
{
    QByteArray before = CodesetOverride().Swap(codeset);
    gCodesetOverridden.store(!codeset.isEmpty(), std::memory_order_release);
    return before;
}

QByteArray ToAnsi(const QString& text)
{
    return Encode(text, CurrentCodeset(), nullptr);
}

QString FromAnsi(const QByteArray& bytes)
{
    return Decode(bytes, CurrentCodeset());
}

bool IsKnownEncoding(const QByteArray& name)
{
    return TConverter(name, kUtf16Native).IsOpen() && TConverter(kUtf16Native, name).IsOpen();
}

QByteArray ToEncoding(const QString& text, const QByteArray& encoding)
{
    return Encode(text, encoding, nullptr);
}

QByteArray ToEncoding(const QString& text, const QByteArray& encoding, const TSubstitute& substitute)
{
    return Encode(text, encoding, substitute);
}

QString FromEncoding(const QByteArray& bytes, const QByteArray& encoding)
{
    return Decode(bytes, encoding);
}

} // namespace plat

namespace plat {

namespace {

bool IsUtf8(const QByteArray& codeset)
{
    return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

// Whether file names are UTF-8 now, the usual case, asked without a lock.
bool FileNamesInUtf8()
{
    if (gCodesetOverridden.load(std::memory_order_acquire))
        return IsUtf8(CurrentCodeset());
    static const bool utf8 = IsUtf8(AnsiCodeset());
    return utf8;
}

constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapeUnit(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Length of the well-formed UTF-8 sequence at p (of n bytes), or 0. Overlong
// forms and encoded surrogates are not well formed: their bytes become
// escapes, so that no decoded name holds a surrogate of its own.
int Utf8Sequence(const unsigned char* p, qsizetype n, char32_t& cp)
{
    const unsigned char c = p[0];
    int len;
    char32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

void DecodeUtf8(const unsigned char* p, qsizetype n, QString& out)
{
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            out.append(QChar(char16_t(p[i++])));
            continue;
        }
        char32_t cp = 0;
        const int len = Utf8Sequence(p + i, n - i, cp);
        if (len == 0) {
            out.append(QChar(char16_t(kEscapeBase + p[i++])));
            continue;
        }
        if (QChar::requiresSurrogates(cp)) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
}

// Any other codeset: iconv, one escape per byte it rejects.
void DecodeWith(const QByteArray& codeset, const char* bytes, qsizetype n, QString& out)
{
    TConverter conv(kUtf16Native, codeset);
    if (!conv.IsOpen()) {
        for (qsizetype i = 0; i < n; ++i)
            out.append(QChar(char16_t(static_cast<unsigned char>(bytes[i]) < 0x80 ? bytes[i]
                                          : kEscapeBase + static_cast<unsigned char>(bytes[i]))));
        return;
    }
    char* inPtr = const_cast<char*>(bytes);
    size_t inLeft = size_t(n);
    QByteArray units;
    while (inLeft > 0) {
        const bool done = Pump(conv.Handle(), &inPtr, &inLeft, units);
        if (done)
            break;
        ::iconv(conv.Handle(), nullptr, nullptr, nullptr, nullptr);
        const char16_t esc = char16_t(kEscapeBase + static_cast<unsigned char>(*inPtr));
        units.append(reinterpret_cast<const char*>(&esc), sizeof esc);
        ++inPtr;
        --inLeft;
    }
    out.append(reinterpret_cast<const QChar*>(units.constData()), units.size() / qsizetype(sizeof(char16_t)));
}

bool IsEscapeAt(QStringView name, qsizetype i)
{
    return IsEscapeUnit(name[i].unicode()) && !(i > 0 && name[i - 1].isHighSurrogate());
}

// Appends the bytes of `name`: each escape as its byte, the text between
// them through `encodeRun`, which returns false when a run cannot be encoded.
template <typename TEncodeRun>
bool EncodeRuns(QStringView name, QByteArray& out, TEncodeRun encodeRun)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool end = i == name.size();
        if (!end && !IsEscapeAt(name, i))
            continue;
        if (i > from && !encodeRun(name.mid(from, i - from), out))
            return false;
        if (!end)
            out.append(char(name[i].unicode() - kEscapeBase));
        from = i + 1;
    }
    return true;
}

// Strict conversion of a whole run: false when a character does not fit.
bool EncodeRun(iconv_t cd, QStringView run, QByteArray& out)
{
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(run.utf16()));
    size_t inLeft = size_t(run.size()) * sizeof(char16_t);
    if (!Pump(cd, &inPtr, &inLeft, out))
        return false;
    Flush(cd, out);
    return true;
}

// Appends the UTF-8 bytes of `name`. False on a surrogate half that is no
// escape: Qt would write it as a replacement character.
bool EncodeUtf8(QStringView name, QByteArray& out)
{
    if (HasBrokenCharacter(name, true))
        return false;
    return EncodeRuns(name, out, [](QStringView run, QByteArray& to) {
        to += run.toUtf8();
        return true;
    });
}

bool EncodeWith(const QByteArray& codeset, QStringView name, QByteArray& out)
{
    TConverter conv(codeset, kUtf16Native);
    if (!conv.IsOpen())
        return false;
    return EncodeRuns(name, out, [&conv](QStringView run, QByteArray& to) { return EncodeRun(conv.Handle(), run, to); });
}

} // namespace

QString DecodeFileName(const char* bytes, qsizetype size)
{
    QString out;
    out.reserve(size);
    if (FileNamesInUtf8())
        DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes), size, out);
    else
        DecodeWith(CurrentCodeset(), bytes, size, out);
    return out;
}

QByteArray EncodeFileName(QStringView name, bool* ok)
{
    QByteArray out;
    const bool fine = FileNamesInUtf8() ? EncodeUtf8(name, out) : EncodeWith(CurrentCodeset(), name, out);
    if (ok)
        *ok = fine;
    return fine ? std::move(out) : QByteArray();
}

bool HasByteEscapes(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (IsEscapeAt(name, i))
            return true;
    return false;
}

bool HasBrokenCharacter(QStringView name, bool escapesAllowed)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!(escapesAllowed && IsEscapeUnit(c.unicode())))
            return true;
    }
    return false;
}

QString LegacyFileName(QStringView name)
{
    if (!HasByteEscapes(name))
        return QString();
    bool ok = false;
    const QByteArray bytes = EncodeFileName(name, &ok);
    return ok ? DecodeGb18030(bytes) : QString();
}

QString DisplayFileName(const QString& name)
{
    if (!HasByteEscapes(name))
        return name;
    QString legacy = LegacyFileName(name);
    if (!legacy.isNull())
        return legacy;
    QString shown;
    shown.reserve(name.size() * 2);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (IsEscapeAt(name, i))
            shown += QStringLiteral("\\x") + QString::number(unsigned(c - kEscapeBase), 16).toUpper();
        else
            shown += QChar(c);
    }
    return shown;
}

} // namespace plat
