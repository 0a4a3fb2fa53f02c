#include "platform/FileSystem.h"

#include "platform/CodePage.h"
#include "platform/DirSearch.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>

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

// One entry of the mount table.
struct TMount {
    QByteArray Type;           // "ext4", "fuse.fusefat", "fuseblk"
    QByteArray Source;         // the device, or what a FUSE server named itself
    QByteArray Root;           // the folder of the file system it shows ("/" for all of it)
    QByteArray Point;
    QByteArray Options;        // the mount's and the file system's, comma-separated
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

bool IsUnder(const QByteArray& path, const QByteArray& point)
{
    return point == "/" || path == point || (path.startsWith(point) && path[point.size()] == '/');
}

// The mount that shows `canonical` (a path without links, "." or ".."),
// of the device `dev`: of the mounts of that device the one whose mount
// point holds the path most closely, the latest where two are stacked.
// Through a bind mount that is the bind mount, which names the same file
// system as the mount it was made from.
TMount MountOf(dev_t dev, const QByteArray& canonical)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = QByteArray::number(major(dev)) + ':' + QByteArray::number(minor(dev));
    TMount found;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        if (f.size() < 6 || dash < 0 || dash + 2 >= f.size() || f[2] != wanted)
            continue;
        const QByteArray point = Unescape(f[4]);
        if (!canonical.isEmpty() && !IsUnder(canonical, point))
            continue;
        if (!found.Point.isEmpty() && point.size() < found.Point.size())
            continue;
        found = {f[dash + 1], Unescape(f[dash + 2]), Unescape(f[3]), point,
                 f[5] + ',' + (dash + 3 < f.size() ? f[dash + 3] : QByteArray())};
    }
    return found;
}

bool HasOption(const QByteArray& options, const char* name)
{
    for (const QByteArray& o : options.split(','))
        if (o == name)
            return true;
    return false;
}

// The first sector of the block device `path`, when it is the device `dev`
// and this user may read it.
QByteArray BootSector(const QByteArray& path, dev_t dev)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray sector(512, '\0');
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == dev
                    && ::pread(fd, sector.data(), 512, 0) == 512;
    ::close(fd);
    return ok ? sector : QByteArray();
}

QByteArray KindOfBootSector(const QByteArray& sector)
{
    if (sector.size() < 512)
        return {};
    if (sector.mid(3, 8) == "EXFAT   ")
        return "exfat";
    if (sector.mid(3, 8) == "NTFS    ")
        return "ntfs";
    if (sector.mid(54, 5) == "FAT12" || sector.mid(54, 5) == "FAT16" || sector.mid(82, 5) == "FAT32")
        return "vfat";
    return {};
}

// What the block device `dev` holds as udev recorded it, readable where the
// device itself is not.
QByteArray KindOfUdevRecord(dev_t dev)
{
    QFile record(QStringLiteral("/run/udev/data/b%1:%2").arg(major(dev)).arg(minor(dev)));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : record.readAll().split('\n'))
        if (line.startsWith("E:ID_FS_TYPE="))
            return line.mid(13);
    return {};
}

// The arguments of the FUSE server of a "fuseblk" mount of the device
// `device` (its path as the mount table names it): the one process that
// holds both that device and /dev/fuse open. Empty when this user cannot
// see such a process, or sees more than one. The links of the processes'
// open files are read, never followed: one may lead into a FUSE mount whose
// server no longer answers.
QByteArrayList ServerArgsOfDevice(const QByteArray& device)
{
    if (device.isEmpty())
        return {};
    DIR* proc = opendir("/proc");
    if (!proc)
        return {};
    QByteArray server;
    int servers = 0;
    char target[4096];
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9')
            continue;
        const QByteArray fds = QByteArrayLiteral("/proc/") + e->d_name + "/fd";
        DIR* list = opendir(fds.constData());
        if (!list)
            continue;
        bool holdsDevice = false, holdsFuse = false;
        while (dirent* f = readdir(list)) {
            const ssize_t n =
                f->d_name[0] == '.' ? -1 : ::readlink((fds + '/' + f->d_name).constData(), target, sizeof target);
            if (n <= 0)
                continue;
            const QByteArrayView link(target, n);
            holdsDevice = holdsDevice || link == device;
            holdsFuse = holdsFuse || link == "/dev/fuse";
        }
        closedir(list);
        if (holdsDevice && holdsFuse) {
            server = QByteArrayLiteral("/proc/") + e->d_name + "/cmdline";
            ++servers;
        }
    }
    closedir(proc);
    if (servers != 1)
        return {};
    QFile cmd(QString::fromLatin1(server));
    if (!cmd.open(QIODevice::ReadOnly))
        return {};
    return cmd.readAll().split('\0');
}

// FAT12 and FAT16 hold the root folder in a fixed area: the boot sector
// says how many entries, where it can be read; otherwise 512, what every
// FAT12 and FAT16 card and stick is formatted with. Which FAT it is follows
// from the count of clusters.
int FixedRootEntries(const QByteArray& sector, qint64 clusters)
{
    if (sector.size() >= 512 && KindOfBootSector(sector) == "vfat") {
        if (sector.mid(82, 5) == "FAT32")
            return 0;
        return int(quint8(sector[17])) | int(quint8(sector[18])) << 8;
    }
    return clusters > 0 && clusters < 65525 ? 512 : 0;
}

// The size of a FAT volume's clusters in bytes, 0 where it cannot be told:
// the boot sector says, where it can be read; fusefat counts clusters as
// the file system's inodes, the kernel's FAT makes them its blocks.
qint64 ClusterBytes(const QByteArray& sector, const QByteArray& kind, const struct statvfs& vfs)
{
    if (KindOfBootSector(sector) == "vfat") {
        const qint64 bytesPerSector = qint64(quint8(sector[11])) | qint64(quint8(sector[12])) << 8;
        return bytesPerSector * qint64(quint8(sector[13]));
    }
    if (kind == "fusefat")
        return vfs.f_files > 0 ? qint64(vfs.f_blocks) * qint64(vfs.f_frsize) / qint64(vfs.f_files) : 0;
    return qint64(vfs.f_frsize);
}

void SetKind(TFileSystemRules& r, const QByteArray& kind, const QByteArray& options, bool windowsNames)
{
    const bool fat = kind == "vfat" || kind == "msdos" || kind == "fat" || kind == "fusefat";
    const bool exfat = kind.contains("exfat");
    const bool ntfs = kind.contains("ntfs");
    if (!fat && !exfat && !ntfs)
        return;
    r.LengthInUtf16 = true;
    r.MaxNameLength = 255;
    // The kernel's NTFS driver ignores case when told to; ntfs-3g keeps
    // names apart, as on Linux.
    r.IgnoresCase = fat || exfat || HasOption(options, "nocase");
    r.CaseFold = exfat ? TCaseFold::ExFat : ntfs ? TCaseFold::Ntfs : TCaseFold::Ascii;
    r.WindowsCharacters = fat || exfat || windowsNames;
    // Cards and sticks are there to be read by other computers: names
    // Windows cannot open have no place on them. (The kernel's FAT would
    // also drop trailing dots without a word: another name than asked.)
    r.WindowsNames = windowsNames || fat || exfat;
    r.FatNames = kind == "fusefat" ? TFatNames::AlwaysLong : fat ? TFatNames::ShortWhereFits : TFatNames::None;
    // This one refuses every other name, and loses the file while refusing.
    r.AsciiOnly = kind == "fusefat";
    r.RefusalMayLoseFile = kind == "fusefat";
}

// FAT's rules for a FUSE mount whose kind cannot be told, stricter than any
// one FAT driver's but for the ASCII-only names of one of them.
void SetUnknownFuseKind(TFileSystemRules& r)
{
    SetKind(r, "vfat", {}, true);
    r.CaseFold = TCaseFold::Unicode;
    r.FatNames = TFatNames::None;
    r.RefusalMayLoseFile = true;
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

QByteArray MountKind(const QByteArray& type, const QByteArray& source, const QByteArray& deviceKind)
{
    if (!type.startsWith("fuse"))
        return type;
    const qsizetype dot = type.indexOf('.');
    if (dot >= 0)
        return type.mid(dot + 1);
    if (type == "fuseblk")
        return deviceKind;
    // A server that gives no subtype is named by its source, where it
    // names itself there.
    QByteArray server = source.mid(source.lastIndexOf('/') + 1);
    if (server.startsWith("mount."))
        server = server.mid(6);
    if (server == "fusefat")
        return server;
    if (server == "exfat" || server == "exfat-fuse")
        return "exfat";
    if (server == "ntfs-3g" || server == "lowntfs-3g")
        return "ntfs-3g";
    return {};
}

int FatEntries(QStringView name, TFatNames fatNames)
{
    if (fatNames == TFatNames::None)
        return 1;
    if (fatNames == TFatNames::ShortWhereFits) {
        // An 8.3 name in capitals, digits and the short name's symbols
        // needs no long name.
        const qsizetype dot = name.indexOf(u'.');
        const qsizetype base = dot < 0 ? name.size() : dot;
        bool fits = base >= 1 && base <= 8 && (dot < 0 || (name.size() - dot - 1 >= 1 && name.size() - dot - 1 <= 3));
        for (qsizetype i = 0; fits && i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            fits = i == dot || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                   || (c < 0x80 && QByteArrayView("!#$%&'()-@^_`{}~").contains(char(c)));
        }
        if (fits)
            return 1;
    }
    return 1 + int((name.size() + 12) / 13);
}

TFileSystemRules FileSystemRules(const QString& dir)
{
    TFileSystemRules r;
    const QByteArray path = FolderBytes(dir);
    struct statfs fs {};
    const bool haveStatfs = ::statfs(path.constData(), &fs) == 0;
    if (haveStatfs && fs.f_namelen > 0 && fs.f_namelen < 65536)
        r.MaxNameLength = int(fs.f_namelen);
    struct statvfs vfs {};
    const bool haveStatvfs = ::statvfs(path.constData(), &vfs) == 0;
    if (haveStatvfs)
        r.ReadOnly = (vfs.f_flag & ST_RDONLY) != 0;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return r;
    // Renaming a file takes adding and removing a name in its folder.
    r.Writable = ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0 || errno == EROFS;
    const uid_t me = ::geteuid();
    r.OwnFilesOnly = (st.st_mode & S_ISVTX) && me != 0 && me != st.st_uid;

    char* resolved = ::realpath(path.constData(), nullptr);
    const QByteArray canonical = resolved ? QByteArray(resolved) : QByteArray();
    std::free(resolved);
    const TMount mount = MountOf(st.st_dev, canonical);
    // The block device under a FUSE mount says what it holds; a FAT
    // device, how large its root folder is.
    QByteArray sector;
    QByteArray deviceKind;
    const bool fatType = mount.Type == "vfat" || mount.Type == "msdos" || mount.Type == "fat";
    if (mount.Type == "fuseblk" || fatType) {
        sector = BootSector(mount.Source, st.st_dev);
        deviceKind = KindOfBootSector(sector);
        if (deviceKind.isEmpty() && mount.Type == "fuseblk")
            deviceKind = KindOfUdevRecord(st.st_dev);
    }
    const QByteArray kind = MountKind(mount.Type, mount.Source, deviceKind);
    if (kind.isEmpty() && mount.Type.startsWith("fuse")) {
        r.Type = QString::fromLatin1(mount.Type);
        SetUnknownFuseKind(r);
        return r;
    }
    bool windowsNames = HasOption(mount.Options, "windows_names");
    if (kind == "ntfs" && mount.Type == "fuseblk") {
        // ntfs-3g takes its options on its command line only. Where its
        // server cannot be seen, Windows' names are the stricter guess.
        const QByteArrayList args = ServerArgsOfDevice(mount.Source);
        windowsNames = args.isEmpty();
        for (const QByteArray& a : args)
            windowsNames = windowsNames || a.contains("windows_names");
    }
    r.Type = QString::fromLatin1(kind == "ntfs" && mount.Type == "fuseblk" ? QByteArrayLiteral("ntfs-3g") : kind);
    SetKind(r, kind, mount.Options, windowsNames);
    if (r.FatNames != TFatNames::None && mount.Root == "/" && canonical == mount.Point && haveStatfs) {
        // fusefat counts clusters as the file system's inodes; the kernel's
        // FAT counts them as blocks.
        const qint64 clusters = kind == "fusefat" ? qint64(fs.f_files) : qint64(fs.f_blocks);
        r.FixedFolderEntries = FixedRootEntries(sector, clusters);
    }
    if (r.FatNames != TFatNames::None && r.FixedFolderEntries == 0 && haveStatvfs) {
        r.ClusterBytes = ClusterBytes(sector, kind, vfs);
        if (r.ClusterBytes > 0)
            r.FreeClusters = qint64(vfs.f_bfree) * qint64(vfs.f_frsize) / r.ClusterBytes;
        // The kernel's FAT gives a folder's size as the clusters it holds;
        // fusefat gives none.
        r.FolderBytes = S_ISDIR(st.st_mode) ? qint64(st.st_size) : 0;
        const bool volumeRoot = mount.Root == "/" && canonical == mount.Point;
        r.ExtraEntries = volumeRoot ? 1 : 2;
    }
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

// `name` with its ASCII letters in the other case: a spelling every file
// system that ignores case takes for the same name, whatever it does with
// other letters.
QString OtherAsciiSpelling(const QString& name)
{
    QString other = name;
    for (QChar& c : other) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))
            c = QChar(char16_t(u ^ 0x20));
    }
    return other;
}

bool IgnoresCase(const QString& dir, const QStringList& folderNames, const TFileSystemRules* known)
{
    const TFileSystemRules rules = known ? *known : FileSystemRules(dir);
    if (rules.IgnoresCase)
        return true;
    QString folder = dir.isEmpty() ? QStringLiteral("./") : dir;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    for (const QString& name : folderNames) {
        const QString other = OtherAsciiSpelling(name);
        if (other == name)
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
