// Writes a small seed corpus for fuzz_xml: documents as the system writes them, with every kind of
// reference, text and markup its reader meets, and broken ones.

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
        header + "<qarnet2_SampleInformation>\r\n  <Name>Kick &amp; Snare</Name>\r\n  <Author>  </Author>\r\n"
                 "  <Comment>line&#13;\r\nnext &lt;b&gt; &quot;q&quot; &apos;a&apos; &#x1;</Comment>\r\n"
                 "  <Level>100</Level>\r\n</qarnet2_SampleInformation>\r\n",
        header + "<root a=\"1\" b='&#x41;&#65;'><empty/><![CDATA[<raw> & ]]><!-- note --></root>\r\n",
        u8"<r>\u00e9\u65e5\u672c&#x10FFFF;</r>",
        "<a><b><c>text</c></b></a>",
        "<a>&#x",
        "<a><b></a>",
        "<Contents><rogramData><File>a</File></ProgramData></Contents>",
        "<a><Information>Smpl_000.smpl_info</Information<</a>",
        "<a b=\"&#1;&#x1f;\"><![CDATA[&#2;]]>&#3;<?pi x?>\r\n</a>trailing",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
    };

    return seedcorpus::writeTexts (folder, "document", ".xml", seeds) ? 0 : 1;
}
