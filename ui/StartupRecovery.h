#pragma once

#include "engine/PassJournal.h"

#include <QString>

class QWidget;

// At start-up: asks about every rename pass that was cut short (a crash, a
// power cut, the program killed) and not settled since, the newest first.
// "撤销" gives the files it renamed their old names back; "保留" keeps the
// disk as it is, but a file left under a hidden intermediate name gets its
// old name back; the pass stays in the history either way. A pass whose
// folder is not there now (a drive not mounted) stays pending, and the user
// is told so. A pass that had renamed nothing yet is settled without a
// question. Boxes and the report belong to `owner`.
// Returns the folders where files were renamed.
QStringList RecoverInterruptedPasses(QWidget* owner, const QString& journalFolder = DefaultJournalFolder());
