#include "app/FileCommands.h"

#include "app/ApplicationMenuCommandId.h"

namespace x58064_menu
{
bool performFileCommand (int commandId)
{
    // Not connected yet: the file dialogs arrive with the file commands.
    return commandId >= fileOpen && commandId <= fileSavePreset;
}
} // namespace x58064_menu
