#include "ui/DialogRunner.h"

namespace juce
{
// The desktop's own file chooser, which a synchronous browseFor... waits for: whether one runs,
// and its end as by its Cancel. Added to the framework by cmake/juce-patches/desktop-chooser.cmake.
bool juce_isDesktopFileChooserRunning();
bool juce_endDesktopFileChooser();
} // namespace juce

namespace ui
{
namespace
{
CancelOnRequest* findCancelOnRequest (juce::Component& component)
{
    if (auto* own = dynamic_cast<CancelOnRequest*> (&component))
        return own;
    for (auto* child : component.getChildren())
        if (auto* found = findCancelOnRequest (*child))
            return found;
    return nullptr;
}
} // namespace

DialogRunner& DialogRunner::getCurrent()
{
    static DialogWindowRunner windowRunner;
    return replacementOr (windowRunner);
}

int DialogWindowRunner::runModal (juce::Component& content, const juce::String& title)
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&content);
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colour (0xff333333);
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;

    // The window deletes itself before this returns, while the content is still alive. Only when
    // the message loop is told to quit while the dialog is open does the loop return early (with
    // 0) and leave the window to the framework's shutdown; it holds the content by a safe pointer.
    return options.runModal();
}

void closeEnclosingDialog (juce::Component& content, int exitCode)
{
    for (auto* parent = content.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (auto* window = dynamic_cast<juce::DialogWindow*> (parent))
        {
            window->exitModalState (exitCode);
            return;
        }

        if (auto* receiver = dynamic_cast<DialogExitReceiver*> (parent))
        {
            receiver->dialogEnded (exitCode);
            return;
        }
    }
}

bool isSomethingInFront()
{
    // An open menu is a modal component too.
    return juce::juce_isDesktopFileChooserRunning() || juce::Component::getCurrentlyModalComponent() != nullptr;
}

bool isWorkWithoutCancelInFront()
{
    if (juce::juce_isDesktopFileChooserRunning())
        return false;
    auto* front = juce::Component::getCurrentlyModalComponent();
    auto* content = front != nullptr ? findCancelOnRequest (*front) : nullptr;
    return content != nullptr && ! content->closesOnRequest();
}

bool closeDialogInFront (CloseRequest request)
{
    if (juce::PopupMenu::dismissAllActiveMenus())
        return true;

    // The chooser's wait is the innermost loop: whatever modal component is open lies under it.
    if (juce::juce_endDesktopFileChooser())
        return true;

    auto* front = juce::Component::getCurrentlyModalComponent();
    if (front == nullptr)
        return false;

    if (auto* content = findCancelOnRequest (*front))
    {
        if (request == CloseRequest::repeated)
            content->stopOnRepeatedRequest();
        else
            content->cancelOnRequest();
    }
    else
    {
        front->exitModalState (0);
    }
    return true;
}
} // namespace ui
