#pragma once

#include "file/SampleImportQuestions.h"

namespace x58064_file
{
/** The settings of the WAV import as the preferences hold them at the moment they are read:
    "WarnBeforeDownsampling" (true when absent) and "RememberDownmix" (0 when absent). */
class PreferencesSampleImportSettings final : public SampleImportSettings
{
public:
    bool shouldWarnBeforeDownsampling() const override;
    int getRememberedDownmix() const override;
};
} // namespace x58064_file
