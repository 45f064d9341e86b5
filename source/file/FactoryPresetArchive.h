#pragma once

#include <cstddef>

namespace x58064_file
{
/** The factory preset file built into the program (a preset container of 12 patterns and 150
    synthesised sounds, data identifier "Factory Presets"), to be installed with
    PresetFileManager::importPresetFromMemory when the preset folder holds no preset.

    Defined by the target librarian_factory_presets (resources/CMakeLists.txt), which the program
    and the tests link; the core library does not, because the program that makes the file links
    the core library. Code that calls this must therefore live only in what those link. */
struct FactoryPresetArchive
{
    const void* data = nullptr;
    size_t size = 0;
};

FactoryPresetArchive getFactoryPresetArchive();
} // namespace x58064_file
