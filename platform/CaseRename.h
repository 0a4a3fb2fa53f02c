#pragma once

#include <QString>
#include <QStringView>

namespace plat {

// Whether two names differ in letter case alone.
bool IsCaseOnlyChange(QStringView fromName, QStringView toName);

// Whether RenameNoReplace makes the rename of the entry `fromName` of the
// folder `dir` to `toName` in two steps: a change of letter case alone, as
// the folder's file system compares names, in a folder that ignores case.
bool IsTwoStepRename(const QString& dir, const QString& fromName, const QString& toName);

// RenameNoReplace of dir/fromName to dir/toName, where a two-step rename goes
// through the name `intermediate`, which the caller chose (a hidden name of
// the same folder) and may have recorded first, so that a file found under it
// after a crash can be given its name back. An empty `intermediate`, or a
// rename in one step, is RenameNoReplace itself. Where the second step is
// refused the file is given `fromName` back; where that is refused too (never
// over another file) it stays under `intermediate` and `leftThere` says so.
// Returns 0, or the errno value of the refusal.
int RenameThrough(const QString& dir, const QString& fromName, const QString& toName, const QString& intermediate,
                  bool* leftThere = nullptr);

} // namespace plat
