// Reading XML that comes from outside takes time in proportion to the document, however its
// elements are laid out. A megabyte of empty siblings (the most an entry may hold, a quarter of a
// million elements) should read in tens of milliseconds, not the minutes a reader takes that
// appends each child by walking its siblings; a megabyte of long texts in about a millisecond.

#include "data/XmlFromOutside.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr std::size_t documentBytes = 1 << 20;

std::string manySiblings()
{
    std::string text ("<Contents>");
    while (text.size() < documentBytes)
        text += "<P/>";
    return text + "</Contents>";
}

std::string fewLongTexts()
{
    std::string text ("<Contents>");
    while (text.size() < documentBytes)
        text += "<Name>" + std::string (4096, 'n') + "</Name>";
    return text + "</Contents>";
}

void readDocument (benchmark::State& state, const std::string& document)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (data::parseXmlFromOutside (document.data(), document.size()));

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (document.size()));
}

void BM_XmlFromOutside_ManySiblings (benchmark::State& state) { readDocument (state, manySiblings()); }
void BM_XmlFromOutside_FewLongTexts (benchmark::State& state) { readDocument (state, fewLongTexts()); }
} // namespace

BENCHMARK (BM_XmlFromOutside_ManySiblings)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_XmlFromOutside_FewLongTexts)->Unit (benchmark::kMillisecond);
