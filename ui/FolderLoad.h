#pragma once

#include "engine/PassProgress.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class TRenameSession;
struct TProgressTiming;

// What a listed folder looked like when it was read, to tell whether it
// changed on disk since.
struct TFolderStamp {
    bool Exists = false;
    QDateTime MTime, CTime;
    bool Racy = false;   // changed so shortly before the reading that a change just after it keeps the time

    // The folder as it is now; an empty stamp for "".
    static TFolderStamp Of(const QString& folder);

    bool operator==(const TFolderStamp& o) const { return Exists == o.Exists && MTime == o.MTime && CTime == o.CTime; }
};

// Whether the session's folder, read at `listed`, now holds other entries
// than the session has. False when the session lists no folder.
bool FolderChangedOnDisk(const TRenameSession& session, const TFolderStamp& listed);

// One reading of a folder into the session, with the progress window.
struct TFolderLoad {
    TFolderStamp Stamp;      // the folder just before the reading: a change during it shows
    bool Cancelled = false;  // the user stopped the reading
    int Total = 0;           // the entries the reading had found when it stopped

    // Reads `folder` through `read` (the window's listing of it into its
    // session), with the progress window over `owner`.
    static TFolderLoad Run(const QString& folder, const std::function<void(const TPassProgress&)>& read,
                           QWidget* owner, const TProgressTiming& timing);

    // The status line after the load, once the list shows `listed` rows
    // whose plan reads `plan`: what a stopped reading or a cancelled sort
    // left out, before the plan; the plan alone when nothing was cut short.
    QString StatusText(int listed, bool sorted, const QString& plan) const;
};
