#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x58064_ui
{
// The application's dark look: every window and dialog sets its own instance. Fonts come from
// ui::FontLibrary by key, fetched each time they are drawn.
class DefaultLookAndFeel : public juce::LookAndFeel_V3
{
public:
    DefaultLookAndFeel();

    // The width of a menu-bar item: File, Edit, MIDI, Option. The texts are not measured; the
    // first item is wider in Japanese.
    static int menuBarItemWidth (int itemIndex, bool japanese) noexcept;

    // The fill of a menu-bar item: lighter while its menu is open, hovering changes nothing.
    static juce::Colour menuBarItemColour (bool isMenuOpen) noexcept;

    // The "TextButton" font; made smaller, down to 12, where the text would not fit the button.
    // Every face with the fallback face (juce::Font::getFallbackFontName) behind it, for the
    // characters it lacks. Takes effect while this is the default look-and-feel.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;
    bool areLinesDrawnForTreeView (juce::TreeView&) override { return true; }

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    int getDefaultMenuBarHeight() override { return 20; }
    int getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    // The "Label" font, except for labels whose dialog fixed their font (keepOwnFont).
    juce::Font getLabelFont (juce::Label&) override;

    // Marks a label to keep the font it was given rather than take the "Label" font.
    static void keepOwnFont (juce::Label& label);

    int getTabButtonBestWidth (juce::TabBarButton&, int) override { return tabButtonWidth; }
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;

    static constexpr int tabButtonWidth = 180;
};
} // namespace x58064_ui

// Draws the two main tabs, PATTERNS and SAMPLES, from their pictures; set on those two tab buttons
// only. The pictures carry the tab names, so the tabs look the same in every language.
class TabBarButtonComponentLookAndFeel : public juce::LookAndFeel_V3
{
public:
    int getTabButtonBestWidth (juce::TabBarButton&, int) override { return x58064_ui::DefaultLookAndFeel::tabButtonWidth; }
    int getTabButtonSpaceAroundImage() override { return 0; }
    int getTabButtonOverlap (int) override { return -1; }
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
};
