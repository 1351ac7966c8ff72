#pragma once

#include <utility>

// The one way a test stands something in for a service of type T (the dialogs, the desktop, the
// scripts, the package's executable, the screen's area): while an override lives, the service in use
// is its stand-in; when it ends, the one in use before it is back. Overrides nest, and end in the
// reverse order of their start. A nullptr stand-in brings the real service back for the override's
// lifetime. The stand-in is not owned.
template <typename T> class ScopedOverride {
public:
    explicit ScopedOverride(T* standIn) : m_previous(std::exchange(installed(), standIn)) {}
    ~ScopedOverride() { installed() = m_previous; }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

    // The service in use: the stand-in of the latest live override, or else the real one.
    static T& current(T& real)
    {
        T* standIn = installed();
        return standIn ? *standIn : real;
    }

private:
    static T*& installed()
    {
        static T* standIn = nullptr;
        return standIn;
    }

    T* m_previous;
};
