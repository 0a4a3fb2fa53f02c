#pragma once

#include "platform/CaseFold.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace plat {

// How many directory entries a name takes on FAT.
enum class TFatNames : std::uint8_t {
    None,             // not FAT
    ShortWhereFits,   // one entry for an upper-case 8.3 name, else a long name's entries and one
    AlwaysLong,       // every name takes a long name's entries and one (fusefat)
};

// What the file system holding a folder takes as a file name, learned from
// statfs and the mount table (for FUSE: its subtype, or what the block
// device under it holds), and what this user may do in the folder.
struct TFileSystemRules {
    QString Type;                   // "ext4", "vfat", "fusefat", "exfat", "ntfs-3g", ...
    bool ReadOnly = false;
    int MaxNameLength = 255;
    bool LengthInUtf16 = false;     // else in bytes of the encoded name
    bool WindowsCharacters = false; // refuses "*:<>?\| and control characters
    bool WindowsNames = false;      // also a trailing dot or space and device names (CON, NUL, ...)
    bool AsciiOnly = false;         // takes printable ASCII names only
    bool IgnoresCase = false;       // the kind of file system never tells case apart
    TCaseFold CaseFold = TCaseFold::Unicode;   // how it compares names where it ignores case
    // The file system may delete a file while it refuses to rename it
    // (fusefat, and FUSE mounts whose kind cannot be told): a pass there
    // stops at the first refusal nobody foresaw.
    bool RefusalMayLoseFile = false;
    TFatNames FatNames = TFatNames::None;
    // The folder is the root folder of FAT12 or FAT16, which never grows:
    // how many directory entries it holds. 0 for any other folder.
    int FixedFolderEntries = 0;
    // Any other folder of FAT grows a cluster at a time, taken from the
    // volume's free ones: the size of a cluster in bytes (0: not FAT, or not
    // known), how many clusters the volume had free when the rules were
    // read, the bytes the folder holds now where its file system says (0:
    // the entries it holds decide), and the entries it keeps beside the
    // names ("." and "..", or the root's volume label).
    qint64 ClusterBytes = 0;
    qint64 FreeClusters = 0;
    qint64 FolderBytes = 0;
    int ExtraEntries = 0;
    // This user may add and remove names in the folder (write and search
    // permission there).
    bool Writable = true;
    // A sticky folder of someone else's, where this user may rename only
    // the files that are theirs.
    bool OwnFilesOnly = false;
    // In such a folder, the listed files this user may not rename (filled
    // in by the load that lists them); null elsewhere.
    std::shared_ptr<const QSet<QString>> LockedNames;
};

// The rules of the file system that holds `dir`; plain defaults (255 bytes,
// anything but "/" and NUL) when it cannot be told. A FUSE mount whose kind
// cannot be told gets FAT's rules, the strictest of the kinds it may be.
TFileSystemRules FileSystemRules(const QString& dir);

// The kind of file system a mount table entry stands for: its type, a FUSE
// mount's subtype, else for a FUSE mount the server its source names, else
// `deviceKind` (what the block device under a "fuseblk" mount holds, "" if
// not known). "" when it cannot be told.
QByteArray MountKind(const QByteArray& type, const QByteArray& source, const QByteArray& deviceKind);

// How many directory entries `name` takes on a FAT file system, where
// names are stored as `fatNames` says.
int FatEntries(QStringView name, TFatNames fatNames);

// Why a name cannot be given to a file, before the disk is asked.
enum class TNameRefusal {
    None,
    Empty,
    DotName,             // "." or ".."
    Slash,
    Nul,
    BrokenCharacter,     // half of a character outside the BMP
    Unencodable,         // a character the locale's codeset cannot hold
    ForbiddenCharacter,
    TrailingDotOrSpace,
    ReservedName,
    NotAscii,
    TooLong,
};

// Checks `name` against `rules`. Escapes for undecodable bytes are whole
// characters only where the file's current name `original` holds some.
TNameRefusal CheckFileName(QStringView name, const TFileSystemRules& rules, QStringView original = {});

// The first character of `name` that `rules` forbid, or a null QChar.
QChar ForbiddenCharacterIn(QStringView name, const TFileSystemRules& rules);

// The length of `name` in the unit of `rules` (bytes or UTF-16 units).
int NameLength(QStringView name, const TFileSystemRules& rules);

// A folder as a rename sees it: its file system's rules and whether it
// compares names without regard to case.
struct TFolderRules {
    TFileSystemRules FileSystem;
    bool CaseInsensitive = false;
    // The file system makes no hard links (FAT and exFAT over FUSE), which
    // a rename there need not try where the no-replace flag is unknown too.
    // Found out by the first rename that tries.
    bool NoHardLinks = false;
};

// Learns the rules of `dir` from its names (`folderNames`: some or all of
// the folder's file names) and remembers them for the renames that follow,
// until the folder is learned again.
TFolderRules LearnFolderRules(const QString& dir, const QStringList& folderNames);

// The rules remembered for `dir`; learned from the whole folder (and then
// remembered) when there are none yet.
TFolderRules FolderRules(QStringView dir);

// Notes in the rules remembered for `dir` that its file system makes no hard
// links (TFolderRules::NoHardLinks), until the folder is learned again.
void RememberNoHardLinks(QStringView dir);

// Whether names in `dir` are compared without regard to case. The kind of
// file system tells for FAT and exFAT; elsewhere names decide: a name's
// other spelling in ASCII letters (which every such file system folds)
// resolves to a file like it, and no entry of `folderNames` is spelled that
// way. Inode numbers are not asked: FUSE file systems may give one per
// spelling. Without a name that has an ASCII letter, the folder's
// case-folding flag decides. Writes nothing.
bool IsCaseInsensitiveFolder(const QString& dir, const QStringList& folderNames);

} // namespace plat
