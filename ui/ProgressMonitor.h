#pragma once

#include "engine/PassProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QWidget;
class TRenameProgressForm;

// When a long pass shows its progress window, and how often it updates it.
struct TProgressTiming {
    int DelayMs = 300;    // a pass done sooner shows nothing; below 0: never
    int UpdateMs = 100;   // the window is updated, and painted, this often
};

// Watches one pass on the GUI thread. Once the pass has run longer than the
// delay it shows the progress window over `owner`, and from then on, every
// few steps, updates it and lets the program paint and answer the window's
// Cancel button (the window is modal, so nothing else gets input). The
// window goes with Close or with the monitor.
class TProgressMonitor {
public:
    TProgressMonitor(QWidget* owner, const QString& title, const TProgressTiming& timing);
    ~TProgressMonitor();
    TProgressMonitor(const TProgressMonitor&) = delete;
    TProgressMonitor& operator=(const TProgressMonitor&) = delete;

    // What the pass calls after each step; empty when the window never shows.
    TPassProgress Progress();
    bool Step(int done, int total, const QString& name);
    void Close();

    bool Cancelled() const { return FCancelled; }
    int Done() const { return FDone; }
    int Total() const { return FTotal; }

private:
    QWidget* FOwner;
    QString FTitle;
    TProgressTiming FTiming;
    QElapsedTimer FClock;
    qint64 FLastUpdate = 0;
    QPointer<TRenameProgressForm> FForm;
    bool FCancelled = false;
    int FDone = 0;
    int FTotal = 0;
};
