// The Japanese texts shown in controls of fixed width must fit them without being squeezed or cut.
// Widths are the controls' widths less the insets the framework draws them with; the texts are
// measured in the first Japanese-capable typeface the framework finds (it lists only .ttf, .otf,
// .pfb and .pcf files, so collections such as Noto Sans CJK's .ttc stay invisible to it).
#include "application/LocalizedStringTable.h"

#include <LibrarianBinaryData.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
using application::LocalizedStringTable;

juce::String findJapaneseTypeface()
{
    const auto installed = juce::Font::findAllTypefaceNames();

    for (const char* name : { "Noto Sans CJK JP", "Noto Sans JP", "IPAexGothic", "IPAGothic", "TakaoGothic",
                              "VL Gothic", "Droid Sans Fallback" })
        if (installed.contains (name))
            return name;

    return {};
}

struct FixedWidthText
{
    const char* key;
    float height; // font height of the control
    int width;    // room for the text in pixels
};

// Label: 5-pixel borders left and right. Toggle button: 26 pixels for the tick on the left and
// 2 on the right. Menu-bar items: the whole item (item 0 is 100 wide in Japanese).
constexpr int label (int controlWidth) { return controlWidth - 10; }
constexpr int toggle (int controlWidth) { return controlWidth - 28; }

const FixedWidthText fixedWidthTexts[] = {
    // Menu bar, "PopupMenu" font.
    { "MenuCategoryFile", 16.0f, 100 },
    { "MenuCategoryEdit", 16.0f, 40 },
    { "MenuCategoryMidi", 16.0f, 80 },
    { "MenuCategoryOption", 16.0f, 50 },
    // Preferences dialog: labels in a plain 15 font, toggles in the framework's 15. (The port
    // labels read "MIDI IN" and "MIDI OUT" in both languages, as on the instrument.)
    { "PreferencesDialogFontSize", 15.0f, label (160) },
    { "PreferencesDialogStereoConversionChoice", 15.0f, label (150) },
    { "PreferencesDialogMidiPortManualSetting", 15.0f, toggle (456) },
    { "PreferencesDialogAutoReceive", 15.0f, toggle (464) },
    { "PreferencesDialogWarningBeforeWriting", 15.0f, toggle (472) },
    { "PreferencesDialogWarnBeforeDownsampling", 15.0f, toggle (232) },
    // Combo boxes 150 wide: 30 pixels for the arrow, a label's borders, the framework's 16 font.
    { "StereoConversionChoiceAsk", 16.0f, label (150 - 30) },
    { "StereoConversionChoiceKeepLeft", 16.0f, label (150 - 30) },
    { "StereoConversionChoiceKeepRight", 16.0f, label (150 - 30) },
    { "StereoConversionChoiceMerge", 16.0f, label (150 - 30) },
    // Write warning: labels in the "DialogText" font (20), toggle 256.
    { "WriteWarningDialogLine1", 20.0f, label (424) },
    { "WriteWarningDialogLine2", 20.0f, label (424) },
    { "WriteWarningDialogDontConfirmNext", 15.0f, toggle (256) },
    // Downsampling warning and downmix dialog: labels in a plain 15 font.
    { "ImportSamplesDownsampleWarningDialogDetails1", 15.0f, label (424) },
    { "ImportSamplesDownsampleWarningDialogDetails2", 15.0f, label (424) },
    { "ImportSamplesStereoWarningDialogDetailsLine1", 15.0f, label (400) },
    { "ImportSamplesStereoWarningDialogDetailsLine2", 15.0f, label (400) },
    { "ImportSamplesStereoWarningDialogRemember", 15.0f, toggle (150) },
    // Header: memory-usage label 118 wide.
    { "MemoryUsageBarLabel", 15.0f, label (118) },
    // Progress dialog: one status line 420 wide in the "MidiCommunicationDialogStatus" font (18).
    { "ConnectionErrorNotFoundDevice", 18.0f, label (420) },
    { "ConnectionErrorFailedToOpenPort", 18.0f, label (420) },
    { "ConnectionWriteSelectedSampleTitle", 18.0f, label (420) },
    { "MidiCommunicationNoError", 18.0f, label (420) },
    { "MidiCommunicationCanceled", 18.0f, label (420) },
    { "MidiCommunicationErrorTimeout", 18.0f, label (420) },
    { "MidiCommunicationErrorFailedToOpenDialog", 18.0f, label (420) },
    { "MidiCommunicationErrorTargetDevice", 18.0f, label (420) },
    { "MidiCommunicationErrorReceiveNakOnReceive", 18.0f, label (420) },
    { "MidiCommunicationErrorReceiveNakOnWrite", 18.0f, label (420) },
    { "MidiCommunicationErrorReceiveWriteError", 18.0f, label (420) },
    { "MidiCommunicationErrorReceiveMemoryFull", 18.0f, label (420) },
    { "MidiCommunicationErrorMessageBroken", 18.0f, label (420) },
    { "CommunicationProcessReceiveLibrary", 18.0f, label (420) },
    { "CommunicationProcessReceiveSelectedProgram", 18.0f, label (420) },
    { "CommunicationProcessReceiveSelectedSample", 18.0f, label (420) },
    { "CommunicationProcessReceiveCurrentProgram", 18.0f, label (420) },
    { "CommunicationProcessWriteLibrary", 18.0f, label (420) },
    { "CommunicationProcessWriteSelectedProgram", 18.0f, label (420) },
    { "CommunicationProcessTransmitCurrentProgram", 18.0f, label (420) },
};

TEST (JapaneseTexts, FitTheirFixedWidthControls)
{
    const auto typeface = findJapaneseTypeface();

    if (typeface.isEmpty())
        GTEST_SKIP() << "no Japanese typeface installed";

    const auto table = LocalizedStringTable::fromXml (
        LocalizedStringTable::parseXml (LibrarianBinaryData::strings_ja_xml, LibrarianBinaryData::strings_ja_xmlSize).get());

    for (const auto& fixed : fixedWidthTexts)
    {
        const auto text = table.getText (fixed.key);
        ASSERT_TRUE (text.isNotEmpty()) << fixed.key;
        const juce::Font font (typeface, fixed.height, juce::Font::plain);
        const auto width = font.getStringWidthFloat (text);
        EXPECT_LE (width, static_cast<float> (fixed.width)) << fixed.key << ": \"" << text << "\" in " << typeface;
    }
}
} // namespace
