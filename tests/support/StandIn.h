#pragma once

#include "platform/core/ScopedOverride.h"

#include <utility>

// A stand-in for a service of type T that the test holds: in use for as long as this object lives
// (ScopedOverride), and changed in place when the test changes `value`.
template <typename T> class StandIn {
public:
    template <typename... Args> explicit StandIn(Args&&... args) : value{std::forward<Args>(args)...} {}
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    T value;

private:
    ScopedOverride<T> m_override{&value};
};
