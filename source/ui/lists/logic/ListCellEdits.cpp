/*
 * Turns a text typed into a pattern or sample cell into an undoable library change. Each method
 * reads the current record, parses the text through the cell readings, and compares the result
 * with the stored value. An action goes to the application's undo manager as its own named
 * transaction only when the value actually changes. The methods that can refuse a text return
 * false so the cell can keep the old value.
 */
#include "ui/lists/logic/ListCellEdits.h"

#include "application/ApplicationUndoManager.h"
#include "data/actions/LibraryActions.h"
#include "ui/lists/logic/CellEditReadings.h"
#include "ui/lists/logic/ListCellTexts.h"

#include <memory>

namespace x58064_ui
{
namespace
{
// Wraps exactly one action in a transaction under the given name.
void perform (const char* transactionName, std::unique_ptr<juce::UndoableAction> action)
{
    application::ApplicationUndoManager::getInstance()->performTransaction (transactionName, std::move (action));
}
} // namespace

bool ProgramCellEdits::renameProgram (int number, const juce::String& text)
{
    const auto& program = library.getProgramData (number);
    // A text identical to the stored name is accepted at once, without filtering.
    if (text == program.information.name)
        return true;

    const auto name = ui::cellreadings::filterName (text, ui::cellreadings::programNameLimit);
    if (! name.has_value())
        return false;

    // The filtered text can match the old name even when the typed text did not, for example after
    // cutting to the limit; that still counts as accepted but records nothing.
    if (*name != program.information.name)
        perform ("PasteProgramName", std::make_unique<x58064_action::SetProgramNameAction> (number, *name, program));
    return true;
}

bool SampleCellEdits::renameSample (int number, const juce::String& text)
{
    const auto& sample = library.getSampleData (number);
    if (text == sample.information.getName())
        return true;

    const auto name = ui::cellreadings::filterName (text, ui::cellreadings::sampleNameLimit);
    if (! name.has_value())
        return false;

    if (*name != sample.information.getName())
        perform ("PasteSampleName", std::make_unique<x58064_action::SetSampleNameAction> (number, *name, sample));
    return true;
}

void SampleCellEdits::setSampleAuthor (int number, const juce::String& text)
{
    const auto& sample = library.getSampleData (number);
    if (text != sample.information.getAuthor())
        perform ("PasteSampleAuthor", std::make_unique<x58064_action::SetSampleAuthorAction> (number, text, sample));
}

void SampleCellEdits::setSampleLevel (int number, const juce::String& text)
{
    const auto& sample = library.getSampleData (number);
    const auto reading = ui::cellreadings::readLevel (text);
    // The comparison uses the parsed level, while the action receives the parsed fraction.
    if (reading.level != sample.information.getLevel())
        perform ("PasteSampleLevel", std::make_unique<x58064_action::SetSampleLevelAction> (number, reading.fraction, sample));
}

bool SampleCellEdits::setSamplePitch (int number, const juce::String& text)
{
    const auto& sample = library.getSampleData (number);
    const auto reading = ui::cellreadings::readPitch (text);
    if (! reading.has_value())
        return false;

    const auto stored = sample.information.getSpeed();
    // A pitch that rounds to the semitones already shown counts as unchanged, so a speed that is
    // slightly off stays as it is when the shown value is typed again.
    if (reading->semitones == ui::celltexts::semitonesForSpeed (stored) || reading->speed == stored)
        return true;

    // The action takes a speed factor relative to normal speed, not the raw speed value.
    const float factor = static_cast<float> (reading->speed) / static_cast<float> (x58064_data::normalSampleSpeed);
    perform ("PasteSampleSpeed", std::make_unique<x58064_action::SetSampleSpeedAction> (number, factor, sample));
    return true;
}
} // namespace x58064_ui
