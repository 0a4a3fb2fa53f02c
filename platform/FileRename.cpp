#include "platform/FileRename.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

struct TSplit {
    QByteArray Dir;    // "." when the path has no folder part
    QByteArray Name;
};

TSplit Split(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

bool SameInode(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {}, sb {};
    return stat(a.constData(), &sa) == 0 && stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

// How renames go in a folder. NoLinks: its file system is known to make no
// hard links, so that where it does not know the no-replace flag either a
// rename goes straight to reserving the new name (learned by the first
// rename that finds out, and kept with the folder's rules).
// FullFolderSaysEperm: the file system answers "not permitted" where a
// folder has no room for a name (fusefat).
struct TRenameWay {
    bool NoLinks = false;
    bool FullFolderSaysEperm = false;
};

int NoReplaceStep(const QByteArray& from, const QByteArray& to, TRenameWay& way);

// A change of case alone, in two steps through a fresh hidden name: a
// rename onto the other spelling would ask the file system to replace the
// file by itself, which some (FAT over FUSE) never finish. Should the new
// spelling still be taken once the file is out of the way, it belongs to
// another file and the file goes back.
int CaseOnlyRename(const QByteArray& from, const QByteArray& to, TRenameWay& way)
{
    const TSplit t = Split(to);
    QByteArray temp;
    int err = EEXIST;
    for (int attempt = 0; attempt < 8 && err == EEXIST; ++attempt) {
        temp = t.Dir + "/.rlv" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        err = NoReplaceStep(from, temp, way);
    }
    if (err != 0)
        return err;
    err = NoReplaceStep(temp, to, way);
    if (err != 0 && NoReplaceStep(temp, from, way) != 0)
        ::rename(temp.constData(), from.constData());   // the temporary name is ours alone
    return err;
}

QStringView NameOf(const QString& path)
{
    return QStringView(path).mid(path.lastIndexOf(u'/') + 1);
}

// Two spellings of one name in a case-insensitive folder whose file system
// compares names by `fold`: the names differ in letter case alone, in one
// folder (`f` and `t` are the paths as encoded).
bool IsCaseOnlyChange(const QString& from, const QString& to, const QByteArray& f, const QByteArray& t, TCaseFold fold)
{
    const QStringView fromName = NameOf(from), toName = NameOf(to);
    if (fromName == toName || !SameNameIgnoringCase(fromName, toName, fold))
        return false;
    const TSplit fs = Split(f), ts = Split(t);
    return fs.Dir == ts.Dir || SameInode(fs.Dir, ts.Dir);
}

// The target name exists. It may still be the very file: the unchanged name
// in the same folder, whatever the path's spelling of the folder.
int ResolveTaken(const QByteArray& f, const QByteArray& t)
{
    const TSplit fs = Split(f), ts = Split(t);
    if (fs.Name == ts.Name && (fs.Dir == ts.Dir || SameInode(fs.Dir, ts.Dir)))
        return 0;   // rename(2) leaves it alone
    return EEXIST;
}

int LinkThenUnlink(const QByteArray& from, const QByteArray& to)
{
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        const int err = errno;
        ::unlink(to.constData());
        return err;
    }
    return 0;
}

// For file systems that know neither the no-replace flag nor hard links
// (FAT and exFAT over FUSE): the new name is taken first, by creating an
// empty stand-in under it that only succeeds while no entry has that name,
// and the file is then renamed over its stand-in. A name another program
// made a moment before makes the creation fail; one it tries to make
// afterwards finds the name taken. (Only a program that writes over names
// without asking could still meet the stand-in.) Making the stand-in also
// asks whether the folder has room for the name before the file is
// touched: fusefat loses a file whose rename it refuses for lack of room.
int ReserveThenRename(const QByteArray& from, const QByteArray& to, const TRenameWay& way)
{
    struct stat source {};
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    const bool folder = S_ISDIR(source.st_mode);
    // The stand-in is made without being opened: a FUSE server counts a
    // file open until the kernel's release reaches it, which may come after
    // close() has returned, and keeps a file that is replaced or removed
    // while open under a hidden name of its own in the user's folder.
    // mknod makes the entry and fails where the name is taken, a link
    // included, as O_CREAT | O_EXCL does.
    if (folder ? ::mkdir(to.constData(), 0700) != 0 : ::mknod(to.constData(), S_IFREG | 0600, 0) != 0) {
        const int err = errno;
        // fusefat says "not permitted" where a folder has no room left for
        // the name; the name itself was checked against its rules before.
        return err == EPERM && way.FullFolderSaysEperm ? ENOSPC : err;
    }
    struct stat standIn {};
    const bool known = ::lstat(to.constData(), &standIn) == 0;
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    const int err = errno;
    // Only the stand-in goes: still empty, and still the entry made above.
    struct stat now {};
    if (known && ::lstat(to.constData(), &now) == 0 && now.st_ino == standIn.st_ino
        && (now.st_mode & S_IFMT) == (standIn.st_mode & S_IFMT) && (folder || now.st_size == 0)) {
        if (folder)
            ::rmdir(to.constData());
        else
            ::unlink(to.constData());
    }
    return err;
}

int RefusalError(TNameRefusal refusal)
{
    switch (refusal) {
    case TNameRefusal::None:
        return 0;
    case TNameRefusal::BrokenCharacter:
    case TNameRefusal::Unencodable:
        return EILSEQ;
    case TNameRefusal::TooLong:
        return ENAMETOOLONG;
    default:
        return EINVAL;
    }
}

thread_local int tLastRenameError = 0;

int RenameNoReplaceImpl(const QString& from, const QString& to)
{
    if (from.isEmpty() || from.contains(QChar(0)))
        return EINVAL;
    // A rename onto the unchanged name changes nothing, whatever the file
    // system would now say to that name as a new one.
    if (from == to) {
        bool ok = false;
        const QByteArray path = EncodeFileName(from, &ok);
        struct stat st {};
        return !ok ? EILSEQ : ::lstat(path.constData(), &st) == 0 ? 0 : errno;
    }
    const qsizetype slash = to.lastIndexOf(u'/');
    const QStringView toName = QStringView(to).mid(slash + 1);
    // Escapes are bytes here: an undo gives a file back its undecodable
    // name. Whether an escape may stand in a new name the caller decides.
    // The cheap checks first: a name that cannot be a file's at all never
    // needs the folder's rules.
    if (const int err = NewNameError(toName, toName))
        return err;
    const TFolderRules rules = FolderRules(QStringView(to).left(slash + 1));
    if (rules.FileSystem.ReadOnly)
        return EROFS;
    if (const int err = RefusalError(CheckFileName(toName, rules.FileSystem, toName)))
        return err;
    bool fromOk = false, toOk = false;
    const QByteArray f = EncodeFileName(from, &fromOk), t = EncodeFileName(to, &toOk);
    if (!fromOk || !toOk)
        return EILSEQ;

    TRenameWay way{rules.NoHardLinks, rules.FileSystem.FatNames == TFatNames::AlwaysLong};
    int err;
    // The folder's case rule was learned from its names when it was listed:
    // asking for inode numbers would not do, FUSE file systems may give one
    // per spelling. In a case-insensitive folder at most one entry answers
    // to both spellings, the file itself: straight to the two steps.
    if (rules.CaseInsensitive && IsCaseOnlyChange(from, to, f, t, rules.FileSystem.CaseFold)) {
        err = CaseOnlyRename(f, t, way);
    } else {
        err = NoReplaceStep(f, t, way);
        if (err == EEXIST)
            err = ResolveTaken(f, t);
    }
    if (way.NoLinks && !rules.NoHardLinks)
        RememberNoHardLinks(QStringView(to).left(slash + 1));
    return err;
}

int NoReplaceStep(const QByteArray& f, const QByteArray& t, TRenameWay& way)
{
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return err;
    // The file system does not know the flag. (The kernel still looked the
    // new name up afresh and found it free: a look-up of our own alone could
    // meet a name the file system's cache still holds for another spelling.)
    // A hard link cannot replace anything either.
    if (!way.NoLinks) {
        err = LinkThenUnlink(f, t);
        if (err != EPERM && err != ENOSYS && err != ENOTSUP && err != EMLINK)
            return err;
        way.NoLinks = err != EMLINK;   // too many links is about this file only
    }
    return ReserveThenRename(f, t, way);
}

} // namespace

int NewNameError(QStringView name, QStringView original)
{
    TFileSystemRules anyFileSystem;
    anyFileSystem.MaxNameLength = 65535;
    return RefusalError(CheckFileName(name, anyFileSystem, original));
}

bool IsValidFileName(QStringView name)
{
    return NewNameError(name, name) != EINVAL;
}

int LastRenameError()
{
    return tLastRenameError;
}

int RenameNoReplace(const QString& from, const QString& to)
{
    tLastRenameError = RenameNoReplaceImpl(from, to);
    return tLastRenameError;
}

QString ErrorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace plat
