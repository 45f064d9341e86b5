#include "ui/presets/PresetWindow.h"

#include "application/CQLXResource.h"
#include "application/PreferencesData.h"
#include "ui/Pictures.h"
#include "ui/WindowPlacement.h"
#include "ui/presets/PresetListComponent.h"

namespace x58064_ui
{
namespace
{
namespace keys = x58064_preferences::keys;

x58064_preferences::PreferencesData& preferences()
{
    return *x58064_preferences::PreferencesData::getInstance();
}
} // namespace

PresetWindow::PresetWindow()
    : juce::DocumentWindow (CQLXResource::GetLocalizableString ("PresetWindowTitle"), juce::Colour (0xffffffff),
                            juce::DocumentWindow::closeButton, false)
{
    setContentOwned (new PresetListComponent(), true);
    restoreBounds();
    setIcon (ui::pictures::windowIcon());
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    // On the desktop only once it is made: the framework makes a window on the desktop again for
    // each of the two calls above and shows it each time, where the window then was.
    addToDesktop();
    setVisible (true);
}

PresetWindow::~PresetWindow()
{
    saveBounds();
}

void PresetWindow::restoreBounds()
{
    const auto& stored = preferences();
    const juce::Point<int> position { stored.getIntValue (keys::PresetWindowPositionX, -1),
                                      stored.getIntValue (keys::PresetWindowPositionY, -1) };
    const juce::Point<int> size { stored.getIntValue (keys::PresetWindowWidth, getWidth()),
                                  stored.getIntValue (keys::PresetWindowHeight, getHeight()) };

    ui::placeWindowFrame (*this, ui::placeStoredWindow (position, size, 100, ui::connectedScreenAreas(), ui::mainScreenArea()));
    rememberBounds();
}

void PresetWindow::saveBounds() const
{
    // It runs from the destructor: at shut-down the preferences may be gone already, and are not
    // made again for this.
    auto* stored = x58064_preferences::PreferencesData::getInstanceWithoutCreating();
    if (stored == nullptr)
        return;

    const auto position = ui::storedPositionOf (*this, remembered);
    stored->setIntValue (keys::PresetWindowPositionX, position.x);
    stored->setIntValue (keys::PresetWindowPositionY, position.y);
    stored->setIntValue (keys::PresetWindowWidth, remembered.getWidth());
    stored->setIntValue (keys::PresetWindowHeight, remembered.getHeight());
}

void PresetWindow::rememberBounds()
{
    remembered = getBounds();
}

void PresetWindow::resized()
{
    juce::DocumentWindow::resized();
    rememberBounds();
}

void PresetWindow::moved()
{
    juce::DocumentWindow::moved();
    rememberBounds();
}

void PresetWindow::closeButtonPressed()
{
    PresetWindowManager::getInstance()->requestClose();
}

PresetWindowManager::~PresetWindowManager()
{
    cancelPendingUpdate();
    window.reset();
}

void PresetWindowManager::openWindow()
{
    if (window != nullptr)
        return;

    window = std::make_unique<PresetWindow>();
    preferences().setBoolValue (keys::ShowPresetWindow, true);
}

void PresetWindowManager::handleAsyncUpdate()
{
    if (window == nullptr)
        return;

    window.reset();
    preferences().setBoolValue (keys::ShowPresetWindow, false);
}
} // namespace x58064_ui
