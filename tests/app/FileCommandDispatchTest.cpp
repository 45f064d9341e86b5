/*
 * Runs each File menu command through the command fixture with a chooser double that records each
 * chooser's title and cancels it. It then checks the start of the title and how many data notices
 * reached the program list and the sample list. A program and a sample are selected first, so the
 * commands that need a selection still open their chooser.
 */
#include "app/ApplicationMenuCommandId.h"
#include "app/CommandTestSupport.h"
#include "app/FileCommandDialogs.h"

#include <gtest/gtest.h>

namespace
{
using x58064_application::FileChooserKind;

// Notes each chooser the commands open and cancels it.
struct CancellingChoosers final : x58064_application::FileCommandDialogs
{
    // Keeps whatever setForTesting hands back and restores it in the destructor, so each loop
    // iteration's instance is uninstalled when its scope ends.
    CancellingChoosers() : previous (setForTesting (this)) {}
    ~CancellingChoosers() override { setForTesting (previous); }

    juce::Array<juce::File> choose (FileChooserKind, const juce::String& title, const juce::String&) override
    {
        titles.add (title);
        return {};
    }

    bool ask (const juce::String&, const juce::String&, const juce::String&, const juce::String&) override { return false; }

    juce::StringArray titles;
    FileCommandDialogs* previous;
};

class FileCommandDispatch : public testsupport::CommandFixture
{
};

TEST_F (FileCommandDispatch, EachFileCommandOpensItsOwnChooserAndLoadsAnnounceTheirLists)
{
    const struct
    {
        int command;
        const char* title; // the beginning of the chooser's title
        std::pair<int, int> notices; // of the program and the sample list
    } cases[] = {
        { fileOpen, "Open Library", { 1, 1 } },
        { fileSave, "Save Library", { 0, 0 } }, // untitled: Save As
        { fileSaveAs, "Save Library", { 0, 0 } },
        { fileLoadProgram, "Load Pattern", { 1, 0 } },
        { fileSaveProgram, "Save Pattern - ", { 0, 0 } },
        { fileLoadSample, "Load Sample", { 0, 1 } },
        { fileSaveSample, "Save Sample", { 0, 0 } },
        { fileImportSample, "Import Sample", { 0, 1 } },
        { fileExportSample, "Export Sample - ", { 0, 0 } },
        { fileLoadPreset, "Import Preset", { 0, 0 } },
        { fileImportToneDrafterFile, "", { 0, 0 } },
        { fileSavePreset, "Save Preset", { 0, 0 } },
    };

    selectPrograms ({ 0 });
    selectSamples ({ 0 });
    for (const auto& c : cases)
    {
        CancellingChoosers choosers;
        testsupport::DataNoticeCounter notices;
        // Draining the counter once before perform means that only notices raised by the command
        // itself are compared with the expected pair.
        notices.take();

        EXPECT_TRUE (perform (c.command)) << c.command;
        ASSERT_EQ (choosers.titles.size(), 1) << c.command;
        EXPECT_TRUE (choosers.titles[0].startsWith (c.title)) << c.command << ": " << choosers.titles[0];
        EXPECT_EQ (notices.take(), c.notices) << c.command;
    }
}
} // namespace
