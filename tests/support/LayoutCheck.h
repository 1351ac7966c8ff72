#pragma once

#include <QString>

class Window;

// One control as a layout gives it: kind, place in window coordinates, text, help tag and state.
struct LayoutRow {
    const char* name;
    const char* kind;
    int left;
    int top;
    int width;
    int height;
    const char* text;
    const char* helpTag;
    bool visible;
    bool enabled;
};

// Compares the built control of that name with the row; empty when they agree, else what differs.
QString layoutDifference(const Window& window, const LayoutRow& row);
