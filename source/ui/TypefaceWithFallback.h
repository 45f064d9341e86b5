#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// A typeface that draws each character from the primary typeface when it has the character and
// from the fallback typeface otherwise, so that Japanese names show in an English interface.
// (The framework's own fallback does not reach the system fonts on Linux: a font file answers
// every character it lacks with its empty "missing" glyph.)
class TypefaceWithFallback final : public juce::CustomTypeface
{
public:
    TypefaceWithFallback (juce::Typeface::Ptr primary, juce::Typeface::Ptr fallback);

    // Whether the typeface has a glyph of its own for the character.
    static bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character);

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Glyph
    {
        juce::Path outline;
        float advance = 0.0f;
        bool found = false;
    };

    static Glyph glyphOf (juce::Typeface& typeface, juce::juce_wchar character);
    static bool isSameGlyph (const Glyph& a, const Glyph& b);

    juce::Typeface::Ptr primary, fallback;
    const Glyph missingInPrimary;
};
} // namespace ui
