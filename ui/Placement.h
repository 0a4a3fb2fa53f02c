#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>

// Creates a child widget of type T named `name` at (left, top) of `parent`,
// as the window layouts place their controls by hand. With a width, it is
// also resized: to `height`, or to its preferred height when none is given.
template <typename T>
T* Place(QWidget* parent, const char* name, int left, int top, int width = -1, int height = -1)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->move(left, top);
    if (width >= 0)
        w->resize(width, height >= 0 ? height : w->sizeHint().height());
    return w;
}

// Where a top-level window of `wanted` size goes on a screen whose free area
// is `available`: at most that size (never below `minimum`), centred on it,
// and its top-left corner, with the caption bar, on it even when the window
// cannot fit.
inline QRect WindowPlacement(const QSize& wanted, const QSize& minimum, const QRect& available)
{
    QRect place(QPoint(), wanted.boundedTo(available.size()).expandedTo(minimum));
    place.moveCenter(available.center());
    place.moveLeft(std::max(place.left(), available.left()));
    place.moveTop(std::max(place.top(), available.top()));
    return place;
}

class QTabWidget;

// Gives `window` at most the size of its screen's free area and centres it
// there; the tabs of `tabs` scroll when the screen is too narrow for all of
// them at the layout's size.
void PlaceOnScreen(QWidget* window, QTabWidget* tabs);
