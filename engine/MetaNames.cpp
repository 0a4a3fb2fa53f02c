/*
 * Turns a user's pattern into a new base name for one file, made from the file's date or from its
 * tags. Parse splits the pattern into literal text and brace fields, checked against a table of
 * field names. Each Make function parses the pattern afresh, fills in the fields, replaces
 * characters the file system rules refuse, and hands the result to Finish, which fixes leading
 * dots, length and reserved names. Whenever a name cannot be made, Keep returns the old base with
 * a reason, so the row stays as it is.
 */
#include "engine/MetaNames.h"

#include "platform/CodePage.h"

#include <QCoreApplication>

#include <vector>

namespace {

enum class TField { Text, OldName, Counter, Artist, Title, Album, Track, Year, CameraModel, Lens };

struct TFieldName {
    QStringView Name;
    TField Field;
    // Only a padded field may carry ":width"; on any other field a colon makes the field unknown.
    bool Padded;   // takes a width: {音轨:2}
};

constexpr TFieldName kDateFields[] = {
    {u"原文件名", TField::OldName, false},
    {u"序号", TField::Counter, true},
};

// The tag table has no counter, so a parsed tag pattern never yields TField::Counter.
constexpr TFieldName kTagFields[] = {
    {u"艺术家", TField::Artist, false},     {u"标题", TField::Title, false},
    {u"专辑", TField::Album, false},        {u"音轨", TField::Track, true},
    {u"年份", TField::Year, false},         {u"相机型号", TField::CameraModel, false},
    {u"镜头", TField::Lens, false},         {u"原文件名", TField::OldName, false},
};

constexpr int kMaxWidth = 20;

struct TPart {
    TField Field = TField::Text;
    QString Text;     // the literal text, or the field's name
    int Width = 0;
};

struct TPattern {
    std::vector<TPart> Parts;
    QString Error;
};

template <std::size_t N>
TPattern Parse(const QString& pattern, const TFieldName (&fields)[N])
{
    TPattern p;
    if (pattern.isEmpty()) {
        p.Error = QCoreApplication::translate("MetaNames", "文件名模式为空");
        return p;
    }
    if (pattern.contains(u'/')) {
        p.Error = QCoreApplication::translate("MetaNames", "文件名模式不能含有“/”");
        return p;
    }
    qsizetype at = 0;
    while (at < pattern.size()) {
        // A run of text up to the next "{" or the end becomes one Text part; a "}" with no "{"
        // before it is literal text.
        const qsizetype open = pattern.indexOf(u'{', at);
        if (open != at) {
            const qsizetype end = open < 0 ? pattern.size() : open;
            p.Parts.push_back({TField::Text, pattern.mid(at, end - at), 0});
            at = end;
            continue;
        }
        const qsizetype close = pattern.indexOf(u'}', open);
        if (close < 0) {
            p.Error = QCoreApplication::translate("MetaNames", "字段缺少“}”：%1").arg(pattern.mid(open));
            return p;
        }
        const QStringView inside = QStringView(pattern).mid(open + 1, close - open - 1);
        const qsizetype colon = inside.indexOf(u':');
        const QStringView name = colon < 0 ? inside : inside.left(colon);
        TPart part;
        bool known = false;
        for (const TFieldName& f : fields) {
            if (f.Name != name)
                continue;
            part = {f.Field, name.toString(), 0};
            known = colon < 0;
            if (colon >= 0 && f.Padded) {
                bool ok = false;
                const QStringView digits = inside.mid(colon + 1);
                // A width has at most two characters, the first a digit, with a value from 1 to
                // kMaxWidth: "03" gives 3, while "+3", "123", "0" and an empty width are refused.
                part.Width = digits.size() <= 2 ? digits.toInt(&ok) : 0;
                known = ok && digits.front().isDigit() && part.Width >= 1 && part.Width <= kMaxWidth;
            }
            break;
        }
        // An unknown name or a bad width ends the parse; the error quotes the field with its
        // braces.
        if (!known) {
            p.Error = QCoreApplication::translate("MetaNames", "未知字段：%1").arg(pattern.mid(open, close - open + 1));
            return p;
        }
        p.Parts.push_back(part);
        at = close + 1;
    }
    return p;
}

// Whether the one character `c` (a code point's units) may stand in a name.
bool Acceptable(QStringView c, const plat::TFileSystemRules& rules)
{
    // Refuses control characters, DEL and unpaired surrogates, then anything the rules forbid.
    // ASCII passes; other characters pass only when the rules allow non-ASCII and the name
    // encoding can hold them.
    const char16_t u = c.front().unicode();
    if (c.size() == 1 && (u < 0x20 || u == 0x7F || QChar::isSurrogate(u)))
        return false;
    if (!plat::ForbiddenCharacterIn(c, rules).isNull())
        return false;
    if (u < 0x80)
        return true;
    if (rules.AsciiOnly)
        return false;
    bool ok = false;
    plat::EncodeFileName(c, &ok);
    return ok;
}

// Each character that cannot stand in a name replaced by "_".
QString ReplaceUnsafe(QStringView text, const plat::TFileSystemRules& rules)
{
    // Works per code point, so a refused surrogate pair becomes one "_", not two.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView c = text.mid(i, pair ? 2 : 1);
        if (Acceptable(c, rules))
            out += c;
        else
            out += u'_';
        i += c.size();
    }
    return out;
}

QString Padded(int value, int width)
{
    // The width is a minimum: counter 7 at width 3 gives "007", while 1234 at width 2 stays
    // "1234".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString Joined(const QString& base, QStringView ext)
{
    QString name = base;
    name += ext;
    return name;
}

TMadeName Keep(QStringView oldBase, const QString& reason)
{
    return {oldBase.toString(), reason};
}

// The base name put together, made to fit beside `ext`.
TMadeName Finish(QString base, QStringView oldBase, QStringView ext, const plat::TFileSystemRules& rules)
{
    // A name that starts with a dot hides the file from the list.
    for (qsizetype i = 0; i < base.size() && base[i] == u'.'; ++i)
        base[i] = u'_';
    if (base.isEmpty())
        return Keep(oldBase, QCoreApplication::translate("MetaNames", "新文件名为空"));
    // Cuts the base, never the extension, one code point at a time until the whole name fits
    // MaxNameLength; an extension too long on its own leaves nothing, and the old name is kept.
    while (!base.isEmpty() && plat::NameLength(Joined(base, ext), rules) > rules.MaxNameLength)
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() && base[base.size() - 2].isHighSurrogate() ? 2 : 1);
    if (base.isEmpty())
        return Keep(oldBase, QCoreApplication::translate("MetaNames", "新文件名太长"));
    // A name the rules reserve gets "_" appended to its base rather than being refused.
    if (plat::CheckFileName(Joined(base, ext), rules) == plat::TNameRefusal::ReservedName)
        base += u'_';
    return {base, QString()};
}

} // namespace

QString SafeNameText(QStringView text, const plat::TFileSystemRules& rules)
{
    QString out = ReplaceUnsafe(text.trimmed(), rules);
    qsizetype end = out.size();
    // After trimming and replacing, trailing dots and spaces are dropped as well, so "Vol. 2."
    // gives "Vol. 2".
    while (end > 0 && (out[end - 1].isSpace() || out[end - 1] == u'.'))
        --end;
    qsizetype start = 0;
    while (start < end && out[start].isSpace())
        ++start;
    return out.mid(start, end - start);
}

TChosenDate ChooseDate(const TFileMetadata& meta, TDateSource source)
{
    const QString unreadable = QCoreApplication::translate("MetaNames", "无法读取");
    // Any source but Modified prefers the date taken. An unreadable file, or the Taken source
    // alone, gives no date and a reason; any other source falls back to the modification time.
    if (source != TDateSource::Modified) {
        if (meta.Taken.isValid())
            return {meta.Taken, QString()};
        if (meta.Status == TMetaStatus::Unreadable)
            return {QDateTime(), unreadable};
        if (source == TDateSource::Taken)
            return {QDateTime(), QCoreApplication::translate("MetaNames", "没有拍摄日期")};
    }
    // Modified is kept in UTC and is turned into local time only here, where a row needs it.
    if (meta.Modified.isValid())
        return {meta.Modified.toLocalTime(), QString()};
    return {QDateTime(), unreadable};
}

QString DatePatternError(const QString& pattern)
{
    return Parse(pattern, kDateFields).Error;
}

QString TagPatternError(const QString& pattern)
{
    return Parse(pattern, kTagFields).Error;
}

TMadeName MakeDateName(const QString& pattern, const QDateTime& date, QStringView oldBase, int counter,
                       QStringView ext, const plat::TFileSystemRules& rules)
{
    const TPattern p = Parse(pattern, kDateFields);
    if (!p.Error.isEmpty())
        return Keep(oldBase, p.Error);
    // A pattern error is reported before a missing date, so a row with neither shows the pattern's
    // fault.
    if (!date.isValid())
        return Keep(oldBase, QCoreApplication::translate("MetaNames", "没有日期"));
    QString base;
    for (const TPart& part : p.Parts) {
        switch (part.Field) {
        case TField::OldName: base += oldBase; break;
        case TField::Counter: base += Padded(counter, part.Width); break;
        // The old base goes in as it stands, while literal text is read as a QDateTime format:
        // "yyyyMMdd_" followed by a width-3 counter at 7 gives the date's digits, "_" and then
        // "007".
        default: base += ReplaceUnsafe(date.toString(part.Text), rules); break;
        }
    }
    return Finish(base, oldBase, ext, rules);
}

TMadeName MakeTagName(const QString& pattern, const TFileMetadata& meta, QStringView oldBase, QStringView ext,
                      const plat::TFileSystemRules& rules)
{
    const TPattern p = Parse(pattern, kTagFields);
    if (!p.Error.isEmpty())
        return Keep(oldBase, p.Error);
    QString base;
    for (const TPart& part : p.Parts) {
        QString value;
        switch (part.Field) {
        // Literal text is replaced but never makes the row fail; only the fields below can.
        case TField::Text: base += ReplaceUnsafe(part.Text, rules); continue;
        case TField::OldName: base += oldBase; continue;
        case TField::Artist: value = SafeNameText(meta.Artist, rules); break;
        case TField::Title: value = SafeNameText(meta.Title, rules); break;
        case TField::Album: value = SafeNameText(meta.Album, rules); break;
        case TField::CameraModel: value = SafeNameText(meta.CameraModel, rules); break;
        case TField::Lens: value = SafeNameText(meta.Lens, rules); break;
        case TField::Track:
            if (meta.Track > 0)
                value = Padded(meta.Track, part.Width);
            break;
        case TField::Year:
            if (meta.Year > 0)
                value = QString::number(meta.Year);
            break;
        case TField::Counter: break;
        }
        // The status is checked after each field, not before: an unreadable file fails on its
        // first field with that reason rather than a missing tag. A pattern of only text and the
        // old name never looks at the status.
        if (meta.Status == TMetaStatus::Unreadable)
            return Keep(oldBase, QCoreApplication::translate("MetaNames", "无法读取"));
        // A field the file lacks (an empty text, or a track or year of 0) keeps the old name,
        // naming the field in the reason.
        if (value.isEmpty())
            return Keep(oldBase, QCoreApplication::translate("MetaNames", "没有标签：%1").arg(part.Text));
        base += value;
    }
    return Finish(base, oldBase, ext, rules);
}
