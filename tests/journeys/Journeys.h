#pragma once

#include "app/FileCommandDialogs.h"
#include "journeys/JourneyDriver.h"
#include "support/EmulatedInstrument.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace journeys
{
// The file choosers the user answers: each chooser takes the next answer the journey queued (none
// left: the user cancels). The question boxes are the framework's own windows, which the journey
// answers with the pointer. Message thread only, except `answerNextChooser` and
// `showTheFrameworkChooserNext`.
class ChooserAnswers final : public x58064_application::FileCommandDialogs
{
public:
    void answerNextChooser (const juce::File& file);
    // How many choosers the program has shown so far.
    int getNumChoosersShown();
    // The next chooser is the one the program shows (the framework's own window where no desktop
    // chooser is installed, as on the test machines), open until the user closes it.
    void showTheFrameworkChooserNext();

    juce::Array<juce::File> choose (x58064_application::FileChooserKind kind, const juce::String& title, const juce::String& filter) override;
    bool ask (const juce::String& title, const juce::String& message, const juce::String& firstButton,
              const juce::String& secondButton) override;

private:
    std::mutex lock; // answers
    std::deque<juce::File> answers;
    int numChoosersShown = 0;
    bool frameworkChooserNext = false;
    x58064_application::FrameworkFileCommandDialogs framework;
};

// What a journey works with besides the program's windows.
struct JourneyWorld
{
    testsupport::EmulatedInstrument& instrument; // what the instrument holds
    ChooserAnswers& choosers;
    juce::File home;    // the program's configuration and single-instance folders
    juce::File scratch; // where the user keeps files
    juce::File program; // this program, for a second start
    std::uint32_t replyDelayMs = 0; // how long the instrument waits before each reply (--reply-delay)
};

using Journey = void (*) (JourneyDriver&, JourneyWorld&);

// Every journey by name.
const std::map<juce::String, Journey>& allJourneys();

// What the instrument holds when the program starts: a few patterns and samples, and then, when
// `freeBlocks` is given, as many samples more as leave exactly that many blocks of its memory free
// (0: the memory is exactly full). False when the memory cannot be filled so.
bool fillInstrument (testsupport::EmulatedInstrument& instrument, std::optional<std::uint32_t> freeBlocks);

// Makes the instrument wait `delayMs` on its clock before each reply it sends.
void delayEveryReply (testsupport::EmulatedInstrument& instrument, std::uint32_t delayMs);

// Makes the instrument answer nothing at all, as when none is plugged in.
void silenceEveryReply (testsupport::EmulatedInstrument& instrument);

// What the journey that waits for a signal from outside logs once the program is ready for it.
inline constexpr const char* readyForTheSignal = "ready for the signal";
} // namespace journeys
