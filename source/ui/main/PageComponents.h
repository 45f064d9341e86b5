#pragma once

#include "application/ListRowMapping.h"
#include "application/PreferencesDataChangeBroadcaster.h"
#include "ui/ImageTextButton.h"
#include "ui/SamplePreviewComponent.h"
#include "ui/lists/ListLookAndFeel.h"
#include "ui/lists/ProgramListComponent.h"
#include "ui/lists/ProgramListView.h"
#include "ui/lists/SampleListComponent.h"
#include "ui/lists/SampleListView.h"
#include "ui/lists/logic/ListControllers.h"
#include "ui/main/MainWindowShell.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// What a pane holds for its list: the view and controller on the data centre's current library,
// the list's look-and-feel, its row mapping and the list component, set up as the main window
// shows it. The list's row height follows the preference "ProgramListHeight" (both lists read
// it). Message thread only.
template <typename View, typename Controller, typename LookAndFeel, typename List>
class ListPane : public juce::Component,
                 private application::PreferencesDataChangeBroadcasterObserver
{
public:
    ~ListPane() override;

    List& getList() noexcept { return list; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff111111)); }

protected:
    ListPane (const char* listName, const char* ownDragType, const char* presetDragType);

private:
    void preferencesDataChanged() override { readRowHeight(); }
    void readRowHeight();

    View view;
    Controller controller;
    LookAndFeel lookAndFeel;
    ListRowMapping rowMapping;
    List list;
};
} // namespace ui

// The pane of the PATTERNS page: the pattern list, filling it.
class LeftPaneComponent final
    : public ui::ListPane<x58064_ui::ProgramListView, x58064_ui::ProgramListController, x58064_ui::ProgramListLookAndFeel, ProgramListComponent>
{
public:
    LeftPaneComponent();

    void resized() override;
};

// The pane of the SAMPLES page: the sample preview over the sample list.
class SampleSubPaneComponent final
    : public ui::ListPane<x58064_ui::SampleListView, x58064_ui::SampleListController, x58064_ui::SampleListLookAndFeel, SampleListComponent>
{
public:
    SampleSubPaneComponent();

    ui::SamplePreviewComponent& getPreview() noexcept { return preview; }

    void resized() override;

private:
    ui::SamplePreviewComponent preview;
};

namespace ui
{
// A page of the main window: Send and Receive buttons in a strip 40 pixels high over its pane. The
// buttons act only through the page's commands, which they trigger through the shell's command
// manager, and grey out with them.
// Files from the desktop dropped on the page are taken as mainwindow::pageAcceptsFiles and
// dropActionFor decide, and none while a modal dialog is open. Message thread only.
class PageComponent : public juce::Component,
                      public juce::DragAndDropContainer,
                      public ShellCommandForwarder,
                      public juce::FileDragAndDropTarget
{
public:
    juce::Component& getPane() noexcept { return *pane; }
    ImageTextButton& getSendButton() noexcept { return sendButton; }
    ImageTextButton& getReceiveButton() noexcept { return receiveButton; }

    void resized() override;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff111111)); }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

protected:
    PageComponent (mainwindow::MainPage page, std::unique_ptr<juce::Component> pane, MainWindowShell& shell,
                   const juce::String& sendTooltip, const juce::String& receiveTooltip);

private:
    const mainwindow::MainPage page;
    MainWindowShell& shell;
    std::unique_ptr<juce::Component> pane;
    ImageTextButton sendButton { "Send Button" };
    ImageTextButton receiveButton { "Receive Button" };
};

// Takes the files dragged from the desktop over a page or the main window's own parts, as the page
// would; nothing while a modal dialog is open.
bool isInterestedInPageFileDrag (mainwindow::MainPage page, const juce::StringArray& files);
void dropFilesOnPage (mainwindow::MainPage page, MainWindowShell& shell, const juce::StringArray& files);
} // namespace ui

// The PATTERNS page: the 16 patterns.
class ProgramPaneComponent final : public ui::PageComponent
{
public:
    explicit ProgramPaneComponent (ui::MainWindowShell& shell);

    LeftPaneComponent& getListPane() noexcept { return static_cast<LeftPaneComponent&> (getPane()); }
};

// The SAMPLES page: the 200 samples and the preview.
class SamplePaneComponent final : public ui::PageComponent
{
public:
    explicit SamplePaneComponent (ui::MainWindowShell& shell);

    SampleSubPaneComponent& getListPane() noexcept { return static_cast<SampleSubPaneComponent&> (getPane()); }
};
