#pragma once

#include "data/Singleton.h"

namespace x58064_application
{
// The developer mode (the File menu offers Load Sample, Save Sample and Save Preset) and the
// debug mode (the Option menu offers the debug window). Both are switched on at start-up by
// marker files and stay as they are for the run. The model lives until the process ends.
class DebugModeModel final : public Singleton<DebugModeModel>
{
public:
    bool isDeveloperMode() const noexcept { return developerMode; }
    bool isDebugMode() const noexcept { return debugMode; }
    void setDeveloperMode (bool on) noexcept { developerMode = on; }
    void setDebugMode (bool on) noexcept { debugMode = on; }

private:
    friend class Singleton<DebugModeModel>;
    DebugModeModel() = default;

    bool developerMode = false;
    bool debugMode = false;
};
} // namespace x58064_application
