/*
 * Loads the embedded pictures through the framework's image cache. Each picture is a pair of a
 * generated data pointer and a size. byState picks one of three pictures for a button or tab look.
 * mainTabNamed and mainTabState turn a tab name and the mouse state into the arguments that
 * mainTabPicture needs.
 */
#include "ui/Pictures.h"

#include <LibrarianBinaryData.h>

namespace ui::pictures
{
namespace
{
struct Embedded
{
    const char* data;
    int size;
};

// Pairs a generated resource's data with its matching Size constant, which the generated data
// names by appending "Size".
#define LIBRARIAN_EMBEDDED(name) Embedded { LibrarianBinaryData::name, LibrarianBinaryData::name##Size }

juce::Image load (Embedded picture)
{
    // The cache is keyed by the data, so repeated loads of one embedded picture reuse the decoded
    // image.
    return juce::ImageCache::getFromMemory (picture.data, picture.size);
}

juce::Image byState (PictureState state, Embedded normal, Embedded mouseOver, Embedded pressed)
{
    switch (state)
    {
        case PictureState::mouseOver: return load (mouseOver);
        case PictureState::pressed: return load (pressed);
        // Normal leaves the switch, and any other value falls through to it too.
        case PictureState::normal: break;
    }
    return load (normal);
}
} // namespace

juce::Image windowIcon() { return load (LIBRARIAN_EMBEDDED (window_icon_png)); }
juce::Image headerPicture() { return load (LIBRARIAN_EMBEDDED (header_png)); }
juce::Image aboutPicture() { return load (LIBRARIAN_EMBEDDED (about_png)); }

juce::Image mainTabPicture (MainTab tab, PictureState state)
{
    // Any tab other than samples gets the patterns pictures.
    if (tab == MainTab::samples)
        return byState (state, LIBRARIAN_EMBEDDED (tab_samples_normal_png), LIBRARIAN_EMBEDDED (tab_samples_over_png),
                        LIBRARIAN_EMBEDDED (tab_samples_front_png));

    return byState (state, LIBRARIAN_EMBEDDED (tab_patterns_normal_png), LIBRARIAN_EMBEDDED (tab_patterns_over_png),
                    LIBRARIAN_EMBEDDED (tab_patterns_front_png));
}

juce::Image sendButtonPicture (PictureState state)
{
    return byState (state, LIBRARIAN_EMBEDDED (button_send_normal_png), LIBRARIAN_EMBEDDED (button_send_over_png),
                    LIBRARIAN_EMBEDDED (button_send_pressed_png));
}

juce::Image receiveButtonPicture (PictureState state)
{
    return byState (state, LIBRARIAN_EMBEDDED (button_receive_normal_png), LIBRARIAN_EMBEDDED (button_receive_over_png),
                    LIBRARIAN_EMBEDDED (button_receive_pressed_png));
}

juce::Image playButtonPicture (PictureState state)
{
    return byState (state, LIBRARIAN_EMBEDDED (button_play_normal_png), LIBRARIAN_EMBEDDED (button_play_over_png),
                    LIBRARIAN_EMBEDDED (button_play_pressed_png));
}

#undef LIBRARIAN_EMBEDDED

std::optional<MainTab> mainTabNamed (const juce::String& tabName)
{
    if (tabName.equalsIgnoreCase ("samples"))
        return MainTab::samples;
    if (tabName.equalsIgnoreCase ("patterns"))
        return MainTab::patterns;
    return std::nullopt;
}

PictureState mainTabState (bool isFrontTab, bool isMouseOver, bool isMouseDown)
{
    // Being in front outranks the mouse. A front tab with the mouse over it still shows pressed,
    // and a back tab being pressed shows pressed too.
    if (isMouseDown || isFrontTab)
        return PictureState::pressed;
    return isMouseOver ? PictureState::mouseOver : PictureState::normal;
}
} // namespace ui::pictures
