/*
 * Tests TQelCheckUpdate against a loopback HTTP server. The fixture points the check at the
 * server's /ver.php, gives it an id, a version and a site, and swaps the shell-open handler for
 * one that only records what would be opened. Execute sends one request and treats only a body of
 * exactly "1" as a new version. It then reports through OnNewVersion or, when none is set, asks in
 * a message box and opens the site on OK. A failed request surfaces as EHttpError before anything
 * is reported, and a server that never answers must be given up quickly.
 */
#include "services/QelCheckUpdate.h"

#include "common/LoopbackServer.h"
#include "common/ModalUtil.h"
#include "platform/HttpClient.h"
#include "support/QelFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testutil::THttpReply;
using testutil::TLoopbackServer;

namespace {

using testutil::AnswerBox;
using testutil::TBoxSeen;

class CheckUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetShellOpenHandler hands back the handler it replaces. FOld keeps it so TearDown can
        // restore it, and until then every open only lands in Opened.
        FOld = qel::SetShellOpenHandler([this](const QString& file, const QString&, const QString&) { Opened.append(file); });
        // Together with the server URL, these values make up the request target checked byte for
        // byte in RequestTargetByteForByte.
        Check.SetID(QStringLiteral("rename"));
        Check.SetVersion(QStringLiteral("2011-09-12"));
        Check.SetUrl(Server.Url(QStringLiteral("/ver.php")));
        // This is the default site that OK opens; GotoThatIsNoWebAddressIsNotOpened overrides it
        // case by case.
        Check.SetGoto(QStringLiteral("http://www.ralvinor.example/"));
    }
    void TearDown() override { qel::SetShellOpenHandler(FOld); }

    TLoopbackServer Server;
    TQelCheckUpdate Check;
    QStringList Opened;

private:
    qel::TShellOpenHandler FOld;
};

} // namespace

TEST_F(CheckUpdateTest, RequestTargetByteForByte)
{
    Server.Reply("/ver.php", testutil::TextReply("0"));
    Check.Execute();
    ASSERT_EQ(Server.Requests().size(), 1);
    // The id and ver parameters are joined by two ampersands, and this exact form is what the
    // server must receive.
    EXPECT_EQ(Server.Requests().front().Target, QByteArray("/ver.php?id=rename&&ver=2011-09-12"));
}

TEST_F(CheckUpdateTest, OnlyTheExactReplyOneIsANewVersion)
{
    // Only "1" with nothing around it counts as new. A trailing newline, padding, a leading zero
    // or the three-byte case all mean no new version.
    struct Case {
        QByteArray reply;
        bool newer;
    } cases[] = {
        {"1", true}, {"0", false}, {"", false}, {"1\n", false}, {"1\r\n", false},
        {" 1", false}, {"1 ", false}, {"01", false}, {"\xEF\xBC\x91", false} /* fullwidth 1 */,
    };
    for (const Case& c : cases) {
        Server.Reply("/ver.php", testutil::TextReply(c.reply));
        int fired = 0;
        // sender starts as &Check rather than null, so the later check shows that the callback
        // really passed null.
        QObject* sender = &Check;
        Check.OnNewVersion = [&](QObject* s) {
            ++fired;
            sender = s;
        };
        Check.Execute();
        EXPECT_EQ(fired, c.newer ? 1 : 0) << c.reply.toStdString();
        if (c.newer) {
            EXPECT_EQ(sender, nullptr);
        }
    }
    // While OnNewVersion is set, no case opened the site.
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(CheckUpdateTest, QuestionOpensTheSiteOnOkOnly)
{
    Server.Reply("/ver.php", testutil::TextReply("1"));
    TBoxSeen seen;
    // AnswerBox answers the next message box with Cancel and records its title, text and whether
    // it appeared.
    AnswerBox(QMessageBox::Cancel, &seen);
    Check.Execute();
    EXPECT_TRUE(seen.Seen);
    // These are the default title and question; SetMessage below replaces only the text.
    EXPECT_EQ(seen.Title, QStringLiteral("询问"));
    EXPECT_EQ(seen.Text, QStringLiteral("有新版本软件是否查看？"));
    EXPECT_TRUE(Opened.isEmpty());

    Check.SetMessage(QStringLiteral("去看看？"));
    // seen is reset so that the second box is judged on its own.
    seen = TBoxSeen();
    AnswerBox(QMessageBox::Ok, &seen);
    Check.Execute();
    EXPECT_EQ(seen.Text, QStringLiteral("去看看？"));
    EXPECT_EQ(Opened, QStringList {QStringLiteral("http://www.ralvinor.example/")});
}

TEST_F(CheckUpdateTest, GotoThatIsNoWebAddressIsNotOpened)
{
    Server.Reply("/ver.php", testutil::TextReply("1"));
    // The cases are a bare path, a file URL, a script URL and an empty string. The question is
    // still asked, but OK opens none of them.
    for (const QString& target : {QStringLiteral("/usr/bin/xterm"), QStringLiteral("file:///etc/passwd"),
                                  QStringLiteral("javascript:alert(1)"), QString()}) {
        Check.SetGoto(target);
        TBoxSeen seen;
        AnswerBox(QMessageBox::Ok, &seen);
        Check.Execute();
        EXPECT_TRUE(seen.Seen);
        EXPECT_TRUE(Opened.isEmpty()) << target.toStdString();
    }
}

TEST_F(CheckUpdateTest, FailedRequestRaisesBeforeAnything)
{
    int fired = 0;
    Check.OnNewVersion = [&](QObject*) { ++fired; };
    THttpReply error = testutil::TextReply("1");
    // The body says "1", yet a 500 status must raise instead of counting as a new version.
    error.Status = 500;
    Server.Reply("/ver.php", error);
    EXPECT_THROW(Check.Execute(), EHttpError);
    // The second failure comes from the URL that ClosedLoopbackUrl builds.
    Check.SetUrl(testutil::ClosedLoopbackUrl(QStringLiteral("/ver.php")));
    EXPECT_THROW(Check.Execute(), EHttpError);
    EXPECT_EQ(fired, 0);
}

namespace {

// A loopback site that takes connections (the kernel completes them from the
// backlog) and never says a word.
class TSilentSite {
public:
    // sin_port stays 0 from the value-initialisation, so bind takes any free loopback port and
    // getsockname reads back which one. Any failing call returns early and leaves FPort at 0.
    TSilentSite()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), len) != 0
            || ::listen(FSocket, 8) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        FPort = ntohs(addr.sin_port);
    }
    ~TSilentSite()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    // A copy would close the same descriptor twice.
    TSilentSite(const TSilentSite&) = delete;
    TSilentSite& operator=(const TSilentSite&) = delete;

    int Port() const { return FPort; }

private:
    int FSocket = -1;
    int FPort = 0;
};

} // namespace

// The check blocks the window while it waits, so a stalled site must not
// hold it for long.
TEST_F(CheckUpdateTest, SiteThatNeverAnswersIsGivenUpWithinThreeSeconds)
{
    TSilentSite site;
    // A port of 0 means the constructor could not set up the listener.
    ASSERT_NE(site.Port(), 0);
    Check.SetUrl(QStringLiteral("http://127.0.0.1:%1/ver.php").arg(site.Port()));
    int fired = 0;
    Check.OnNewVersion = [&](QObject*) { ++fired; };
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(Check.Execute(), EHttpError);
    // The bound covers the whole of Execute against a connection that is accepted but never
    // answered: three seconds plus 500 ms of slack.
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_EQ(fired, 0);
}
