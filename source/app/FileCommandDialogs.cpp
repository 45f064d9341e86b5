#include "app/FileCommandDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x58064_application
{
namespace
{
int browserFlagsOf (FileChooserKind kind)
{
    using Browser = juce::FileBrowserComponent;
    switch (kind)
    {
        case FileChooserKind::openOne:
            return Browser::openMode | Browser::canSelectFiles;
        case FileChooserKind::openSeveral:
            return Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems;
        case FileChooserKind::save:
            return Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting;
        case FileChooserKind::folder:
            return Browser::openMode | Browser::canSelectDirectories;
    }
    return 0;
}

juce::Array<juce::File> chooseWithDesktopChooser (FileChooserKind kind, const juce::String& title, const juce::String& filter,
                                                  const juce::File& startFolder)
{
    juce::FileChooser chooser (title, startFolder, filter, true);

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

// What the keyboard types into when the framework's own chooser opens: the name box, unless it is
// read-only (several files to open), then the file list.
juce::Component* firstToTakeTheKeyboard (juce::FileBrowserComponent& browser)
{
    juce::Component* fileList = nullptr;
    for (auto* child : browser.getChildren())
    {
        if (auto* nameBox = dynamic_cast<juce::TextEditor*> (child); nameBox != nullptr && ! nameBox->isReadOnly())
            return nameBox;
        if (dynamic_cast<juce::ListBox*> (child) != nullptr)
            fileList = child;
    }
    return fileList;
}

// The framework's own chooser, made as the framework's file chooser makes it, except that the
// keyboard goes to the name box as the window opens (the window itself would take it, and typing
// would go nowhere until the user clicked the box).
juce::Array<juce::File> chooseWithOwnChooser (FileChooserKind kind, const juce::String& title, const juce::String& filter,
                                              const juce::File& startFolder)
{
    const auto flags = browserFlagsOf (kind);
    const auto selectsFiles = (flags & juce::FileBrowserComponent::canSelectFiles) != 0;
    const auto selectsFolders = (flags & juce::FileBrowserComponent::canSelectDirectories) != 0;
    const auto pattern = filter.containsNonWhitespaceChars() ? filter : juce::String ("*");
    juce::WildcardFileFilter fileFilter (selectsFiles ? pattern : juce::String(), selectsFolders ? "*" : juce::String(), {});
    juce::FileBrowserComponent browser (flags, startFolder, &fileFilter, nullptr);
    juce::FileChooserDialogBox window (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
                                       browser.findColour (juce::AlertWindow::backgroundColourId));

    // The window passes the keyboard on to the first of its children in focus order.
    window.setWantsKeyboardFocus (false);
    if (auto* first = firstToTakeTheKeyboard (browser))
        first->setExplicitFocusOrder (1);

    const juce::WeakReference<juce::Component> focusBefore (juce::Component::getCurrentlyFocusedComponent());
    const auto accepted = window.show();
    if (focusBefore != nullptr && focusBefore->isShowing() && ! focusBefore->isCurrentlyBlockedByAnotherModalComponent())
        focusBefore->grabKeyboardFocus();

    juce::Array<juce::File> chosen;
    if (accepted)
        for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
            chosen.add (browser.getSelectedFile (i));
    return chosen;
}
} // namespace

FileCommandDialogs& FileCommandDialogs::getCurrent()
{
    static FrameworkFileCommandDialogs frameworkDialogs;
    return replacementOr (frameworkDialogs);
}

juce::Array<juce::File> FrameworkFileCommandDialogs::choose (FileChooserKind kind, const juce::String& title, const juce::String& filter)
{
    const auto startFolder = lastFolder.isDirectory() ? lastFolder : juce::File();
    const auto chosen = juce::FileChooser::isPlatformDialogAvailable() ? chooseWithDesktopChooser (kind, title, filter, startFolder)
                                                                       : chooseWithOwnChooser (kind, title, filter, startFolder);
    if (! chosen.isEmpty())
        lastFolder = kind == FileChooserKind::folder ? chosen.getFirst() : chosen.getFirst().getParentDirectory();
    return chosen;
}

bool FrameworkFileCommandDialogs::ask (const juce::String& title, const juce::String& message,
                                       const juce::String& firstButton, const juce::String& secondButton)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, title, message, firstButton, secondButton);
}
} // namespace x58064_application
