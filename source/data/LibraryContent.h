#pragma once

#include "data/ProgramData.h"
#include "data/SampleData.h"

#include <array>

namespace x58064_data
{
constexpr int numLibraryPrograms = 16;
constexpr int numLibrarySamples = 200;

// The 16 programs and 200 samples that a library and a preset hold by value. A number out of
// range (negative numbers included) gives one trace line on standard output and a spare record;
// the spare records are never copied, and nothing resets them.
class LibraryContent
{
public:
    ProgramData& getProgramData (int number);
    const ProgramData& getProgramData (int number) const;
    SampleData& getSampleData (int number);
    const SampleData& getSampleData (int number) const;

    // The numbered records of the other content; the spare records stay as they are. Copying
    // shares the samples' PCM (see PcmBuffer), so it costs the same with or without audio.
    void assignContent (const LibraryContent& other);

    // Initial programs (their comments stay) and empty samples; the spare records stay.
    void initializeContent();

    bool hasSameContent (const LibraryContent& other) const;

protected:
    // The trace formats take the number, e.g. "Program Number Error: %d\n".
    LibraryContent (const char* programNumberTrace, const char* sampleNumberTrace);
    LibraryContent (const LibraryContent& other);
    LibraryContent& operator= (const LibraryContent& other);
    ~LibraryContent() = default;

    const std::array<SampleData, numLibrarySamples>& getSamples() const noexcept { return samples; }

private:
    const char* programNumberTrace;
    const char* sampleNumberTrace;
    std::array<ProgramData, numLibraryPrograms> programs;
    std::array<SampleData, numLibrarySamples> samples;
    ProgramData spareProgram;
    SampleData spareSample;
};
} // namespace x58064_data
