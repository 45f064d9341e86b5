// Writes the seed corpus of fuzz_clipboard_record: a program and a sample as Copy puts them on the
// clipboard, each also cut within its container's header (7 to 20 bytes: the tag alone up to just
// before the count) and with its container's count and size set to 0.

#include "SeedCorpus.h"

#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "data/SerializedData.h"

int main (int argc, char** argv)
{
    const auto corpus = seedcorpus::folderFromCommandLine (argc, argv);
    if (! corpus)
        return 2;

    x58064_data::ProgramData program;
    program.setName ("Seed");
    x58064_data::SampleData sample;
    sample.information.setName ("Seed");
    sample.setLength (64);

    int index = 0;
    const auto write = [&] (const std::vector<std::uint8_t>& bytes) {
        return corpus->getChildFile ("seed" + juce::String (index++)).replaceWithData (bytes.data(), bytes.size());
    };

    for (const auto& whole : std::vector<std::vector<std::uint8_t>> { program.serialize()->getBytes(), sample.serialize()->getBytes() })
    {
        auto noSections = std::vector<std::uint8_t> (whole.begin(), whole.begin() + 32);
        std::fill_n (noSections.begin() + 10, 4, 0);
        std::fill_n (noSections.begin() + 20, 4, 0);

        bool written = write (whole) && write (noSections);
        for (const long length : { 7, 8, 12, 16, 20 })
            written = written && write (std::vector<std::uint8_t> (whole.begin(), whole.begin() + length));
        if (! written)
            return 1;
    }
    return 0;
}
