#pragma once

#include "data/TestReplaceable.h"

namespace x58064_application
{
// Ends the application's message loop; shut-down follows.
class ApplicationQuitter : public TestReplaceable<ApplicationQuitter>
{
public:
    virtual ~ApplicationQuitter() = default;
    virtual void quit() = 0;

    // The quitter in use: the framework's unless a test replaced it.
    static ApplicationQuitter& getCurrent();
};

// The checks before every way out of the application (Quit, uninstall all presets and quit, the
// window's close request, and a signal once SignalledQuit has closed every dialog), in this order:
// refused while a modal dialog is open or a transfer runs (the window manager delivers close
// requests even then), and the open dialog comes to the front with the alert sound; refused while
// an instrument search runs, with an alert that says so; refused unless the user lets unsaved
// changes go (the discard question, which may save); then the search is checked once more.
// Message thread only.
bool mayQuit();
} // namespace x58064_application
