#include "engine/Renamefile.h"

#include "platform/CodePage.h"
#include "platform/FileRename.h"
#include "platform/FileSystem.h"
#include "support/QelFile.h"

#include <cerrno>
#include <climits>
#include <memory>

namespace {

// The case image of the character at `i` of [i, to): written to `out`, one
// or two code units (as many as it had). A character outside the BMP is
// mapped as one code point only when its image is outside the BMP too, so
// the length holds.
inline char16_t AsciiCaseImage(char16_t c, bool upper)
{
    return upper && c >= 'a' && c <= 'z' ? char16_t(c - 32) : !upper && c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

int CaseImage(const char16_t* d, qsizetype i, qsizetype to, bool upper, char16_t out[2])
{
    const char16_t c = d[i];
    if (c < 0x80) {
        out[0] = AsciiCaseImage(c, upper);
        return 1;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < to && QChar::isLowSurrogate(d[i + 1])) {
        const char32_t cp = QChar::surrogateToUcs4(c, d[i + 1]);
        const char32_t mapped = upper ? QChar::toUpper(cp) : QChar::toLower(cp);
        const bool fits = QChar::requiresSurrogates(mapped);
        out[0] = fits ? QChar::highSurrogate(mapped) : c;
        out[1] = fits ? QChar::lowSurrogate(mapped) : d[i + 1];
        return 2;
    }
    out[0] = QChar::isSurrogate(c) ? c : char16_t(upper ? QChar::toUpper(c) : QChar::toLower(c));
    return 1;
}

// Maps the characters [from, to) of `s` in place, each on its own. Up to the
// first character that changes the text is only read: a name already in that
// case stays shared with the entry instead of being copied.
void MapCaseIn(QString& s, qsizetype from, qsizetype to, bool upper)
{
    const char16_t* read = reinterpret_cast<const char16_t*>(s.constData());
    char16_t image[2];
    qsizetype i = from;
    for (int n = 1; i < to; i += n) {
        if (read[i] < 0x80) {
            n = 1;
            if (AsciiCaseImage(read[i], upper) != read[i])
                break;
            continue;
        }
        n = CaseImage(read, i, to, upper, image);
        if (image[0] != read[i] || (n == 2 && image[1] != read[i + 1]))
            break;
    }
    if (i >= to)
        return;
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (int n = 1; i < to; i += n) {
        if (d[i] < 0x80) {
            n = 1;
            d[i] = AsciiCaseImage(d[i], upper);
            continue;
        }
        n = CaseImage(d, i, to, upper, image);
        d[i] = image[0];
        if (n == 2)
            d[i + 1] = image[1];
    }
}

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// `a` followed by `b`, in one allocation.
QString Joined(QStringView a, QStringView b)
{
    QString s;
    s.reserve(a.size() + b.size());
    return s.append(a).append(b);
}

} // namespace

QString TRenameFile::FullName() const
{
    return Joined(QStringView(Dir).left(FPathDirLength), FileName);
}

void TRenameFile::SetFullName(const QString& path)
{
    SetFullName(path, nullptr);
}

void TRenameFile::SetFullName(const QString& path, const TRenameFile* previous)
{
    NewFullName.clear();

    const qsizetype slash = path.lastIndexOf(u'/');
    // The directory is everything before the last "/", plus one "/". Where
    // that "/" is the first character or follows another one (the root,
    // doubled separators) the directory keeps it and gets one more.
    // Entries of one folder share one copy of its path and of common extensions.
    if (slash >= 1 && path[slash - 1] != u'/') {
        const QStringView dir = QStringView(path).left(slash + 1);
        Dir = previous && previous->Dir == dir ? previous->Dir : dir.toString();
    } else {
        QString dir = slash < 0 ? QStringLiteral("./")   // a bare name lives in the working folder, not in "/"
                                : path.left(slash + 1) + u'/';
        Dir = previous && previous->Dir == dir ? previous->Dir : std::move(dir);
    }
    FPathDirLength = int(slash + 1);

    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash) {
        const QStringView ext = QStringView(path).mid(dot);
        ExtName = previous && previous->ExtName == ext ? previous->ExtName : ext.toString();
    } else {
        ExtName.clear();
    }
    FileName = path.mid(slash + 1);
}

QString TRenameFile::MakeName(const QString& base, const QString& ext, bool rename, bool& failed)
{
    return Finish(base + ext, rename, failed);
}

QString TRenameFile::Finish(QString name, bool rename, bool& failed)
{
    if (!rename)
        return name;
    // A name with a "/" or NUL, or "." or "..", would move or lose the file.
    // An escape for an undecodable byte is a whole character only where
    // this name had such bytes; anywhere else it is half of one. The
    // platform refuses what the file system forbids.
    int err = EINVAL;
    QString target;
    if (plat::IsValidFileName(name)) {
        err = EILSEQ;
        if (!plat::HasBrokenCharacter(name, plat::HasByteEscapes(FileName))) {
            target = Joined(Dir, name);
            err = plat::RenameNoReplace(FullName(), target);
        }
    }
    failed = err != 0;
    if (failed)
        NewFullName.clear();
    else
        NewFullName = std::move(target);
    return name;
}

// The operations below build the new name in one piece (base followed by
// extension) and edit it there: a preview of 100,000 files then costs one
// string each.

QString TRenameFile::FirstLetterCase(bool upper, bool rename, bool& failed)
{
    QString name = FileName;
    const qsizetype baseLength = BaseLength();
    for (qsizetype i = 0; i < baseLength; ++i) {
        const QChar c = FileName.at(i);
        if (IsAsciiLetter(c)) {
            const QChar image = upper ? c.toUpper() : c.toLower();
            if (image != c)
                name[i] = image;   // only now a copy of its own
            break;
        }
    }
    return Finish(std::move(name), rename, failed);
}

QString TRenameFile::CaseOf(bool baseName, bool upper, bool rename, bool& failed)
{
    QString name = FileName;
    if (baseName)
        MapCaseIn(name, 0, BaseLength(), upper);
    else
        MapCaseIn(name, BaseLength(), name.size(), upper);
    return Finish(std::move(name), rename, failed);
}

QString TRenameFile::BaseNameUpper(bool rename, bool& failed)
{
    return CaseOf(true, true, rename, failed);
}

QString TRenameFile::BaseNameLower(bool rename, bool& failed)
{
    return CaseOf(true, false, rename, failed);
}

QString TRenameFile::BaseNameFirstUpper(bool rename, bool& failed)
{
    return FirstLetterCase(true, rename, failed);
}

QString TRenameFile::ExtNameUpper(bool rename, bool& failed)
{
    return CaseOf(false, true, rename, failed);
}

QString TRenameFile::ExtNameLower(bool rename, bool& failed)
{
    return CaseOf(false, false, rename, failed);
}

QString TRenameFile::NewExtName(const QString& ext, bool rename, bool& failed)
{
    return Finish(Joined(BaseName(), ext), rename, failed);
}

QString TRenameFile::NewBaseName(const QString& base, bool rename, bool& failed)
{
    return MakeName(base, ExtName, rename, failed);
}

QString TRenameFile::ReplaceString(const QString& find, const QString& replace, bool rename, bool& failed)
{
    const QStringView base = BaseName();
    qsizetype at = find.isEmpty() ? -1 : base.indexOf(find, 0, Qt::CaseSensitive);
    if (at < 0)
        return Finish(FileName, rename, failed);
    QString name;
    // Room for one replacement, the usual case: the preview keeps the string
    // as it is, so it is sized to the name; more occurrences grow it.
    name.reserve(FileName.size() + std::max<qsizetype>(0, replace.size() - find.size()));
    qsizetype from = 0;
    while (at >= 0) {
        name.append(base.mid(from, at - from)).append(replace);
        from = at + find.size();
        at = base.indexOf(find, from, Qt::CaseSensitive);
    }
    name.append(base.mid(from)).append(ExtName);
    return Finish(std::move(name), rename, failed);
}

QString TRenameFile::RemoveString(const QString& str, bool rename, bool& failed)
{
    return ReplaceString(str, QString(), rename, failed);
}

QString TRenameFile::RemoveStringExt(int first, int num, bool rename, bool& failed)
{
    // Values below 1 / below 0 never come from the window; treat them as the
    // nearest meaningful ones rather than index outside the name.
    const qsizetype len = BaseLength();
    const qsizetype headLen = std::clamp<qsizetype>(qsizetype(first) - 1, 0, len);
    const qsizetype tailFrom = std::clamp<qsizetype>(qsizetype(first) - 1 + std::max(num, 0), headLen, len);
    return Finish(Joined(QStringView(FileName).left(headLen), QStringView(FileName).mid(tailFrom)), rename, failed);
}

QString TRenameFile::InsertString(const QString& str, int pos, bool rename, bool& failed)
{
    const qsizetype len = BaseLength();
    if (qsizetype(pos) > len + 1)
        return FileName;
    const qsizetype at = pos <= 0 ? 0 : pos - 1;
    QString name;
    name.reserve(FileName.size() + str.size());
    name.append(QStringView(FileName).left(at)).append(str).append(QStringView(FileName).mid(at));
    return Finish(std::move(name), rename, failed);
}

QString TRenameFile::ConvertLegacyName(bool rename, bool& failed)
{
    QString converted = plat::LegacyFileName(FileName);
    return Finish(converted.isNull() ? FileName : std::move(converted), rename, failed);
}

TRenameFiles::TRenameFiles() : Items(new qel::TItems<TRenameFile>), FileList(new TStringList) {}

TRenameFiles::~TRenameFiles()
{
    delete Items;
    delete FileList;
}

void TRenameFiles::LoadFiles(const QString& dir, const QString& mask, const TPassProgress& progress)
{
    Items->Clear();
    FileList->Clear();
    FOtherNames.clear();
    // No folder lists nothing: the mask alone would search the root.
    if (dir.isEmpty())
        return;
    plat::TReadProgress reading;
    if (progress)
        reading = [&progress](qsizetype read, QStringView lastName) {
            return progress(int(std::min<qsizetype>(read, INT_MAX)), 0, lastName.toString());
        };
    qel::GetFileList(FileList, dir + mask, 128, reading, &FOtherNames);
    const int n = FileList->Count();
    Items->Reserve(n);
    const TRenameFile* previous = nullptr;
    QStringList& paths = FileList->List();
    for (int i = 0; i < n; ++i) {
        auto item = std::make_unique<TRenameFile>();
        item->SetFullName(paths[i], previous);
        // Each path is let go of once its entry holds the name: its memory
        // serves the next entry instead of lying idle until the end.
        paths[i] = QString();
        previous = item.get();
        Items->Add(item.get());
        item.release();
        if (progress && ((i + 1) % 256 == 0 || i + 1 == n) && !progress(i + 1, n, previous->FileName))
            break;
    }
    // Learned once per load, from the names just listed: the renames that
    // follow ask it instead of reading the folder again.
    QStringList names;
    if (n > 0) {
        names.reserve(std::min(n, 64));
        for (int i = 0; i < n && i < 64; ++i)
            names.append(Items->Get(i)->FileName);
        FRules = plat::LearnFolderRules(Items->Get(0)->Dir, names);
    } else {
        FRules = plat::TFolderRules();
    }
    // The entries hold the paths now; the list lets go of its room too.
    FileList->List() = QStringList();
}
