#include "services/QelSiteFeatures.h"

#include "services/QelAdImage.h"
#include "services/QelCheckUpdate.h"
#include "services/QelNet.h"

#include <QTimer>

TQelSiteFeatures::TQelSiteFeatures(TQelAdImage* banner, const TTargets& targets, QObject* parent)
    : QObject(parent), Targets(targets), tmrAdTimer(new QTimer(this)), QelCheckUpdate1(new TQelCheckUpdate(this)),
      FBanner(banner), FNet(std::make_shared<qel::TNetProbeFlags>())
{
    tmrAdTimer->setObjectName(QStringLiteral("tmrAdTimer"));
    tmrAdTimer->setInterval(2000);
    QelCheckUpdate1->setObjectName(QStringLiteral("QelCheckUpdate1"));
}

TQelSiteFeatures::~TQelSiteFeatures() = default;

void TQelSiteFeatures::Start()
{
    tmrAdTimer->start();
}

void TQelSiteFeatures::Tick()
{
    // One probe at a time; its worker owns a share of the flags, never this object.
    if (!FNet->Checking.load(std::memory_order_acquire))
        qel::StartNetProbe(FNet, Targets.ProbeUrl);
    if (!FNet->Passed.load(std::memory_order_acquire))
        return;
    tmrAdTimer->stop();
    // The site's features are extras: whatever goes wrong starting them is
    // kept from the user, and neither is tried again.
    try {
        FBanner->SetAdUrl(Targets.AdUrl);
        FBanner->Execute();
        QelCheckUpdate1->SetID(Targets.Id);
        QelCheckUpdate1->SetVersion(Targets.Version);
        QelCheckUpdate1->SetUrl(Targets.Url);
        QelCheckUpdate1->SetGoto(Targets.Goto);
        QelCheckUpdate1->Execute();
    } catch (...) {
    }
}
