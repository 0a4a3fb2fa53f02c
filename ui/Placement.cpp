#include "ui/Placement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTabWidget>

void PlaceOnScreen(QWidget* window, QTabWidget* tabs)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    window->ensurePolished();   // the skin's fonts decide the minimum size
    // Every tab shows at the layout's size; on a screen too narrow for all
    // of them (a large scale factor) they scroll instead.
    const auto scrollTabs = [window, tabs](bool scroll) {
        tabs->setUsesScrollButtons(scroll);
        // Each layout on the way up keeps the sizes it last saw until told.
        for (QWidget* w = tabs; w && w != window; w = w->parentWidget())
            w->updateGeometry();
        window->layout()->activate();
    };
    scrollTabs(false);
    if (window->minimumSizeHint().width() > available.width())
        scrollTabs(true);
    const QRect place = WindowPlacement(window->size(), window->minimumSizeHint(), available);
    window->resize(place.size());
    window->move(place.topLeft());
}
