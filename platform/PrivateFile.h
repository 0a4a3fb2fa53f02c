#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace plat {

// A file of this user's own records: created with mode 0600, never opened
// through a symlink, and read only when it is a regular file this user owns.
// Errors are errno values (0: none).
class TPrivateFile {
public:
    TPrivateFile() = default;
    ~TPrivateFile() { Close(); }
    TPrivateFile(const TPrivateFile&) = delete;
    TPrivateFile& operator=(const TPrivateFile&) = delete;

    // A new file for appending; EEXIST when the name is taken.
    int Create(const QString& path);
    // An existing file, for reading or, with `append`, for appending too.
    // EPERM when it is not a regular file of this user's.
    int Open(const QString& path, bool append = false);
    void Close();
    bool IsOpen() const { return FFd >= 0; }

    // Takes the exclusive lock of the file without waiting; false when
    // another open of it (in this process or another) holds a lock. Held
    // until Close, or until the process ends, however it ends.
    bool TryLock();

    // Writes all of `data` at the end of the file.
    int Append(const char* data, qsizetype size);
    int Append(const QByteArray& data) { return Append(data.constData(), data.size()); }
    // Puts what was written on the disk (fdatasync).
    int Sync();

    std::int64_t Size() const;
    // Up to `size` bytes from `offset`; fewer at the end of the file, -1 on an error.
    qsizetype ReadAt(std::int64_t offset, char* data, qsizetype size) const;

private:
    int FFd = -1;
};

// Makes the folder `path` and any missing parents (mode 0700) and makes sure
// that it is a folder of this user's that only this user may enter (a
// looser mode is narrowed). 0, or the errno value (EPERM: someone else's,
// ENOTDIR: not a folder).
int MakePrivateFolder(const QString& path);

// Puts the folder's entries (a file made or removed in it) on the disk.
int SyncFolder(const QString& path);

// Whether some open of the file at `path` holds its lock (see TryLock).
bool IsLocked(const QString& path);

} // namespace plat
