/*
 * Keeps one process-wide current EditCommands pointer; install swaps it in and returns the
 * previous one.
 */
#include "app/EditCommands.h"

#include <utility>

namespace x58064_menu
{
namespace
{
EditCommands* installed = nullptr;
}

EditCommands* EditCommands::getCurrent() noexcept
{
    return installed;
}

EditCommands* EditCommands::install (EditCommands* commands) noexcept
{
    return std::exchange (installed, commands);
}
} // namespace x58064_menu
