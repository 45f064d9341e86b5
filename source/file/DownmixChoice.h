#pragma once

#include <cstdint>

// How a stereo sample becomes mono on import: the result of the stereo-conversion dialog and the
// value of the preference "RememberDownmix".
enum DownmixChoice : std::int32_t
{
    downmixAsk = 0, // preference only: ask each time
    downmixKeepLeft = 1,
    downmixKeepRight = 2,
    downmixMonoMix = 3,
    downmixCancel = 4, // dialog only: do not import
};
