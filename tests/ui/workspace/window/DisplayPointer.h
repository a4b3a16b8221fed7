#pragma once

// The virtual display's own pointer, moved and its wheel turned through the
// XTest extension, so the application gets the wheel as the display server
// delivers it: spontaneous events that focus, propagate and reach the
// widget under the pointer as a user's would. Loaded at run time; where the
// libraries or the display are missing, `ready()` says so.
#include <QPoint>
#include <QTest>

#include <dlfcn.h>

namespace windowrun {

class DisplayPointer {
public:
    DisplayPointer()
    {
        x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11_ || !xtst_)
            return;
        open_ = reinterpret_cast<OpenDisplay>(dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<CloseDisplay>(dlsym(x11_, "XCloseDisplay"));
        flush_ = reinterpret_cast<Flush>(dlsym(x11_, "XFlush"));
        motion_ = reinterpret_cast<FakeMotion>(dlsym(xtst_, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<FakeButton>(dlsym(xtst_, "XTestFakeButtonEvent"));
        if (open_ && close_ && flush_ && motion_ && button_)
            display_ = open_(nullptr);
    }
    ~DisplayPointer()
    {
        if (display_)
            close_(display_);
        if (xtst_)
            dlclose(xtst_);
        if (x11_)
            dlclose(x11_);
    }
    DisplayPointer(const DisplayPointer &) = delete;
    DisplayPointer &operator=(const DisplayPointer &) = delete;

    bool ready() const { return display_ != nullptr; }

    void moveTo(const QPoint &global)
    {
        motion_(display_, -1, global.x(), global.y(), 0);
        flush_(display_);
    }

    // Notches of the wheel: positive turns it towards the user (the page
    // goes down), negative away.
    void turnWheel(int notches)
    {
        const unsigned int button = notches > 0 ? 5 : 4;
        for (int i = 0; i < std::abs(notches); ++i) {
            button_(display_, button, 1, 0);
            button_(display_, button, 0, 0);
        }
        flush_(display_);
    }

private:
    using OpenDisplay = void *(*)(const char *);
    using CloseDisplay = int (*)(void *);
    using Flush = int (*)(void *);
    using FakeMotion = int (*)(void *, int, int, int, unsigned long);
    using FakeButton = int (*)(void *, unsigned int, int, unsigned long);

    void *x11_ = nullptr;
    void *xtst_ = nullptr;
    void *display_ = nullptr;
    OpenDisplay open_ = nullptr;
    CloseDisplay close_ = nullptr;
    Flush flush_ = nullptr;
    FakeMotion motion_ = nullptr;
    FakeButton button_ = nullptr;
};

} // namespace windowrun
