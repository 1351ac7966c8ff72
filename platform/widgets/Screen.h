#pragma once

#include <QRect>

#include <optional>

// The main screen's area not taken by panels and docks, in screen pixels; all 0 without a screen.
class Screen {
public:
    static int availableLeft() { return availableGeometry().left(); }
    static int availableTop() { return availableGeometry().top(); }
    static int availableWidth() { return availableGeometry().width(); }
    static int availableHeight() { return availableGeometry().height(); }

    static QRect availableGeometry();
    // Tests fix the area; std::nullopt gives the real screen back.
    static void setAvailableGeometryForTesting(const std::optional<QRect>& geometry);
};
