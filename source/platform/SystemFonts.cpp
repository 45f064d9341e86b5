/*
 * Asks fontconfig for the faces it would use for proportional sans-serif Japanese text and reports
 * each face's families, file, Japanese coverage and spacing. A private configuration is loaded,
 * and the query pattern is filled in first by that configuration's rules and then by fontconfig's
 * defaults. Every face of the untrimmed sorted set is then turned into a SystemFontFace by
 * describe, and each fontconfig object is released by its unique_ptr deleter.
 */
#include "platform/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform
{
namespace
{
struct ConfigDeleter
{
    void operator() (FcConfig* config) const { FcConfigDestroy (config); }
};
struct PatternDeleter
{
    void operator() (FcPattern* pattern) const { FcPatternDestroy (pattern); }
};
struct FontSetDeleter
{
    void operator() (FcFontSet* set) const { FcFontSetDestroy (set); }
};

juce::String stringOf (const FcChar8* text)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (text));
}

SystemFontFace describe (const FcPattern& font)
{
    auto* pattern = const_cast<FcPattern*> (&font); // fontconfig's getters take no const

    SystemFontFace face;
    FcChar8* text = nullptr;
    // Family names are read by index until fontconfig reports no more; a name repeated at a later
    // index is kept once, in its first place.
    for (int n = 0; FcPatternGetString (pattern, FC_FAMILY, n, &text) == FcResultMatch; ++n)
        face.families.addIfNotAlreadyThere (stringOf (text));
    if (FcPatternGetString (pattern, FC_FILE, 0, &text) == FcResultMatch)
        face.file = juce::File (stringOf (text));

    FcLangSet* languages = nullptr;
    // FcLangSetHasLang reports an exact match, or Japanese for another territory, as something
    // other than FcLangDifferentLang, so either counts as coverage; a face without a language set
    // counts as not covering Japanese.
    face.coversJapanese = FcPatternGetLangSet (pattern, FC_LANG, 0, &languages) == FcResultMatch
                       && FcLangSetHasLang (languages, reinterpret_cast<const FcChar8*> ("ja")) != FcLangDifferentLang;

    // A face that says nothing of its spacing is proportional.
    int spacing = FC_PROPORTIONAL;
    // The result is not checked: when the face has no spacing value, spacing keeps its
    // proportional default.
    FcPatternGetInteger (pattern, FC_SPACING, 0, &spacing);
    face.proportional = spacing == FC_PROPORTIONAL;
    return face;
}
} // namespace

std::vector<SystemFontFace> findFacesForJapaneseSansSerif (const juce::File& configurationFile)
{
    // A configuration of our own, read afresh and released afterwards: fontconfig's shared one
    // would stay for the life of the process.
    std::unique_ptr<FcConfig, ConfigDeleter> config;
    // A default-constructed File means no file was given, so fontconfig's usual configuration and
    // fonts are loaded.
    if (configurationFile == juce::File())
    {
        config.reset (FcInitLoadConfigAndFonts());
    }
    else
    {
        config.reset (FcConfigCreate());
        // A file that fails to parse, or fonts that fail to build, leave no configuration, and the
        // function returns empty.
        if (config != nullptr
            && (! FcConfigParseAndLoad (config.get(), reinterpret_cast<const FcChar8*> (configurationFile.getFullPathName().toRawUTF8()), FcTrue)
                || ! FcConfigBuildFonts (config.get())))
            config.reset();
    }
    if (config == nullptr)
        return {};

    std::unique_ptr<FcPattern, PatternDeleter> pattern (
        FcNameParse (reinterpret_cast<const FcChar8*> ("sans-serif:lang=ja:spacing=proportional")));
    if (pattern == nullptr || ! FcConfigSubstitute (config.get(), pattern.get(), FcMatchPattern))
        return {};
    FcDefaultSubstitute (pattern.get());

    FcResult result = FcResultNoMatch;
    // FcFalse for trim keeps every face, even one that adds no coverage beyond those ranked above
    // it.
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted (FcFontSort (config.get(), pattern.get(), FcFalse, nullptr, &result));
    if (sorted == nullptr)
        return {};

    std::vector<SystemFontFace> faces;
    for (int n = 0; n < sorted->nfont; ++n)
        faces.push_back (describe (*sorted->fonts[n]));
    return faces;
}
} // namespace platform
