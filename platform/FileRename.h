#pragma once

#include <QString>
#include <QStringView>

namespace plat {

// A name that can stand for a file of its own inside a folder: not empty,
// not "." or "..", and holding neither "/" nor NUL.
bool IsValidFileName(QStringView name);

// 0, or the errno value a rename to the file name `name` meets whatever the
// file system: EINVAL for a name that is no file's (see IsValidFileName),
// EILSEQ for half a character, ENAMETOOLONG past 65,535 code units. An
// escape for an undecodable byte is a whole character only where the file's
// current name `original` holds some.
int NewNameError(QStringView name, QStringView original);

// Renames the file or folder `from` to `to` without ever replacing an existing
// entry, also when another process creates `to` meanwhile where the file
// system allows it. Paths are held as the lossless decoding of their bytes
// (see DecodeFileName). A change of letter case on a case-insensitive folder
// succeeds, whatever inode numbers the file system reports; so does a rename
// onto the unchanged name. A new name the folder's file system refuses (see
// CheckFileName), or half of a character, is refused before the disk is
// touched. Returns 0, or the errno value of the refusal (EEXIST when the
// target is taken, EILSEQ for a broken or unencodable name, EINVAL for a
// name the file system forbids, ENAMETOOLONG, EROFS).
int RenameNoReplace(const QString& from, const QString& to);

// The result of this thread's last RenameNoReplace call (0 or an errno value),
// for callers that only learn of a refusal through a flag.
int LastRenameError();

// The system's text for an errno value.
QString ErrorText(int err);

} // namespace plat
