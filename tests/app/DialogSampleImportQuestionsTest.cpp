/*
 * Tests the dialog-backed answers to the sample importer's questions. A scripted dialog runner
 * stands in for the user and clicks controls on whatever dialog content it is handed, while a
 * stereo WAV in a scratch folder is imported into one sample. Fresh preferences at each test's
 * start keep choices stored by one test from silencing the dialogs of the next.
 */
#include "app/DialogSampleImportQuestions.h"
#include "file/SampleFileImporter.h"
#include "support/DialogTestHost.h"
#include "support/FreshPreferences.h"
#include "support/ScratchFolder.h"
#include "ui/WarningDialogs.h"
#include "file/WavTestFiles.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::click;

class DialogSampleImportQuestionsTest : public testsupport::FreshPreferencesTest
{
protected:
    testsupport::ScratchFolder folder;
    juce::File stereoAt48k = folder / "stereo.wav";
    x58064_data::SampleData sample;
    x58064_application::DialogSampleImportQuestions questions;

    void SetUp() override
    {
        FreshPreferencesTest::SetUp();
        testsupport::writeFile (stereoAt48k, testsupport::makeWav (1, 2, 48000, 16, testsupport::bytesOf16 ({ 0, 16384 })));
    }

    // Returns the reader's code: 0 on success, and 2 in the cases below where a dialog was closed
    // without an answer.
    int import() { return x58064_file::SampleFileImporter (sample, questions).read (stereoAt48k); }
};

TEST_F (DialogSampleImportQuestionsTest, TheDialogsAnswerAndRememberWhatTheUserTicked)
{
    testsupport::ScriptedDialogRunner runner ([] (juce::Component& content) {
        if (auto* warning = dynamic_cast<DownsamplingWarningComponent*> (&content))
        {
            click (warning->getDontAskAgainToggle());
            click (warning->getOkButton());
        }
        else if (auto* downmix = dynamic_cast<DownmixDialogComponent*> (&content))
        {
            downmix->getChoiceList().setSelectedId (downmixKeepRight);
            click (downmix->getRememberToggle());
            click (downmix->getOkButton());
        }
    });

    ASSERT_EQ (import(), 0);
    EXPECT_EQ (runner.runs, 2);
    // 0.5 * 32767 = 16383.5, which rounds to 16384, the second of the two written values, so the
    // right channel was kept as it was.
    EXPECT_EQ (sample.pcm.getValue16 (0), int16_t (std::round (0.5f * 32767.0f)));

    // Both choices were stored: the next import asks nothing.
    ASSERT_EQ (import(), 0);
    EXPECT_EQ (runner.runs, 2);
}

TEST_F (DialogSampleImportQuestionsTest, ClosingEitherDialogCancelsTheImport)
{
    testsupport::ScriptedDialogRunner closesEverything;
    EXPECT_EQ (import(), 2);
    EXPECT_EQ (closesEverything.runs, 1);

    // With the downsampling warning switched off, the second import reaches the downmix question,
    // and closing that one cancels as well: runs goes from 1 to 2 and the code is still 2.
    preferences().setBoolValue (x58064_preferences::keys::WarnBeforeDownsampling, false);
    EXPECT_EQ (import(), 2);
    EXPECT_EQ (closesEverything.runs, 2);
    EXPECT_TRUE (sample.isEmpty());
}

} // namespace
