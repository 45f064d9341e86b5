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

// The names the chooser lists: files by the pattern (all when there is none), folders by "*".
juce::String filePatternOf (int flags, const juce::String& filter)
{
    if ((flags & juce::FileBrowserComponent::canSelectFiles) == 0)
        return {};
    return filter.containsNonWhitespaceChars() ? filter : juce::String ("*");
}

juce::String folderPatternOf (int flags)
{
    return (flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? juce::String ("*") : juce::String();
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

// The keys of the name box, which keeps Return and Escape from the window's buttons: Escape cancels
// like the Cancel button, and a path typed with its file name ("Sets/Live.qarnetlib") is taken at
// the first Return. The browser's own Return only moves to the path's folder and leaves the name
// in the box, so it is given the Return a second time, as the user would have to.
void giveTheNameBoxItsKeys (juce::TextEditor& nameBox, juce::FileChooserDialogBox& window)
{
    nameBox.onEscapeKey = [&window] { window.exitModalState (0); };
    nameBox.onReturnKey = [&nameBox, browsersReturn = nameBox.onReturnKey] {
        const auto typedAPath = nameBox.getText().containsChar (juce::File::getSeparatorChar());
        browsersReturn();
        const auto nameLeft = nameBox.getText();
        if (typedAPath && nameLeft.isNotEmpty() && ! nameLeft.containsChar (juce::File::getSeparatorChar()))
            browsersReturn();
    };
}

// The label of the name box and the texts of the window's buttons in the colour of the file list's
// names: the look-and-feel's white is made for the program's dark windows, the chooser is light.
void makeTheTextsReadable (juce::FileBrowserComponent& browser, juce::FileChooserDialogBox& window)
{
    const auto dark = browser.findColour (juce::DirectoryContentsDisplayComponent::textColourId);
    for (auto* child : browser.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getAttachedComponent() != nullptr)
            label->setColour (juce::Label::textColourId, dark);

    if (auto* content = window.getContentComponent())
        for (auto* child : content->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                for (const auto id : { juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
                    button->setColour (id, dark);
}
} // namespace

// Made as the framework's file chooser makes its own, except that the keyboard goes to the name box
// as the window opens (the window itself would take it, and typing would go nowhere until the user
// clicked the box), that the name box answers Escape and a path, and that its texts can be read.
OwnFileChooser::OwnFileChooser (FileChooserKind kind, const juce::String& title, const juce::String& filter, const juce::File& startFolder)
    : flags (browserFlagsOf (kind)),
      fileFilter (filePatternOf (flags, filter), folderPatternOf (flags), {}),
      browser (flags, startFolder, &fileFilter, nullptr),
      window (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
              browser.findColour (juce::AlertWindow::backgroundColourId))
{
    // The window passes the keyboard on to the first of its children in focus order.
    window.setWantsKeyboardFocus (false);
    if (auto* first = firstToTakeTheKeyboard (browser))
    {
        first->setExplicitFocusOrder (1);
        if (auto* nameBox = dynamic_cast<juce::TextEditor*> (first))
            giveTheNameBoxItsKeys (*nameBox, window);
    }
    makeTheTextsReadable (browser, window);
}

juce::Array<juce::File> OwnFileChooser::run()
{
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

FileCommandDialogs& FileCommandDialogs::getCurrent()
{
    static FrameworkFileCommandDialogs frameworkDialogs;
    return replacementOr (frameworkDialogs);
}

juce::Array<juce::File> FrameworkFileCommandDialogs::choose (FileChooserKind kind, const juce::String& title, const juce::String& filter)
{
    const auto startFolder = lastFolder.isDirectory() ? lastFolder : juce::File();
    const auto chosen = juce::FileChooser::isPlatformDialogAvailable() ? chooseWithDesktopChooser (kind, title, filter, startFolder)
                                                                       : OwnFileChooser (kind, title, filter, startFolder).run();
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
