/*
 * Checks the main window's startup timer against a local loopback HTTP server and a probe handler
 * that counts calls: while the probe answers no, the timer keeps probing, one probe at a time;
 * once it answers yes, the timer stops and the banner configuration and update check are each
 * requested once. SetUp installs the handler through qel::SetNetCheckHandler before the window is
 * built, then points the window's site targets at the server and shortens the timer to 10 ms.
 * Probes may run on threads other than the test's, so TProbeCounter keeps atomics and a
 * mutex-guarded Hold flag. TearDown releases any held probe, destroys the window and waits for
 * TQelThread::LiveCount to reach zero before resetting the handler.
 */
#include "common/LoopbackServer.h"
#include "common/TestUtil.h"

#include "services/QelAdImage.h"
#include "services/QelNet.h"
#include "services/QelSiteFeatures.h"
#include "services/QelThread.h"
#include "ui/Mainformfm.h"
#include "ui/Skinctrldm.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Counts the probes the window starts and how many run at once.
struct TProbeCounter {
    // Counted on entry, before any hold, so a probe that is still held already counts once.
    std::atomic<int> Started{0};
    std::atomic<int> Running{0};
    // High-water mark of Running; a value of 1 means no two probes ever overlapped.
    std::atomic<int> MostAtOnce{0};
    std::atomic<bool> Answer{false};
    std::mutex Lock;
    std::condition_variable Wake;
    // Set by a test before the first probe starts; cleared through Release, which also wakes the
    // waiting probes.
    bool Hold = false;   // probes wait until released

    bool Probe()
    {
        ++Started;
        const int now = ++Running;
        int most = MostAtOnce.load();
        // Raises MostAtOnce only when now is larger; on failure compare_exchange_weak reloads
        // most, so the loop ends once another thread has stored an equal or larger value. Example:
        // most 1, now 2 stores 2.
        while (now > most && !MostAtOnce.compare_exchange_weak(most, now)) {
        }
        {
            std::unique_lock<std::mutex> l(Lock);
            // The predicate makes a spurious wakeup wait again while Hold is still true.
            Wake.wait(l, [this] { return !Hold; });
        }
        // Decremented only after the hold ends, so a held probe still counts as running.
        --Running;
        // Read after the hold, so a test may change Answer while a probe is waiting.
        return Answer.load();
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> l(Lock);
            Hold = false;
        }
        Wake.notify_all();
    }
};

class StartupTimerTest : public ::testing::Test {
public:
    TSkinCtrlModule Skin;
    TProbeCounter Probes;
    testutil::TLoopbackServer Site;
    std::unique_ptr<TMainForm> Form;

    void SetUp() override
    {
        testutil::THttpReply config;
        config.Body = "[set]\nflag=1\ncount=0\n";
        Site.Reply("/ad/ad_cfg.php", config);
        testutil::THttpReply noNews;
        noNews.Body = "0";
        Site.Reply("/ver.php", noNews);
        // Installed before the window exists, so every probe the window starts goes through the
        // counter.
        qel::SetNetCheckHandler([this](const QString&) { return Probes.Probe(); });
        Form = std::make_unique<TMainForm>();
        Form->SiteFeatures->Targets.ProbeUrl = Site.Url();
        Form->SiteFeatures->Targets.AdUrl = Site.Url(QStringLiteral("/ad/ad_cfg.php?id=rename"));
        Form->SiteFeatures->Targets.Url = Site.Url(QStringLiteral("/ver.php"));
        Form->SiteFeatures->Targets.Goto = Site.Url();
        Form->tmrAdTimer->setInterval(10);
    }
    void TearDown() override
    {
        // Released first; a probe still blocked in Wake.wait would keep LiveCount above zero until
        // the wait below times out.
        Probes.Release();
        Form.reset();
        // Workers outlive the window by design; let them finish before the
        // counter they report to goes away.
        EXPECT_TRUE(testutil::WaitFor([&] { return TQelThread::LiveCount() == 0; }, 10000));
        // The earlier handler captures this fixture, so it is replaced before Probes is destroyed.
        qel::SetNetCheckHandler([](const QString&) { return false; });
    }
};

TEST_F(StartupTimerTest, WithoutTheSiteItProbesForeverOneAtATime)
{
    // Five probes show the timer keeps restarting while the answer is false.
    ASSERT_TRUE(testutil::WaitFor([&] { return Probes.Started.load() >= 5; }, 10000));
    EXPECT_TRUE(Form->tmrAdTimer->isActive());
    EXPECT_EQ(Probes.MostAtOnce.load(), 1);
    // No request reaches the site until a probe answers yes.
    EXPECT_EQ(Site.Requests().size(), 0);
    EXPECT_FALSE(Form->QelAdImage1->isVisible());
}

TEST_F(StartupTimerTest, ASlowProbeIsNotDuplicatedByTheTicksWithinIt)
{
    // Set before the first tick, so the very first probe blocks.
    Probes.Hold = true;
    ASSERT_TRUE(testutil::WaitFor([&] { return Probes.Started.load() == 1; }, 10000));
    QTest::qWait(200);   // twenty ticks while the probe hangs
    // Ticks during a running probe start no second one.
    EXPECT_EQ(Probes.Started.load(), 1);
    Probes.Release();
    ASSERT_TRUE(testutil::WaitFor([&] { return Probes.Started.load() >= 2; }, 10000));
    EXPECT_EQ(Probes.MostAtOnce.load(), 1);
}

TEST_F(StartupTimerTest, OnceTheSiteAnswersBannerAndUpdateCheckStartExactlyOnce)
{
    Probes.Answer = true;
    ASSERT_TRUE(testutil::WaitFor([&] { return !Form->tmrAdTimer->isActive(); }, 10000));
    ASSERT_TRUE(testutil::WaitFor([&] { return Site.Count("/ad/ad_cfg.php") == 1; }, 10000));
    EXPECT_EQ(Site.Count("/ver.php"), 1);
    const QList<testutil::THttpRequest> requests = Site.Requests();
    bool sawCheck = false;
    for (const auto& r : requests) {
        if (r.Path == "/ver.php") {
            EXPECT_EQ(r.Target, "/ver.php?id=rename&&ver=2011-09-12");
            sawCheck = true;
        }
    }
    EXPECT_TRUE(sawCheck);
    // About fifteen more ticks; the counts staying at 1 show nothing is requested again.
    QTest::qWait(150);
    EXPECT_EQ(Site.Count("/ad/ad_cfg.php"), 1);
    EXPECT_EQ(Site.Count("/ver.php"), 1);
}

TEST_F(StartupTimerTest, AnUnreachableSiteAfterTheProbeIsSilent)
{
    Probes.Answer = true;
    // Both addresses refuse connections; the requests fail, and the check is that no modal box
    // opens.
    Form->SiteFeatures->Targets.AdUrl = testutil::ClosedLoopbackUrl(QStringLiteral("/ad"));
    Form->SiteFeatures->Targets.Url = testutil::ClosedLoopbackUrl(QStringLiteral("/ver.php"));
    ASSERT_TRUE(testutil::WaitFor([&] { return !Form->tmrAdTimer->isActive(); }, 10000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(StartupTimerTest, ClosingTheWindowWhileAProbeRunsIsHarmless)
{
    Probes.Hold = true;
    Probes.Answer = true;
    ASSERT_TRUE(testutil::WaitFor([&] { return Probes.Started.load() == 1; }, 10000));
    // The window goes while the worker is still blocked inside Probe.
    Form.reset();
    Probes.Release();   // the probe now writes its flags: they must still be there
    ASSERT_TRUE(testutil::WaitFor([&] { return TQelThread::LiveCount() == 0; }, 10000));
}

} // namespace
