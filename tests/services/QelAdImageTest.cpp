/*
 * Drives TQelAdImage, a banner widget, and TQelAdImageDates, its ad list, against a loopback
 * server that serves an ini-like configuration of a [set] section and [adN] entries and then each
 * entry's picture. The fixture serves two pictures, installs a shell-open handler that records
 * clicked links in Opened, and restores the old handler in TearDown after checking that no worker
 * is left running. A timer named "AdTimer" first polls at the start interval and, once ads arrive,
 * moves through the entries at the ad interval; GetAdIndex gives the entry on screen, with -1 for
 * none. The tests cover rotation and clicks, hiding without ads, loading with and without a
 * thread, decoder errors, replacing the list, destroying the banner mid-load, the decoding memory
 * budget and where the picture is drawn.
 */
#include "services/QelAdImage.h"

#include "AdTestData.h"
#include "ServiceTestUtil.h"
#include "common/LoopbackServer.h"
#include "platform/Exception.h"
#include "support/QelFile.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <future>

using namespace testutil;

namespace {

// Three entries: one picture that is served, one URL the server has no reply for, and a BMP whose
// link is a file: URL; Config turns {site} into the server's address.
const QByteArray kThreeAds = "[set]\nflag=zqad\ncount=3\n"
                             "[ad0]\nimage_url={site}/red.jpg\nimage_format=jpg\nlink_url=http://one.example/\n"
                             "[ad1]\nimage_url={site}/missing.jpg\nimage_format=jpg\nlink_url=http://two.example/\n"
                             "[ad2]\nimage_url={site}/blue.bmp\nimage_format=bmp\nlink_url=file:///etc/passwd\n";

class AdImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Server.Reply("/red.jpg", TextReply(EncodedPicture("JPG", Qt::red), "image/jpeg"));
        Server.Reply("/blue.bmp", TextReply(EncodedPicture("BMP", Qt::blue), "image/bmp"));
        // Clicks are recorded in Opened instead of being opened; the handler that was in place is
        // kept in FOld for TearDown.
        FOld = qel::SetShellOpenHandler([this](const QString& file, const QString&, const QString&) { Opened.append(file); });
    }
    void TearDown() override
    {
        // Each test must end with no background load still running, checked before the previous
        // handler is put back.
        EXPECT_TRUE(WaitForWorkers());
        qel::SetShellOpenHandler(FOld);
    }

    void Serve(const QByteArray& config) { Server.Reply("/ad/ad_cfg.php", TextReply(Config(Server, config))); }

    // A banner with short intervals, reading this server's configuration.
    std::unique_ptr<TQelAdImage> MakeBanner()
    {
        auto banner = std::make_unique<TQelAdImage>();
        // Both intervals are in milliseconds and tiny here (the defaults are 1000 and 10000) so
        // that tests tick quickly.
        banner->SetStartInterval(5);
        banner->SetAdInterval(10);
        banner->SetAdUrl(Server.Url(QStringLiteral("/ad/ad_cfg.php?id=rename")));
        return banner;
    }

    // The timer is found by its object name, so the tests depend on that name staying "AdTimer".
    static QTimer* TimerOf(TQelAdImage& banner) { return banner.findChild<QTimer*>(QStringLiteral("AdTimer")); }

    // Records the index on screen after every tick of the banner's timer.
    static QList<int>* RecordTicks(TQelAdImage& banner, QObject* context)
    {
        // The list lives on the heap and is deleted when context is destroyed; using context as
        // the receiver also cuts the connection then, and since every test declares context after
        // the banner, it goes first.
        auto* seen = new QList<int>;
        QObject::connect(TimerOf(banner), &QTimer::timeout, context, [seen, &banner] { seen->append(banner.GetAdIndex()); });
        QObject::connect(context, &QObject::destroyed, [seen] { delete seen; });
        return seen;
    }

    TLoopbackServer Server;
    QStringList Opened;

private:
    qel::TShellOpenHandler FOld;
};

} // namespace

TEST_F(AdImageTest, Defaults)
{
    TQelAdImage banner;
    EXPECT_EQ(banner.size(), QSize(220, 60));
    EXPECT_TRUE(banner.isHidden());
    EXPECT_EQ(banner.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(banner.GetAdInterval(), 10000);
    EXPECT_EQ(banner.GetStartInterval(), 1000);
    EXPECT_TRUE(banner.GetMultThread());
    EXPECT_EQ(banner.GetAdIndex(), -1);
    EXPECT_FALSE(TimerOf(banner)->isActive());
}

TEST_F(AdImageTest, ShowsAdsInTurnAndClickOpensTheOneOnScreen)
{
    Serve(kThreeAds);
    auto banner = MakeBanner();
    QObject context;
    QList<int>* ticks = RecordTicks(*banner, &context);
    // Execute starts the timer at the start interval right away, before any ad has arrived.
    banner->Execute();
    EXPECT_EQ(TimerOf(*banner)->interval(), 5);
    // Waits for 40 ticks and an entry on screen.
    ASSERT_TRUE(WaitUntil([&] { return ticks->size() >= 40 && ticks->back() >= 0; }));
    TimerOf(*banner)->stop();

    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(TimerOf(*banner)->interval(), 10);
    QList<int> shown = *ticks;
    // Ticks with nothing on screen are dropped; what remains must run 0, 1, 2, 0, … starting from
    // entry 0.
    shown.removeAll(-1);
    for (int i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], i % 3) << "tick " << i;

    // Step one tick at a time and click each entry.
    QTimer* timer = TimerOf(*banner);
    // A single-shot timer with zero interval turns each start into exactly one tick, so the test
    // can step through entries by hand.
    timer->setSingleShot(true);
    timer->setInterval(0);
    auto step = [&] {
        QSignalSpy spy(timer, &QTimer::timeout);
        timer->start();
        return WaitUntil([&] { return spy.count() >= 1; });
    };
    // Stepping until entry 2 is shown makes the next step wrap round to entry 0.
    while (banner->GetAdIndex() != 2)
        ASSERT_TRUE(step());
    const struct {
        int index;
        QColor picture; // invalid: no picture
        QStringList opened;
    } expect[] = {
        {0, QColor(Qt::red), {QStringLiteral("http://one.example/")}},
        {1, QColor(), {QStringLiteral("http://two.example/")}}, // failed picture, link still works
        {2, QColor(Qt::blue), {}},                              // a file: link is never opened
    };
    for (const auto& e : expect) {
        ASSERT_TRUE(step());
        ASSERT_EQ(banner->GetAdIndex(), e.index);
        EXPECT_EQ(banner->Picture().isNull(), !e.picture.isValid()) << e.index;
        if (e.picture.isValid()) {
            // Pixel (2, 2) lies inside the 8 by 4 picture; the tolerance of 8 allows for JPEG
            // loss.
            const QColor c = banner->Picture().pixelColor(2, 2);
            EXPECT_NEAR(c.red(), e.picture.red(), 8) << e.index;
            EXPECT_NEAR(c.blue(), e.picture.blue(), 8) << e.index;
        }
        Opened.clear();
        // A click anywhere on the banner opens the entry on screen; entry 2's file: link is never
        // handed to the handler.
        QTest::mouseClick(banner.get(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(Opened, e.opened) << e.index;
    }
}

TEST_F(AdImageTest, OneAdKeepsShowing)
{
    Serve("[set]\nflag=zqad\ncount=1\n[ad0]\nimage_url={site}/red.jpg\nimage_format=jpg\nlink_url=http://one.example/\n");
    auto banner = MakeBanner();
    QObject context;
    QList<int>* ticks = RecordTicks(*banner, &context);
    banner->Execute();
    // Five ticks showing entry 0 show the single entry keeps its place.
    ASSERT_TRUE(WaitUntil([&] { return ticks->count(0) >= 5; }));
    EXPECT_TRUE(banner->isVisible());
    QList<int> shown = *ticks;
    shown.removeAll(-1);
    EXPECT_EQ(shown, QList<int>(shown.size(), 0));
}

TEST_F(AdImageTest, StaysHiddenWithoutAds)
{
    // A flag in upper case on an entry without image_url, a count of zero, and an empty
    // configuration.
    const QByteArray configs[] = {"[set]\nflag=ZQAD\ncount=1\n[ad0]\nlink_url=http://one.example/\n",
                                  "[set]\nflag=zqad\ncount=0\n", ""};
    for (const QByteArray& config : configs) {
        Serve(config);
        auto banner = MakeBanner();
        QObject context;
        QList<int>* ticks = RecordTicks(*banner, &context);
        banner->Execute();
        // Waiting for at least five ticks after loading ends gives the banner time to show
        // anything it would show.
        ASSERT_TRUE(WaitUntil([&] { return !banner->IsLoading() && ticks->size() >= 5; })) << config.toStdString();
        EXPECT_TRUE(banner->isHidden()) << config.toStdString();
        EXPECT_EQ(ticks->count(-1), ticks->size());
        // With nothing to show, the timer stays at the start interval and keeps polling.
        EXPECT_EQ(TimerOf(*banner)->interval(), 5); // still polling
        QTest::mouseClick(banner.get(), Qt::LeftButton);
        EXPECT_TRUE(Opened.isEmpty());
    }
    // No site at all.
    auto banner = MakeBanner();
    // A URL on the loopback address where no server listens; loading ends without IsLoaded.
    banner->SetAdUrl(testutil::ClosedLoopbackUrl(QStringLiteral("/ad/ad_cfg.php")));
    banner->Execute();
    ASSERT_TRUE(WaitUntil([&] { return !banner->IsLoading(); }));
    EXPECT_FALSE(banner->IsLoaded());
}

TEST_F(AdImageTest, WithoutThreadExecuteReturnsWhenAllIsFetched)
{
    Serve(kThreeAds);
    auto banner = MakeBanner();
    // Without a thread, Execute fetches on the caller's thread and returns only after each of the
    // three pictures was requested, including the one with no reply.
    banner->SetMultThread(false);
    banner->Execute();
    EXPECT_EQ(Server.Count("/red.jpg") + Server.Count("/missing.jpg") + Server.Count("/blue.bmp"), 3);
    EXPECT_TRUE(banner->IsLoaded());
    EXPECT_FALSE(banner->IsLoading());
    // No TQelThread was started.
    EXPECT_EQ(TQelThread::LiveCount(), 0);
}

TEST_F(AdImageTest, DecoderErrorLeavesTheBannerHiddenAndStartsNoNewLoad)
{
    Server.Reply("/garbage.jpg", TextReply("not a picture", "image/jpeg"));
    Serve("[set]\nflag=zqad\ncount=2\n"
          "[ad0]\nimage_url={site}/red.jpg\nimage_format=jpg\n"
          "[ad1]\nimage_url={site}/garbage.jpg\nimage_format=jpg\n");
    auto direct = MakeBanner();
    direct->SetMultThread(false);
    // On the caller's thread, the decoder's failure on entry 1 comes out of Execute as an
    // Exception.
    EXPECT_THROW(direct->Execute(), Exception);
    EXPECT_FALSE(direct->IsLoaded());

    auto banner = MakeBanner();
    QObject context;
    QList<int>* ticks = RecordTicks(*banner, &context);
    banner->Execute();
    // In a thread the same failure throws nothing: after the workers end, IsLoading stays true and
    // IsLoaded false.
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_TRUE(banner->IsLoading());
    EXPECT_FALSE(banner->IsLoaded());
    const int requests = Server.Count("/ad/ad_cfg.php");
    // While IsLoading is still set, another Execute sends no new configuration request.
    banner->Execute();
    EXPECT_EQ(Server.Count("/ad/ad_cfg.php"), requests);
    EXPECT_EQ(TQelThread::LiveCount(), 0);
    ticks->clear();
    // Three more ticks with the banner still hidden show that the failed load put nothing on
    // screen.
    ASSERT_TRUE(WaitUntil([&] { return ticks->size() >= 3; }));
    EXPECT_TRUE(banner->isHidden());
}

TEST_F(AdImageTest, AdIntervalWritesThroughToTheTimer)
{
    TQelAdImage banner;
    QTimer* timer = TimerOf(banner);
    timer->setInterval(1234);
    // Setting the value the banner already has leaves the timer alone; a different value is
    // written to it even while it runs, without stopping it.
    banner.SetAdInterval(10000); // the value it has: the timer is not touched
    EXPECT_EQ(timer->interval(), 1234);
    timer->start();
    banner.SetAdInterval(500);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(banner.GetAdInterval(), 500);
}

TEST_F(AdImageTest, RepeatedExecuteReplacesTheListAndKeepsThePace)
{
    Serve(kThreeAds);
    auto banner = MakeBanner();
    banner->Execute();
    ASSERT_TRUE(WaitUntil([&] { return banner->GetAdIndex() >= 0; }));

    // The replacement list has a single entry and no picture.
    Serve("[set]\nflag=zqad\ncount=1\n[ad0]\nlink_url=http://new.example/\n");
    banner->Execute();
    // Ads are already showing, so a repeated Execute keeps the ad interval instead of going back
    // to the start interval.
    EXPECT_EQ(TimerOf(*banner)->interval(), 10);
    ASSERT_TRUE(WaitUntil([&] {
        const TQelAdImageDate* ad = banner->CurrentAd();
        return ad && ad->AdDate->LinkUrl == QLatin1String("http://new.example/");
    }));
    // With one entry in the new list, the index is back to 0.
    EXPECT_EQ(banner->GetAdIndex(), 0);
    EXPECT_EQ(TimerOf(*banner)->interval(), 10);
}

TEST_F(AdImageTest, DestroyedWhileLoadingIsSafe)
{
    // The handler blocks until released, so the banner is destroyed while its configuration
    // request is still open.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    std::atomic<bool> asked {false};
    Server.Handle("/ad/ad_cfg.php", [&, released](const THttpRequest&) {
        asked = true;
        released.wait();
        return TextReply(Config(Server, kThreeAds));
    });
    QPointer<TQelAdImage> watch;
    {
        auto banner = MakeBanner();
        watch = banner.get();
        banner->Execute();
        ASSERT_TRUE(WaitUntil([&] { return asked.load(); }));
    }
    // Leaving the scope destroyed the banner; QPointer confirms the widget is gone.
    EXPECT_TRUE(watch.isNull());
    // Releasing the handler lets the open request finish with no banner left to receive it.
    release->set_value();
    EXPECT_TRUE(WaitForWorkers());
    // The abandoned load fetched no pictures.
    EXPECT_EQ(Server.Count("/red.jpg"), 0);
}

namespace {

// Forgets the process's peak resident size, so that the next reading of
// PeakResidentMb covers only what follows. False where the kernel cannot.
bool ResetPeakResident()
{
    // Writing "5" to clear_refs resets the peak resident size (VmHWM) that Linux reports for the
    // process.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // True only if the file opened and exactly one byte was written.
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

qint64 PeakResidentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    // -1 when the status file or the VmHWM line cannot be found.
    return -1;
}

// Under AddressSanitizer its own memory use would distort the peak, so the limit is not checked
// there.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

} // namespace

// Pictures whose canvas is huge cost the banner no more than its own pixels,
// and what does not fit the memory budget is not decoded at all.
TEST_F(AdImageTest, HostilePicturesKeepMemoryBounded)
{
    {
        // Decoded at full size as RGB32, 5600 by 5600 takes 5600 * 5600 * 4 = 125,440,000 bytes,
        // about 120 MiB; the JPEG at quality 30 is far smaller.
        QImage big(5600, 5600, QImage::Format_Grayscale8);
        for (int y = 0; y < big.height(); ++y)
            memset(big.scanLine(y), y & 0xff, big.width());
        QByteArray jpg;
        QBuffer buf(&jpg);
        buf.open(QIODevice::WriteOnly);
        big.save(&buf, "JPG", 30);
        Server.Reply("/canvas.jpg", TextReply(jpg, "image/jpeg"));
    }
    // 35 bytes declaring the same 5600 by 5600 canvas around one pixel.
    Server.Reply("/canvas.gif", TextReply(GifOnCanvas(5600, 5600), "image/gif"));
    QByteArray config = "[set]\nflag=zqad\ncount=40\n";
    for (int i = 0; i < 40; ++i) {
        // Even entries get the JPEG and odd ones the GIF, so entry 0 is a JPEG and entry 1 a GIF.
        const QByteArray kind = i % 2 ? "gif" : "jpg";
        config += "[ad" + QByteArray::number(i) + "]\nimage_url={site}/canvas." + kind + "\nimage_format=" + kind + "\n";
    }
    Serve(config);
    // The reset comes right before loading, so the peak read below covers only this load.
    const bool peakKnown = ResetPeakResident();

    auto banner = MakeBanner();
    banner->SetMultThread(false);
    banner->Execute();
    ASSERT_TRUE(banner->IsLoaded());
    if (peakKnown && !kSanitized) {
        const qint64 peak = PeakResidentMb();
        RecordProperty("peak_resident_mb", int(peak));
        EXPECT_LT(peak, 150) << "peak resident MB while loading";
    }
    // Entry 0, a JPEG, comes at the size it is drawn at; entry 1, a GIF
    // whose canvas alone would take 120 MB, has no picture.
    ASSERT_TRUE(WaitUntil([&] { return banner->GetAdIndex() == 0; }));
    // The square JPEG comes at 60 by 60, the banner's height, instead of 5600 by 5600.
    EXPECT_EQ(banner->Picture().size(), QSize(60, 60));
    // The reduced picture lands in the same rectangle as the full-size one would, so drawing looks
    // the same.
    EXPECT_EQ(TQelAdImage::PictureRect(banner->Picture().size(), banner->size()),
              TQelAdImage::PictureRect(QSize(5600, 5600), banner->size()));
    ASSERT_TRUE(WaitUntil([&] { return banner->GetAdIndex() == 1; }));
    EXPECT_TRUE(banner->Picture().isNull());
}

// Pictures that fit each on their own stop getting one once the list's
// budget is spent.
TEST_F(AdImageTest, DecodedPicturesShareOneBudget)
{
    // 2048 * 2048 * 4 bytes is 16 MiB per picture; the static_assert ties ImageBudget to exactly
    // four of them, 64 MiB.
    const int side = 2048;   // 16 MiB decoded: four of them fill the budget
    static_assert(TQelAdImageDates::ImageBudget == 4LL * side * side * 4);
    Server.Reply("/big.jpg", TextReply(EncodedPicture("JPG", Qt::red, QSize(side, side)), "image/jpeg"));
    QByteArray config = "[set]\nflag=zqad\ncount=6\n";
    for (int i = 0; i < 6; ++i)
        config += "[ad" + QByteArray::number(i) + "]\nimage_url={site}/big.jpg\nimage_format=jpg\n";
    Serve(config);
    TQelAdImageDates dates;
    dates.AdUrl = Server.Url(QStringLiteral("/ad/ad_cfg.php"));
    // The second Execute on the same list gives pictures to the first four entries again, so the
    // budget is not carried over from the first round.
    for (int round = 0; round < 2; ++round) {   // a rebuild starts with the whole budget again
        dates.Execute();
        ASSERT_EQ(dates.GetCount(), 6);
        for (int i = 0; i < 6; ++i) {
            const QImage* image = dates.GetItem(i)->Image;
            // Entries 4 and 5 come after the budget is spent and get no picture.
            EXPECT_EQ(image != nullptr, i < 4) << i;
            if (image) {
                EXPECT_EQ(image->size(), QSize(side, side));
            }
        }
    }
}

// A picture that fits the banner is decoded exactly as the decoder gives it.
TEST_F(AdImageTest, PictureThatFitsIsKeptAsDecoded)
{
    // 200 by 50 fits inside the 220 by 60 banner, so nothing needs reducing.
    QImage pattern(200, 50, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb(x, y * 5, (x * y) & 0xff));
    QByteArray jpg;
    QBuffer buf(&jpg);
    buf.open(QIODevice::WriteOnly);
    pattern.save(&buf, "JPG");
    Server.Reply("/fits.jpg", TextReply(jpg, "image/jpeg"));
    Serve("[set]\nflag=zqad\ncount=1\n[ad0]\nimage_url={site}/fits.jpg\nimage_format=jpg\n");
    auto banner = MakeBanner();
    banner->SetMultThread(false);
    banner->Execute();
    ASSERT_TRUE(WaitUntil([&] { return banner->GetAdIndex() == 0; }));
    // The kept picture equals a plain decode of the same bytes.
    EXPECT_EQ(banner->Picture(), QImage::fromData(jpg, "JPG"));
}

TEST(AdImageDrawTest, PictureAtTopLeftScaledDownOnly)
{
    const QSize control(220, 60);
    const struct {
        QSize picture;
        QRect expected;
    } cases[] = {
        {QSize(100, 30), QRect(0, 0, 100, 30)},  // smaller: own size, not centred
        {QSize(220, 60), QRect(0, 0, 220, 60)},  // exact fit
        {QSize(440, 60), QRect(0, 0, 220, 30)},  // too wide
        {QSize(110, 120), QRect(0, 0, 55, 60)},  // too tall
        {QSize(880, 120), QRect(0, 0, 220, 30)}, // both
        {QSize(), QRect()},
    };
    // The rectangle starts at (0, 0) and is scaled down by the smaller of the two ratios, never
    // up: 880 by 120 gives min(220/880, 60/120) = 0.25, hence 220 by 30, and 110 by 120 gives 0.5,
    // hence 55 by 60; an empty size gives an empty rectangle.
    for (const auto& c : cases)
        EXPECT_EQ(TQelAdImage::PictureRect(c.picture, control), c.expected) << c.picture.width() << "x" << c.picture.height();
}
