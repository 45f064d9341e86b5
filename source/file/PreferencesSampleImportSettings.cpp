/*
 * Reads the WAV import settings from the shared preferences at each call, so a changed preference
 * counts at once; an absent key gives the default.
 */
#include "file/PreferencesSampleImportSettings.h"

#include "application/PreferencesData.h"

namespace x58064_file
{
bool PreferencesSampleImportSettings::shouldWarnBeforeDownsampling() const
{
    return x58064_preferences::PreferencesData::getInstance()->getBoolValue (x58064_preferences::keys::WarnBeforeDownsampling, true);
}

int PreferencesSampleImportSettings::getRememberedDownmix() const
{
    // A missing "RememberDownmix" key gives downmixAsk.
    return x58064_preferences::PreferencesData::getInstance()->getIntValue (x58064_preferences::keys::RememberDownmix, downmixAsk);
}
} // namespace x58064_file
