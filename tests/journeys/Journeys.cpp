// The user's journeys through the whole program, each with what the user would look at on the
// way. Every journey starts with the program's first start against the emulated instrument.
#include "journeys/Journeys.h"

#include "app/MainWindow.h"
#include "data/DataCenter.h"
#include "data/ProgramData.h"
#include "ui/lists/ListCellLabel.h"

#include <cmath>

namespace journeys
{
namespace
{
using Place = JourneyDriver::Place;

// What the instrument holds at the start: named patterns and samples among empty ones.
const juce::StringArray instrumentPatterns { "Deep House", "Broken Beat", "Dub Techno", "Lo-Fi Swing" };
const juce::StringArray instrumentSamples { "Kick 909", "Snare Tight", "Open Hat" };

testsupport::Bytes sineWave (int frames, double cycles)
{
    testsupport::Bytes pcm;
    for (int i = 0; i < frames; ++i)
    {
        const auto value = (std::int16_t) std::lround (12000.0 * std::sin (2.0 * juce::MathConstants<double>::pi * cycles * i / frames));
        pcm.push_back ((std::uint8_t) (value & 0xff));
        pcm.push_back ((std::uint8_t) ((value >> 8) & 0xff));
    }
    return pcm;
}

// ---- What the user sees (message thread)

x58064_data::LibraryData& library()
{
    return x58064_data::DataCenter::getInstance()->library;
}

MainAppWindow* mainWindow()
{
    auto* windows = x58064_ui::MainWindowManager::getInstanceWithoutCreating();
    return windows != nullptr ? windows->getMainWindow() : nullptr;
}

MainComponent& mainComponent()
{
    return mainWindow()->getMainComponent();
}

template <typename Wanted>
Wanted* findChild (juce::Component* parent, const std::function<bool (Wanted&)>& matches)
{
    if (parent == nullptr)
        return nullptr;
    if (auto* wanted = dynamic_cast<Wanted*> (parent); wanted != nullptr && matches (*wanted))
        return wanted;
    for (auto* child : parent->getChildren())
        if (auto* found = findChild<Wanted> (child, matches))
            return found;
    return nullptr;
}

// The name cell of a pattern or sample as the list shows it.
ui::ListCellLabel* nameCell (juce::Component& list, int itemNumber)
{
    return findChild<ui::ListCellLabel> (&list, [itemNumber] (ui::ListCellLabel& cell) {
        return cell.getItemNumber() == itemNumber && cell.getKind() == ui::ListCellLabel::Kind::name && cell.isShowing();
    });
}

juce::Component& patternList()
{
    return mainComponent().getPatternsPage().getListPane().getList();
}

juce::Component& sampleList()
{
    return mainComponent().getSamplesPage().getListPane().getList();
}

// A button of the window in front, by the text on it.
juce::Button* buttonLabelled (const juce::String& text)
{
    return findChild<juce::Button> (windowInFront(), [&text] (juce::Button& button) {
        return button.isShowing() && button.getButtonText() == text;
    });
}

bool isDialogOpen()
{
    return juce::Component::getCurrentlyModalComponent() != nullptr;
}

// ---- Steps that several journeys take

// The first start: the library comes from the instrument by itself, and the list shows it.
void startAndReceive (JourneyDriver& driver)
{
    driver.waitUntil ("the main window shows", [] { return mainWindow() != nullptr && mainWindow()->isShowing(); });
    driver.waitUntil ("the instrument's patterns and samples arrived and no dialog is open", [] {
        if (isDialogOpen())
            return false;
        for (int i = 0; i < instrumentPatterns.size(); ++i)
            if (library().getProgramData (i).information.name != instrumentPatterns[i])
                return false;
        return library().getSampleData (instrumentSamples.size() - 1).information.getName() == instrumentSamples[instrumentSamples.size() - 1];
    });
}

void showPage (JourneyDriver& driver, int tab)
{
    driver.click (tab == 0 ? "the PATTERNS tab" : "the SAMPLES tab",
                  [tab] { return JourneyDriver::centreOf (mainComponent().getTabs().getTabbedButtonBar().getTabButton (tab)); });
    driver.waitUntil ("the page is in front", [tab] { return mainComponent().getTabs().getCurrentTabIndex() == tab; });
}

// ---- The journeys

void firstStartReceivesTheLibrary (JourneyDriver& driver, JourneyWorld&)
{
    startAndReceive (driver);
    driver.waitUntil ("the pattern list shows every pattern's name", [] {
        for (int i = 0; i < instrumentPatterns.size(); ++i)
            if (auto* cell = nameCell (patternList(), i); cell == nullptr || cell->getText() != instrumentPatterns[i])
                return false;
        return true;
    });
    driver.log ("the title reads \"" + driver.onMessageThread<juce::String> ([] { return mainWindow()->getName(); }) + "\"");
    driver.screenshot ("patterns-received");

    showPage (driver, 1);
    driver.waitUntil ("the sample list shows every sample's name", [] {
        for (int i = 0; i < instrumentSamples.size(); ++i)
            if (auto* cell = nameCell (sampleList(), i); cell == nullptr || cell->getText() != instrumentSamples[i])
                return false;
        return true;
    });
    driver.screenshot ("samples-received");
}
} // namespace

void ChooserAnswers::answerNextChooser (const juce::File& file)
{
    std::lock_guard<std::mutex> guard (lock);
    answers.push_back (file);
}

juce::Array<juce::File> ChooserAnswers::choose (x58064_application::FileChooserKind, const juce::String&, const juce::String&)
{
    std::lock_guard<std::mutex> guard (lock);
    if (answers.empty())
        return {};
    const auto answer = answers.front();
    answers.pop_front();
    return { answer };
}

bool ChooserAnswers::ask (const juce::String& title, const juce::String& message, const juce::String& firstButton,
                          const juce::String& secondButton)
{
    return framework.ask (title, message, firstButton, secondButton);
}

const std::map<juce::String, Journey>& allJourneys()
{
    static const std::map<juce::String, Journey> journeys {
        { "first-start", firstStartReceivesTheLibrary },
    };
    return journeys;
}

void fillInstrument (testsupport::EmulatedInstrument& instrument)
{
    for (int i = 0; i < instrumentPatterns.size(); ++i)
    {
        x58064_data::ProgramData program;
        program.initialize();
        program.setName (instrumentPatterns[i]);
        instrument.setProgram (i, testsupport::Bytes (program.block.begin(), program.block.end()));
    }
    for (int i = 0; i < instrumentSamples.size(); ++i)
        instrument.setSample (i, instrumentSamples[i], sineWave (4000 + 2000 * i, 20.0 + 10.0 * i));
}
} // namespace journeys
