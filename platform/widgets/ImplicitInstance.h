#pragma once

#include "platform/widgets/Window.h"

#include <QObject>

// The single implicit instance of a window class: the first reference builds it (layout and
// controls in the constructor, then the Open events), later references return it, and closing
// it drops it so that the next reference builds a fresh one.
template <typename T> class ImplicitInstance {
public:
    static T& get()
    {
        if (!s_instance) {
            T* window = new T();
            s_instance = window;
            QObject::connect(window, &Window::closed, [window] {
                if (s_instance == window)
                    s_instance = nullptr;
            });
            window->finishBuilding();
        }
        return *s_instance;
    }

    static T* existing() { return s_instance; }

    // Drops and deletes the instance at program end.
    static void release()
    {
        delete s_instance;
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
