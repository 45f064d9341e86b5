/*
 * Supplies glyphs on demand to a custom typeface. Each character is looked up in the primary
 * typeface first, and in the fallback when the primary gives no glyph or gives one identical to
 * its glyph for U+FFFF. That missing glyph is captured once, in the constructor. glyphOf reads one
 * character's outline and advance, and isSameGlyph compares two glyphs by advance and outline
 * text.
 */
#include "ui/TypefaceWithFallback.h"

namespace ui
{
namespace
{
// U+FFFF is no character: every font answers it with its "missing" glyph.
constexpr juce::juce_wchar noCharacter = 0xffff;
} // namespace

TypefaceWithFallback::Glyph TypefaceWithFallback::glyphOf (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    Glyph glyph;
    // No glyph index, a negative index, or fewer than two offsets (the second one is the advance)
    // leave found false.
    if (glyphs.isEmpty() || glyphs.getFirst() < 0 || offsets.size() < 2)
        return glyph;

    typeface.getOutlineForGlyph (glyphs.getFirst(), glyph.outline);
    glyph.advance = offsets[1];
    glyph.found = true;
    return glyph;
}

bool TypefaceWithFallback::isSameGlyph (const Glyph& a, const Glyph& b)
{
    // Two glyphs that were not found never count as the same, so a lookup failure is never taken
    // for a match with the missing glyph.
    return a.found && b.found && a.advance == b.advance && a.outline.toString() == b.outline.toString();
}

TypefaceWithFallback::TypefaceWithFallback (juce::Typeface::Ptr primaryTypeface, juce::Typeface::Ptr fallbackTypeface)
    : primary (std::move (primaryTypeface)),
      fallback (std::move (fallbackTypeface)),
      missingInPrimary (glyphOf (*primary, noCharacter))
{
    setCharacteristics (primary->getName(), primary->getStyle(), primary->getAscent(), ' ');
}

bool TypefaceWithFallback::hasGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    const auto glyph = glyphOf (typeface, character);
    return glyph.found
           && (juce::CharacterFunctions::isWhitespace (character) || ! isSameGlyph (glyph, glyphOf (typeface, noCharacter)));
}

bool TypefaceWithFallback::loadGlyphIfPossible (juce::juce_wchar character)
{
    auto glyph = glyphOf (*primary, character);

    // Blanks draw nothing either way, and may look like the "missing" glyph: they stay the primary's.
    const bool lacksCharacter = ! glyph.found || (isSameGlyph (glyph, missingInPrimary) && ! juce::CharacterFunctions::isWhitespace (character));

    if (fallback != nullptr && lacksCharacter)
        glyph = glyphOf (*fallback, character);

    if (! glyph.found)
        return false;

    addGlyph (character, glyph.outline, glyph.advance);
    return true;
}
} // namespace ui
