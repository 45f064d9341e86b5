#pragma once

#include "data/Singleton.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>

namespace ui
{
// The application's fonts by key ("Label", "PopupMenu", "ProgramListName", ...). The start-up
// fills it once with the user-interface typeface (application::setUpFontTable); the list keys
// change height later with the list size preference. Message thread only.
class FontLibrary final : public Singleton<FontLibrary>,
                          public juce::DeletedAtShutdown
{
public:
    using FontEntry = std::pair<const juce::String, juce::Font>;

    // The size scale the font table picks its heights from.
    static constexpr std::array<float, 6> sizeSteps { 12.0f, 14.0f, 16.0f, 18.0f, 20.0f, 22.0f };

    // The font registered under the key, by reference: a caller that fetches it again when it
    // paints sees later height changes. An unknown key writes "Font not found: <key>" to standard
    // output and gives the default font.
    const juce::Font& getFont (const juce::String& key) const;

    // Registers a copy of the font when the key is new; a key keeps the first font it was given.
    void addFont (const juce::String& key, const juce::Font& font);

    // Sets the height of a registered font; an unknown key is reported as by getFont.
    void setFontHeight (const juce::String& key, float height);

    bool hasFont (const juce::String& key) const { return fonts.count (key) != 0; }

    // The user-interface typeface. Until the start-up chooses one it is the framework's default
    // sans-serif face, which always exists: a family that is not installed would draw no text.
    const juce::String& getTypefaceName() const noexcept { return typefaceName; }

    // Makes the typeface the user-interface typeface and the default font that typeface at the
    // third size step (16). Registered fonts keep theirs.
    void setTypefaceName (const juce::String& name);

    const juce::Font& getDefaultFont() const noexcept { return defaultFont; }

private:
    friend class Singleton<FontLibrary>;
    FontLibrary();

    static void reportMissing (const juce::String& key);

    juce::String typefaceName;
    juce::Font defaultFont;
    std::map<juce::String, juce::Font> fonts; // ordered by code point, case-sensitive

    JUCE_DECLARE_NON_COPYABLE (FontLibrary)
};

// The typeface English texts get among the installed families: one with narrow letters (Nimbus
// Sans, which the set-up script installs, comes first), since the dialogs' fixed layouts leave no
// more room. With none of them installed, the framework's default sans-serif face, which always
// exists.
juce::String chooseLatinTypeface (const juce::StringArray& installedFamilies);

// chooseLatinTypeface among the families installed here, for fixed English texts that should look
// the same in every language.
juce::String latinTypeface();
} // namespace ui
