/*
 * Holds the numbered program and sample records that libraries and presets share, and maps a
 * record number to a reference into the fixed arrays. A number out of range falls back to a spare
 * record and prints a trace. All four getters go through one template, so the const and non-const
 * paths check numbers the same way. Copy construction takes the trace formats and both arrays.
 * Assignment and assignContent take only the arrays, so an assigned object keeps its own trace
 * formats.
 */
#include "data/LibraryContent.h"

#include <cstdio>

namespace x58064_data
{
namespace
{
// Records and Record are deduced as const for the const getters, so one body serves both. Casting
// to unsigned turns any negative number into a huge value (-1 becomes the largest unsigned int),
// so one comparison rejects both ends.
template <typename Records, typename Record>
Record& getNumberedRecord (Records& records, Record& spare, int number, const char* traceFormat)
{
    if (static_cast<unsigned int> (number) < records.size())
        return records[static_cast<size_t> (number)];

    // traceFormat must take exactly one int; with LibraryData's format, program 16 prints "Program
    // Number Error: 16".
    std::printf (traceFormat, number);
    return spare;
}
} // namespace

LibraryContent::LibraryContent (const char* programTrace, const char* sampleTrace)
    : programNumberTrace (programTrace), sampleNumberTrace (sampleTrace)
{
}

LibraryContent::LibraryContent (const LibraryContent& other)
    : programNumberTrace (other.programNumberTrace),
      sampleNumberTrace (other.sampleNumberTrace),
      programs (other.programs),
      samples (other.samples)
{
}

LibraryContent& LibraryContent::operator= (const LibraryContent& other)
{
    // Only the arrays are copied, so this object keeps the trace formats it was constructed with.
    assignContent (other);
    return *this;
}

ProgramData& LibraryContent::getProgramData (int number)
{
    return getNumberedRecord (programs, spareProgram, number, programNumberTrace);
}

const ProgramData& LibraryContent::getProgramData (int number) const
{
    return getNumberedRecord (programs, spareProgram, number, programNumberTrace);
}

SampleData& LibraryContent::getSampleData (int number)
{
    return getNumberedRecord (samples, spareSample, number, sampleNumberTrace);
}

const SampleData& LibraryContent::getSampleData (int number) const
{
    return getNumberedRecord (samples, spareSample, number, sampleNumberTrace);
}

void LibraryContent::assignContent (const LibraryContent& other)
{
    programs = other.programs;
    samples = other.samples;
}

void LibraryContent::initializeContent()
{
    for (auto& program : programs)
        program.initialize();
    for (auto& sample : samples)
        sample.reset();
}

bool LibraryContent::hasSameContent (const LibraryContent& other) const
{
    // Each array compares element by element; the spare records and trace formats take no part.
    return programs == other.programs && samples == other.samples;
}
} // namespace x58064_data
