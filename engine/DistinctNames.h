#pragma once

#include "platform/FileSystem.h"

#include <QStringList>

// Makes the new names of one pass distinct, in list order: a row whose new
// name (newBases[i] + exts[i]) is already taken gets "_1", "_2", ... after
// its base name, the first number that gives a free name. Taken are every
// name of the folder (`folderNames`, files of any kind) and every row's
// current name (`oldNames`), except the row's own, and the names earlier
// rows were given; a name an earlier row gives up still counts as taken, so
// that no row ever waits for another's rename. A row that keeps its name
// stays as it is. On a case-insensitive folder names that differ only in
// case are one name. A base name is cut where the number would carry the
// name past the length `rules` allow. Returns the new base names.
QStringList MakeNamesDistinct(const QStringList& oldNames, const QStringList& newBases, const QStringList& exts,
                              const QStringList& folderNames, bool caseInsensitive,
                              const plat::TFileSystemRules& rules = {});
