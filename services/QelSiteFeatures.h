#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QTimer;
class TQelAdImage;
class TQelCheckUpdate;
namespace qel {
struct TNetProbeFlags;
}

// The maker's site features of a window, started only once the site is
// found reachable. The timer tmrAdTimer ticks every two seconds; each tick
// starts a connectivity probe on a worker thread unless one is running, and
// the first tick that finds a probe's success stops the timer for good and
// starts the banner and the update check, each once. The owner connects the
// timer's tick to Tick (through its own exception guard) and calls Start.
//
// A probe still running when this object is gone writes into flags it
// shares with it, never into the object.
class TQelSiteFeatures : public QObject {
    Q_OBJECT
public:
    // Where the probe, the banner and the update check go.
    struct TTargets {
        QString ProbeUrl;   // the site root, probed for a connection
        QString AdUrl;      // the banner's configuration
        QString Id, Version, Url, Goto;   // the update check's properties
    };

    // `banner` is a control of the owner's window and must outlive this
    // object. The timer and the update check are made as children.
    TQelSiteFeatures(TQelAdImage* banner, const TTargets& targets, QObject* parent = nullptr);
    ~TQelSiteFeatures() override;

    TTargets Targets;
    QTimer* tmrAdTimer;
    TQelCheckUpdate* QelCheckUpdate1;

    void Start();
    // One tick of tmrAdTimer. Raises when no worker thread can be made;
    // whatever goes wrong starting the banner or the update check is
    // swallowed.
    void Tick();

private:
    TQelAdImage* FBanner;
    // FNetChecking and FNetPassed, shared with the probe's worker.
    std::shared_ptr<qel::TNetProbeFlags> FNet;
};
