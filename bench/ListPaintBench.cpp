// How long the pattern and sample lists take to draw: a full repaint of every visible row into
// an image, and the refresh after a change of the library (every visible cell read anew, then
// drawn). Goal: under 8 ms each, so that editing and scrolling stay smooth. Run under xvfb-run:
// the framework's default look-and-feel needs a display.
#include "app/UiSetup.h"
#include "data/DataCenter.h"
#include "ui/lists/ListsOnScreen.h"

#include <benchmark/benchmark.h>

namespace
{
// The size the main window gives a list.
constexpr int listWidth = 870;
constexpr int listHeight = 480;

x58064_data::LibraryData& filledLibrary()
{
    auto& library = x58064_data::DataCenter::getInstance()->library;
    testsupport::fillLibraryForLists (library);
    x58064_application::setUpFontTable();
    return library;
}

template <typename ListOnPage>
void repaint (benchmark::State& state)
{
    ListOnPage page (filledLibrary());
    page.list.setBounds (0, 0, listWidth, listHeight);
    juce::Image image (juce::Image::ARGB, listWidth, listHeight, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        page.list.paintEntireComponent (g, true);
    }
}

template <typename ListOnPage, typename Notify>
void refreshAfterChange (benchmark::State& state, Notify notify)
{
    ListOnPage page (filledLibrary());
    page.list.setBounds (0, 0, listWidth, listHeight);
    page.list.getListBox().selectRow (1);
    juce::Image image (juce::Image::ARGB, listWidth, listHeight, true);

    for (auto _ : state)
    {
        notify (page.list);
        juce::Graphics g (image);
        page.list.paintEntireComponent (g, true);
    }
}

void BM_PatternListRepaint (benchmark::State& state)
{
    repaint<testsupport::ProgramListOnPage> (state);
}

void BM_SampleListRepaint (benchmark::State& state)
{
    repaint<testsupport::SampleListOnPage> (state);
}

void BM_PatternListRefreshAfterDataChange (benchmark::State& state)
{
    refreshAfterChange<testsupport::ProgramListOnPage> (state, [] (ProgramListComponent& list) { list.programDataChanged(); });
}

void BM_SampleListRefreshAfterDataChange (benchmark::State& state)
{
    refreshAfterChange<testsupport::SampleListOnPage> (state, [] (SampleListComponent& list) { list.sampleDataChanged(); });
}
} // namespace

BENCHMARK (BM_PatternListRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SampleListRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PatternListRefreshAfterDataChange)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SampleListRefreshAfterDataChange)->Unit (benchmark::kMillisecond);
