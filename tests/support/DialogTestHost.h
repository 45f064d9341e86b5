#pragma once

#include "support/MessagePump.h"
#include "ui/DialogRunner.h"

#include <functional>
#include <optional>

namespace testsupport
{
// Stands in for the dialog window: holds a dialog's content as its child and takes the exit code
// the content ends the dialog with.
class DialogTestHost final : public juce::Component,
                             public ui::DialogExitReceiver
{
public:
    explicit DialogTestHost (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    ~DialogTestHost() override { removeAllChildren(); }

    void dialogEnded (int code) override
    {
        if (! exitCode.has_value())
            exitCode = code;
    }

    std::optional<int> exitCode;
};

// A dialog runner for tests: instead of showing a window it hands the content to a script that
// plays the user, and returns the exit code the content ended with, or 0 (the code of the close
// button and Escape) when the script left the dialog open. Installed for the life of the object.
class ScriptedDialogRunner final : public ui::DialogRunner
{
public:
    using Script = std::function<void (juce::Component& content)>;

    explicit ScriptedDialogRunner (Script scriptToRun = {})
        : script (std::move (scriptToRun)),
          previous (ui::DialogRunner::setForTesting (this))
    {
    }

    ~ScriptedDialogRunner() override { ui::DialogRunner::setForTesting (previous); }

    int runModal (juce::Component& content, const juce::String& title) override
    {
        ++runs;
        lastTitle = title;
        DialogTestHost host (content);

        if (script)
            script (content);

        return host.exitCode.value_or (0);
    }

    Script script;
    int runs = 0;
    juce::String lastTitle;

private:
    ui::DialogRunner* previous;
};

// Clicks a button as the user would and delivers the click (the framework posts it).
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages (5);
}

// The first child of the content of type T whose text (button or label text) is `text`.
template <typename T>
T* findChildWithText (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            if (auto* typed = dynamic_cast<T*> (child))
                return typed;
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
            if (auto* typed = dynamic_cast<T*> (child))
                return typed;
    }
    return nullptr;
}
} // namespace testsupport
