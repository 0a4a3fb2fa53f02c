/*
 * Wraps a raw POSIX file descriptor for private record files, turning paths into bytes with
 * EncodeFileName and reporting errno values. A TPrivateFile is opened by Create or Open, then
 * locked, appended to, synced and read by offset. Each open call first closes any descriptor it
 * held. The free functions make and sync private folders and test a file's lock, each with a
 * descriptor of its own that it closes before returning.
 */
#include "platform/PrivateFile.h"

#include "platform/CodePage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QByteArray PathBytes(const QString& path, bool* ok)
{
    // A path that cannot be encoded, or that encodes to nothing, is refused by every caller with
    // EINVAL.
    const QByteArray p = EncodeFileName(path, ok);
    *ok = *ok && !p.isEmpty();
    return p;
}

} // namespace

int TPrivateFile::Create(const QString& path)
{
    Close();
    bool ok = false;
    const QByteArray p = PathBytes(path, &ok);
    if (!ok)
        return EINVAL;
    // O_EXCL together with O_NOFOLLOW fails on any existing entry, a symlink included, so only a
    // newly made file is opened.
    FFd = ::open(p.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return FFd >= 0 ? 0 : errno;
}

int TPrivateFile::Open(const QString& path, bool append)
{
    Close();
    bool ok = false;
    const QByteArray p = PathBytes(path, &ok);
    if (!ok)
        return EINVAL;
    // O_NONBLOCK keeps the open of a FIFO from hanging before fstat rejects it as not regular.
    // ELOOP, which a symlink here yields, is reported as EPERM.
    FFd = ::open(p.constData(), (append ? O_RDWR | O_APPEND : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (FFd < 0)
        return errno == ELOOP ? EPERM : errno;
    struct stat st {};
    if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        Close();
        return EPERM;
    }
    return 0;
}

void TPrivateFile::Close()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

bool TPrivateFile::TryLock()
{
    return FFd >= 0 && ::flock(FFd, LOCK_EX | LOCK_NB) == 0;
}

int TPrivateFile::Append(const char* data, qsizetype size)
{
    // Short writes continue from where they stopped and EINTR is retried, so 0 means every byte
    // was written.
    while (size > 0) {
        const ssize_t n = ::write(FFd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

int TPrivateFile::Sync()
{
    return ::fdatasync(FFd) == 0 ? 0 : errno;
}

std::int64_t TPrivateFile::Size() const
{
    struct stat st {};
    return FFd >= 0 && ::fstat(FFd, &st) == 0 ? std::int64_t(st.st_size) : -1;
}

qsizetype TPrivateFile::ReadAt(std::int64_t offset, char* data, qsizetype size) const
{
    qsizetype done = 0;
    // Stops early only at end of file, when pread returns 0. A read starting past the end returns
    // 0 bytes.
    while (done < size) {
        const ssize_t n = ::pread(FFd, data + done, std::size_t(size - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int MakePrivateFolder(const QString& path)
{
    bool ok = false;
    const QByteArray p = PathBytes(path, &ok);
    if (!ok)
        return EINVAL;
    // Parents first, made as private as the folder itself.
    for (qsizetype slash = p.indexOf('/', 1); slash > 0; slash = p.indexOf('/', slash + 1)) {
        // Scanning from index 1 skips the root's slash: for "/a/b/c" this makes "/a" and "/a/b",
        // and "/a/b/c" follows after the loop. Parents that already exist keep their modes.
        if (::mkdir(p.left(slash).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st {};
    // lstat rather than stat, so a symlink standing where the folder should be gives ENOTDIR.
    if (::lstat(p.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (st.st_uid != ::geteuid())
        return EPERM;
    if ((st.st_mode & 0077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return errno;
    return 0;
}

int SyncFolder(const QString& path)
{
    bool ok = false;
    const QByteArray p = PathBytes(path, &ok);
    if (!ok)
        return EINVAL;
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

bool IsLocked(const QString& path)
{
    bool ok = false;
    const QByteArray p = PathBytes(path, &ok);
    // A path that cannot be opened, being absent or a symlink, reads as unlocked.
    const int fd = ok ? ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK) : -1;
    if (fd < 0)
        return false;
    // A shared lock: two processes asking at once do not take each other for a pass.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

} // namespace plat
