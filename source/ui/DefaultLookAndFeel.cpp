/*
 * Implements the application's dark look. The constructor loads a fixed colour table. The font
 * getters fetch named fonts from ui::FontLibrary on every call, so a height change there shows at
 * the next paint. The menu bar, pop-up menus and tree boxes are drawn with fixed colours. Each
 * typeface is wrapped with the framework's fallback face for the characters it lacks.
 * TabBarButtonComponentLookAndFeel draws the main tabs from pictures, and any other tab the
 * framework's way over a red shadow.
 */
#include "ui/DefaultLookAndFeel.h"

#include "application/CurrentLanguageModel.h"
#include "ui/FontLibrary.h"
#include "ui/Pictures.h"
#include "ui/TypefaceWithFallback.h"

#include <cmath>

namespace x58064_ui
{
namespace
{
// An unknown key is reported by FontLibrary and gives its default font, so a misspelt key still
// draws text.
const juce::Font& fontFor (const char* key)
{
    return ui::FontLibrary::getInstance()->getFont (key);
}
} // namespace

DefaultLookAndFeel::DefaultLookAndFeel()
{
    using juce::Colour;

    // Each value is ARGB with alpha in the top byte: the TextButton fills are translucent, and all
    // other entries are opaque.
    const struct
    {
        int id;
        juce::uint32 argb;
    } colours[] = {
        { juce::PopupMenu::backgroundColourId, 0xff333333 },
        { juce::PopupMenu::textColourId, 0xffd3d3d3 },
        { juce::PopupMenu::headerTextColourId, 0xffd3d3d3 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff666666 },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::ToggleButton::textColourId, 0xffd3d3d3 },
        { juce::ToggleButton::tickColourId, 0xff000000 },
        { juce::ToggleButton::tickDisabledColourId, 0xffd3d3d3 },
        { juce::TextButton::buttonColourId, 0x49666666 },
        { juce::TextButton::buttonOnColourId, 0x69999999 },
        { juce::TextButton::textColourOffId, 0xffffffff },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::ProgressBar::backgroundColourId, 0xff333333 },
        { juce::ProgressBar::foregroundColourId, 0xff666666 },
        { juce::TextEditor::backgroundColourId, 0xff333333 },
        { juce::TextEditor::textColourId, 0xffd3d3d3 },
        { juce::TextEditor::highlightColourId, 0xff111111 },
        { juce::TextEditor::highlightedTextColourId, 0xffffffff },
        { juce::TextEditor::outlineColourId, 0xff333333 },
        { juce::TextEditor::focusedOutlineColourId, 0xff333333 },
        { juce::TextEditor::shadowColourId, 0xff333333 },
        { juce::Slider::backgroundColourId, 0xff333333 },
        { juce::Slider::thumbColourId, 0xff666666 },
        { juce::Slider::trackColourId, 0xff666666 },
        { juce::Slider::textBoxTextColourId, 0xffd3d3d3 },
        { juce::Label::textColourId, 0xffffffff },
        { juce::ComboBox::backgroundColourId, 0xff111111 },
        { juce::ComboBox::textColourId, 0xffd3d3d3 },
        { juce::ComboBox::outlineColourId, 0xff111111 },
        { juce::ComboBox::buttonColourId, 0xff111111 },
        { juce::ComboBox::arrowColourId, 0xff333333 },
        { juce::TreeView::backgroundColourId, 0xff111111 },
        { juce::TreeView::linesColourId, 0xffd3d3d3 },
        { juce::TreeView::dragAndDropIndicatorColourId, 0xff333333 },
        { juce::TreeView::selectedItemBackgroundColourId, 0xff333333 },
        { juce::TreeView::oddItemsColourId, 0xff111111 },
        { juce::TreeView::evenItemsColourId, 0xff111111 },
    };

    // Components that set no colour of their own take these from this look-and-feel.
    for (const auto& colour : colours)
        setColour (colour.id, Colour (colour.argb));
}

int DefaultLookAndFeel::menuBarItemWidth (int itemIndex, bool japanese) noexcept
{
    // Any index outside 0 to 3, negative included, gets 40; in Japanese the first item takes 100
    // instead of 40.
    switch (itemIndex)
    {
        case 0: return japanese ? 100 : 40;
        case 1: return 40;
        case 2: return 80;
        case 3: return 50;
        default: return 40;
    }
}

juce::Colour DefaultLookAndFeel::menuBarItemColour (bool isMenuOpen) noexcept
{
    // A closed item uses the same 0xff222222 as drawMenuBarBackground, so it blends into the bar
    // until its menu opens.
    return juce::Colour (isMenuOpen ? 0xff333333 : 0xff222222);
}

namespace
{
const juce::Identifier keepsOwnFont ("keepsOwnFont");
} // namespace

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    auto typeface = juce::LookAndFeel_V3::getTypefaceForFont (font);
    const auto& fallbackName = juce::Font::getFallbackFontName();

    // The base typeface is returned unwrapped when there is none, when no fallback name is known,
    // or when it already is the fallback face, since stacking that face behind itself adds
    // nothing.
    if (typeface == nullptr || fallbackName.isEmpty() || typeface->getName() == fallbackName)
        return typeface;

    // The fallback is made in the same style and height as the requested font.
    auto fallback = juce::Typeface::createSystemTypefaceFor (juce::Font (fallbackName, font.getTypefaceStyle(), font.getHeight()));
    // If the system substitutes another family for the fallback name, that face is not installed,
    // and the plain typeface is kept.
    if (fallback == nullptr || fallback->getName() != fallbackName)
        return typeface;

    // The returned Ptr is reference-counted, so the wrapper lives as long as the framework holds
    // it.
    return new ui::TypefaceWithFallback (typeface, fallback);
}

juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    auto font = fontFor ("TextButton");

    // The framework leaves about four pixels on each side; a wide (Japanese) text would be squeezed.
    const float room = (float) button.getWidth() - 8.0f;
    // Example: a button 108 wide leaves room 100; a text 125 wide at height 16 gets floor(16 × 100
    // / 125) = 12. The result never goes below sizeSteps[0] (12), even if the text still does not
    // fit.
    const float width = font.getStringWidthFloat (button.getButtonText());
    // A button that is not yet laid out (width 8 or less) has no room, and it keeps the full
    // height.
    if (width > room && room > 0.0f)
        font.setHeight (juce::jmax (ui::FontLibrary::sizeSteps[0], std::floor (font.getHeight() * room / width)));

    return font;
}

void DefaultLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver)
{
    // The square box with a plus or minus sign rather than the newer triangle.
    juce::LookAndFeel_V2::drawTreeviewPlusMinusBox (g, area, backgroundColour, isOpen, isMouseOver);
}

juce::Font DefaultLookAndFeel::getAlertWindowTitleFont() { return fontFor ("AlertWindowTitle"); }
juce::Font DefaultLookAndFeel::getAlertWindowMessageFont() { return fontFor ("AlertWindowMessage"); }
juce::Font DefaultLookAndFeel::getAlertWindowFont() { return fontFor ("AlertWindow"); }

// Uses the same colour as PopupMenu::backgroundColourId in the table; the size is unused because
// fillAll covers the whole clip.
void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (juce::Colour (0xff333333));
}

juce::Font DefaultLookAndFeel::getPopupMenuFont() { return fontFor ("PopupMenu"); }

void DefaultLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll (juce::Colour (0xff222222));
}

int DefaultLookAndFeel::getMenuBarItemWidth (juce::MenuBarComponent&, int itemIndex, const juce::String&)
{
    // The language is read on every layout, so a language change takes effect the next time the
    // bar is laid out.
    return menuBarItemWidth (itemIndex, x58064_application::CurrentLanguageModel::getInstance()->isJapanese());
}

juce::Font DefaultLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return fontFor ("PopupMenu");
}

void DefaultLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& itemText,
                                          bool, bool isMenuOpen, bool, juce::MenuBarComponent&)
{
    // Hover flags are ignored. The text is centred and clipped, not shortened with an ellipsis,
    // because useEllipsesIfTooLong is false.
    g.fillAll (menuBarItemColour (isMenuOpen));
    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (fontFor ("PopupMenu"));
    g.drawText (itemText, 0, 0, width, height, juce::Justification::centred, false);
}

juce::Font DefaultLookAndFeel::getLabelFont (juce::Label& label)
{
    // A label without the property yields a void var, which counts as false, and gets the
    // library's "Label" font.
    return label.getProperties()[keepsOwnFont] ? label.getFont() : fontFor ("Label");
}

void DefaultLookAndFeel::keepOwnFont (juce::Label& label)
{
    // The flag lives in the label's own property set, so it stays with the label whichever
    // look-and-feel draws it.
    label.getProperties().set (keepsOwnFont, true);
}

juce::Font DefaultLookAndFeel::getTabButtonFont (juce::TabBarButton&, float) { return fontFor ("TabButton"); }
} // namespace x58064_ui

void TabBarButtonComponentLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                                      bool isMouseDown)
{
    const auto activeArea = button.getActiveArea();

    // A button name that matches no main tab falls through to the framework's drawing below.
    if (const auto tab = ui::pictures::mainTabNamed (button.getName()))
    {
        const auto state = ui::pictures::mainTabState (button.isFrontTab(), isMouseOver, isMouseDown);
        const auto picture = ui::pictures::mainTabPicture (*tab, state);
        // stretchToFit fills the active area whatever the picture's aspect ratio.
        g.drawImage (picture, activeArea.toFloat(), juce::RectanglePlacement::stretchToFit);
        return;
    }

    // Any other tab the framework's way, over a red shadow that shows it is not meant to exist.
    juce::Path tabShape;
    // The shape is built at the origin and then moved onto the active area. The shadow is drawn
    // before the fill, so only its offset edge stays visible, and the text goes on top last.
    createTabButtonShape (button, tabShape, isMouseOver, isMouseDown);
    tabShape.applyTransform (juce::AffineTransform::translation ((float) activeArea.getX(), (float) activeArea.getY()));
    juce::DropShadow (juce::Colour (0x7fff0000), 2, { 0, 1 }).drawForPath (g, tabShape);
    fillTabButtonShape (button, g, tabShape, isMouseOver, isMouseDown);
    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}
