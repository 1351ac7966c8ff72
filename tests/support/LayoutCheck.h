#pragma once

#include <QString>

class QWidget;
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

// What a control shows as its text: a caption, a field's text, a list's headings separated by tabs,
// a tab panel's captions separated by carriage returns.
QString shownText(const QWidget* widget);

// Compares the built control of that name with the row; empty when they agree, else what differs.
QString layoutDifference(const Window& window, const LayoutRow& row);
