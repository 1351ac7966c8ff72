#pragma once

#include <QPushButton>

// A push button whose Action can also be raised from code, also while it is hidden or lies
// outside its window.
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString& caption, QWidget* parent);

    // Raises Action unless the button is disabled.
    void push();

signals:
    void opened();
    void action();
};
