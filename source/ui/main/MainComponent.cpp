/*
 * Builds the main window's content: a header with the artwork and a memory gauge, and below it a
 * tab component with the patterns and samples pages. The header listens to sample data changes to
 * update the gauge. The main component sends tab changes to the selected tab status and passes
 * file drags to the page in front.
 */
#include "ui/main/MainComponent.h"

#include "application/CQLXResource.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "ui/Pictures.h"

#include <algorithm>

// ---- HeaderComponent

HeaderComponent::HeaderComponent()
{
    // Until the first sample data change, the bar shows zero usage and a fitting state.
    memoryBar.show (ui::mainwindow::memoryBarLook (0.0, true));
    addAndMakeVisible (memoryBar);

    addAndMakeVisible (memoryLabel);
    memoryLabel.setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    memoryLabel.setJustificationType (juce::Justification::centredLeft);
    memoryLabel.setEditable (false, false, false);
    memoryLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    memoryLabel.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    memoryLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));

    picture = ui::pictures::headerPicture();
    // 940 matches the artwork's width and 85 its height, the same height MainComponent gives the
    // header.
    setSize (940, 85);
    memoryLabel.setText (CQLXResource::GetLocalizableString ("MemoryUsageBarLabel"), juce::dontSendNotification);

    // Registered here and removed in the destructor; the gauge only updates on these
    // notifications.
    data::SampleDataChangeBroadcaster::getInstance()->addListener (this);
}

HeaderComponent::~HeaderComponent()
{
    // getInstanceWithoutCreating avoids creating the broadcaster again during shutdown just to
    // unregister.
    if (auto* broadcaster = data::SampleDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);
}

void HeaderComponent::resized()
{
    // 10 pixels wider to the left than its first design: the Japanese text needs them.
    memoryLabel.setBounds (getWidth() - 310, 26, 128, 24);
    // The label spans from 310 to 182 pixels from the right edge and the bar from 180 to 30, so
    // both keep their place against the right part of the artwork.
    memoryBar.setBounds (getWidth() - 180, 28, 150, 24);
}

void HeaderComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff111111));

    // The picture is 940 wide, and the memory bar is laid out from the right edge: a narrower header
    // shows the picture's left part and, at its right edge, the picture's right part with the
    // panel behind the bar, so the panel always frames the label and the bar.
    const int width = getWidth();
    const int rightPart = std::min (pictureRightPartWidth, width);
    // At a width of 940 the two draws cover the picture exactly once; wider, the left part stops
    // at the picture's width and the fill shows in the gap; narrower than the right part, the left
    // part is 0 and only the right part is drawn.
    const int leftPart = std::min (width - rightPart, picture.getWidth() - rightPart);
    g.drawImage (picture, 0, 0, leftPart, 85, 0, 0, leftPart, 85);
    g.drawImage (picture, width - rightPart, 0, rightPart, 85, picture.getWidth() - rightPart, 0, rightPart, 85);
}

void HeaderComponent::sampleDataChanged()
{
    const auto& library = x58064_data::DataCenter::getInstance()->library;
    // Kept in a member as well as being passed to the bar.
    memoryUsage = library.getMemoryUsage();

    memoryBar.show (ui::mainwindow::memoryBarLook (memoryUsage, library.fitsInInstrumentMemory()));
}

// ---- CustomTabbedComponent

namespace ui
{
void CustomTabbedComponent::currentTabChanged (int newIndex, const juce::String& newName)
{
    // Passes both the index and the tab name to the shared status.
    SelectedTabStatus::getInstance()->setSelectedTab (newIndex, newName);
}
} // namespace ui

// ---- MainComponent

MainComponent::MainComponent (ui::MainWindowShell& shellAbove) : ui::ShellCommandForwarder (shellAbove), shell (shellAbove)
{
    addAndMakeVisible (header);

    addAndMakeVisible (tabs);
    tabs.setTabBarDepth (30);

    patternsPage = new ProgramPaneComponent (shell);
    // The final true hands ownership of the page to the tabbed component, which deletes it.
    tabs.addTab (TRANS ("PATTERNS"), juce::Colour (0xff222222), patternsPage, true);
    samplesPage = new SamplePaneComponent (shell);
    tabs.addTab (TRANS ("SAMPLES"), juce::Colour (0xff222222), samplesPage, true);
    tabs.setCurrentTabIndex (0);

    // Only the buttons of tabs that exist at this point get the custom look.
    for (int index = 0; index < tabs.getNumTabs(); ++index)
        tabs.getTabbedButtonBar().getTabButton (index)->setLookAndFeel (&tabLookAndFeel);

    setSize (870, 590);
}

MainComponent::~MainComponent()
{
    // Buttons must stop using tabLookAndFeel before that member is destroyed along with this
    // component.
    for (int index = 0; index < tabs.getNumTabs(); ++index)
        tabs.getTabbedButtonBar().getTabButton (index)->setLookAndFeel (nullptr);
}

void MainComponent::resized()
{
    header.setBounds (0, 0, getWidth(), 85);
    tabs.setBounds (0, 85, getWidth(), getHeight() - 85);
}

ui::mainwindow::MainPage MainComponent::pageInFront()
{
    // Any index other than 1, including none, counts as the patterns page.
    return tabs.getCurrentTabIndex() == 1 ? ui::mainwindow::MainPage::samples : ui::mainwindow::MainPage::patterns;
}

bool MainComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ui::isInterestedInPageFileDrag (pageInFront(), files);
}

void MainComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // The drop position is ignored; the page in front at drop time decides what happens.
    ui::dropFilesOnPage (pageInFront(), shell, files);
}
