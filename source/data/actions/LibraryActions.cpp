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
    return static_cast<uint16_t> (std::floor (clamped * stepsPerUnit + 0.5));
}
} // namespace

x58064_data::ProgramData& ProgramAction::target() const
{
    return library().getProgramData (number);
}

void ProgramAction::announce()
{
    data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
}

bool ProgramAction::restore (const x58064_data::ProgramData& backup) const
{
    target() = backup;
    announce();
    return true;
}

x58064_data::SampleData& SampleAction::target() const
{
    return library().getSampleData (number);
}

void SampleAction::announce()
{
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
}

bool SampleAction::restore (const x58064_data::SampleData& backup) const
{
    target() = backup;
    announce();
    return true;
}

bool InitializeProgramDataAction::perform()
{
    auto& program = target();
    backup = program;
    program.initialize();
    announce();
    return true;
}

bool InitializeSampleDataAction::perform()
{
    auto& sample = target();
    backup = sample;
    sample.reset();
    announce();
    return true;
}

bool SetLibraryDataAction::perform()
{
    backup = x58064_data::DataCenter::getInstance()->library;
    x58064_data::DataCenter::getInstance()->library = library;
    announce();
    return true;
}

bool SetLibraryDataAction::undo()
{
    x58064_data::DataCenter::getInstance()->library = backup;
    announce();
    return true;
}

void SetLibraryDataAction::announce()
{
    data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
}

bool SetProgramDataAction::perform()
{
    auto& target = this->target();
    backup = target;
    target = program;
    announce();
    return true;
}

bool SetSampleDataAction::perform()
{
    auto& target = this->target();
    backup = target;
    target = sample;
    announce();
    return true;
}

bool SetProgramNameAction::perform()
{
    auto& program = target();
    program.setName (name);
    program.updateMD5(); // the digest always describes the block, whose name bytes just changed
    announce();
    return true;
}

bool SetSampleNameAction::perform()
{
    target().information.setName (name);
    announce();
    return true;
}

bool SetSampleAuthorAction::perform()
{
    target().information.setAuthor (author);
    announce();
    return true;
}

uint16_t SetSampleLevelAction::levelForFraction (float fraction)
{
    return roundedSteps (fraction, 1.0f, x58064_data::fullSampleLevel);
}

bool SetSampleLevelAction::perform()
{
    target().information.setLevel (levelForFraction (fraction));
    announce();
    return true;
}

uint16_t SetSampleSpeedAction::speedForFactor (float factor)
{
    return std::min (roundedSteps (factor, 2.0f, x58064_data::normalSampleSpeed), x58064_data::maximumSampleSpeed);
}

bool SetSampleSpeedAction::perform()
{
    target().information.setSpeed (speedForFactor (factor));
    announce();
    return true;
}
} // namespace x58064_action
