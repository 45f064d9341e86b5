/*
 * Builds the main window's two pages. Each PageComponent puts Send and Receive buttons over a
 * pane, and each pane is a ListPane holding a list of the data centre's current library. ListPane
 * owns the view, controller, look-and-feel and row mapping the list is built on, and rereads the
 * row height when preferences change. File drops on a page go through isInterestedInPageFileDrag
 * and dropFilesOnPage: these check the modal dialog state and the mainwindow decisions before
 * handing the work to the shell.
 */
#include "ui/main/PageComponents.h"

#include "application/PreferencesData.h"
#include "data/DataCenter.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"
#include "ui/Pictures.h"
#include "ui/lists/logic/DragItems.h"

namespace ui
{
namespace
{
// The view and the controller of a pane are both built on this same library object.
x58064_data::LibraryData& currentLibrary()
{
    return x58064_data::DataCenter::getInstance()->library;
}

bool isModal()
{
    return ModalDialogState::getInstance()->isModal();
}
} // namespace

// ---- ListPane

template <typename View, typename Controller, typename LookAndFeel, typename List>
ListPane<View, Controller, LookAndFeel, List>::ListPane (const char* listName, const char* ownDragType, const char* presetDragType)
    : view (currentLibrary()), controller (currentLibrary()), list (view, controller, rowMapping)
{
    // Members are initialised in declaration order, so view, controller and rowMapping already
    // exist when list is built from them.
    addAndMakeVisible (list);
    list.setName (listName);
    readRowHeight();
    list.setHeaderHeight (28);
    list.setDragTypes (ownDragType, presetDragType);
    list.setListBackgroundColour (juce::Colour (0xff000000));
    list.setLookAndFeel (&lookAndFeel);
    list.setHoverColour (juce::Colour (0xdd333333));
    list.setInsertLineColour (juce::Colour (0xff333333));
    setSize (1110, 450);
    // Registered only after the list is set up; the destructor removes the registration.
    application::PreferencesDataChangeBroadcaster::getInstance()->addListener (this);
}

template <typename View, typename Controller, typename LookAndFeel, typename List>
ListPane<View, Controller, LookAndFeel, List>::~ListPane()
{
    // getInstanceWithoutCreating is used so that teardown after the broadcaster has gone does not
    // create it again.
    if (auto* broadcaster = application::PreferencesDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);
    // The look-and-feel is cleared here, while the lookAndFeel member still exists.
    list.setLookAndFeel (nullptr);
}

template <typename View, typename Controller, typename LookAndFeel, typename List>
void ListPane<View, Controller, LookAndFeel, List>::readRowHeight()
{
    // Both lists read the same key, with 0 passed as the fallback value.
    list.setRowHeight (x58064_preferences::PreferencesData::getInstance()->getIntValue (x58064_preferences::keys::ProgramListHeight, 0));
}

// The member templates are defined only in this file, so these two explicit instantiations are the
// only ListPane types usable from other files.
template class ListPane<x58064_ui::ProgramListView, x58064_ui::ProgramListController, x58064_ui::ProgramListLookAndFeel, ProgramListComponent>;
template class ListPane<x58064_ui::SampleListView, x58064_ui::SampleListController, x58064_ui::SampleListLookAndFeel, SampleListComponent>;

// ---- PageComponent

PageComponent::PageComponent (mainwindow::MainPage pageShown, std::unique_ptr<juce::Component> paneShown, MainWindowShell& shellAbove,
                              const juce::String& sendTooltip, const juce::String& receiveTooltip)
    : ShellCommandForwarder (shellAbove), page (pageShown), shell (shellAbove), pane (std::move (paneShown))
{
    using pictures::PictureState;
    // The page keeps ownership of the pane in its unique_ptr; adding it as a child does not hand
    // ownership over.
    addAndMakeVisible (*pane);

    // picture is a function that returns the image for each button state.
    const auto setUp = [this] (ImageTextButton& button, const juce::String& tooltip, juce::Image (*picture) (PictureState), int x) {
        addAndMakeVisible (button);
        button.setTooltip (TRANS (tooltip));
        button.setButtonText ({});
        // The button shows no text; only its images change with hover and press.
        button.setImages (false, true, false,
                          picture (PictureState::normal), 1.0f, juce::Colour (0x00000000),
                          picture (PictureState::mouseOver), 1.0f, juce::Colour (0x00e9e9e9),
                          picture (PictureState::pressed), 1.0f, juce::Colour (0x00ff6500), 0.0f);
        // Both buttons sit at y 8 inside the 40-pixel strip that resized leaves above the pane.
        // Receive starts 88 pixels to the right of Send.
        button.setBounds (x, 8, 72, 24);
    };
    setUp (sendButton, sendTooltip, &pictures::sendButtonPicture, 8);
    setUp (receiveButton, receiveTooltip, &pictures::receiveButtonPicture, 96);

    setSize (790, 400);

    // The commands depend on the page, so one shell gives each page its own Send and Receive
    // commands.
    const auto commands = shell.getButtonCommands (page);
    for (auto* button : { &sendButton, &receiveButton })
    {
        button->font = FontLibrary::getInstance()->getFont ("HeaderModeButton");
        button->textColour = juce::Colour (0xffd3d3d3);
    }
    // false stops a tooltip being generated from the command, so the tooltips set above are kept.
    sendButton.setCommandToTrigger (&shell.getCommandManager(), commands.send, false);
    receiveButton.setCommandToTrigger (&shell.getCommandManager(), commands.receive, false);
}

void PageComponent::resized()
{
    // Example: a 790 × 400 page gives the pane 790 × 360, starting at y 40.
    pane->setBounds (0, 40, getWidth(), getHeight() - 40);
}

bool PageComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return isInterestedInPageFileDrag (page, files);
}

void PageComponent::filesDropped (const juce::StringArray& files, int, int)
{
    dropFilesOnPage (page, shell, files);
}

bool isInterestedInPageFileDrag (mainwindow::MainPage page, const juce::StringArray& files)
{
    // Refused while a modal dialog is open, so the drag feedback matches what a drop would do.
    return ! isModal() && mainwindow::pageAcceptsFiles (page, files);
}

void dropFilesOnPage (mainwindow::MainPage page, MainWindowShell& shell, const juce::StringArray& files)
{
    // While a modal dialog is open the drop is ignored, not queued.
    if (isModal())
        return;

    const auto action = mainwindow::dropActionFor (page, files);
    // none is filtered out here, so the shell never receives it.
    if (action != mainwindow::FileDropAction::none)
        shell.performFileDrop (action, files);
}
} // namespace ui

// ---- The two panes

LeftPaneComponent::LeftPaneComponent() : ListPane ("Program List", ui::dragtypes::programRows, ui::dragtypes::presetPrograms)
{
}

void LeftPaneComponent::resized()
{
    getList().setBounds (getLocalBounds());
}

SampleSubPaneComponent::SampleSubPaneComponent() : ListPane ("Sample List", ui::dragtypes::sampleRows, ui::dragtypes::presetSamples)
{
    addAndMakeVisible (preview);
    preview.setName ("Sample Preview");
}

void SampleSubPaneComponent::resized()
{
    // Example: a height of 360 gives a preview 36 high (36.144) and a list 324 high (323.856),
    // starting at y 36.
    const auto split = ui::mainwindow::splitSamplePane (getHeight());
    preview.setBounds (0, 0, getWidth(), split.previewHeight);
    getList().setBounds (0, split.previewHeight, getWidth(), split.listHeight);
}

// ---- The two pages

ProgramPaneComponent::ProgramPaneComponent (ui::MainWindowShell& shell)
    : PageComponent (ui::mainwindow::MainPage::patterns, std::make_unique<LeftPaneComponent>(), shell,
                     "Send selected patterns", "Receive selected patterns")
{
}

SamplePaneComponent::SamplePaneComponent (ui::MainWindowShell& shell)
    : PageComponent (ui::mainwindow::MainPage::samples, std::make_unique<SampleSubPaneComponent>(), shell,
                     "Send selected samples", "Receive selected samples")
{
}
