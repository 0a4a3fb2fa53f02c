#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace plat {

// What tells one file from another while its name changes: the device and
// inode number, and the size and kind of file for file systems whose inode
// numbers do not last (see KeepsInodeNumbers).
struct TFileIdentity {
    std::uint64_t Dev = 0;
    std::uint64_t Ino = 0;
    std::int64_t Size = -1;   // -1: not known
    std::uint8_t Type = 0;    // the kind of file, st_mode >> 12 (8 a regular file, 4 a folder); 0: not known
    // When the file was made (ns since 1970), where the file system keeps
    // it; -1: not known. An inode number is given again to the next file
    // made once its file is deleted: a file born later is another file.
    std::int64_t BornNs = -1;

    bool operator==(const TFileIdentity&) const = default;
};

// The identity of the entry at `path`, a symlink itself rather than what it
// points to, with its birth time. 0, or the errno value of the look-up
// (ENOENT: no such entry).
int IdentityOf(const QString& path, TFileIdentity& identity);

// Whether the file system holding `dir` gives a file one inode number for
// good: across renames, remounts and the kernel forgetting the file (ext4,
// XFS, Btrfs, tmpfs and the like). FUSE file systems and the FAT family give
// numbers per look-up or per mount.
bool KeepsInodeNumbers(const QString& dir);

// The identities of the entries `names` of the folder `dir`, in the order of
// `names`, with their birth times: one look-up per entry. A name that is not
// there gets a default identity.
std::vector<TFileIdentity> FolderIdentities(const QString& dir, const QStringList& names);

// The system's clock (ns since 1970), against which birth times are told.
std::int64_t NowNs();

// Whether the entry at `path` is an empty regular file made at `sinceNs` or
// later: told by its birth time where the file system keeps one, else by
// its last change, less the two seconds FAT's clock counts in.
bool IsEmptyFileMadeSince(const QString& path, std::int64_t sinceNs);

// Removes the entry at `path` while it is an empty regular file. 0, or the
// errno value (ENOTEMPTY for an entry that holds data or is no regular file).
int RemoveEmptyFile(const QString& path);

} // namespace plat
