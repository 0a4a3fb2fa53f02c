#pragma once

#include "engine/RenameSession.h"

#include <QObject>

#include <functional>

class QTimer;
class TFileListModel;

// How the preview follows the user's typing.
struct TPreviewTiming {
    int DelayMs = 150;     // after the last change to a field, before the pass starts
    int SliceMs = 8;       // a pass hands the event loop back this often
    int SliceRows = 1024;  // rows between two looks at the clock
};

// The preview that follows typing: it waits for the typing to pause, then
// runs the session's preview pass in slices of a few milliseconds, between
// which the window goes on answering the keyboard, and hands the finished
// preview over. The session and the rows belong to the window, which
// outlives this object.
class TLivePreview : public QObject {
    Q_OBJECT
public:
    // `pause` is the single-shot timer of the pause after typing; `timing`
    // is read whenever a pause or a slice starts.
    TLivePreview(TRenameSession& session, TFileListModel* rows, QTimer* pause, const TPreviewTiming& timing,
                 QObject* parent);

    // Before a pass starts: reads the controls into the session's operation
    // and says whether the pass may run.
    std::function<bool()> OnPrepare;
    // The pass is through: its names are in the rows' preview column.
    std::function<void(TRenameSession::TPreview preview)> OnFinished;

    // A change to what the names are made of: a pass under way is dropped
    // and a new one starts once the typing pauses.
    void Schedule();
    // Drops the pause and any pass under way.
    void Stop();
    // A change has not been previewed yet: its pause is running, or the pass
    // it started.
    bool Pending() const { return FPending; }

private:
    TRenameSession& FSession;
    TFileListModel* FRows;
    QTimer* FPause;
    QTimer* FSliceTimer;   // hands the event loop back between slices
    const TPreviewTiming& FTiming;
    bool FPending = false;

    void tmrPreviewTimer();
    void ContinuePass();
};
