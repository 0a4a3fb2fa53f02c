/*
 * Runs the session's preview pass inside the event loop. Schedule drops any pass and restarts the
 * pause timer. Its timeout asks OnPrepare, begins the pass and calls ContinuePass. ContinuePass
 * runs slices and re-arms the zero-delay single-shot FSliceTimer until the session reports done,
 * then hands the preview to OnFinished. FPending is true from Schedule until the pass finishes,
 * OnPrepare refuses or Stop drops it.
 */
#include "ui/LivePreview.h"

#include "ui/Application.h"
#include "ui/FileListModel.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

TLivePreview::TLivePreview(TRenameSession& session, TFileListModel* rows, QTimer* pause, const TPreviewTiming& timing,
                           QObject* parent)
    : QObject(parent), FSession(session), FRows(rows), FPause(pause), FSliceTimer(new QTimer(this)), FTiming(timing)
{
    connect(FPause, &QTimer::timeout, this, Guarded([this] { tmrPreviewTimer(); }));
    FSliceTimer->setSingleShot(true);
    connect(FSliceTimer, &QTimer::timeout, this, Guarded([this] { ContinuePass(); }));
}

void TLivePreview::Schedule()
{
    if (FRows->rowCount() == 0)
        return;
    // A pass under way is for a text that is no longer there.
    FSession.AbandonPreview();
    FSliceTimer->stop();
    FPending = true;
    // std::max keeps a negative DelayMs out of QTimer::start; zero starts the pass on the next
    // turn of the event loop.
    FPause->start(std::max(FTiming.DelayMs, 0));
}

void TLivePreview::Stop()
{
    FPause->stop();
    FSliceTimer->stop();
    FSession.AbandonPreview();
    FPending = false;
}

void TLivePreview::tmrPreviewTimer()
{
    if (FRows->rowCount() == 0) {
        FPending = false;
        return;
    }
    if (OnPrepare && !OnPrepare()) {
        FPending = false;
        return;
    }
    FSession.BeginPreview(FRows->Previews());
    ContinuePass();
}

void TLivePreview::ContinuePass()
{
    if (!FSession.PreviewRunning())
        return;
    // Slices of a few milliseconds: a key pressed meanwhile waits for one
    // slice at most, never for the whole pass.
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // The do-while makes at least one call even when SliceMs is zero or less, so every slice moves
    // the pass on.
    do {
        // At least one row per call, so a SliceRows of 0 still advances.
        done = FSession.ContinuePreview(std::max(FTiming.SliceRows, 1));
    } while (!done && clock.elapsed() < FTiming.SliceMs);
    if (!done) {
        FSliceTimer->start(0);
        return;
    }
    TRenameSession::TPreview preview;
    FRows->EditPreviews([&](QStringList& names) { preview = FSession.FinishPreview(names); });
    FPending = false;
    if (OnFinished)
        OnFinished(std::move(preview));
}
