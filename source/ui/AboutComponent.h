#pragma once

#include "ui/DialogKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the About dialog: the About picture with the version in its lower right corner
// and a notice in its lower left corner. A click on the picture closes the dialog, and so do Return
// and Escape: the picture is its only button.
class AboutComponent final : public juce::Component
{
public:
    // The version shown is "version: " and the given text (by default the application's version).
    explicit AboutComponent (const juce::String& applicationVersion = currentApplicationVersion());

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::Label& getNoticeLabel() noexcept { return noticeLabel; }

    // The running application's version, or the build's when there is no application object.
    static juce::String currentApplicationVersion();

    static constexpr const char* noticeText = "Free software: GNU GPL v3";

private:
    juce::Label versionLabel { "new label" };
    juce::Label noticeLabel { "new label" };
    juce::Image picture;
    ui::DialogKeys keys { *this, [this] { return close(); }, [this] { return close(); } };

    bool close();

    JUCE_DECLARE_NON_COPYABLE (AboutComponent)
};

namespace ui
{
// Shows the About dialog under the modal-dialog launch rule, titled with the text of
// "AboutDialogTitle". False when another modal dialog was open and nothing was shown.
bool showAboutDialog();
} // namespace ui
