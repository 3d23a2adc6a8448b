#pragma once

#include <dlfcn.h>

namespace kestrune::testing
{
/** Without a window manager the framework asks about window-manager
    properties that do not exist, and X reports an error for each. Xlib's
    default handler would end the program; hosts (and the framework in its
    own standalone apps) install a handler that ignores them, so do we. */
inline void ignoreXErrorsAsHostsDo()
{
    using Handler = int (*) (void* display, void* event);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler (+[] (void*, void*) { return 0; });
}
} // namespace kestrune::testing
