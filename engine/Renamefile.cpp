#include "engine/Renamefile.h"

#include "platform/CodePage.h"
#include "platform/DirSearch.h"
#include "platform/FileRename.h"
#include "platform/FileSystem.h"
#include "platform/LegacyName.h"
#include "platform/VectorState.h"
#include "support/QelFile.h"

#include <QSet>
#include <QVarLengthArray>

#include <cerrno>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The case image of the character at `i` of [i, to): written to `out`, one
// or two code units (as many as it had). A character outside the BMP is
// mapped as one code point only when its image is outside the BMP too, so
// the length holds.
int CaseImage(const char16_t* d, qsizetype i, qsizetype to, bool upper, char16_t out[2])
{
    const char16_t c = d[i];
    if (c < 0x80) {
        const bool other = upper ? c >= u'a' && c <= u'z' : c >= u'A' && c <= u'Z';
        out[0] = other ? char16_t(c ^ 0x20) : c;   // the two cases differ in this bit only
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

// Where the first character of [from, to) of `d` that the case mapping
// changes begins; `to` if none does.
qsizetype FirstCaseChange(const char16_t* d, qsizetype from, qsizetype to, bool upper)
{
    char16_t image[2];
    for (qsizetype i = from, n = 1; i < to; i += n) {
        n = CaseImage(d, i, to, upper, image);
        if (image[0] != d[i] || (n == 2 && image[1] != d[i + 1]))
            return i;
    }
    return to;
}

// Writes the case images of the characters [from, to) of `src`, each on its
// own, to the same places of `dst`.
void MapCase(const char16_t* src, char16_t* dst, qsizetype from, qsizetype to, bool upper)
{
    char16_t image[2];
    for (qsizetype i = from, n = 1; i < to; i += n) {
        n = CaseImage(src, i, to, upper, image);
        dst[i] = image[0];
        if (n == 2)
            dst[i + 1] = image[1];
    }
}

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// A string of `size` code units, not yet written, for a new name. A preview
// makes one per row and lets go of the row's last one, so its block is sized
// in 32-byte steps (Qt's 16-byte header, the characters and their
// terminator, the allocator's 8-byte size word): names of nearby lengths
// then take blocks of one size, and the block a row lets go of is the one
// the next row's name gets. Sized exactly, a pass whose names come out a
// little shorter than the last pass's takes every block through the
// allocator's slow path, and the preview takes twice as long.
QString NewNameOfSize(qsizetype size)
{
    const qsizetype block = (16 + 2 * (size + 1) + 8 + 31) / 32 * 32;
    QString s((block - 16 - 8) / 2 - 1, Qt::Uninitialized);
    s.resize(size);
    return s;
}

// Copies the parts one after the other to `out`; returns where they end.
// Plain copies touch no reference count, so that the reads of many rows
// overlap.
char16_t* Put(char16_t* out, std::initializer_list<QStringView> parts)
{
    for (QStringView part : parts) {
        if (!part.isEmpty())
            std::memcpy(out, part.utf16(), std::size_t(part.size()) * sizeof(char16_t));
        out += part.size();
    }
    return out;
}

qsizetype TotalSize(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size();
    return size;
}

// A new name made of the parts.
QString NewName(std::initializer_list<QStringView> parts)
{
    QString s = NewNameOfSize(TotalSize(parts));
    Put(reinterpret_cast<char16_t*>(s.data()), parts);
    return s;
}

// `a` followed by `b`, in one allocation of their size.
QString Joined(QStringView a, QStringView b)
{
    QString s(a.size() + b.size(), Qt::Uninitialized);
    Put(reinterpret_cast<char16_t*>(s.data()), {a, b});
    return s;
}

std::u16string_view U16(QStringView s)
{
    return {s.utf16(), std::size_t(s.size())};
}

// Keeps the paths from `first` on whose file name `keep` accepts, in their
// order, each with its inode number where `inodes` holds them (from
// `firstInode` on).
template <class Keep>
void KeepEntries(QStringList& paths, qsizetype first, std::vector<std::uint64_t>* inodes, std::size_t firstInode,
                 Keep keep)
{
    qsizetype kept = first;
    for (qsizetype i = first; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (!keep(QStringView(path).mid(path.lastIndexOf(u'/') + 1)))
            continue;
        if (kept != i) {
            paths[kept] = std::move(paths[i]);
            if (inodes)
                (*inodes)[firstInode + std::size_t(kept - first)] = (*inodes)[firstInode + std::size_t(i - first)];
        }
        ++kept;
    }
    paths.resize(kept);
    if (inodes)
        inodes->resize(firstInode + std::size_t(kept - first));
}

// Keeps the paths whose file name is one of `names`, each with its inode
// number; the names of the others join `others`.
void KeepNamed(QStringList& paths, std::vector<std::uint64_t>& inodes, const QStringList& names, QStringList& others)
{
    const QSet<QString> wanted(names.begin(), names.end());
    inodes.resize(std::size_t(paths.size()), 0);
    KeepEntries(paths, 0, &inodes, 0, [&](QStringView name) {
        QString n = name.toString();
        if (wanted.contains(n))
            return true;
        others.append(std::move(n));
        return false;
    });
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
    FShown = TShown::Unknown;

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
    return Finish(NewName({base, ext}), rename, failed);
}

QString TRenameFile::Finish(QString name, bool rename, bool& failed)
{
    if (!rename)
        return name;
    // A name with a "/" or NUL, or "." or "..", would move or lose the file.
    // An escape for an undecodable byte is a whole character only where
    // this name had such bytes; anywhere else it is half of one. The
    // platform refuses what the file system forbids.
    int err = plat::NewNameError(name, FileName);
    QString target;
    if (err == 0) {
        target = Joined(Dir, name);
        err = plat::RenameNoReplace(FullName(), target);
    }
    failed = err != 0;
    if (failed)
        NewFullName.clear();
    else
        NewFullName = std::move(target);
    return name;
}

QString TRenameFile::ShownLegacyName() const
{
    if (FShown == TShown::AsIs)
        return QString();
    QString shown = plat::LegacyFileName(FileName);
    FShown = shown.isNull() ? TShown::AsIs : TShown::Legacy;
    return shown;
}

template <typename TOp>
QString TRenameFile::EditAsShown(TOp op, bool rename, bool& failed)
{
    const QString shown = ShownLegacyName();
    if (shown.isNull())
        return QString();
    TRenameFile view;
    view.Dir = Dir;
    view.FileName = shown;
    const qsizetype dot = shown.lastIndexOf(u'.');
    view.ExtName = dot >= 0 ? shown.mid(dot) : QString();
    view.FPathDirLength = FPathDirLength;
    view.FShown = TShown::AsIs;   // the shown name is text: edited as it is
    bool unused = false;
    const QString edited = op(view, unused);
    if (edited == shown)
        return Finish(FileName, rename, failed);
    QString name = plat::Gb18030FileName(edited, plat::HasEuroByte(FileName));
    // Only a name that is no text at all has no GB18030 bytes: refused as it is.
    return Finish(name.isNull() ? edited : std::move(name), rename, failed);
}

// The operations below build the new name in one piece (base followed by
// extension) and edit it there, or share the entry's name where they leave
// it as it is: a preview of 100,000 files then costs one string each.

QString TRenameFile::FirstLetterCase(bool upper, bool rename, bool& failed)
{
    const qsizetype baseLength = BaseLength();
    for (qsizetype i = 0; i < baseLength; ++i) {
        const QChar c = FileName.at(i);
        if (IsAsciiLetter(c)) {
            const QChar image = upper ? c.toUpper() : c.toLower();
            if (image == c)
                break;
            QString name = NewName({FileName});
            name.data()[i] = image;
            return Finish(std::move(name), rename, failed);
        }
    }
    return Finish(FileName, rename, failed);
}

QString TRenameFile::CaseOf(bool baseName, bool upper, bool rename, bool& failed)
{
    const qsizetype from = baseName ? 0 : BaseLength();
    const qsizetype to = baseName ? BaseLength() : FileName.size();
    // A name already in that case stays shared with the entry.
    const qsizetype change = FirstCaseChange(reinterpret_cast<const char16_t*>(FileName.constData()), from, to, upper);
    if (change == to)
        return Finish(FileName, rename, failed);
    const QStringView old = FileName;
    QString name = NewNameOfSize(old.size());
    char16_t* out = reinterpret_cast<char16_t*>(name.data());
    Put(out, {old.left(change)});
    MapCase(old.utf16(), out, change, to, upper);
    Put(out + to, {old.mid(to)});
    return Finish(std::move(name), rename, failed);
}

QString TRenameFile::BaseNameUpper(bool rename, bool& failed)
{
    if (QString n = EditAsShown([](TRenameFile& v, bool& x) { return v.BaseNameUpper(false, x); }, rename, failed); !n.isNull())
        return n;
    return CaseOf(true, true, rename, failed);
}

QString TRenameFile::BaseNameLower(bool rename, bool& failed)
{
    if (QString n = EditAsShown([](TRenameFile& v, bool& x) { return v.BaseNameLower(false, x); }, rename, failed); !n.isNull())
        return n;
    return CaseOf(true, false, rename, failed);
}

QString TRenameFile::BaseNameFirstUpper(bool rename, bool& failed)
{
    if (QString n = EditAsShown([](TRenameFile& v, bool& x) { return v.BaseNameFirstUpper(false, x); }, rename, failed);
        !n.isNull())
        return n;
    return FirstLetterCase(true, rename, failed);
}

QString TRenameFile::ExtNameUpper(bool rename, bool& failed)
{
    if (QString n = EditAsShown([](TRenameFile& v, bool& x) { return v.ExtNameUpper(false, x); }, rename, failed); !n.isNull())
        return n;
    return CaseOf(false, true, rename, failed);
}

QString TRenameFile::ExtNameLower(bool rename, bool& failed)
{
    if (QString n = EditAsShown([](TRenameFile& v, bool& x) { return v.ExtNameLower(false, x); }, rename, failed); !n.isNull())
        return n;
    return CaseOf(false, false, rename, failed);
}

QString TRenameFile::NewExtName(const QString& ext, bool rename, bool& failed)
{
    if (QString n = EditAsShown([&](TRenameFile& v, bool& x) { return v.NewExtName(ext, false, x); }, rename, failed);
        !n.isNull())
        return n;
    return Finish(NewName({BaseName(), ext}), rename, failed);
}

QString TRenameFile::NewBaseName(const QString& base, bool rename, bool& failed)
{
    if (QString n = EditAsShown([&](TRenameFile& v, bool& x) { return v.NewBaseName(base, false, x); }, rename, failed);
        !n.isNull())
        return n;
    return MakeName(base, ExtName, rename, failed);
}

QString TRenameFile::ReplaceString(const QString& find, const QString& replace, bool rename, bool& failed)
{
    if (QString n = EditAsShown([&](TRenameFile& v, bool& x) { return v.ReplaceString(find, replace, false, x); },
                                rename, failed);
        !n.isNull())
        return n;
    const QStringView base = BaseName();
    // The standard library's find rather than QStringView::indexOf: for the
    // short strings of a file name it takes about a fifth off the preview.
    const std::u16string_view text = U16(base), what = U16(find);
    QVarLengthArray<qsizetype, 8> found;
    for (std::size_t at = what.empty() ? text.npos : text.find(what); at != text.npos;
         at = text.find(what, at + what.size()))
        found.append(qsizetype(at));
    if (found.isEmpty())
        return Finish(FileName, rename, failed);
    QString name = NewNameOfSize(FileName.size() + found.size() * (replace.size() - find.size()));
    char16_t* out = reinterpret_cast<char16_t*>(name.data());
    qsizetype from = 0;
    for (qsizetype at : found) {
        out = Put(out, {base.mid(from, at - from), replace});
        from = at + find.size();
    }
    Put(out, {base.mid(from), ExtName});
    return Finish(std::move(name), rename, failed);
}

QString TRenameFile::RemoveString(const QString& str, bool rename, bool& failed)
{
    return ReplaceString(str, QString(), rename, failed);
}

QString TRenameFile::RemoveStringExt(int first, int num, bool rename, bool& failed)
{
    if (QString n = EditAsShown([&](TRenameFile& v, bool& x) { return v.RemoveStringExt(first, num, false, x); },
                                rename, failed);
        !n.isNull())
        return n;
    // Values below 1 / below 0 never come from the window; treat them as the
    // nearest meaningful ones rather than index outside the name.
    const qsizetype len = BaseLength();
    const qsizetype headLen = std::clamp<qsizetype>(qsizetype(first) - 1, 0, len);
    const qsizetype tailFrom = std::clamp<qsizetype>(qsizetype(first) - 1 + std::max(num, 0), headLen, len);
    return Finish(NewName({QStringView(FileName).left(headLen), QStringView(FileName).mid(tailFrom)}), rename, failed);
}

QString TRenameFile::InsertString(const QString& str, int pos, bool rename, bool& failed)
{
    if (const QString shown = ShownLegacyName(); !shown.isNull()) {
        // Past the end of the name as shown: no rename, as for any name.
        const qsizetype dot = shown.lastIndexOf(u'.');
        if (qsizetype(pos) > (dot >= 0 ? dot : shown.size()) + 1)
            return FileName;
        return EditAsShown([&](TRenameFile& v, bool& x) { return v.InsertString(str, pos, false, x); }, rename, failed);
    }
    const qsizetype len = BaseLength();
    if (qsizetype(pos) > len + 1)
        return FileName;
    const qsizetype at = pos <= 0 ? 0 : pos - 1;
    return Finish(NewName({QStringView(FileName).left(at), str, QStringView(FileName).mid(at)}), rename, failed);
}

QString TRenameFile::ConvertLegacyName(bool rename, bool& failed)
{
    QString converted = ShownLegacyName();
    if (converted.isNull())
        converted = plat::MojibakeRepair(FileName);
    return Finish(converted.isNull() ? FileName : std::move(converted), rename, failed);
}

namespace {

// In a sticky folder of someone else's, the entries that are not this
// user's: the system lets them rename only their own.
std::shared_ptr<const QSet<QString>> LockedNames(const qel::TItems<TRenameFile>& items)
{
    auto locked = std::make_shared<QSet<QString>>();
    const uid_t me = ::geteuid();
    for (int i = 0; i < items.Count(); ++i) {
        struct stat st {};
        const TRenameFile* item = items.Get(i);
        if (::lstat(plat::EncodeFileName(item->FullName()).constData(), &st) == 0 && st.st_uid != me)
            locked->insert(item->FileName);
    }
    return locked;
}

} // namespace

void ListFolder(TStringList* paths, const QString& dir, const QString& mask, TListing listing, QStringList* others,
                std::vector<std::uint64_t>* inodes, const plat::TReadProgress& progress)
{
    const qsizetype first = paths->Count();
    const std::size_t firstInode = inodes ? inodes->size() : 0;
    const int attr =
        int(plat::faNormal) | (listing.Folders ? int(plat::faDirectory) : 0) | (listing.Hidden ? int(plat::faHidden) : 0);
    qel::GetFileList(paths, dir + mask, attr, progress, others, inodes);
    if (!listing.Folders || !listing.Hidden)
        return;
    // The folder itself and its parent are hidden folders too, and never
    // the listing's to rename.
    KeepEntries(paths->List(), first, inodes, firstInode, [](QStringView name) { return !plat::IsDotEntry(name); });
}

TRenameFiles::TRenameFiles() : Items(new qel::TItems<TRenameFile>), FileList(new TStringList) {}

TRenameFiles::~TRenameFiles()
{
    delete Items;
    delete FileList;
}

void TRenameFiles::LoadFiles(const QString& dir, const QString& mask, const TPassProgress& progress,
                             TListing listing, const QStringList* only)
{
    Items->Clear();
    FileList->Clear();
    FOtherNames.clear();
    FInodes = std::vector<std::uint64_t>();
    FListing = listing;
    // No folder lists nothing: the mask alone would search the root.
    if (dir.isEmpty())
        return;
    // The window may have left the vector registers in a state that slows
    // every name's decoding and sorting.
    plat::ClearVectorUpperState();
    plat::TReadProgress reading;
    if (progress)
        reading = [&progress](qsizetype read, QStringView lastName) {
            return progress(int(std::min<qsizetype>(read, INT_MAX)), 0, lastName.toString());
        };
    ListFolder(FileList, dir, mask, listing, &FOtherNames, &FInodes, reading);
    if (only)
        KeepNamed(FileList->List(), FInodes, *only, FOtherNames);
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
        if (FRules.FileSystem.OwnFilesOnly)
            FRules.FileSystem.LockedNames = LockedNames(*Items);
    } else {
        FRules = plat::TFolderRules();
    }
    // The entries hold the paths now; the list lets go of its room too.
    FileList->List() = QStringList();
}
