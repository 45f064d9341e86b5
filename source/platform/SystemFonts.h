#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The font faces the system's font configuration (fontconfig) knows, in the order it prefers
    them for a kind of text. Message thread only.
*/
namespace platform
{
struct SystemFontFace
{
    juce::StringArray families; ///< its family names, the English one first where it has one
    juce::File file;
    bool coversJapanese = false;
    bool proportional = false; ///< neither monospaced, nor dual-width, nor character-cell
};

/** Every face fontconfig knows, best first for proportional sans-serif Japanese text: the order
    in which `fc-match -s 'sans-serif:lang=ja:spacing=proportional'` lists them. The system's own
    configuration (read afresh), or the configuration file given (tests use one that names a
    few folders). Empty when fontconfig cannot be read.
*/
std::vector<SystemFontFace> findFacesForJapaneseSansSerif (const juce::File& configurationFile = {});
} // namespace platform
