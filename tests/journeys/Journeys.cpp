// The user's journeys through the whole program, each with what the user would look at on the
// way. Every journey starts with the program's first start against the emulated instrument.
#include "journeys/Journeys.h"
#include "journeys/ProcessUsage.h"

#include "app/ApplicationMenuCommandId.h"
#include "app/ApplicationMenuManager.h"
#include "app/CommandTable.h"
#include "app/LibrarianApplication.h"
#include "app/MainWindow.h"
#include "application/ApplicationUndoManager.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/ProgramData.h"
#include "file/ContainerFiles.h"
#include "midi/MidiDeviceManager.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/ModalDialogState.h"
#include "ui/lists/ListCellLabel.h"
#include "ui/presets/PresetListComponent.h"
#include "ui/presets/PresetWindow.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cmath>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace juce
{
// Whether the desktop's own file chooser runs: added to the framework by
// cmake/juce-patches/desktop-chooser.cmake.
bool juce_isDesktopFileChooserRunning();
} // namespace juce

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

// A second start of the program with a file, as from a file manager: it hands the file over to
// the running program and ends by itself with exit code 0.
void startAgainWith (JourneyDriver& driver, JourneyWorld& world, const juce::File& file)
{
    juce::ChildProcess secondStart;
    if (! secondStart.start (juce::StringArray { world.program.getFullPathName(), "--home", world.home.getFullPathName(), file.getFullPathName() }))
        throw JourneyFailure ("cannot start the program a second time");
    driver.log ("second start with " + file.getFileName() + ": " + secondStart.readAllProcessOutput().trim());
    if (! secondStart.waitForProcessToFinish (60000) || secondStart.getExitCode() != 0)
        throw JourneyFailure ("the second start did not end by itself with exit code 0");
}

// A pattern file of a pattern with this name.
juce::File writePatternFile (const juce::File& file, const juce::String& name)
{
    x58064_data::ProgramData pattern;
    pattern.initialize();
    pattern.setName (name);
    if (x58064_file::ProgramFileWriter (pattern).write (file) != 0)
        throw JourneyFailure ("cannot write the pattern file");
    return file;
}

// A library file whose first patterns have these names.
juce::File writeLibraryFile (const juce::File& file, const juce::StringArray& patternNames)
{
    x58064_data::LibraryData content;
    content.initialize();
    for (int i = 0; i < patternNames.size(); ++i)
        content.getProgramData (i).setName (patternNames[i]);
    if (x58064_file::LibraryFileWriter (content).write (file) != 0)
        throw JourneyFailure ("cannot write the library file");
    return file;
}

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

// The key of a command, as the menu shows it.
juce::KeyPress keyOf (int commandId)
{
    return *x58064_menu::getDefaultKeyPress (commandId);
}

// A row of a list, where its name column is, in the list box's coordinates.
Place rowOf (ui::DraggableListComponent& list, int row)
{
    auto& box = list.getListBox();
    return { &box, box.getRowPosition (row, true).getCentre().withX (box.getHeader().getColumnPosition (1).getRight() + 60) };
}

ui::DraggableListComponent& patternListBox()
{
    return mainComponent().getPatternsPage().getListPane().getList();
}

ui::DraggableListComponent& sampleListBox()
{
    return mainComponent().getSamplesPage().getListPane().getList();
}

juce::String instrumentProgramName (testsupport::EmulatedInstrument& instrument, int number)
{
    const auto block = instrument.getProgram (number);
    juce::String name;
    for (size_t i = x58064_data::programNameOffset; i < x58064_data::programNameOffset + x58064_data::programNameLength && block[i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) block[i]);
    return name;
}

// Renames a pattern in its name cell: a double-click, the new name over the old, Return.
void renamePattern (JourneyDriver& driver, int number, const juce::String& newName)
{
    driver.doubleClick ("the name of pattern " + juce::String (number + 1), [number] { return JourneyDriver::centreOf (nameCell (patternList(), number)); });
    // Typing goes where the keyboard focus is: into the editor only while it has the focus and its
    // window has the display's.
    driver.waitUntil ("the name is being edited, with the keyboard focus", [number] {
        auto* cell = nameCell (patternList(), number);
        auto* editor = cell != nullptr ? cell->getCurrentTextEditor() : nullptr;
        return editor != nullptr && editor->hasKeyboardFocus (false) && editor->getPeer() != nullptr && editor->getPeer()->isFocused();
    });
    driver.press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    driver.type (newName);
    driver.press (juce::KeyPress (juce::KeyPress::returnKey));
    driver.waitUntil ("pattern " + juce::String (number + 1) + " is named " + newName, [number, newName] {
        auto* cell = nameCell (patternList(), number);
        return library().getProgramData (number).information.name == newName && cell != nullptr && ! cell->isBeingEdited()
               && cell->getText() == newName;
    });
}

bool patternShows (int number, const juce::String& name)
{
    auto* cell = nameCell (patternList(), number);
    return library().getProgramData (number).information.name == name && cell != nullptr && cell->getText() == name;
}

// Everything the library holds that the user could tell apart, one line per item.
juce::StringArray libraryContents()
{
    juce::StringArray lines;
    for (int i = 0; i < 16; ++i)
        lines.add ("pattern " + library().getProgramData (i).information.name + " " + library().getProgramData (i).information.md5);
    for (int i = 0; i < 200; ++i)
    {
        const auto& sample = library().getSampleData (i);
        lines.add ("sample " + sample.information.getName() + " " + juce::String (sample.information.getLength()) + " "
                   + juce::String (sample.information.getLevel()) + " " + juce::String (sample.information.getSpeed()) + " "
                   + juce::String::toHexString (juce::String (sample.pcm.getSize()).hashCode64()));
    }
    return lines;
}

// The preset window's tree, when the window is open.
juce::TreeView* presetTree()
{
    auto* window = x58064_ui::PresetWindowManager::getInstance()->getWindow();
    auto* content = findChild<PresetListComponent> (window, [] (PresetListComponent&) { return true; });
    return content != nullptr ? &content->getTreeView() : nullptr;
}

// A row of the preset tree by the path of its branches from the top (the first preset, its
// Patterns, ...), where its text is.
juce::TreeViewItem* presetTreeItem (const std::vector<int>& path)
{
    auto* tree = presetTree();
    auto* item = tree != nullptr ? tree->getRootItem() : nullptr;
    for (auto index : path)
        item = item != nullptr ? item->getSubItem (index) : nullptr;
    return item;
}

Place presetTreeRow (const std::vector<int>& path)
{
    auto* item = presetTreeItem (path);
    if (item == nullptr)
        return {};
    const auto row = item->getItemPosition (true);
    return { presetTree(), row.getCentre().withX (row.getX() + 40) };
}

juce::String title()
{
    return mainWindow()->getName();
}

// What Undo and Redo would take back or do again, newest first.
juce::StringArray undoHistory()
{
    auto* undo = application::ApplicationUndoManager::getInstance();
    auto lines = undo->getUndoDescriptions();
    lines.insert (0, "redo: " + undo->getRedoDescriptions().joinIntoString (", "));
    return lines;
}

// The progress dialog of a transfer, while one is open.
midi::MidiCommunicationDialog* progressDialog()
{
    return findChild<midi::MidiCommunicationDialog> (windowInFront(), [] (midi::MidiCommunicationDialog&) { return true; });
}

// The function code of the instrument's pattern request.
constexpr int patternRequest = 0x1D;

// The start-up's receive with no instrument: its dialog says so and waits for OK.
bool notConnectedShows()
{
    auto* dialog = progressDialog();
    return dialog != nullptr && dialog->getStatusLabel().getText() == "Pindo Sample is not connected." && dialog->getOkButton().isShowing();
}

// The question about unsaved changes, with nothing else open.
bool theQuestionShows()
{
    return isDialogOpen() && progressDialog() == nullptr && buttonLabelled ("Yes") != nullptr && buttonLabelled ("No") != nullptr
           && buttonLabelled ("Cancel") != nullptr;
}

// What the user could tell apart: every item of the library, Undo and Redo, the title.
struct LibraryAsSeen
{
    juce::StringArray contents, history;
    juce::String title;
};

LibraryAsSeen lookAtTheLibrary()
{
    return { libraryContents(), undoHistory(), title() };
}

void checkTheLibraryIsAsItWas (JourneyDriver& driver, const LibraryAsSeen& before)
{
    driver.check ("every pattern and sample is as it was", [before] { return libraryContents() == before.contents; });
    driver.check ("Undo and Redo are as they were", [before] { return undoHistory() == before.history; });
    driver.check ("the title is as it was", [before] { return title() == before.title; });
}

// An answer the instrument holds back until it is released, at the latest when the journey ends,
// whether it came true or not.
struct HeldAnswer
{
    std::shared_ptr<juce::WaitableEvent> event = std::make_shared<juce::WaitableEvent>();
    ~HeldAnswer() { release(); }
    void release() const { event->signal(); }
};

// Receives the library from an instrument that answers slowly (--reply-delay) and holds its
// answer to the sixth pattern request until the cancel has been taken and the answer released:
// whatever cancels the transfer surely lands half-way however busy the machine is.
void receiveUntilHalfWay (JourneyDriver& driver, JourneyWorld& world, const HeldAnswer& cancelTaken)
{
    auto requests = std::make_shared<std::atomic<int>> (0);
    testsupport::EmulatedInstrument::Behaviour holdTheSixth;
    holdTheSixth.delayMs = world.replyDelayMs;
    holdTheSixth.onArrival = [requests, released = cancelTaken.event] {
        if (++*requests == 6)
            released->wait (300000);
    };
    world.instrument.setBehaviour (patternRequest, holdTheSixth);

    driver.press (keyOf (midiReceiveLibrary));
    driver.waitUntil ("the transfer is half-way: the instrument has the sixth pattern request", [requests] {
        return requests->load() >= 6 && progressDialog() != nullptr && progressDialog()->getCancelButton().isShowing();
    });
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

void renameUndoRedo (JourneyDriver& driver, JourneyWorld&)
{
    startAndReceive (driver);
    renamePattern (driver, 1, "Night Drive");
    driver.check ("the title marks the change", [] { return title().endsWith ("*"); });
    driver.screenshot ("renamed");

    driver.press (keyOf (editUndo));
    driver.waitUntil ("the old name is back", [] { return patternShows (1, "Broken Beat"); });
    driver.screenshot ("undone");

    driver.press (keyOf (editRedo));
    driver.waitUntil ("the new name is back", [] { return patternShows (1, "Night Drive"); });
    driver.screenshot ("redone");
}

void saveNewOpen (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 2, "Saved Groove");
    const auto file = world.scratch.getChildFile ("Journey Library.qarnetlib");

    world.choosers.answerNextChooser (file);
    driver.press (keyOf (fileSaveAs));
    driver.waitUntil ("the file is written and the title names it without a change mark", [file] {
        return file.existsAsFile() && ! isDialogOpen() && title().contains ("Journey Library") && ! title().endsWith ("*");
    });
    const auto saved = driver.onMessageThread<juce::StringArray> ([] { return libraryContents(); });
    driver.screenshot ("saved-as");

    driver.press (keyOf (fileNew));
    driver.waitUntil ("the library is empty", [] {
        return ! isDialogOpen() && library().getProgramData (0).isInitialProgram() && library().getSampleData (0).isEmpty()
               && nameCell (patternList(), 0) != nullptr && nameCell (patternList(), 0)->getText() != instrumentPatterns[0];
    });
    driver.screenshot ("new");

    world.choosers.answerNextChooser (file);
    driver.press (keyOf (fileOpen));
    driver.waitUntil ("every pattern and sample is back", [saved] {
        return ! isDialogOpen() && libraryContents() == saved && patternShows (2, "Saved Groove") && title().contains ("Journey Library");
    });
    driver.screenshot ("opened");
}

void sendLibraryWithTheWriteWarning (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 3, "Sent Over");

    driver.press (keyOf (midiSendLibrary));
    driver.waitUntil ("the write warning asks first", [] {
        return isDialogOpen() && buttonLabelled ("OK") != nullptr
               && findChild<juce::Label> (windowInFront(), [] (juce::Label& label) {
                      return label.getText().contains ("rewrite data");
                  }) != nullptr;
    });
    driver.check ("the instrument still holds the old name", [&world] { return instrumentProgramName (world.instrument, 3) == "Lo-Fi Swing"; });
    driver.screenshot ("write-warning");

    driver.click ("OK", [] { return JourneyDriver::centreOf (buttonLabelled ("OK")); });
    driver.waitUntil ("the instrument holds the library and the progress dialog is gone", [&world] {
        if (isDialogOpen())
            return false;
        for (int i = 0; i < 3; ++i)
            if (instrumentProgramName (world.instrument, i) != instrumentPatterns[i])
                return false;
        return instrumentProgramName (world.instrument, 3) == "Sent Over" && world.instrument.getSample (2).getLength() > 0;
    });
    driver.screenshot ("sent");
}

void quitAsksFirst (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 0, "Unsaved Work");

    driver.press (keyOf (fileExit));
    driver.waitUntil ("the question about the changes", [] {
        return isDialogOpen() && buttonLabelled ("Yes") != nullptr && buttonLabelled ("No") != nullptr && buttonLabelled ("Cancel") != nullptr;
    });
    driver.screenshot ("question");

    driver.click ("Cancel", [] { return JourneyDriver::centreOf (buttonLabelled ("Cancel")); });
    driver.waitUntil ("the program runs on with the change", [] {
        return ! isDialogOpen() && mainWindow() != nullptr && mainWindow()->isShowing() && patternShows (0, "Unsaved Work");
    });
    driver.screenshot ("still-running");

    driver.press (keyOf (fileExit));
    driver.waitUntil ("the question again", [] { return isDialogOpen() && buttonLabelled ("No") != nullptr; });
    driver.click ("No", [] { return JourneyDriver::centreOf (buttonLabelled ("No")); });
    driver.waitUntilTheProgramQuits ("the program ends");
    if (world.choosers.getNumChoosersShown() != 0 || world.scratch.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        throw JourneyFailure ("the program saved the library on the way out");
    driver.log ("checked: nothing was saved");
}

void dragAPresetPatternOntoTheList (JourneyDriver& driver, JourneyWorld&)
{
    startAndReceive (driver);

    // On a first start the preference keeps the preset window closed; the user opens it and puts
    // it beside the main window.
    driver.press (keyOf (optionOpenPresetWindow));
    driver.waitUntil ("the preset window shows the presets", [] {
        auto* tree = presetTree();
        return tree != nullptr && tree->isShowing() && presetTreeItem ({ 0 }) != nullptr;
    });
    driver.run ([] {
        auto* window = x58064_ui::PresetWindowManager::getInstance()->getWindow();
        window->setTopLeftPosition (mainWindow()->getScreenX() + mainWindow()->getWidth() - window->getWidth() / 3, mainWindow()->getScreenY());
    });

    driver.doubleClick ("the factory preset", [] { return presetTreeRow ({ 0 }); });
    driver.waitUntil ("the preset is open", [] { return presetTreeItem ({ 0 })->isOpen(); });
    driver.doubleClick ("its Patterns", [] { return presetTreeRow ({ 0, 0 }); });
    driver.waitUntil ("its patterns show", [] { return presetTreeItem ({ 0, 0 })->isOpen() && presetTreeItem ({ 0, 0, 1 }) != nullptr; });
    driver.screenshot ("preset-patterns");

    const auto presetPattern = driver.onMessageThread<x58064_data::ProgramData> ([] {
        return x58064_data::DataCenter::getInstance()->presetLibrary.getPreset (0).getProgramData (1);
    });
    const auto before = driver.onMessageThread<x58064_data::ProgramData> ([] { return library().getProgramData (5); });
    const auto undoSteps = driver.onMessageThread<int> ([] { return application::ApplicationUndoManager::getInstance()->getUndoDescriptions().size(); });
    driver.log ("dragging the preset's pattern \"" + presetPattern.information.name + "\"");
    if (presetPattern == before)
        throw JourneyFailure ("the preset's pattern is already in the library's row 6");

    driver.click ("the preset's second pattern", [] { return presetTreeRow ({ 0, 0, 1 }); });
    driver.drag ("the preset's pattern onto pattern 6", [] { return presetTreeRow ({ 0, 0, 1 }); }, [] { return rowOf (patternListBox(), 5); });
    driver.waitUntil ("pattern 6 is the preset's pattern, in one step named DragCopyPreset", [presetPattern, undoSteps] {
        auto* undo = application::ApplicationUndoManager::getInstance();
        return library().getProgramData (5) == presetPattern && undo->getUndoDescriptions().size() == undoSteps + 1
               && undo->getUndoDescription() == "DragCopyPreset" && patternShows (5, presetPattern.information.name);
    });
    driver.waitUntil ("the dragged row's image has faded", [] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
    driver.check ("the patterns beside it are untouched", [] { return patternShows (4, {}) && patternShows (3, instrumentPatterns[3]); });
    driver.screenshot ("dropped");

    driver.press (keyOf (editUndo));
    driver.waitUntil ("pattern 6 is as it was", [before] { return library().getProgramData (5) == before && patternShows (5, before.information.name); });
    driver.screenshot ("undone");
}

void secondStartHandsOverAPatternFile (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    driver.click ("pattern 3", [] { return rowOf (patternListBox(), 2); });
    driver.waitUntil ("pattern 3 is selected", [] { return ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumber (0) == 2; });

    const auto file = writePatternFile (world.scratch.getChildFile ("Handed Over.qarnetpatt"), "Handed Over");

    startAgainWith (driver, world, file);
    driver.waitUntil ("the running program shows the handed-over pattern", [] { return patternShows (2, "Handed Over"); });
    driver.check ("the other patterns are untouched", [] { return patternShows (1, instrumentPatterns[1]) && patternShows (3, instrumentPatterns[3]); });
    driver.screenshot ("handed-over");
}

void cutAndPasteASample (JourneyDriver& driver, JourneyWorld&)
{
    startAndReceive (driver);
    showPage (driver, 1);
    const auto length = driver.onMessageThread<int> ([] { return (int) library().getSampleData (1).information.getLength(); });

    driver.click ("sample 001", [] { return rowOf (sampleListBox(), 1); });
    driver.waitUntil ("sample 001 is selected", [] { return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumber (0) == 1; });
    driver.press (keyOf (editCut));
    driver.waitUntil ("sample 001 is empty", [] { return library().getSampleData (1).isEmpty(); });
    driver.screenshot ("cut");

    driver.click ("sample 007", [] { return rowOf (sampleListBox(), 7); });
    driver.waitUntil ("sample 007 is selected", [] { return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumber (0) == 7; });
    driver.press (keyOf (editPaste));
    driver.waitUntil ("sample 007 holds what was cut", [length] {
        const auto& sample = library().getSampleData (7);
        auto* cell = nameCell (sampleList(), 7);
        return ! isDialogOpen() && sample.information.getName() == "Snare Tight" && (int) sample.information.getLength() == length
               && cell != nullptr && cell->getText() == "Snare Tight";
    });
    driver.screenshot ("pasted");
}

void importAWavIntoASample (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    showPage (driver, 1);

    // A quarter of a second of a 440 Hz tone, 16-bit mono at 44,100 Hz.
    const auto wav = world.scratch.getChildFile ("Rim Shot.wav");
    {
        juce::AudioBuffer<float> tone (1, 11025);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 44100.0));
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (wav), 44100.0, 1, 16, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()))
            throw JourneyFailure ("cannot write the WAV file");
    }

    driver.click ("sample 005", [] { return rowOf (sampleListBox(), 5); });
    driver.waitUntil ("sample 005 is selected", [] { return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumber (0) == 5; });

    // Dropped from the desktop onto the sample list, as the X drag-and-drop ends.
    driver.log ("drop " + wav.getFullPathName());
    driver.deliver ([wav] {
        const auto place = rowOf (sampleListBox(), 5);
        auto& peer = *place.component->getPeer();
        juce::ComponentPeer::DragInfo drop;
        drop.files.add (wav.getFullPathName());
        drop.position = peer.globalToLocal (place.component->localPointToGlobal (place.point).toFloat()).roundToInt();
        peer.handleDragMove (drop);
        peer.handleDragDrop (drop);
    });

    // Questions about the file (its rate, its channels) are answered as offered.
    for (int question = 0; question < 3; ++question)
    {
        driver.waitUntil ("the sample is imported or a question is asked", [] {
            return (isDialogOpen() && buttonLabelled ("OK") != nullptr) || library().getSampleData (5).information.getName() == "Rim Shot";
        });
        if (! driver.onMessageThread<bool> ([] { return isDialogOpen(); }))
            break;
        driver.screenshot ("import-question");
        driver.click ("OK", [] { return JourneyDriver::centreOf (buttonLabelled ("OK")); });
    }

    driver.waitUntil ("sample 005 holds the sound and the preview draws it with its caption", [] {
        auto& preview = mainComponent().getSamplesPage().getListPane().getPreview();
        auto* cell = nameCell (sampleList(), 5);
        return ! isDialogOpen() && library().getSampleData (5).information.getLength() > 0 && cell != nullptr
               && cell->getText() == "Rim Shot" && preview.hasWaveform() && preview.getCaption().startsWith ("Rim Shot");
    });
    driver.screenshot ("imported");
}

void receiveLibraryCancelledHalfWay (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 0, "Kept Name");
    const auto before = driver.onMessageThread<LibraryAsSeen> ([] { return lookAtTheLibrary(); });

    const HeldAnswer cancelTaken;
    receiveUntilHalfWay (driver, world, cancelTaken);
    driver.screenshot ("half-way");

    driver.click ("Cancel", [] { return JourneyDriver::centreOf (&progressDialog()->getCancelButton()); });
    cancelTaken.release();
    driver.waitUntil ("the progress dialog says the transfer was cancelled", [] {
        auto* dialog = progressDialog();
        return dialog != nullptr && dialog->getStatusLabel().getText() == "Canceled." && dialog->getOkButton().isShowing();
    });
    driver.screenshot ("cancelled");

    driver.click ("OK", [] { return JourneyDriver::centreOf (&progressDialog()->getOkButton()); });
    driver.waitUntil ("the progress dialog is gone", [] { return ! isDialogOpen(); });
    checkTheLibraryIsAsItWas (driver, before);
    driver.check ("the renamed pattern shows its new name", [] { return patternShows (0, "Kept Name"); });
    driver.screenshot ("as-it-was");
}

void aLibraryThatFillsTheMemoryShowsAFullBar (JourneyDriver& driver, JourneyWorld&)
{
    // The instrument's memory is exactly full (--free-blocks 0).
    startAndReceive (driver);
    driver.waitUntil ("the library's samples take every block of the instrument's memory", [] {
        return library().getNumUsedBlocks() == x58064_data::numInstrumentMemoryBlocks;
    });
    driver.waitUntil ("the memory bar shows the memory full", [] {
        auto& header = mainComponent().getHeader();
        auto& bar = header.getMemoryBar();
        return header.isShowing() && library().fitsInInstrumentMemory() && bar.getShownFraction() > 0.9999 && bar.getText() == "100%";
    });
    driver.screenshot ("memory-full");
}

// Load Pattern, answered with a file that is no pattern: the alert that says so stays open.
void openTheAlertAboutADamagedPattern (JourneyDriver& driver, JourneyWorld& world)
{
    const auto damaged = world.scratch.getChildFile ("Damaged.qarnetpatt");
    if (! damaged.replaceWithText ("not a pattern"))
        throw JourneyFailure ("cannot write the damaged file");
    world.choosers.answerNextChooser (damaged);
    // Load Pattern has no key: the command comes through the message queue, as from the menu.
    driver.run ([] { x58064_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (fileLoadProgram, true); });
    driver.waitUntil ("the alert says the file cannot be read", [] {
        return isDialogOpen() && buttonLabelled ("OK") != nullptr && buttonLabelled ("No") == nullptr;
    });
}

// Save As, answered with the framework's own chooser, which stays open.
void openTheSaveLibraryChooser (JourneyDriver& driver, JourneyWorld& world)
{
    world.choosers.showTheFrameworkChooserNext();
    driver.press (keyOf (fileSaveAs));
    driver.waitUntil ("the Save Library chooser is open", [] {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()) != nullptr;
    });
}

// A logout's SIGTERM with unsaved changes asks as the close button does: Cancel keeps the program
// with the change; then Ctrl-C in the terminal (SIGINT) asks too, and No ends it without saving.
void signalAsksFirst (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 0, "Unsaved Work");

    driver.log ("SIGTERM");
    ::kill (::getpid(), SIGTERM);
    driver.waitUntil ("the question about the changes", [] {
        return isDialogOpen() && buttonLabelled ("Yes") != nullptr && buttonLabelled ("No") != nullptr && buttonLabelled ("Cancel") != nullptr;
    });
    driver.screenshot ("question");
    driver.click ("Cancel", [] { return JourneyDriver::centreOf (buttonLabelled ("Cancel")); });
    // Until the question has ended for the program too, another request to quit is refused.
    driver.waitUntil ("the program runs on with the change", [] {
        return ! isDialogOpen() && ! ui::ModalDialogState::getInstance()->isModal() && mainWindow() != nullptr
               && mainWindow()->isShowing() && patternShows (0, "Unsaved Work");
    });

    driver.log ("SIGINT");
    ::kill (::getpid(), SIGINT);
    driver.waitUntil ("the question again", [] { return isDialogOpen() && buttonLabelled ("No") != nullptr; });
    driver.click ("No", [] { return JourneyDriver::centreOf (buttonLabelled ("No")); });
    driver.waitUntilTheProgramQuits ("the program ends");
    if (world.choosers.getNumChoosersShown() != 0 || world.scratch.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        throw JourneyFailure ("the program saved the library on the way out");
}

// With an alert open over unsaved changes, a logout's SIGTERM closes the alert as its OK would, and
// the question about the changes comes; its Cancel keeps the program with the change.
void signalClosesAnAlert (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 0, "Unsaved Work");

    openTheAlertAboutADamagedPattern (driver, world);
    driver.screenshot ("alert");

    driver.log ("SIGTERM");
    ::kill (::getpid(), SIGTERM);
    driver.waitUntil ("the alert is gone and the question about the changes comes", [] {
        return theQuestionShows() && buttonLabelled ("OK") == nullptr;
    });
    driver.screenshot ("question");
    driver.click ("Cancel", [] { return JourneyDriver::centreOf (buttonLabelled ("Cancel")); });
    driver.waitUntil ("the program runs on with the change", [] {
        return ! isDialogOpen() && ! ui::ModalDialogState::getInstance()->isModal() && mainWindow() != nullptr
               && mainWindow()->isShowing() && patternShows (0, "Unsaved Work");
    });
}

// With the Save Library chooser open, SIGTERM closes it as its Cancel would (nothing is saved);
// the received library was never saved, so the question comes, and No ends the program.
void signalClosesTheChooser (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    openTheSaveLibraryChooser (driver, world);
    driver.screenshot ("chooser");

    driver.log ("SIGTERM");
    ::kill (::getpid(), SIGTERM);
    driver.waitUntil ("the chooser is gone and the question about the changes comes", [] {
        return theQuestionShows() && dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()) == nullptr;
    });
    driver.click ("No", [] { return JourneyDriver::centreOf (buttonLabelled ("No")); });
    driver.waitUntilTheProgramQuits ("the program ends");
    if (world.scratch.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        throw JourneyFailure ("the program saved the library on the way out");
}

// SIGTERM half-way through a slow receive cancels it as the dialog's Cancel does: the library,
// Undo and the title stay as they were; then the question about the unsaved change comes, and No
// ends the program.
void signalCancelsAReceive (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 0, "Kept Name");
    const auto before = driver.onMessageThread<LibraryAsSeen> ([] { return lookAtTheLibrary(); });

    const HeldAnswer cancelTaken;
    receiveUntilHalfWay (driver, world, cancelTaken);

    driver.log ("SIGTERM");
    ::kill (::getpid(), SIGTERM);
    driver.waitUntil ("the transfer is cancelled as by its Cancel button", [] {
        auto* dialog = progressDialog();
        return dialog != nullptr && ! dialog->getCancelButton().isEnabled();
    });
    cancelTaken.release();

    driver.waitUntil ("the progress dialog is gone and the question about the change comes", [] { return theQuestionShows(); });
    checkTheLibraryIsAsItWas (driver, before);
    driver.check ("the renamed pattern shows its new name", [] { return patternShows (0, "Kept Name"); });
    driver.screenshot ("question");
    driver.click ("No", [] { return JourneyDriver::centreOf (buttonLabelled ("No")); });
    driver.waitUntilTheProgramQuits ("the program ends");
}

// Not a test of its own (tests/app/QuitOnSignalTest.cpp sends the signal from outside): with no
// instrument, waits until the start-up's receive says so, tells the test, and waits for the end.
void notConnectedUntilASignal (JourneyDriver& driver, JourneyWorld&)
{
    driver.waitUntil ("the receive says that the instrument is not connected", [] { return notConnectedShows(); });
    driver.log (readyForTheSignal);
    driver.waitUntilTheProgramQuits ("the program ends", 120.0);
}

// Not a test of its own (tests/app/QuitOnSignalTest.cpp sends the signal from outside): with no
// instrument, tells the test while the start-up's search for it runs, and waits for the end.
void searchUntilASignal (JourneyDriver& driver, JourneyWorld&)
{
    driver.waitUntil ("the instrument search runs", [] { return ! midi::MidiDeviceManager::isScanIdle(); });
    driver.log (readyForTheSignal);
    driver.waitUntilTheProgramQuits ("the program ends", 120.0);
}

// Whether a signal from outside has asked the program to end, and the quit is on its way.
bool askedToEnd()
{
    auto* application = dynamic_cast<LibrarianApplication*> (juce::JUCEApplicationBase::getInstance());
    return application != nullptr && application->isEndingOnASignal();
}

constexpr int sampleHeaderDump = 0x4E;

// Send All Samples, whose progress dialog offers no Cancel, to an instrument that answers slowly
// (--reply-delay); it holds its answer to the tenth sample header (the tenth slot emptied before
// the samples go) until the program has taken the signal that the test sends from outside, so
// that the signal surely comes while the send runs, however busy the machine is. `signals` is how
// many the test sends; the journey tells it when each may come. Then the question about the
// received library, never saved, comes, and No ends the program.
void sendWithoutCancelUntilSignals (JourneyDriver& driver, JourneyWorld& world, int signals)
{
    // Send All Samples: every slot emptied, then every sample's header, and the data of each of
    // the instrument's samples.
    const int wholeSend = 2 * testsupport::EmulatedInstrument::numSamples;

    startAndReceive (driver);
    const auto before = driver.onMessageThread<LibraryAsSeen> ([] { return lookAtTheLibrary(); });

    const HeldAnswer signalTaken;
    auto headers = std::make_shared<std::atomic<int>> (0);
    testsupport::EmulatedInstrument::Behaviour holdTheTenth;
    holdTheTenth.delayMs = world.replyDelayMs;
    holdTheTenth.onArrival = [headers, released = signalTaken.event] {
        if (++*headers == 10)
            released->wait (300000);
    };
    world.instrument.setBehaviour (sampleHeaderDump, holdTheTenth);

    // Send All Samples has no key: the command comes through the message queue, as from the menu.
    driver.run ([] { x58064_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (midiSendAllSamples, true); });
    driver.waitUntil ("the write warning asks first", [] { return isDialogOpen() && buttonLabelled ("OK") != nullptr; });
    driver.click ("OK", [] { return JourneyDriver::centreOf (buttonLabelled ("OK")); });
    driver.waitUntil ("the send runs without Cancel and the instrument holds its answer to the tenth header", [headers] {
        auto* dialog = progressDialog();
        return headers->load() >= 10 && dialog != nullptr && ! dialog->getCancelButton().isVisible() && ! dialog->getOkButton().isVisible();
    });
    driver.screenshot ("sending");

    driver.log (readyForTheSignal);
    driver.waitUntil ("the program takes the signal", [] { return askedToEnd(); });
    if (signals == 1)
    {
        signalTaken.release();
        driver.waitUntil ("the send has ended and the question about the changes comes", [] { return theQuestionShows(); }, 240.0);
        driver.check ("every slot was emptied and every header sent",
                      [headers, wholeSend] { return headers->load() >= wholeSend; });
        driver.check ("the instrument holds the last sample's sound", [&world] {
            return world.instrument.getSample (instrumentSamples.size() - 1).getLength() > 0;
        });
    }
    else
    {
        driver.log (readyForTheSignal);
        driver.waitUntil ("the second signal stops the send as a Cancel would", [] {
            auto* dialog = progressDialog();
            return dialog != nullptr && ! dialog->getCancelButton().isEnabled();
        });
        signalTaken.release();
        driver.waitUntil ("the send has stopped and the question about the changes comes", [] { return theQuestionShows(); });
        driver.check ("the send stopped at its next sample", [headers, wholeSend] { return headers->load() < wholeSend / 2; });
    }
    checkTheLibraryIsAsItWas (driver, before);
    driver.screenshot ("question");
    driver.click ("No", [] { return JourneyDriver::centreOf (buttonLabelled ("No")); });
    driver.waitUntilTheProgramQuits ("the program ends");
}

// Not a test of its own (tests/app/QuitOnSignalTest.cpp sends the signal from outside).
void sendWithoutCancelUntilASignal (JourneyDriver& driver, JourneyWorld& world)
{
    sendWithoutCancelUntilSignals (driver, world, 1);
}

// Not a test of its own (tests/app/QuitOnSignalTest.cpp sends the signals from outside).
void sendWithoutCancelUntilTwoSignals (JourneyDriver& driver, JourneyWorld& world)
{
    sendWithoutCancelUntilSignals (driver, world, 2);
}

// Not a test of its own (tests/app/QuitOnSignalTest.cpp puts a desktop chooser on the PATH and
// sends the signal from outside): with no instrument, OK to the start-up's "not connected", then
// Save Library, which opens the desktop's chooser; tells the test, and waits for the end.
void desktopChooserUntilASignal (JourneyDriver& driver, JourneyWorld& world)
{
    driver.waitUntil ("the receive says that the instrument is not connected", [] { return notConnectedShows(); });
    driver.click ("OK", [] { return JourneyDriver::centreOf (&progressDialog()->getOkButton()); });
    driver.waitUntil ("no dialog is open", [] { return ! isDialogOpen() && ! ui::ModalDialogState::getInstance()->isModal(); });

    world.choosers.showTheFrameworkChooserNext();
    driver.press (keyOf (fileSaveAs));
    driver.waitUntil ("the desktop's chooser runs", [] { return juce::juce_isDesktopFileChooserRunning(); });
    driver.log (readyForTheSignal);
    driver.waitUntilTheProgramQuits ("the program ends", 120.0);
}

// With no instrument, files handed over while the start-up's "not connected" dialog is open wait
// for its OK and then open in the order they came: the library first, then the pattern, which goes
// into the library's selected pattern.
void handOverWaitsForTheDialog (JourneyDriver& driver, JourneyWorld& world)
{
    driver.waitUntil ("the receive says that the instrument is not connected", [] { return notConnectedShows(); });
    const auto contents = driver.onMessageThread<juce::StringArray> ([] { return libraryContents(); });

    const auto libraryFile = writeLibraryFile (world.scratch.getChildFile ("Handed Over.qarnetlib"), { "Library First", "Library Second" });
    const auto patternFile = writePatternFile (world.scratch.getChildFile ("Handed Pattern.qarnetpatt"), "Handed Pattern");

    startAgainWith (driver, world, libraryFile);
    startAgainWith (driver, world, patternFile);
    driver.check ("nothing opened behind the dialog", [contents] { return notConnectedShows() && libraryContents() == contents; });
    driver.screenshot ("handed-over-behind-the-dialog");

    driver.click ("OK", [] { return JourneyDriver::centreOf (&progressDialog()->getOkButton()); });
    driver.waitUntil ("the library opened, and then the pattern into its selected pattern", [] {
        const auto selected = ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumber (0);
        return ! isDialogOpen() && title().contains ("Handed Over") && selected >= 0 && patternShows (selected, "Handed Pattern")
               && (patternShows (0, "Library First") || patternShows (1, "Library Second"));
    });
    driver.screenshot ("opened");
}

// A library handed over while the Save Library chooser is open waits until the chooser has closed;
// then the question about the unsaved change comes first, and after No the library opens.
void handOverWaitsForTheChooser (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    renamePattern (driver, 0, "Unsaved Work");
    const auto libraryFile = writeLibraryFile (world.scratch.getChildFile ("Handed Over.qarnetlib"), { "Library First" });

    openTheSaveLibraryChooser (driver, world);

    startAgainWith (driver, world, libraryFile);
    driver.check ("the library stays behind the open chooser", [] {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()) != nullptr
               && patternShows (0, "Unsaved Work") && ! title().contains ("Handed Over");
    });
    driver.screenshot ("chooser-open");

    driver.click ("the chooser's Cancel", [] { return JourneyDriver::centreOf (buttonLabelled ("Cancel")); });
    driver.waitUntil ("the question about the change comes", [] { return theQuestionShows(); });
    driver.check ("the library is still the changed one", [] { return patternShows (0, "Unsaved Work"); });
    driver.click ("No", [] { return JourneyDriver::centreOf (buttonLabelled ("No")); });
    driver.waitUntil ("the handed-over library is open", [] {
        return ! isDialogOpen() && patternShows (0, "Library First") && title().contains ("Handed Over");
    });
    driver.screenshot ("opened");
}

// Logs the processor time and the wake-ups the program takes in ten seconds, measured once the last
// input has had its effects (a window draws for three seconds more and then lets its drawing image
// go; tooltips stay ready for ten seconds after the pointer moved), as the program is while the
// user is away.
void logIdleUsage (JourneyDriver& driver)
{
    juce::Thread::sleep (12000);
    constexpr double seconds = 10.0;
    const auto before = ProcessUsage::now();
    juce::Thread::sleep ((int) (seconds * 1000));
    for (const auto& line : ProcessUsage::now().describeSince (before, seconds))
        driver.log (line);
}

// Not a test of its own (scripts/measure-idle runs it): the program left alone with a full library
// on the screen, the samples page in front and a sample in the preview, logs the processor time
// and the wake-ups it takes in ten seconds.
void idleWithAFullLibrary (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    for (int i = 0; i < 16; ++i)
    {
        x58064_data::ProgramData program;
        program.initialize();
        program.setName ("Idle Pattern " + juce::String (i + 1));
        world.instrument.setProgram (i, testsupport::Bytes (program.block.begin(), program.block.end()));
    }
    for (int i = 0; i < 200; ++i)
        world.instrument.setSample (i, "Idle Sample " + juce::String (i), sineWave (2000 + 10 * i, 5.0 + i));

    driver.press (keyOf (midiReceiveLibrary));
    driver.waitUntil ("the full library arrived", [] {
        return ! isDialogOpen() && library().getSampleData (199).information.getName() == "Idle Sample 199"
               && library().getProgramData (15).information.name == "Idle Pattern 16";
    });
    showPage (driver, 1);
    driver.click ("sample 000", [] { return rowOf (sampleListBox(), 0); });
    driver.waitUntil ("the preview draws sample 000", [] {
        auto& preview = mainComponent().getSamplesPage().getListPane().getPreview();
        return preview.hasWaveform() && preview.getCaption().startsWith ("Idle Sample 0");
    });
    driver.screenshot ("idle");
    logIdleUsage (driver);
}

// Not tests of their own (scripts/measure-idle --dialog runs them): the program left alone with a
// dialog open, which the user may leave for hours, logs what it takes as the idle journey does,
// and then the dialog is closed. With no instrument (--no-instrument), the start-up's "not
// connected" dialog; the Save Library chooser; an alert over a file that cannot be read.
void idleWithNotConnectedShowing (JourneyDriver& driver, JourneyWorld&)
{
    driver.waitUntil ("the receive says that the instrument is not connected", [] { return notConnectedShows(); });
    driver.screenshot ("idle");
    logIdleUsage (driver);
    driver.click ("OK", [] { return JourneyDriver::centreOf (&progressDialog()->getOkButton()); });
    driver.waitUntil ("the dialog is gone", [] { return ! isDialogOpen(); });
}

void idleWithTheChooserOpen (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    openTheSaveLibraryChooser (driver, world);
    driver.screenshot ("idle");
    logIdleUsage (driver);
    driver.click ("the chooser's Cancel", [] { return JourneyDriver::centreOf (buttonLabelled ("Cancel")); });
    driver.waitUntil ("the chooser is gone", [] { return ! isDialogOpen(); });
}

void idleWithAnAlertOpen (JourneyDriver& driver, JourneyWorld& world)
{
    startAndReceive (driver);
    openTheAlertAboutADamagedPattern (driver, world);
    driver.screenshot ("idle");
    logIdleUsage (driver);
    driver.click ("OK", [] { return JourneyDriver::centreOf (buttonLabelled ("OK")); });
    driver.waitUntil ("the alert is gone", [] { return ! isDialogOpen(); });
}

// A menu bar's menu or a menu's item, by its text (message thread): the components that stand for
// them give it to assistive technology.
juce::Component* menuEntry (juce::Component* menus, const juce::String& text)
{
    return findChild<juce::Component> (menus, [&text] (juce::Component& entry) {
        auto* handler = entry.getAccessibilityHandler();
        return entry.isShowing() && handler != nullptr && handler->getTitle() == text;
    });
}

// Quit from the File menu after the modal questions of a WAV drop: the menu's command and the
// question about the changes run inside the framework's message queue, and the program still ends
// when the user answers No.
void quitFromTheFileMenuAfterAnImport (JourneyDriver& driver, JourneyWorld& world)
{
    importAWavIntoASample (driver, world);

    driver.click ("the File menu", [] { return JourneyDriver::centreOf (menuEntry (mainWindow()->getMenuBarComponent(), "File")); });
    driver.waitUntil ("the File menu shows Quit", [] { return isDialogOpen() && menuEntry (windowInFront(), "Quit") != nullptr; });
    // Quit, the last item, chosen with the menu's keys: a click on an item counts only once the
    // menu has been open for a quarter of a second, which a journey would have to wait out.
    driver.press (juce::KeyPress (juce::KeyPress::upKey));
    driver.press (juce::KeyPress (juce::KeyPress::returnKey));
    driver.waitUntil ("the question about the changes", [] { return isDialogOpen() && buttonLabelled ("No") != nullptr; });
    driver.screenshot ("question");
    driver.click ("No", [] { return JourneyDriver::centreOf (buttonLabelled ("No")); });
    driver.waitUntilTheProgramQuits ("the program ends");
}
} // namespace

void ChooserAnswers::answerNextChooser (const juce::File& file)
{
    std::lock_guard<std::mutex> guard (lock);
    answers.push_back (file);
}

int ChooserAnswers::getNumChoosersShown()
{
    std::lock_guard<std::mutex> guard (lock);
    return numChoosersShown;
}

void ChooserAnswers::showTheFrameworkChooserNext()
{
    std::lock_guard<std::mutex> guard (lock);
    frameworkChooserNext = true;
}

juce::Array<juce::File> ChooserAnswers::choose (x58064_application::FileChooserKind kind, const juce::String& title, const juce::String& filter)
{
    std::unique_lock<std::mutex> guard (lock);
    ++numChoosersShown;
    if (std::exchange (frameworkChooserNext, false))
    {
        guard.unlock();
        return framework.choose (kind, title, filter);
    }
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
        { "rename-undo-redo", renameUndoRedo },
        { "save-new-open", saveNewOpen },
        { "send-library", sendLibraryWithTheWriteWarning },
        { "quit-asks-first", quitAsksFirst },
        { "second-start", secondStartHandsOverAPatternFile },
        { "drag-preset-pattern", dragAPresetPatternOntoTheList },
        { "cut-paste-sample", cutAndPasteASample },
        { "import-wav", importAWavIntoASample },
        { "receive-library-cancelled", receiveLibraryCancelledHalfWay },
        { "memory-full", aLibraryThatFillsTheMemoryShowsAFullBar },
        { "idle", idleWithAFullLibrary },
        { "idle-not-connected", idleWithNotConnectedShowing },
        { "idle-chooser", idleWithTheChooserOpen },
        { "idle-alert", idleWithAnAlertOpen },
        { "signal-asks-first", signalAsksFirst },
        { "menu-quit-after-import", quitFromTheFileMenuAfterAnImport },
        { "signal-closes-an-alert", signalClosesAnAlert },
        { "signal-closes-the-chooser", signalClosesTheChooser },
        { "signal-cancels-a-receive", signalCancelsAReceive },
        { "not-connected-until-signal", notConnectedUntilASignal },
        { "search-until-signal", searchUntilASignal },
        { "send-without-cancel-until-signal", sendWithoutCancelUntilASignal },
        { "send-without-cancel-until-two-signals", sendWithoutCancelUntilTwoSignals },
        { "desktop-chooser-until-signal", desktopChooserUntilASignal },
        { "hand-over-waits-for-the-dialog", handOverWaitsForTheDialog },
        { "hand-over-waits-for-the-chooser", handOverWaitsForTheChooser },
    };
    return journeys;
}

bool fillInstrument (testsupport::EmulatedInstrument& instrument, std::optional<std::uint32_t> freeBlocks)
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
    if (! freeBlocks.has_value())
        return true;

    using Instrument = testsupport::EmulatedInstrument;
    const auto used = instrument.getBlocksUsed();
    if (*freeBlocks > Instrument::memoryBlocks - used)
        return false;

    // Samples of up to 100 blocks each, every one the longest its blocks hold.
    auto toFill = Instrument::memoryBlocks - used - *freeBlocks;
    for (int number = instrumentSamples.size(); toFill > 0 && number < Instrument::numSamples; ++number)
    {
        const auto blocks = std::min<std::uint32_t> (toFill, 100);
        const auto length = (int) (blocks * 2047 - 9);
        if (Instrument::blocksFor ((std::uint32_t) length) != blocks
            || ! instrument.setSample (number, "Fill " + juce::String (number).paddedLeft ('0', 3), sineWave (length, 50.0 * blocks)))
            return false;
        toFill -= blocks;
    }
    return toFill == 0;
}

void silenceEveryReply (testsupport::EmulatedInstrument& instrument)
{
    testsupport::EmulatedInstrument::Behaviour silent;
    silent.silent = true;
    for (int code = 0; code <= 0x7F; ++code)
        instrument.setBehaviour (code, silent);
    instrument.setBehaviour (testsupport::EmulatedInstrument::deviceInquiry, silent);
}

void delayEveryReply (testsupport::EmulatedInstrument& instrument, std::uint32_t delayMs)
{
    if (delayMs == 0)
        return;
    testsupport::EmulatedInstrument::Behaviour late;
    late.delayMs = delayMs;
    for (int code = 0; code <= 0x7F; ++code)
        instrument.setBehaviour (code, late);
    instrument.setBehaviour (testsupport::EmulatedInstrument::deviceInquiry, late);
}
} // namespace journeys
