/*
 * Answers questions about single entries through statx and lstat, never following a symlink.
 * IdentityOf and FolderIdentities both build TFileIdentity records through FromStatx;
 * FolderIdentities opens its folder once and looks each name up relative to it.
 * IsEmptyFileMadeSince and RemoveEmptyFile each act only on an empty regular file.
 * KeepsInodeNumbers tells from the file system's magic number whether those identities outlast
 * renames and remounts. An empty folder argument means the working folder.
 */
#include "platform/FileIdentity.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace plat {

namespace {

TFileIdentity FromStatx(const struct statx& st)
{
    TFileIdentity id;
    // makedev rebuilds one device number from the major and minor parts that statx reports
    // separately.
    id.Dev = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.Ino = st.stx_ino;
    id.Size = std::int64_t(st.stx_size);
    // The S_IFMT bits shifted down by 12 give the kind as a small number: a regular file, 0100000,
    // becomes 8.
    id.Type = std::uint8_t((st.stx_mode & S_IFMT) >> 12);
    // The birth time is set only when the file system reported one; otherwise BornNs stays -1.
    if (st.stx_mask & STATX_BTIME)
        id.BornNs = std::int64_t(st.stx_btime.tv_sec) * 1'000'000'000 + st.stx_btime.tv_nsec;
    return id;
}

QByteArray FolderBytes(const QString& dir)
{
    return dir.isEmpty() ? QByteArrayLiteral(".") : EncodeFileName(dir);
}

} // namespace

int IdentityOf(const QString& path, TFileIdentity& identity)
{
    bool ok = false;
    const QByteArray p = EncodeFileName(path, &ok);
    // An empty encoding names nothing and is refused with EINVAL, as an unencodable path is.
    if (!ok || p.isEmpty())
        return EINVAL;
    struct statx st {};
    if (::statx(AT_FDCWD, p.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return errno;
    identity = FromStatx(st);
    return 0;
}

std::int64_t NowNs()
{
    timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool IsEmptyFileMadeSince(const QString& path, std::int64_t sinceNs)
{
    // FAT keeps times to two seconds, rounded down.
    constexpr std::int64_t kFatStep = 2'000'000'000;
    bool ok = false;
    const QByteArray p = EncodeFileName(path, &ok);
    struct statx st {};
    if (!ok || p.isEmpty()
        || ::statx(AT_FDCWD, p.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    if (!S_ISREG(st.stx_mode) || st.stx_size != 0)
        return false;
    const auto ns = [](const statx_timestamp& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    // With a birth time the test is exact. Without one, mtime may fall up to two seconds before
    // sinceNs: with sinceNs at 10.5 s, an mtime of 8.5 s or later passes.
    if (st.stx_mask & STATX_BTIME)
        return ns(st.stx_btime) >= sinceNs;
    return ns(st.stx_mtime) >= sinceNs - kFatStep;
}

int RemoveEmptyFile(const QString& path)
{
    bool ok = false;
    const QByteArray p = EncodeFileName(path, &ok);
    if (!ok || p.isEmpty())
        return EINVAL;
    // Looked at, then let go: a file that meanwhile took the name would
    // have to be made between the two calls. Not opened: a FUSE server
    // keeps a file removed while open under a hidden name until it hears
    // of the close.
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode) || st.st_size != 0)
        return ENOTEMPTY;
    return ::unlink(p.constData()) != 0 ? errno : 0;
}

bool KeepsInodeNumbers(const QString& dir)
{
    struct statfs fs {};
    // A failed statfs counts as not keeping numbers, so an unknown folder is treated as one whose
    // numbers may change.
    if (::statfs(FolderBytes(dir).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:   // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case 0x2FC12FC1:         // ZFS
    case 0x7366746E:         // the kernel's NTFS
    case REISERFS_SUPER_MAGIC:
    case 0x3153464A:         // JFS
        return true;
    default:
        return false;
    }
}

std::vector<TFileIdentity> FolderIdentities(const QString& dir, const QStringList& names)
{
    // Every slot starts as a default identity, so a folder that cannot be opened still yields one
    // entry per name.
    std::vector<TFileIdentity> out(std::size_t(names.size()));
    const int dfd = ::open(FolderBytes(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        bool ok = false;
        const QByteArray name = EncodeFileName(names[i], &ok);
        struct statx st {};
        // Each name is looked up relative to dfd, so all look-ups resolve in the one folder opened
        // above.
        if (ok && !name.isEmpty()
            && ::statx(dfd, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) == 0)
            out[std::size_t(i)] = FromStatx(st);
    }
    ::close(dfd);
    return out;
}

} // namespace plat
