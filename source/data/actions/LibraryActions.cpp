/*
 * Carries out the library's undoable edits on the data centre's one library. Whole-record
 * replacements go through replace, which copies the record into the action's backup before
 * changing it, so that undo can put that copy back. Single-value edits change one field of the
 * record found by number; their backup is the state the caller handed in. Every step ends by
 * announcing through the program broadcaster, the sample broadcaster, or both.
 */
#include "data/actions/LibraryActions.h"

#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"

#include <algorithm>
#include <cmath>

namespace x58064_action
{
namespace
{
x58064_data::LibraryData& library()
{
    return x58064_data::DataCenter::getInstance()->library;
}

// The nearest whole number of steps for a value clamped to 0..limit, halves going up; a value that
// is not a number gives 0.
uint16_t roundedSteps (float value, float limit, double stepsPerUnit)
{
    if (std::isnan (value))
        return 0;
    const auto clamped = static_cast<double> (std::clamp (value, 0.0f, limit));
    // Adding 0.5 before flooring rounds halves up: value 0.5, limit 1 and 3 steps per unit give
    // 1.5 + 0.5 = 2 steps. Values below 0 give 0.
    return static_cast<uint16_t> (std::floor (clamped * stepsPerUnit + 0.5));
}

// Takes the backup, then changes the record in place, then announces.
template <typename Record, typename Change>
bool replace (Record& target, Record& backup, Change&& change, void (*announce)())
{
    // The backup is taken on every perform, so a redo after an undo keeps the state just before
    // it.
    backup = target;
    change (target);
    announce();
    return true;
}
} // namespace

namespace detail
{
// These are declared in the header because RecordAction takes them as template arguments.
x58064_data::ProgramData& findProgram (int number) { return library().getProgramData (number); }
x58064_data::SampleData& findSample (int number) { return library().getSampleData (number); }
void announceProgramChange() { data::ProgramDataChangeBroadcaster::getInstance()->notifyChange(); }
void announceSampleChange() { data::SampleDataChangeBroadcaster::getInstance()->notifyChange(); }
} // namespace detail

bool InitializeProgramDataAction::perform()
{
    return replace (target(), backup, [] (auto& program) { program.initialize(); }, detail::announceProgramChange);
}

bool InitializeSampleDataAction::perform()
{
    return replace (target(), backup, [] (auto& sample) { sample.reset(); }, detail::announceSampleChange);
}

bool SetProgramDataAction::perform()
{
    return replace (target(), backup, [this] (auto& target) { target = program; }, detail::announceProgramChange);
}

bool SetSampleDataAction::perform()
{
    return replace (target(), backup, [this] (auto& target) { target = sample; }, detail::announceSampleChange);
}

bool SetLibraryDataAction::perform()
{
    // A whole library changes both programs and samples, so announce tells both broadcasters.
    return replace (x58064_data::DataCenter::getInstance()->library, backup,
                    [this] (auto& target) { target = library; }, announce);
}

bool SetLibraryDataAction::undo()
{
    x58064_data::DataCenter::getInstance()->library = backup;
    announce();
    return true;
}

void SetLibraryDataAction::announce()
{
    detail::announceProgramChange();
    detail::announceSampleChange();
}

bool SetProgramNameAction::perform()
{
    auto& program = target();
    program.setName (value);
    program.updateMD5(); // the digest always describes the block, whose name bytes just changed
    announceChange();
    return true;
}

bool SetSampleNameAction::perform()
{
    target().information.setName (value);
    announceChange();
    return true;
}

bool SetSampleAuthorAction::perform()
{
    target().information.setAuthor (value);
    announceChange();
    return true;
}

uint16_t SetSampleLevelAction::levelForFraction (float fraction)
{
    return roundedSteps (fraction, 1.0f, x58064_data::fullSampleLevel);
}

bool SetSampleLevelAction::perform()
{
    target().information.setLevel (levelForFraction (value));
    announceChange();
    return true;
}

uint16_t SetSampleSpeedAction::speedForFactor (float factor)
{
    // min keeps the result at or below maximumSampleSpeed, whatever twice normalSampleSpeed comes
    // to.
    return std::min (roundedSteps (factor, 2.0f, x58064_data::normalSampleSpeed), x58064_data::maximumSampleSpeed);
}

bool SetSampleSpeedAction::perform()
{
    target().information.setSpeed (speedForFactor (value));
    announceChange();
    return true;
}
} // namespace x58064_action
