#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace ui
{
// The keyboard of a dialog: Return takes its default button and Escape its Cancel (or its only
// button); Space presses the button the keyboard was moved to with Tab, and acts as Return while
// the keyboard is on no control.
// The keys come from wherever the keyboard is in the dialog's window: the window itself or any
// control that leaves them alone. A click on a button or a list of the dialog leaves the keyboard
// where it was, so that a ticked toggle or a chosen item does not keep Return for itself.
//
// A member of the dialog's content, declared after its controls. In the framework's dialog window
// the window takes Escape first and ends the dialog with 0 (the code of Cancel or closing); the
// Escape action here serves windows without that rule (the progress dialog's).
//
// Message thread only.
class DialogKeys final : private juce::KeyListener,
                         private juce::ComponentListener
{
public:
    // What a key does; false when it does nothing now (its button hidden or disabled).
    using Action = std::function<bool()>;

    DialogKeys (juce::Component& content, Action onReturn, Action onEscape);
    ~DialogKeys() override;

    // Clicks the first of the buttons that shows and is enabled.
    static Action clickFirstOf (std::initializer_list<juce::Button*> buttons);

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void listenTo (juce::Component* window);

    juce::Component& content;
    const Action onReturn, onEscape;
    juce::WeakReference<juce::Component> window; // the content's top-level window, whose keys come here

    JUCE_DECLARE_NON_COPYABLE (DialogKeys)
};
} // namespace ui
