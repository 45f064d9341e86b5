#include "ui/DialogKeys.h"

namespace ui
{
namespace
{
// Buttons and lists keep the keyboard where it was when clicked; Tab still moves it to them.
void leaveKeyboardOnClicks (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            child->setMouseClickGrabsKeyboardFocus (false);
        leaveKeyboardOnClicks (*child);
    }
}
} // namespace

DialogKeys::DialogKeys (juce::Component& contentToServe, Action returnAction, Action escapeAction)
    : content (contentToServe), onReturn (std::move (returnAction)), onEscape (std::move (escapeAction))
{
    content.addComponentListener (this);
}

DialogKeys::~DialogKeys()
{
    listenTo (nullptr);
    content.removeComponentListener (this);
}

DialogKeys::Action DialogKeys::clickFirstOf (std::initializer_list<juce::Button*> buttons)
{
    return [candidates = std::vector<juce::Button*> (buttons)] {
        for (auto* button : candidates)
        {
            if (button->isShowing() && button->isEnabled())
            {
                button->triggerClick();
                return true;
            }
        }
        return false;
    };
}

void DialogKeys::componentParentHierarchyChanged (juce::Component&)
{
    // The content has just been put into its window (or taken out): its controls are all there.
    leaveKeyboardOnClicks (content);
    listenTo (content.getTopLevelComponent());
}

void DialogKeys::listenTo (juce::Component* newWindow)
{
    if (newWindow == window.get())
        return;
    if (window != nullptr)
        window->removeKeyListener (this);
    window = newWindow;
    if (window != nullptr)
        window->addKeyListener (this);
}

bool DialogKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! content.isShowing() || content.isCurrentlyBlockedByAnotherModalComponent())
        return false;

    if (key == juce::KeyPress::escapeKey)
        return onEscape != nullptr && onEscape();

    if (key == juce::KeyPress::spaceKey)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (auto* button = dynamic_cast<juce::Button*> (focused); button != nullptr && content.isParentOf (button))
        {
            button->triggerClick();
            return true;
        }
        if (focused != nullptr && content.isParentOf (focused))
            return false; // a list or a field the user moved to: Space is not meant for the dialog
    }

    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
        return onReturn != nullptr && onReturn();

    return false;
}
} // namespace ui
