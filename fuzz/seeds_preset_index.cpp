// Writes a small seed corpus for fuzz_preset_index: index files as the preset folder writes them,
// one with hostile names, one of another root, and broken ones.

#include "SeedCorpus.h"

#include <juce_core/juce_core.h>


int main (int argc, char** argv)
{
    const auto corpus = seedcorpus::folderFromCommandLine (argc, argv);
    if (! corpus)
        return 2;
    const auto& folder = *corpus;

    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
    const juce::StringArray seeds {
        header + "<qarnet2_PresetInformation/>\r\n",
        header + "<qarnet2_PresetInformation>\r\n  <Preset>\r\n    <DataID>Factory Presets</DataID>\r\n"
                 "    <File>Factory Presets.iqarnetpreset</File>\r\n  </Preset>\r\n"
                 "  <Preset>\r\n    <DataID>My Kit</DataID>\r\n    <File>My Kit.iqarnetpreset</File>\r\n  </Preset>\r\n"
                 "</qarnet2_PresetInformation>\r\n",
        "<qarnet2_PresetInformation><Preset><DataID>../x</DataID><File>../x.iqarnetpreset</File></Preset>"
        "<Preset><DataID>~root</DataID><File>/etc/passwd</File></Preset><Preset><File>..</File></Preset>"
        "</qarnet2_PresetInformation>",
        "<Other><preset><dataid>a</dataid><file>a.iqarnetpreset</file></preset></Other>",
        "<qarnet2_PresetInformation><Preset><DataID>",
    };

    return seedcorpus::writeTexts (folder, "index", ".xml", seeds) ? 0 : 1;
}
