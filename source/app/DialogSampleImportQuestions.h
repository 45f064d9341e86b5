#pragma once

#include "file/SampleImportQuestions.h"

namespace x58064_application
{
/** The WAV import's questions as the user sees them: the downsampling warning and the
    stereo-conversion dialog, which also store the user's "do not ask again" choices. */
class DialogSampleImportQuestions final : public x58064_file::SampleImportQuestions
{
public:
    bool confirmDownsampling() override;
    int chooseDownmix() override;
};
} // namespace x58064_application
