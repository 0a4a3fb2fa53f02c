#include "support/QelDelayShowForm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class TGreenForm : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 200, 0)); }
};

} // namespace

// What Show leaves on the screen is the painted window, before any event
// loop runs again (Free then blocks without one).
TEST(DelayShowFormX11, ShownFormIsOnScreenWhenShowReturns)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server";
    auto* form = new TGreenForm;
    form->setWindowFlag(Qt::FramelessWindowHint);
    form->setGeometry(300, 240, 160, 100);
    qel::TDelayShowForm d(form);
    d.Show();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, 300, 240, 160, 100).toImage();
    ASSERT_FALSE(screen.isNull());
    for (const QPoint p : {QPoint(5, 5), QPoint(80, 50), QPoint(150, 90)})
        EXPECT_EQ(screen.pixelColor(p).name(), QColor(0, 200, 0).name()) << p.x() << "," << p.y();
    d.Free(0);
}
