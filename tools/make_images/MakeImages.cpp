// Draws the program's pictures and writes them as PNG files into the folder given on the command
// line (resources/images). The pictures are committed; run this again after changing it:
//
//     cmake --build build/release --target librarian_make_images
//     build/release/tools/librarian_make_images resources/images
//
// Everything is drawn here from shapes and text in the application's dark scheme.
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;

// The scheme's greys and the one accent the pictures use.
const Colour black (0xff000000), darkest (0xff111111), dark (0xff222222), surface (0xff333333), accent1 (0xff666666),
    accent2 (0xff999999), lightGrey (0xffd3d3d3), white (0xffffffff), amber (0xffe0a040);

// Tries three common sans-serif families in order and falls back to the platform's default
// sans-serif name, so the pictures use the same face on any machine that has one of them.
juce::String pictureTypeface()
{
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const char* name : { "DejaVu Sans", "Nimbus Sans", "Liberation Sans" })
        if (installed.contains (name))
            return name;
    return juce::Font::getDefaultSansSerifFontName();
}

juce::Font pictureFont (float height, bool bold)
{
    return juce::Font (pictureTypeface(), height, bold ? juce::Font::bold : juce::Font::plain);
}

// Lays the text out at the origin, measures its box including whitespace, then shifts every glyph
// by the difference of the two centres, so the spaced text sits centred in the area whatever the
// kerning widens it to.
void drawSpacedText (Graphics& g, const juce::String& text, juce::Rectangle<float> area, float extraKerning)
{
    juce::GlyphArrangement glyphs;
    auto font = g.getCurrentFont().withExtraKerningFactor (extraKerning);
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto bounds = glyphs.getBoundingBox (0, -1, true);
    glyphs.moveRangeOfGlyphs (0, -1, area.getCentreX() - bounds.getCentreX(), area.getCentreY() - bounds.getCentreY());
    glyphs.draw (g);
}

// One period-free, deterministic "sample" waveform: a decaying sum of partials.
juce::Path waveform (juce::Rectangle<float> area, int points, float decay)
{
    // The path has points + 1 vertices, with t running from 0 to 1 across the area's width.
    juce::Path path;
    for (int i = 0; i <= points; ++i)
    {
        const auto t = (float) i / (float) points;
        // A decay, times an attack ramp that rises from 0.25 to 1 by t = 1/12. Both factors stay
        // at or below 1 for a non-negative decay, and the partials' weights 0.6 + 0.3 + 0.1 sum to
        // 1, so the wave never leaves the area's height.
        const auto envelope = std::exp (-decay * t) * (0.25f + 0.75f * std::min (1.0f, t * 12.0f));
        const auto value = envelope * (0.6f * std::sin (t * 71.0f) + 0.3f * std::sin (t * 163.0f + 1.0f)
                                       + 0.1f * std::sin (t * 401.0f + 2.0f));
        const juce::Point<float> p (area.getX() + t * area.getWidth(), area.getCentreY() - value * area.getHeight() * 0.5f);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

bool writePng (const Image& image, const juce::File& file)
{
    // JUCE's FileOutputStream writes on at the end of an existing file, so the old picture is
    // removed first or the new PNG would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    const auto written = juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    // Counts as written only if the encoder succeeded and the stream reported no error after
    // flushing.
    return written && out.getStatus().wasOk();
}

Image windowIcon()
{
    Image image (Image::ARGB, 512, 512, true);
    Graphics g (image);
    const juce::Rectangle<float> body (24.0f, 24.0f, 464.0f, 464.0f);

    g.setGradientFill (juce::ColourGradient (surface, 0.0f, 24.0f, darkest, 0.0f, 488.0f, false));
    g.fillRoundedRectangle (body, 88.0f);
    g.setColour (accent1);
    g.drawRoundedRectangle (body.reduced (4.0f), 84.0f, 8.0f);

    // Sixteen pads for the sixteen patterns, one of them lit.
    const float pad = 70.0f, gap = 18.0f, left = 256.0f - (4.0f * pad + 3.0f * gap) / 2.0f;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // The block is centred on the 512-pixel width: 4 pads and 3 gaps make 334 pixels, so
            // left is 256 - 167 = 89. The rows are 42 pixels tall, at y 300 and 360.
            const juce::Rectangle<float> cell (left + column * (pad + gap), 300.0f + row * (pad * 0.6f + gap), pad, pad * 0.6f);
            g.setColour (row == 0 && column == 1 ? amber : accent1);
            g.fillRoundedRectangle (cell, 10.0f);
        }

    g.setColour (lightGrey);
    g.strokePath (waveform ({ 80.0f, 90.0f, 352.0f, 170.0f }, 600, 3.0f),
                  juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

Image header()
{
    // An opaque 940 by 85 picture; the black line on its last row separates the header from what
    // lies beneath it.
    Image image (Image::RGB, 940, 85, true);
    Graphics g (image);
    g.setGradientFill (juce::ColourGradient (dark, 0.0f, 0.0f, darkest, 0.0f, 85.0f, false));
    g.fillAll();
    g.setColour (black);
    g.fillRect (0, 84, 940, 1);

    // A small waveform as the mark, then the name.
    g.setColour (amber);
    g.strokePath (waveform ({ 18.0f, 20.0f, 48.0f, 44.0f }, 200, 2.5f), juce::PathStrokeType (2.0f));
    g.setColour (white);
    g.setFont (pictureFont (30.0f, true));
    g.drawText ("pindo sample", 78, 12, 300, 36, juce::Justification::centredLeft, false);
    g.setColour (accent2);
    g.setFont (pictureFont (14.0f, false));
    drawSpacedText (g, "SOUND LIBRARIAN", { 80.0f, 48.0f, 160.0f, 20.0f }, 0.18f);

    // The display panel behind the memory-usage label (dark text) and its bar. The header lays the
    // label and bar out from its right edge and draws the picture's right 400 pixels there.
    const juce::Rectangle<float> panel (560.0f, 18.0f, 368.0f, 42.0f);
    // The panel runs from x 560 to 928, inside the right 400 pixels that start at 940 - 400 = 540,
    // so the header's copy of that part holds the whole panel.
    g.setGradientFill (juce::ColourGradient (Colour (0xffc4c8c0), 0.0f, 18.0f, Colour (0xffa8aca4), 0.0f, 60.0f, false));
    g.fillRoundedRectangle (panel, 5.0f);
    g.setColour (black.withAlpha (0.6f));
    g.drawRoundedRectangle (panel.reduced (0.5f), 5.0f, 1.0f);
    return image;
}

Image mainTab (const juce::String& name, int state)
{
    // state: 0 normal, 1 mouse over, 2 pressed or in front
    Image image (Image::ARGB, 182, 33, true);
    Graphics g (image);
    // The area runs to y 36, past the 33-pixel image, so only its top corners show rounded and the
    // tab stays open at the bottom.
    const juce::Rectangle<float> area (1.0f, 2.0f, 180.0f, 34.0f);
    // Both arrays are indexed by state, which must be 0, 1 or 2.
    const Colour fills[] = { Colour (0xff1a1a1a), Colour (0xff2a2a2a), surface };
    const Colour texts[] = { accent2, lightGrey, white };

    g.setColour (fills[state]);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (state == 2 ? accent1 : Colour (0xff444444));
    g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
    if (state == 2)
    {
        g.setColour (amber);
        g.fillRect (12.0f, 3.0f, 158.0f, 2.0f);
    }

    g.setColour (texts[state]);
    g.setFont (pictureFont (14.0f, true));
    drawSpacedText (g, name, { 0.0f, 4.0f, 182.0f, 29.0f }, 0.12f);
    return image;
}

Image pictureButton (const juce::String& label, int state)
{
    // state: 0 normal, 1 mouse over, 2 pressed
    Image image (Image::ARGB, 72, 24, true);
    Graphics g (image);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels.
    const juce::Rectangle<float> area (0.5f, 0.5f, 71.0f, 23.0f);
    const Colour tops[] = { Colour (0xff3c3c3c), Colour (0xff4a4a4a), dark };
    const Colour bottoms[] = { Colour (0xff2a2a2a), Colour (0xff383838), Colour (0xff1a1a1a) };

    g.setGradientFill (juce::ColourGradient (tops[state], 0.0f, 0.0f, bottoms[state], 0.0f, 24.0f, false));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (state == 2 ? amber : accent1);
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setColour (state == 0 ? lightGrey : white);
    g.setFont (pictureFont (11.0f, true));
    // A pressed button moves its label down by one pixel.
    drawSpacedText (g, label, area.translated (0.0f, state == 2 ? 1.0f : 0.0f), 0.08f);
    return image;
}

Image playButton (int state)
{
    // state: 0 normal, 1 mouse over (both grey), 2 pressed (red with a red outline)
    Image image (Image::ARGB, 60, 47, true);
    Graphics g (image);
    const juce::Rectangle<float> area (1.0f, 1.0f, 58.0f, 45.0f);
    const Colour red (0xffe0303a);

    g.setColour (state == 1 ? Colour (0xff2e2e2e) : Colour (0xff262626));
    g.fillRoundedRectangle (area, 7.0f);
    g.setColour (state == 2 ? red : Colour (0xff444444));
    g.drawRoundedRectangle (area, 7.0f, state == 2 ? 2.0f : 1.0f);

    juce::Path triangle;
    // The tip at y 23.5 sits halfway between the base's 13 and 34, so the triangle points straight
    // right.
    triangle.addTriangle (23.0f, 13.0f, 23.0f, 34.0f, 41.0f, 23.5f);
    g.setColour (state == 2 ? red : (state == 1 ? Colour (0xffb4b4b4) : Colour (0xff9a9a9a)));
    g.fillPath (triangle);
    return image;
}

Image about()
{
    Image image (Image::RGB, 600, 400, true);
    Graphics g (image);
    // A radial gradient centred at (300, 120) whose edge lies 400 pixels below it, darkening
    // towards the corners.
    g.setGradientFill (juce::ColourGradient (surface, 300.0f, 120.0f, black, 300.0f, 520.0f, true));
    g.fillAll();

    // Three layers of waveform, fading towards the back.
    const float alphas[] = { 0.18f, 0.35f, 0.9f };
    for (int layer = 0; layer < 3; ++layer)
    {
        g.setColour (layer == 2 ? amber.withAlpha (alphas[layer]) : lightGrey.withAlpha (alphas[layer]));
        // Each layer further forward starts 14 pixels lower, is 20 pixels flatter and decays
        // faster.
        g.strokePath (waveform ({ 40.0f, 70.0f + layer * 14.0f, 520.0f, 120.0f - layer * 20.0f }, 900, 2.0f + layer),
                      juce::PathStrokeType (layer == 2 ? 2.0f : 1.2f));
    }

    g.setColour (white);
    g.setFont (pictureFont (48.0f, true));
    g.drawText ("pindo sample", 0, 210, 600, 60, juce::Justification::centred, false);
    g.setColour (accent2);
    g.setFont (pictureFont (18.0f, false));
    drawSpacedText (g, "SOUND LIBRARIAN", { 0.0f, 272.0f, 600.0f, 28.0f }, 0.25f);

    // The strip behind the version and notice texts stays plain and dark.
    g.setColour (black);
    // The strip fills the last 44 rows, 356 to 399, with a thin grey rule at its top, inset 16
    // pixels on each side.
    g.fillRect (0, 356, 600, 44);
    g.setColour (accent1);
    g.fillRect (16, 356, 568, 1);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument, the output folder; anything else prints usage and exits with 2.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <resources/images folder>\n", argv[0]);
        return 2;
    }

    // JUCE's GUI subsystem is started for the program's lifetime before any fonts or images are
    // used.
    juce::ScopedJuceInitialiser_GUI juce;
    // A relative folder is resolved against the working directory; an absolute one is used as
    // given. A folder that cannot be created shows up as failed writes below.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const std::pair<const char*, std::function<Image()>> pictures[] = {
        { "window_icon.png", windowIcon },
        { "header.png", header },
        { "about.png", about },
        { "tab_patterns_normal.png", [] { return mainTab ("PATTERNS", 0); } },
        { "tab_patterns_over.png", [] { return mainTab ("PATTERNS", 1); } },
        { "tab_patterns_front.png", [] { return mainTab ("PATTERNS", 2); } },
        { "tab_samples_normal.png", [] { return mainTab ("SAMPLES", 0); } },
        { "tab_samples_over.png", [] { return mainTab ("SAMPLES", 1); } },
        { "tab_samples_front.png", [] { return mainTab ("SAMPLES", 2); } },
        { "button_send_normal.png", [] { return pictureButton ("SEND", 0); } },
        { "button_send_over.png", [] { return pictureButton ("SEND", 1); } },
        { "button_send_pressed.png", [] { return pictureButton ("SEND", 2); } },
        { "button_receive_normal.png", [] { return pictureButton ("RECEIVE", 0); } },
        { "button_receive_over.png", [] { return pictureButton ("RECEIVE", 1); } },
        { "button_receive_pressed.png", [] { return pictureButton ("RECEIVE", 2); } },
        { "button_play_normal.png", [] { return playButton (0); } },
        { "button_play_over.png", [] { return playButton (1); } },
        { "button_play_pressed.png", [] { return playButton (2); } },
    };

    int status = 0;
    // A failed picture is reported and the rest are still written; the exit status is 1 if any
    // failed.
    for (const auto& [name, draw] : pictures)
    {
        const auto file = folder.getChildFile (name);
        if (! writePng (draw(), file))
        {
            std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
            status = 1;
        }
    }
    return status;
}
