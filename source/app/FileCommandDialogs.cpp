#include "app/FileCommandDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x58064_application
{
FileCommandDialogs& FileCommandDialogs::getCurrent()
{
    static FrameworkFileCommandDialogs frameworkDialogs;
    return replacementOr (frameworkDialogs);
}

juce::Array<juce::File> FrameworkFileCommandDialogs::choose (FileChooserKind kind, const juce::String& title, const juce::String& filter)
{
    juce::FileChooser chooser (title, juce::File(), filter, true);

    switch (kind)
    {
        case FileChooserKind::openOne:
            return chooser.browseForFileToOpen() ? juce::Array<juce::File> { chooser.getResult() } : juce::Array<juce::File>();
        case FileChooserKind::openSeveral:
            return chooser.browseForMultipleFilesToOpen() ? chooser.getResults() : juce::Array<juce::File>();
        case FileChooserKind::save:
            return chooser.browseForFileToSave (true) ? juce::Array<juce::File> { chooser.getResult() } : juce::Array<juce::File>();
        case FileChooserKind::folder:
            return chooser.browseForDirectory() ? juce::Array<juce::File> { chooser.getResult() } : juce::Array<juce::File>();
    }

    return {};
}

bool FrameworkFileCommandDialogs::ask (const juce::String& title, const juce::String& message,
                                       const juce::String& firstButton, const juce::String& secondButton)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, title, message, firstButton, secondButton);
}
} // namespace x58064_application
