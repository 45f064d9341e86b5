#pragma once

#include "data/LibraryData.h"

#include <juce_data_structures/juce_data_structures.h>

// The undoable edits of the library. Each is performed through the application's undo manager,
// changes the library in the data centre, keeps what it needs to restore the old state and
// announces the change through the program or sample broadcaster. Whether the library then
// differs from the saved file is the undo manager's business, not the actions'.
//
// A program or sample number out of range reaches the library's spare record (with a trace line),
// and the broadcaster still announces.
//
// The sizes the actions report are fixed numbers of units that the undo manager adds up to limit
// its history; they do not count the PCM bytes, which copies share.
namespace x58064_action
{
namespace detail
{
x58064_data::ProgramData& findProgram (int number);
x58064_data::SampleData& findSample (int number);
void announceProgramChange();
void announceSampleChange();
} // namespace detail

// Base of the actions on one record of the library: its number, where it is, who announces.
template <typename Record, Record& (*find) (int), void (*announce)()>
class RecordAction : public juce::UndoableAction
{
protected:
    explicit RecordAction (int recordNumber) : number (recordNumber) {}

    Record& target() const { return find (number); }
    static void announceChange() { announce(); }

    // Puts the whole record back (a program's block and information; a sample's information,
    // format and PCM) and announces it.
    bool restore (const Record& backup) const
    {
        target() = backup;
        announce();
        return true;
    }

    const int number;
};

using ProgramAction = RecordAction<x58064_data::ProgramData, &detail::findProgram, &detail::announceProgramChange>;
using SampleAction = RecordAction<x58064_data::SampleData, &detail::findSample, &detail::announceSampleChange>;

// Base of the edits of one value whose caller hands in the record as it is just before the edit.
// Undo restores that whole record, so anything else changed in it meanwhile goes back too.
template <typename Base, typename Record, typename Value>
class RecordEditAction : public Base
{
public:
    bool undo() override { return this->restore (backup); }

protected:
    RecordEditAction (int recordNumber, const Value& newValue, const Record& currentState)
        : Base (recordNumber), backup (currentState), value (newValue) {}

    const Record backup;
    const Value value;
};

template <typename Value>
using ProgramEditAction = RecordEditAction<ProgramAction, x58064_data::ProgramData, Value>;
template <typename Value>
using SampleEditAction = RecordEditAction<SampleAction, x58064_data::SampleData, Value>;

// Makes a program the initial program (its comment stays).
class InitializeProgramDataAction final : public ProgramAction
{
public:
    explicit InitializeProgramDataAction (int programNumber) : ProgramAction (programNumber) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 7988; }

private:
    x58064_data::ProgramData backup;
};

// Empties a sample.
class InitializeSampleDataAction final : public SampleAction
{
public:
    explicit InitializeSampleDataAction (int sampleNumber) : SampleAction (sampleNumber) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 132; }

private:
    x58064_data::SampleData backup;
};

// Replaces the whole library (a library received from the instrument).
class SetLibraryDataAction final : public juce::UndoableAction
{
public:
    explicit SetLibraryDataAction (const x58064_data::LibraryData& newLibrary) : library (newLibrary) {}
    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 322944; }

private:
    static void announce();

    const x58064_data::LibraryData library;
    x58064_data::LibraryData backup;
};

// Replaces a program.
class SetProgramDataAction final : public ProgramAction
{
public:
    SetProgramDataAction (int programNumber, const x58064_data::ProgramData& newProgram)
        : ProgramAction (programNumber), program (newProgram) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 15972; }

private:
    const x58064_data::ProgramData program;
    x58064_data::ProgramData backup;
};

// Replaces a sample.
class SetSampleDataAction final : public SampleAction
{
public:
    SetSampleDataAction (int sampleNumber, const x58064_data::SampleData& newSample)
        : SampleAction (sampleNumber), sample (newSample) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 260; }

private:
    const x58064_data::SampleData sample;
    x58064_data::SampleData backup;
};

// Renames a program: the name text and the block's 32 name bytes; the MD5 follows the block.
class SetProgramNameAction final : public ProgramEditAction<juce::String>
{
public:
    SetProgramNameAction (int programNumber, const juce::String& newName, const x58064_data::ProgramData& currentState)
        : RecordEditAction (programNumber, newName, currentState) {}
    bool perform() override;
    int getSizeInUnits() override { return 8008; }
};

// Renames a sample: the name text and the instrument record's 24 name bytes.
class SetSampleNameAction final : public SampleEditAction<juce::String>
{
public:
    SetSampleNameAction (int sampleNumber, const juce::String& newName, const x58064_data::SampleData& currentState)
        : RecordEditAction (sampleNumber, newName, currentState) {}
    bool perform() override;
    int getSizeInUnits() override { return 164; }
};

class SetSampleAuthorAction final : public SampleEditAction<juce::String>
{
public:
    SetSampleAuthorAction (int sampleNumber, const juce::String& newAuthor, const x58064_data::SampleData& currentState)
        : RecordEditAction (sampleNumber, newAuthor, currentState) {}
    bool perform() override;
    int getSizeInUnits() override { return 164; }
};

// Sets the level from a fraction of full level: 0 to 1, rounded to the nearest step, halves up.
// A fraction that is not a number gives level 0.
class SetSampleLevelAction final : public SampleEditAction<float>
{
public:
    SetSampleLevelAction (int sampleNumber, float newLevel, const x58064_data::SampleData& currentState)
        : RecordEditAction (sampleNumber, newLevel, currentState) {}
    bool perform() override;
    int getSizeInUnits() override { return 136; }

    static uint16_t levelForFraction (float fraction);
};

// Sets the speed from a factor of normal speed: 0 to 2, rounded to the nearest step, halves up,
// at most 32768. A factor that is not a number gives speed 0.
class SetSampleSpeedAction final : public SampleEditAction<float>
{
public:
    SetSampleSpeedAction (int sampleNumber, float newSpeed, const x58064_data::SampleData& currentState)
        : RecordEditAction (sampleNumber, newSpeed, currentState) {}
    bool perform() override;
    int getSizeInUnits() override { return 136; }

    static uint16_t speedForFactor (float factor);
};
} // namespace x58064_action
