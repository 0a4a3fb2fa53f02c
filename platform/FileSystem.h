#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace plat {

// What the file system holding a folder takes as a file name, learned from
// statfs and, for FUSE, from the mount table and the daemon serving it.
struct TFileSystemRules {
    QString Type;                   // "ext4", "vfat", "fusefat", "exfat", "ntfs-3g", ...
    bool ReadOnly = false;
    int MaxNameLength = 255;
    bool LengthInUtf16 = false;     // else in bytes of the encoded name
    bool WindowsCharacters = false; // refuses "*:<>?\| and control characters
    bool WindowsNames = false;      // also a trailing dot or space and device names (CON, NUL, ...)
    bool AsciiOnly = false;         // takes printable ASCII names only
    bool IgnoresCase = false;       // the kind of file system never tells case apart
};

// The rules of the file system that holds `dir`; plain defaults (255 bytes,
// anything but "/" and NUL) when it cannot be told.
TFileSystemRules FileSystemRules(const QString& dir);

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

// Whether names in `dir` are compared without regard to case, decided by
// names: a name's other-case spelling resolves to a file like it, and no
// entry of `folderNames` is spelled that way. Inode numbers are not asked:
// FUSE file systems may give one per spelling. Without a name that has a
// letter, the kind of file system and the folder's case-folding flag decide.
// Writes nothing.
bool IsCaseInsensitiveFolder(const QString& dir, const QStringList& folderNames);

} // namespace plat
