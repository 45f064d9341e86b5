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
// Base of the actions on one program: the number, the target in the library, the announcement.
class ProgramAction : public juce::UndoableAction
{
protected:
    explicit ProgramAction (int programNumber) : number (programNumber) {}

    x58064_data::ProgramData& target() const;
    static void announce();

    // Restores the whole program: block and information.
    bool restore (const x58064_data::ProgramData& backup) const;

    const int number;
};

// Base of the actions on one sample.
class SampleAction : public juce::UndoableAction
{
protected:
    explicit SampleAction (int sampleNumber) : number (sampleNumber) {}

    x58064_data::SampleData& target() const;
    static void announce();

    // Restores the whole sample: information, format fields and PCM.
    bool restore (const x58064_data::SampleData& backup) const;

    const int number;
};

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

// The actions below change one value and take their backup from the caller: the record as it is
// just before the edit. Undo restores that whole record.

// Renames a program: the name text and the block's 32 name bytes; the MD5 follows the block.
class SetProgramNameAction final : public ProgramAction
{
public:
    SetProgramNameAction (int programNumber, const juce::String& newName, const x58064_data::ProgramData& currentState)
        : ProgramAction (programNumber), backup (currentState), name (newName) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 8008; }

private:
    const x58064_data::ProgramData backup;
    const juce::String name;
};

// Renames a sample: the name text and the instrument record's 24 name bytes.
class SetSampleNameAction final : public SampleAction
{
public:
    SetSampleNameAction (int sampleNumber, const juce::String& newName, const x58064_data::SampleData& currentState)
        : SampleAction (sampleNumber), backup (currentState), name (newName) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 164; }

private:
    const x58064_data::SampleData backup;
    const juce::String name;
};

class SetSampleAuthorAction final : public SampleAction
{
public:
    SetSampleAuthorAction (int sampleNumber, const juce::String& newAuthor, const x58064_data::SampleData& currentState)
        : SampleAction (sampleNumber), backup (currentState), author (newAuthor) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 164; }

private:
    const x58064_data::SampleData backup;
    const juce::String author;
};

// Sets the level from a fraction of full level: 0 to 1, rounded to the nearest step, halves up.
// A fraction that is not a number gives level 0.
class SetSampleLevelAction final : public SampleAction
{
public:
    SetSampleLevelAction (int sampleNumber, float newLevel, const x58064_data::SampleData& currentState)
        : SampleAction (sampleNumber), backup (currentState), fraction (newLevel) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 136; }

    static uint16_t levelForFraction (float fraction);

private:
    const x58064_data::SampleData backup;
    const float fraction;
};

// Sets the speed from a factor of normal speed: 0 to 2, rounded to the nearest step, halves up,
// at most 32768. A factor that is not a number gives speed 0.
class SetSampleSpeedAction final : public SampleAction
{
public:
    SetSampleSpeedAction (int sampleNumber, float newSpeed, const x58064_data::SampleData& currentState)
        : SampleAction (sampleNumber), backup (currentState), factor (newSpeed) {}
    bool perform() override;
    bool undo() override { return restore (backup); }
    int getSizeInUnits() override { return 136; }

    static uint16_t speedForFactor (float factor);

private:
    const x58064_data::SampleData backup;
    const float factor;
};
} // namespace x58064_action
