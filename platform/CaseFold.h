#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace plat {

// How a file system that ignores case tells whether two names are one.
enum class TCaseFold : std::uint8_t {
    Unicode,   // Unicode case folding (ext4's and tmpfs' case-folded folders, and any we cannot tell)
    Ascii,     // the letters a-z only (FAT as Linux desktops mount it, FAT through FUSE)
    ExFat,     // each UTF-16 code unit through exFAT's up-case table
    Ntfs,      // each UTF-16 code unit through the up-case table NTFS volumes carry
};

// The up-case image of one UTF-16 code unit under `fold` (ExFat and Ntfs
// only; the other folds map names, not units).
char16_t UpcaseUnit(char16_t unit, TCaseFold fold);

// The text by which a file system with `fold` compares `name`: two names are
// the same name there exactly when their keys are equal.
QString CaseKey(QStringView name, TCaseFold fold);

// Whether `a` and `b` are the same name on a file system that ignores case
// and compares by `fold`.
bool SameNameIgnoringCase(QStringView a, QStringView b, TCaseFold fold);

} // namespace plat
