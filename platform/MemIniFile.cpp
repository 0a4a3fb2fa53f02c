/*
 * Parses INI text into an in-memory map of sections, each a map of keys to values, and answers
 * lookups from it. SetText splits the text into lines and SetStrings feeds each line to AddLine,
 * which carries the open section from one line to the next. Reads go through ReadString, and
 * ReadInteger parses its result with StrToInt. Each load clears the earlier contents first, so it
 * replaces the whole file.
 */
#include "platform/MemIniFile.h"

#include <limits>

namespace {

// Characters at or below space, and any other Unicode control character, are cut from both ends of
// section names, keys and values.
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

QString Trim(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsTrimmed(s[b]))
        ++b;
    while (e > b && IsTrimmed(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Sections and keys are found without regard to case: stored and looked up
// upper-cased.
QString LookupKey(const QString& s)
{
    // For example "Name" and "NAME" reach the same entry.
    return s.toUpper();
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

void TMemIniFile::SetText(const QString& text)
{
    TStringList lines;
    lines.SetText(text);
    SetStrings(lines);
}

void TMemIniFile::SetStrings(const TStrings& lines)
{
    FSections.clear();
    std::optional<QString> section; // folded name of the open section
    for (const QString& raw : lines.List()) {
        // A list item may itself hold line breaks.
        if (raw.contains(QLatin1Char('\r')) || raw.contains(QLatin1Char('\n'))) {
            TStringList split;
            split.SetText(raw);
            for (const QString& l : split.List())
                AddLine(l, section);
        } else {
            AddLine(raw, section);
        }
    }
}

void TMemIniFile::AddLine(const QString& raw, std::optional<QString>& section)
{
    const QString line = Trim(raw);
    // Blank lines and lines starting with ';' are skipped. A ';' later in a line stays part of the
    // value.
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
        return;
    // A bracketed line opens a section, and "[]" opens one with an empty name.
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
        section = LookupKey(Trim(line.mid(1, line.size() - 2)));
        FSections.insert(*section, {}); // a repeated section starts afresh
        return;
    }
    // Key lines that come before the first section header are dropped.
    if (!section)
        return;
    // The line splits at its first '=', so "a=b=c" stores key A with value "b=c". A line with no
    // '=' is ignored, and a repeated key replaces the earlier value.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return;
    FSections[*section].insert(LookupKey(Trim(line.left(eq))), Trim(line.mid(eq + 1)));
}

QString TMemIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const auto s = FSections.constFind(LookupKey(section));
    if (s == FSections.cend())
        return defaultValue;
    const auto k = s->constFind(LookupKey(ident));
    if (k == s->cend())
        return defaultValue;
    return *k;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    int v = 0;
    // An absent or empty value fails to parse, so the default comes back for it too.
    return StrToInt(ReadString(section, ident, QString()), v) ? v : defaultValue;
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    return FSections.contains(LookupKey(section));
}

bool TMemIniFile::ValueExists(const QString& section, const QString& ident) const
{
    const auto s = FSections.constFind(LookupKey(section));
    return s != FSections.cend() && s->contains(LookupKey(ident));
}

// Accepts '$' or "0x" hex up to 0xFFFFFFFF, stored as its 32-bit pattern, so "$FFFFFFFF" gives -1.
// Otherwise it takes an optional sign and decimal digits within int range. A lone "$" or "0x",
// spaces or any other character fail and leave `value` untouched.
bool TMemIniFile::StrToInt(const QString& s, int& value)
{
    qsizetype i = 0;
    if (s.startsWith(QLatin1Char('$')))
        i = 1;
    else if (s.size() > 2 && s[0] == QLatin1Char('0') && (s[1] == QLatin1Char('x') || s[1] == QLatin1Char('X')))
        i = 2;
    if (i > 0) {
        if (i == s.size())
            return false;
        quint64 v = 0;
        for (; i < s.size(); ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0)
                return false;
            v = v * 16 + quint64(d);
            if (v > 0xFFFFFFFFull)
                return false;
        }
        value = int(quint32(v));
        return true;
    }
    qsizetype p = 0;
    bool negative = false;
    if (p < s.size() && (s[p] == QLatin1Char('+') || s[p] == QLatin1Char('-'))) {
        negative = s[p] == QLatin1Char('-');
        ++p;
    }
    if (p == s.size())
        return false;
    qint64 v = 0;
    for (; p < s.size(); ++p) {
        const char16_t u = s[p].unicode();
        if (u < '0' || u > '9')
            return false;
        v = v * 10 + (u - '0');
        // The bound 2^31 lets "-2147483648" through the loop, and the range check after the sign
        // then rejects "2147483648".
        if (v > qint64(1) << 31)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    value = int(v);
    return true;
}
