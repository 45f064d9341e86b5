#pragma once

#include "data/TestReplaceable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x58064_application
{
/** What a file chooser asks for. */
enum class FileChooserKind
{
    openOne,     ///< one existing file
    openSeveral, ///< one or more existing files
    save,        ///< one file name; the chooser asks before an existing file is replaced
    folder       ///< one folder
};

/** The framework's own dialogs that the file commands open: the file chooser and the two-button
    question box. The application uses the framework's (the desktop's native chooser where there is
    one); tests put answers of their own in their place. Callers hold the modal-dialog state while
    one of them is open. Message thread only. */
class FileCommandDialogs : public TestReplaceable<FileCommandDialogs>
{
public:
    virtual ~FileCommandDialogs() = default;

    /** Opens a chooser filtered by the pattern ("*.qarnetlib").
        Returns the chosen files or folder; none when the user cancelled. */
    virtual juce::Array<juce::File> choose (FileChooserKind kind, const juce::String& title, const juce::String& filter) = 0;

    /** The framework's alert window with the information icon and two buttons: true for the
        first, false for the second, the close button and Escape. */
    virtual bool ask (const juce::String& title, const juce::String& message,
                      const juce::String& firstButton, const juce::String& secondButton) = 0;

    /** The dialogs in use: the framework's unless a test replaced them. */
    static FileCommandDialogs& getCurrent();
};

/** The framework's file chooser and alert window. The desktop's chooser where there is one;
    where there is none, the framework's own, which gives the keyboard to the name box as it opens
    (or to the file list when the name box cannot be typed in). Either opens in the folder of the
    file or folder chosen last with this object, as desktop choosers do by themselves. */
class FrameworkFileCommandDialogs final : public FileCommandDialogs
{
public:
    juce::Array<juce::File> choose (FileChooserKind kind, const juce::String& title, const juce::String& filter) override;
    bool ask (const juce::String& title, const juce::String& message,
              const juce::String& firstButton, const juce::String& secondButton) override;

private:
    juce::File lastFolder; // none yet: the working folder
};

/** The framework's own file chooser for one question, as FrameworkFileCommandDialogs shows it where
    the desktop has no chooser: the keyboard in the name box as it opens (in the file list when
    the name box is read-only), Escape there cancels and a path typed there with the file's name
    is taken at the first Return; the box's label and the buttons in the dark text of the light
    window. */
class OwnFileChooser
{
public:
    OwnFileChooser (FileChooserKind kind, const juce::String& title, const juce::String& filter, const juce::File& startFolder);

    /** Shows it modally; the chosen files or folder, none when the user cancelled. */
    juce::Array<juce::File> run();

    /** The window and its browser, for pictures of the chooser. */
    juce::FileChooserDialogBox& getWindow() noexcept { return window; }
    juce::FileBrowserComponent& getBrowser() noexcept { return browser; }

private:
    const int flags;
    juce::WildcardFileFilter fileFilter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox window;

    JUCE_DECLARE_NON_COPYABLE (OwnFileChooser)
};
} // namespace x58064_application
