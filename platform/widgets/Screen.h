#pragma once

#include <QRect>

// The main screen's area not taken by panels and docks, in screen pixels; all 0 without a screen.
class Screen {
public:
    // The screen's area as the program sees it: the real screen's, unless a test stands another in
    // (ScopedOverride<Screen::Area>).
    struct Area {
        QRect available;
    };

    static int availableLeft() { return availableGeometry().left(); }
    static int availableTop() { return availableGeometry().top(); }
    static int availableWidth() { return availableGeometry().width(); }
    static int availableHeight() { return availableGeometry().height(); }

    static QRect availableGeometry();
};
