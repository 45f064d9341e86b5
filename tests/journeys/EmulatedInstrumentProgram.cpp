// The program as the user starts it, with its MIDI on a virtual bus that an emulated instrument
// is plugged into, and with a configuration and single-instance folder of its own: the whole
// program runs end to end on a machine without MIDI hardware. Never installed.
//
//   librarian_emulated [--home FOLDER] [--journey NAME --screenshots FOLDER]
//                      [--reply-delay MILLISECONDS] [--free-blocks BLOCKS] [--no-instrument]
//                      [program arguments]
//
// --home keeps the configuration and the single-instance channel in FOLDER (a second start with
// the same FOLDER hands its command line to the first); without it a temporary folder is made and
// removed at the end. --journey also runs that user journey through the program's windows (see
// Journeys.cpp) and makes the exit code 0 when it came true, 1 when not. --reply-delay makes the
// instrument answer every message that late (a transfer then runs long enough to be cancelled by
// hand); --free-blocks fills the instrument's sample memory with samples until only that many
// blocks are free (0: exactly full); --no-instrument leaves the bus without one that answers (the
// start-up's receive then says that the instrument is not connected).
#include "app/LibrarianApplication.h"
#include "app/QuitRule.h"
#include "file/FactoryPresetArchive.h"
#include "journeys/Journeys.h"
#include "platform/midi/MidiEnvironment.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/OwnDisplay.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
// Runs one journey on its own thread once the program has started, then ends the program.
class JourneyThread final : public juce::Thread
{
public:
    JourneyThread (juce::String journeyName, journeys::Journey journeyToRun, juce::File screenshots, journeys::JourneyWorld& journeyWorld)
        : juce::Thread ("Journey"), name (std::move (journeyName)), journey (journeyToRun),
          driver (name, std::move (screenshots), *this), world (journeyWorld)
    {
    }

    void run() override
    {
        try
        {
            journey (driver, world);
            driver.log ("came true");
            passed = true;
        }
        catch (const std::exception& failure)
        {
            const juce::String what (failure.what());
            driver.log ("FAILED: " + what);
            if (! threadShouldExit() && ! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
            {
                try
                {
                    driver.reportFailure (what);
                }
                catch (const std::exception&)
                {
                }
            }
        }

        // Ends the program unless the journey did (a quit without questions: the journey is over).
        juce::MessageManager::callAsync ([] { x58064_application::ApplicationQuitter::getCurrent().quit(); });
    }

    bool hasPassed() const noexcept { return passed; }

private:
    const juce::String name;
    const journeys::Journey journey;
    journeys::JourneyDriver driver;
    journeys::JourneyWorld& world;
    std::atomic<bool> passed { false };
};

struct Options
{
    juce::File home;
    bool temporaryHome = false;
    juce::String journey;
    juce::File screenshots;
    std::uint32_t replyDelayMs = 0;
    std::optional<std::uint32_t> freeBlocks;
    bool noInstrument = false;
    std::vector<const char*> programArguments; // argv[0] and what the program itself takes
};

// Everything the application object needs, made before it and gone after it.
struct Machine
{
    platform::midi::VirtualMidiBus bus;
    testsupport::EmulatedInstrument instrument { bus, platform::Clock::getSystemClock() };
    platform::midi::MidiEnvironment environment { bus, bus, platform::Clock::getSystemClock() };
    journeys::ChooserAnswers choosers;
    Options options;
    std::unique_ptr<journeys::JourneyWorld> world;
};

Machine* machine = nullptr;

// The program's application object on the emulated machine, with the journey when one was asked for.
class EmulatedInstrumentApplication final : public LibrarianApplication
{
public:
    EmulatedInstrumentApplication()
        : LibrarianApplication ({ x58064_file::getFactoryPresetArchive(), &machine->environment,
                                  machine->options.home.getChildFile ("instance") })
    {
    }

    void initialise (const juce::String& commandLine) override
    {
        x58064_application::FileCommandDialogs::setForTesting (&machine->choosers);
        LibrarianApplication::initialise (commandLine);

        const auto& options = machine->options;
        if (options.journey.isEmpty())
            return;
        const auto journey = journeys::allJourneys().find (options.journey);
        journeyThread = std::make_unique<JourneyThread> (options.journey, journey->second, options.screenshots, *machine->world);
        journeyThread->startThread();
    }

    void shutdown() override
    {
        if (journeyThread != nullptr)
        {
            journeyThread->signalThreadShouldExit();
            journeyThread->waitForThreadToExit (-1);
            setApplicationReturnValue (journeyThread->hasPassed() ? 0 : 1);
        }
        LibrarianApplication::shutdown();
        x58064_application::FileCommandDialogs::setForTesting (nullptr);
    }

private:
    std::unique_ptr<JourneyThread> journeyThread;
};

juce::JUCEApplicationBase* createApplication()
{
    return new EmulatedInstrumentApplication();
}

bool readOptions (int argc, char** argv, Options& options)
{
    options.programArguments.push_back (argv[0]);
    for (int i = 1; i < argc; ++i)
    {
        const auto takesValue = std::strcmp (argv[i], "--home") == 0 || std::strcmp (argv[i], "--journey") == 0
                                || std::strcmp (argv[i], "--screenshots") == 0 || std::strcmp (argv[i], "--reply-delay") == 0
                                || std::strcmp (argv[i], "--free-blocks") == 0;
        if (std::strcmp (argv[i], "--no-instrument") == 0)
        {
            options.noInstrument = true;
            continue;
        }
        if (! takesValue)
        {
            options.programArguments.push_back (argv[i]);
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const juce::String value (juce::CharPointer_UTF8 (argv[i + 1]));
        if (std::strcmp (argv[i], "--home") == 0)
            options.home = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (std::strcmp (argv[i], "--journey") == 0)
            options.journey = value;
        else if (std::strcmp (argv[i], "--reply-delay") == 0 || std::strcmp (argv[i], "--free-blocks") == 0)
        {
            if (! value.containsOnly ("0123456789") || value.isEmpty() || value.length() > 6)
                return false;
            if (std::strcmp (argv[i], "--reply-delay") == 0)
                options.replyDelayMs = (std::uint32_t) value.getIntValue();
            else
                options.freeBlocks = (std::uint32_t) value.getIntValue();
        }
        else
            options.screenshots = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        ++i;
    }

    if (options.journey.isNotEmpty() && journeys::allJourneys().count (options.journey) == 0)
    {
        std::cerr << "no journey named " << options.journey << "; there are:";
        for (const auto& entry : journeys::allJourneys())
            std::cerr << ' ' << entry.first;
        std::cerr << '\n';
        return false;
    }
    if (options.screenshots == juce::File())
        options.screenshots = juce::File::getCurrentWorkingDirectory().getChildFile ("journeys");

    if (options.home == juce::File())
    {
        // Made by mkdtemp: programs running side by side each get a folder of their own.
        auto folderTemplate = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("librarian-emulated-XXXXXX")
                                  .getFullPathName()
                                  .toStdString();
        if (mkdtemp (folderTemplate.data()) == nullptr)
            return false;
        options.home = juce::File (folderTemplate);
        options.temporaryHome = true;
    }
    return options.home.createDirectory().wasOk();
}
} // namespace

int main (int argc, char** argv)
{
    // Before anything connects to a display or starts a thread.
    const testsupport::OwnDisplay display;
    if (! display.isUsable())
        return 1;

    Machine emulated;
    machine = &emulated;
    if (! readOptions (argc, argv, emulated.options))
    {
        std::cerr << "usage: librarian_emulated [--home FOLDER] [--journey NAME --screenshots FOLDER]"
                     " [--reply-delay MILLISECONDS] [--free-blocks BLOCKS] [--no-instrument] [file]\n";
        return 2;
    }

    const auto& home = emulated.options.home;
    const auto config = home.getChildFile ("config");
    const auto scratch = home.getChildFile ("files");
    config.createDirectory();
    scratch.createDirectory();
    setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    if (! journeys::fillInstrument (emulated.instrument, emulated.options.freeBlocks))
    {
        std::cerr << "the instrument's memory cannot be filled to leave " << *emulated.options.freeBlocks << " blocks free\n";
        return 2;
    }
    journeys::delayEveryReply (emulated.instrument, emulated.options.replyDelayMs);
    if (emulated.options.noInstrument)
        journeys::silenceEveryReply (emulated.instrument);
    emulated.world.reset (new journeys::JourneyWorld { emulated.instrument, emulated.choosers, home, scratch,
                                                       juce::File::getSpecialLocation (juce::File::currentExecutableFile),
                                                       emulated.options.replyDelayMs });

    const auto result = LibrarianApplication::run ((int) emulated.options.programArguments.size(),
                                                   emulated.options.programArguments.data(), &createApplication);

    if (emulated.options.temporaryHome)
        home.deleteRecursively();
    machine = nullptr;
    return result;
}
