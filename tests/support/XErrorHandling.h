#pragma once

#include <dlfcn.h>

namespace testsupport
{
// A running application has the framework install an X error handler that logs and goes on; the
// test program is no application, so Xlib's default handler would end it at the first error (on
// Xvfb, without a window manager, the framework asks for the never-created WM_STATE property).
// This installs a handler that ignores errors, as the application's does in effect.
inline void ignoreXErrorsAsTheApplicationDoes()
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    static const bool installed = [] {
        if (void* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
            if (auto setHandler = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")))
                setHandler ([] (void*, void*) { return 0; });
        return true;
    }();
    (void) installed;
}
} // namespace testsupport
