#include "services/QelCheckUpdate.h"

#include "platform/HttpClient.h"
#include "support/QelDialogs.h"
#include "support/QelWebUrl.h"

#include <QCoreApplication>

namespace {
// The reply is one character; anything near this size is not a reply.
constexpr qint64 kMaxReply = 1024 * 1024;
// The check runs on the GUI thread, which does not answer while it waits: a
// healthy reply takes milliseconds, so a site that stalls is given up soon.
constexpr int kTimeoutMs = 3000;
} // namespace

TQelCheckUpdate::TQelCheckUpdate(QObject* AOwner) : QObject(AOwner), FHttp(std::make_unique<THttpClient>())
{
    FHttp->SetMaxSize(kMaxReply);
    FHttp->SetConnectTimeout(kTimeoutMs);
    FHttp->SetTimeout(kTimeoutMs);
}

TQelCheckUpdate::~TQelCheckUpdate() = default;

QString TQelCheckUpdate::RequestUrl() const
{
    return FUrl + QLatin1String("?id=") + FID + QLatin1String("&&ver=") + FVersion;
}

void TQelCheckUpdate::Execute()
{
    const QString reply = FHttp->Get(RequestUrl());
    if (reply != QLatin1String("1"))
        return;
    if (OnNewVersion)
        OnNewVersion(nullptr);
    else
        ShowMsg();
}

void TQelCheckUpdate::ShowMsg()
{
    const QString text = FMessage.isEmpty() ? QCoreApplication::translate("QelCheckUpdate", "有新版本软件是否查看？") : FMessage;
    if (qel::AskBox(text, QCoreApplication::translate("QelCheckUpdate", "询问")))
        qel::ShellOpenWebUrl(FGoto);
}
