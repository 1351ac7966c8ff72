#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, the request to end that a logout or a shutdown sends, taken as a Qt signal on the main
// thread rather than ending the program on the spot. While it lives, the signal's handler only writes
// a byte to a socket pair, which the event loop reads. One at a time; once it is gone, SIGTERM does
// again what it did before.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

signals:
    void received();

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
