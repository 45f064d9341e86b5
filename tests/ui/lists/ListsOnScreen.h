#pragma once

#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "ui/lists/ListLookAndFeel.h"
#include "ui/lists/ProgramListComponent.h"
#include "ui/lists/SampleListComponent.h"
#include "ui/lists/logic/ListControllers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
// A library as a user's looks: named patterns that play samples, and 200 named samples of
// different lengths, levels and pitches, a few slots left empty. Pattern 15 stays initial.
inline void fillLibraryForLists (x58064_data::LibraryData& library)
{
    const char* const patternNames[] = { "Deep House 124", "Breakbeat", "Dub Techno", "Electro Funk", "Minimal",
                                         "Acid Line", "Garage Swing", "Ambient Pads", "Trap 140", "Disco Loop",
                                         "Jungle", "Lo-Fi Beat", "Hip Hop 90", "Drum & Bass", "Footwork" };
    for (int n = 0; n < 15; ++n)
    {
        auto& program = library.getProgramData (n);
        for (int part = 0; part < x58064_data::numProgramParts; ++part)
        {
            auto* bytes = program.block.data() + x58064_data::firstProgramPartOffset + part * x58064_data::programPartSize;
            const int sample = (n * 10 + part) % 200;
            bytes[0] = static_cast<uint8_t> (sample & 0xff);
            bytes[1] = static_cast<uint8_t> (sample >> 8);
            bytes[8] = 0;
        }
        program.setName (patternNames[n]);
        program.updateMD5();
    }

    const char* const kinds[] = { "Kick", "Snare", "Hat Closed", "Hat Open", "Clap", "Tom Low", "Rim", "Bass", "Pad", "Vox" };
    for (int n = 0; n < x58064_data::numLibrarySamples; ++n)
    {
        auto& sample = library.getSampleData (n);
        if (n % 37 == 36)
            continue; // an empty slot now and then

        sample.setLength (static_cast<uint32_t> (1000 + (n * 7919) % 400000));
        sample.information.setName (juce::String (kinds[n % 10]) + " " + juce::String (n / 10 + 1).paddedLeft ('0', 2));
        sample.information.setAuthor (n % 3 == 0 ? "studio" : "");
        sample.information.setLevel (static_cast<uint16_t> (65535 - (n * 311) % 40000));
        sample.information.setSpeed (static_cast<uint16_t> (8192 + (n * 977) % 24577));
    }
}

// Everything a page sets up for one list: view, controller, look-and-feel, row mapping and the
// list component, set up as the pages do. Not shown on the screen until show() is called.
template <typename View, typename Controller, typename LookAndFeel, typename List>
struct ListOnPage
{
    explicit ListOnPage (x58064_data::LibraryData& library, int rowHeight = 25)
        : view (library), controller (library), list (view, controller, rowMapping)
    {
        list.setRowHeight (rowHeight);
        list.setHeaderHeight (28);
        list.setListBackgroundColour (juce::Colour (0xff000000));
        list.setLookAndFeel (&lookAndFeel);
        list.setHoverColour (juce::Colour (0xdd333333));
        list.setInsertLineColour (juce::Colour (0xff333333));
    }

    ~ListOnPage() { list.setLookAndFeel (nullptr); }

    // A window of its own on the display, at a fixed place.
    void show (int width, int height)
    {
        list.setBounds (40, 40, width, height);
        list.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        list.setVisible (true);
    }

    View view;
    Controller controller;
    LookAndFeel lookAndFeel;
    ListRowMapping rowMapping;
    List list;
};

using ProgramListOnPage = ListOnPage<x58064_ui::ProgramListView, x58064_ui::ProgramListController, x58064_ui::ProgramListLookAndFeel, ProgramListComponent>;
using SampleListOnPage = ListOnPage<x58064_ui::SampleListView, x58064_ui::SampleListController, x58064_ui::SampleListLookAndFeel, SampleListComponent>;
} // namespace testsupport
