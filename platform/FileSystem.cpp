#include "platform/FileSystem.h"

#include "platform/CodePage.h"
#include "platform/DirSearch.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

namespace plat {

namespace {

QByteArray FolderBytes(const QString& dir)
{
    return dir.isEmpty() ? QByteArrayLiteral(".") : EncodeFileName(dir);
}

// The mount table's file-system type of the mount with device `dev`
// ("ext4", "fuse.fusefat", "fuseblk") and its mount point.
struct TMount {
    QByteArray Type;
    QByteArray Point;
};

// Mount points in the table escape blanks, tabs, newlines and backslashes
// as three octal digits.
QByteArray Unescape(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(c));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

TMount MountOf(dev_t dev)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = QByteArray::number(major(dev)) + ':' + QByteArray::number(minor(dev));
    TMount found;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 5 || dash < 0 || dash + 1 >= f.size() || f[2] != wanted)
            continue;
        found = {f[dash + 1], Unescape(f[4])};   // the last mount of the device is the visible one
    }
    return found;
}

// The program serving a FUSE mount whose table entry names no subtype, and
// its arguments: the process whose arguments name the mount point.
QByteArrayList FuseDaemonArgs(const QByteArray& mountPoint)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return {};
    QByteArrayList found;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        const QByteArray base = QByteArrayLiteral("/proc/") + e->d_name;
        QFile cmd(QString::fromLatin1(base + "/cmdline"));
        if (!cmd.open(QIODevice::ReadOnly))
            continue;
        QByteArrayList args = cmd.readAll().split('\0');
        if (args.size() < 2)
            continue;
        const QByteArray cwd = QFile::symLinkTarget(QString::fromLatin1(base + "/cwd")).toLocal8Bit();
        for (qsizetype i = 1; i < args.size(); ++i) {
            const QByteArray& a = args[i];
            if (a.isEmpty())
                continue;
            const QByteArray abs = a.startsWith('/') ? a : cwd + '/' + a;
            if (QDir::cleanPath(QString::fromLocal8Bit(abs)) == QDir::cleanPath(QString::fromLocal8Bit(mountPoint))) {
                found = std::move(args);
                break;
            }
        }
        if (!found.isEmpty())
            break;
    }
    closedir(proc);
    return found;
}

void SetKind(TFileSystemRules& r, const QByteArray& kind, bool windowsNames)
{
    const bool fat = kind == "vfat" || kind == "msdos" || kind == "fat" || kind == "fusefat";
    const bool exfat = kind.contains("exfat");
    const bool ntfs = kind.contains("ntfs");
    if (!fat && !exfat && !ntfs)
        return;
    r.LengthInUtf16 = true;
    r.MaxNameLength = 255;
    r.IgnoresCase = fat || exfat;
    r.WindowsCharacters = fat || exfat || windowsNames;
    // The kernel's FAT drops trailing dots without a word: another name than asked.
    r.WindowsNames = windowsNames || kind == "vfat" || kind == "msdos";
    // This one refuses every other name, and loses the file while refusing.
    r.AsciiOnly = kind == "fusefat";
}

bool IsDeviceName(QStringView name)
{
    QStringView stem = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (stem.endsWith(u' '))
        stem.chop(1);
    static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    for (const QString& p : plain)
        if (stem.compare(p, Qt::CaseInsensitive) == 0)
            return true;
    if (stem.size() == 4 && (stem.left(3).compare(u"COM", Qt::CaseInsensitive) == 0
                             || stem.left(3).compare(u"LPT", Qt::CaseInsensitive) == 0))
        return stem[3] >= u'1' && stem[3] <= u'9';
    return false;
}

// Every code unit of `name` is printable ASCII other than "/" (DEL counts
// as printable here; only Windows' rules refuse it).
bool IsPrintableAsciiWithoutSlash(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x80 && c != u'/';
    });
}

bool IsWindowsForbidden(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'*' || c == u':' || c == u'<' || c == u'>' || c == u'?' || c == u'\\'
           || c == u'|' || c == 0x7F;
}

std::mutex& RulesLock()
{
    static std::mutex lock;
    return lock;
}

// The rules learned per folder; it holds a handful of folders.
std::map<QString, TFolderRules, std::less<>>& RememberedRules()
{
    static std::map<QString, TFolderRules, std::less<>> rules;
    return rules;
}

// The folder's path as the remembered rules are filed under it: no trailing
// "/", "." for the working folder. A view, so that the lookup each rename
// makes copies nothing.
QStringView RulesKey(QStringView dir)
{
    if (dir.isEmpty())
        return u".";
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

} // namespace

TFileSystemRules FileSystemRules(const QString& dir)
{
    TFileSystemRules r;
    const QByteArray path = FolderBytes(dir);
    struct statfs fs {};
    if (::statfs(path.constData(), &fs) == 0 && fs.f_namelen > 0 && fs.f_namelen < 65536)
        r.MaxNameLength = int(fs.f_namelen);
    struct statvfs vfs {};
    if (::statvfs(path.constData(), &vfs) == 0)
        r.ReadOnly = (vfs.f_flag & ST_RDONLY) != 0;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return r;
    const TMount mount = MountOf(st.st_dev);
    QByteArray kind = mount.Type;
    bool windowsNames = false;
    if (kind.startsWith("fuse")) {
        const qsizetype dot = kind.indexOf('.');
        if (dot >= 0) {
            kind = kind.mid(dot + 1);
        } else {
            const QByteArrayList args = FuseDaemonArgs(mount.Point);
            if (!args.isEmpty()) {
                kind = args.first().mid(args.first().lastIndexOf('/') + 1);
                if (kind.startsWith("mount."))
                    kind = kind.mid(6);
                for (const QByteArray& a : args)
                    windowsNames = windowsNames || a.contains("windows_names");
            }
        }
    }
    r.Type = QString::fromLatin1(kind);
    SetKind(r, kind, windowsNames);
    return r;
}

QChar ForbiddenCharacterIn(QStringView name, const TFileSystemRules& rules)
{
    for (const QChar c : name) {
        if (c == u'/' || c.unicode() == 0)
            return c;
        if (rules.WindowsCharacters && IsWindowsForbidden(c.unicode()))
            return c;
    }
    return QChar();
}

int NameLength(QStringView name, const TFileSystemRules& rules)
{
    return rules.LengthInUtf16 ? int(name.size()) : int(EncodeFileName(name).size());
}

TNameRefusal CheckFileName(QStringView name, const TFileSystemRules& rules, QStringView original)
{
    if (name.isEmpty())
        return TNameRefusal::Empty;
    if (name.size() <= 2 && (name == u"." || name == u".."))
        return TNameRefusal::DotName;
    // Most names are printable ASCII without "/": one quick pass tells so,
    // and only other names are looked at character by character.
    bool surrogates = false;
    bool nonAscii = false;
    if (rules.WindowsCharacters || !IsPrintableAsciiWithoutSlash(name)) {
        for (const QChar c : name) {
            const char16_t u = c.unicode();
            if (u == u'/')
                return TNameRefusal::Slash;
            if (u == 0)
                return TNameRefusal::Nul;
            if (rules.WindowsCharacters && IsWindowsForbidden(u))
                return TNameRefusal::ForbiddenCharacter;
            nonAscii = nonAscii || u >= 0x80 || u < 0x20;
            surrogates = surrogates || QChar::isSurrogate(u);
        }
    }
    if (surrogates && HasBrokenCharacter(name, HasByteEscapes(original)))
        return TNameRefusal::BrokenCharacter;
    if (rules.AsciiOnly && nonAscii)
        return TNameRefusal::NotAscii;
    if (rules.WindowsNames && (name.endsWith(u'.') || name.endsWith(u' ')))
        return TNameRefusal::TrailingDotOrSpace;
    if (rules.WindowsNames && rules.WindowsCharacters && IsDeviceName(name))
        return TNameRefusal::ReservedName;
    if (rules.LengthInUtf16) {
        if (name.size() > rules.MaxNameLength)
            return TNameRefusal::TooLong;
    } else if (!nonAscii) {
        if (name.size() > rules.MaxNameLength)
            return TNameRefusal::TooLong;
    } else if (name.size() * 3 > rules.MaxNameLength) {
        // A UTF-16 unit never takes more than three bytes on disk: most names
        // need no encoding to know they fit.
        bool ok = false;
        const QByteArray bytes = EncodeFileName(name, &ok);
        if (!ok)
            return TNameRefusal::Unencodable;
        if (bytes.size() > rules.MaxNameLength)
            return TNameRefusal::TooLong;
    }
    return TNameRefusal::None;
}

namespace {

bool IgnoresCase(const QString& dir, const QStringList& folderNames, const TFileSystemRules* known)
{
    QString folder = dir.isEmpty() ? QStringLiteral("./") : dir;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    for (const QString& name : folderNames) {
        const QString other = name.toUpper() != name ? name.toUpper() : name.toLower();
        if (other == name || other.size() != name.size())
            continue;
        if (folderNames.contains(other))
            return false;   // both spellings are separate entries
        // The other spelling names the same kind of file, of the same size.
        struct stat a {}, b {};
        if (::lstat(EncodeFileName(folder + name).constData(), &a) != 0)
            continue;
        if (::lstat(EncodeFileName(folder + other).constData(), &b) != 0)
            return false;
        return (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT) && a.st_size == b.st_size;
    }
    if (known ? known->IgnoresCase : FileSystemRules(dir).IgnoresCase)
        return true;
    const int fd = ::open(EncodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool folded = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL);
    ::close(fd);
    return folded;
}

} // namespace

bool IsCaseInsensitiveFolder(const QString& dir, const QStringList& folderNames)
{
    return IgnoresCase(dir, folderNames, nullptr);
}

TFolderRules LearnFolderRules(const QString& dir, const QStringList& folderNames)
{
    TFolderRules rules;
    rules.FileSystem = FileSystemRules(dir);
    rules.CaseInsensitive = IgnoresCase(dir, folderNames, &rules.FileSystem);
    std::lock_guard<std::mutex> lock(RulesLock());
    RememberedRules().insert_or_assign(RulesKey(dir).toString(), rules);
    return rules;
}

TFolderRules FolderRules(QStringView dir)
{
    {
        std::lock_guard<std::mutex> lock(RulesLock());
        const auto it = RememberedRules().find(RulesKey(dir));
        if (it != RememberedRules().end())
            return it->second;
    }
    const QString folder = dir.toString();
    return LearnFolderRules(folder, ListNames(folder));
}

void RememberNoHardLinks(QStringView dir)
{
    std::lock_guard<std::mutex> lock(RulesLock());
    const auto it = RememberedRules().find(RulesKey(dir));
    if (it != RememberedRules().end())
        it->second.NoHardLinks = true;
}

} // namespace plat
