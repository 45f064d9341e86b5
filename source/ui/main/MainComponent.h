#pragma once

#include "data/DataChangeBroadcasters.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/main/MainWindowShell.h"
#include "ui/main/MemoryBar.h"
#include "ui/main/PageComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The bar over the pages: the header picture and how much of the instrument's sample memory the
// library's samples would take (see ui::mainwindow::memoryBarLook). Follows every change of the
// samples. Message thread only.
class HeaderComponent final : public juce::Component,
                              private data::SampleDataChangeObserver
{
public:
    HeaderComponent();
    ~HeaderComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    ui::MemoryBar& getMemoryBar() noexcept { return memoryBar; }
    juce::Label& getMemoryLabel() noexcept { return memoryLabel; }
    double getMemoryUsage() const noexcept { return memoryUsage; }

private:
    void sampleDataChanged() override;

    double memoryUsage = 0.0;
    ui::MemoryBar memoryBar;
    juce::Label memoryLabel { "memory usage label", TRANS ("Memory usage :") };
    juce::Image picture;

    // How much of the picture, from its right edge, holds the panel behind the memory bar.
    static constexpr int pictureRightPartWidth = 400;
};

namespace ui
{
// The tabbed area of the main window: it tells ui::SelectedTabStatus which page is in front.
class CustomTabbedComponent final : public juce::TabbedComponent
{
public:
    CustomTabbedComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}

    void currentTabChanged (int newIndex, const juce::String& newName) override;
};
} // namespace ui

// The content of the main window: the header over the PATTERNS and SAMPLES pages. Files dropped
// on the header or the tab bar are taken as the page in front takes them. Message thread only.
class MainComponent final : public juce::Component,
                            public juce::DragAndDropContainer,
                            public ui::ShellCommandForwarder,
                            public juce::FileDragAndDropTarget
{
public:
    explicit MainComponent (ui::MainWindowShell& shell);
    ~MainComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0x80262626)); }

    HeaderComponent& getHeader() noexcept { return header; }
    ui::CustomTabbedComponent& getTabs() noexcept { return tabs; }
    ProgramPaneComponent& getPatternsPage() noexcept { return *patternsPage; }
    SamplePaneComponent& getSamplesPage() noexcept { return *samplesPage; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    ui::mainwindow::MainPage pageInFront();

    ui::MainWindowShell& shell;
    TabBarButtonComponentLookAndFeel tabLookAndFeel;
    HeaderComponent header;
    ui::CustomTabbedComponent tabs;
    ProgramPaneComponent* patternsPage; // owned by the tabs
    SamplePaneComponent* samplesPage;
};
