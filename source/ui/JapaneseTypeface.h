#pragma once

#include "platform/SystemFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The typeface of Japanese texts: the face the system's font configuration gives a proportional
// sans-serif Japanese text. Message thread only.
namespace ui
{
struct JapaneseFaceChoice
{
    juce::String family;                 ///< empty when no face covers Japanese
    juce::Array<juce::File> collections; ///< the face's collection files the framework must be shown first
};

// Chooses among the faces fontconfig offers, in its order: "Meiryo UI" where it is installed,
// else the first face that covers Japanese and is proportional, else the first that covers
// Japanese at all. A face can be chosen when the framework lists one of its family names (it
// reads .ttf, .otf, .pfb and .pcf files by itself) or, where `collectionsCanBeShown`, when its
// file is a collection (.ttc, .otc), which the framework reads once it is shown the file
// (showFontCollections); the choice then names every collection file of that family (its
// regular and bold faces often lie in different files).
JapaneseFaceChoice chooseJapaneseFace (const std::vector<platform::SystemFontFace>& offered,
                                       const juce::StringArray& listedFamilies, bool collectionsCanBeShown);

// Makes the framework list the faces of these collection files: each gets a link with a name the
// framework reads, in a private folder made for the run and removed when the process ends.
void showFontCollections (const juce::Array<juce::File>& collections);

// The Japanese typeface of this system, its collection files shown to the framework; empty when
// no installed face covers Japanese.
juce::String findJapaneseTypeface (const juce::File& fontconfigFile = {});
} // namespace ui
