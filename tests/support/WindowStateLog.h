#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Every state a top-level widget takes, in order, as its window state changes: a state that is
// undone at once is still seen.
class WindowStateLog : public QObject {
public:
    explicit WindowStateLog(QWidget* window);

    bool saw(Qt::WindowState state) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QList<Qt::WindowStates> m_states;
};
