#pragma once

#include <QtGlobal>

// A port of 127.0.0.1 that refuses every connection while this lives: bound, and never listening.
// Being bound, it cannot be taken meanwhile by a server of another test running at the same time,
// as a port that was free a moment ago can.
class RefusedPort {
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    // 0 when no port could be bound.
    quint16 port() const { return m_port; }

private:
    int m_descriptor = -1;
    quint16 m_port = 0;
};
