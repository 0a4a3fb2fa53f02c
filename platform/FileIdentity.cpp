#include "platform/FileIdentity.h"

#include "platform/CodePage.h"

#include <QHash>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <ctime>
#include <unistd.h>

namespace plat {

namespace {

TFileIdentity FromStat(const struct stat& st)
{
    TFileIdentity id;
    id.Dev = st.st_dev;
    id.Ino = st.st_ino;
    id.Size = st.st_size;
    id.Type = std::uint8_t((st.st_mode & S_IFMT) >> 12);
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
    if (!ok || p.isEmpty())
        return EINVAL;
    struct statx st {};
    if (::statx(AT_FDCWD, p.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return errno;
    identity = TFileIdentity();
    identity.Dev = makedev(st.stx_dev_major, st.stx_dev_minor);
    identity.Ino = st.stx_ino;
    identity.Size = std::int64_t(st.stx_size);
    identity.Type = std::uint8_t((st.stx_mode & S_IFMT) >> 12);
    if (st.stx_mask & STATX_BTIME)
        identity.BornNs = std::int64_t(st.stx_btime.tv_sec) * 1'000'000'000 + st.stx_btime.tv_nsec;
    return 0;
}

std::int64_t NowNs()
{
    timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool KeepsInodeNumbers(const QString& dir)
{
    struct statfs fs {};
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
    std::vector<TFileIdentity> out(std::size_t(names.size()));
    const int dfd = ::open(FolderBytes(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return out;
    struct stat folder {};
    if (::fstat(dfd, &folder) != 0) {
        ::close(dfd);
        return out;
    }
    auto lookUp = [&](const QByteArray& name, TFileIdentity& id) {
        struct stat st {};
        if (!name.isEmpty() && ::fstatat(dfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            id = FromStat(st);
    };

    if (!KeepsInodeNumbers(dir)) {
        for (qsizetype i = 0; i < names.size(); ++i)
            lookUp(EncodeFileName(names[i]), out[std::size_t(i)]);
        ::close(dfd);
        return out;
    }

    // The folder's own entries carry the inode number and the kind of file.
    struct TEntry {
        ino_t Ino;
        unsigned char Type;
    };
    QHash<QByteArray, TEntry> entries;
    entries.reserve(names.size());
    const int readFd = ::dup(dfd);
    if (DIR* d = readFd >= 0 ? ::fdopendir(readFd) : nullptr) {
        while (const dirent* e = ::readdir(d))
            entries.insert(QByteArray(e->d_name), {e->d_ino, e->d_type});
        ::closedir(d);
    } else if (readFd >= 0) {
        ::close(readFd);
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray name = EncodeFileName(names[i]);
        TFileIdentity& id = out[std::size_t(i)];
        const auto it = entries.constFind(name);
        if (it != entries.cend() && it->Type != DT_UNKNOWN) {
            id.Dev = folder.st_dev;
            id.Ino = it->Ino;
            id.Type = it->Type;   // DT_* is the file type of st_mode >> 12
        } else {
            lookUp(name, id);
        }
    }
    ::close(dfd);
    return out;
}

} // namespace plat
