#pragma once

#include "file/DownmixChoice.h"

namespace x58064_file
{
/** The two settings of the WAV import, as the preferences hold them:
    "WarnBeforeDownsampling" (bool, true when absent) and "RememberDownmix" (int, 0 when absent). */
class SampleImportSettings
{
public:
    virtual ~SampleImportSettings() = default;

    virtual bool shouldWarnBeforeDownsampling() const = 0;
    virtual int getRememberedDownmix() const = 0;
};

/** The two questions the WAV import may ask. The application answers them with its dialogs (which
    also store the user's "do not ask again" choices in the preferences); tests answer them
    directly. */
class SampleImportQuestions
{
public:
    virtual ~SampleImportQuestions() = default;

    /** The file's rate is above 31,250 Hz: may it be reduced? False cancels the import. */
    virtual bool confirmDownsampling() = 0;

    /** The file has more than one channel: which one to keep. Returns a DownmixChoice 1 to 4;
        0 (a dialog closed without a choice) cancels the import as 4 does. */
    virtual int chooseDownmix() = 0;
};

/** Settings given as plain values, for callers without preferences (and for tests). */
struct FixedSampleImportSettings final : SampleImportSettings
{
    bool warnBeforeDownsampling = true;
    int rememberedDownmix = downmixAsk;

    bool shouldWarnBeforeDownsampling() const override { return warnBeforeDownsampling; }
    int getRememberedDownmix() const override { return rememberedDownmix; }
};
} // namespace x58064_file
