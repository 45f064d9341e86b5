/*
 * A white debug window and the singleton manager that creates it on request and deletes it through
 * an asynchronous update once its close button is pressed.
 */
#include "app/DebugWindow.h"

DebugMainComponent::DebugMainComponent()
{
    setSize (600, 400);
}

void DebugMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffffffff));
}

namespace x58064_debug
{
DebugWindow::DebugWindow()
    : DocumentWindow ("Debug Window", juce::Colour (0xffffffff), DocumentWindow::closeButton, true)
{
    // The window owns the content and takes its 600 x 400 size.
    setContentOwned (new DebugMainComponent(), true);
    setUsingNativeTitleBar (false);
    setVisible (true);
    setResizable (true, false);
}

void DebugWindow::closeButtonPressed()
{
    DebugWindowManager::getInstance()->closeWindow();
}

DebugWindowManager::~DebugWindowManager()
{
    // Cancelled so that no deletion update arrives after the manager is gone.
    cancelPendingUpdate();
}

void DebugWindowManager::openWindow()
{
    if (window == nullptr)
        window = std::make_unique<DebugWindow>();
}

void DebugWindowManager::closeWindow()
{
    triggerAsyncUpdate();
}

void DebugWindowManager::handleAsyncUpdate()
{
    window.reset();
}
} // namespace x58064_debug
