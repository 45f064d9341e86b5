#pragma once

#include "data/LibraryData.h"

#include <juce_core/juce_core.h>

// What a text typed into a list cell does to the library. Each edit that changes something is
// an undo step of its own; an unchanged value records nothing. Message thread.
namespace x58064_ui
{
class ProgramCellEdits
{
public:
    // The library is the data centre's; not owned.
    explicit ProgramCellEdits (x58064_data::LibraryData& library) : library (library) {}

    // "PasteProgramName": the name filtered and cut at 32 characters. False when the text was
    // refused (empty, or no allowed character): the old name stays.
    bool renameProgram (int number, const juce::String& text);

private:
    x58064_data::LibraryData& library;
};

class SampleCellEdits
{
public:
    explicit SampleCellEdits (x58064_data::LibraryData& library) : library (library) {}

    // "PasteSampleName": filtered and cut at 24 characters; false when refused.
    bool renameSample (int number, const juce::String& text);

    // "PasteSampleAuthor": the text as typed.
    void setSampleAuthor (int number, const juce::String& text);

    // "PasteSampleLevel": a percentage; a text without a number sets level 0.
    void setSampleLevel (int number, const juce::String& text);

    // "PasteSampleSpeed": semitones from -12 to 12; false when the text holds characters other
    // than digits, signs and a trailing " ST".
    bool setSamplePitch (int number, const juce::String& text);

private:
    x58064_data::LibraryData& library;
};
} // namespace x58064_ui
