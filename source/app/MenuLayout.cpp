/*
 * Lists each menu's command ids from top to bottom, with menuSeparator for separators, and gives
 * the menu bar's localized titles in the order of MenuIndex.
 */
#include "app/MenuLayout.h"

#include "app/ApplicationMenuCommandId.h"
#include "application/CQLXResource.h"

namespace x58064_menu
{
std::vector<int> getMenuItems (int menuIndex, bool developerMode, bool debugMode)
{
    constexpr int separator = menuSeparator;

    switch (menuIndex)
    {
        case fileMenu:
        {
            // With both modes off the File menu has 14 entries (8 here, 4, then the separator and
            // Exit). Developer mode adds Load Sample, Save Sample, a separator and Save Preset,
            // for 18 entries.
            std::vector<int> items { fileNew, fileOpen, fileSave, fileSaveAs, separator, fileLoadProgram, fileSaveProgram, separator };
            if (developerMode)
                items.insert (items.end(), { fileLoadSample, fileSaveSample });
            items.insert (items.end(), { fileImportSample, fileExportSample, separator, fileLoadPreset });
            if (developerMode)
                items.insert (items.end(), { separator, fileSavePreset });
            items.insert (items.end(), { separator, fileExit });
            return items;
        }
        case editMenu:
            return { editUndo, editRedo, separator, editCut, editCopy, editPaste, editClear };
        case midiMenu:
            return { midiReceiveLibrary, midiSendLibrary, separator,
                     midiReceiveAllPrograms, midiSendAllPrograms, midiReceiveProgram, midiSendProgram, separator,
                     midiReceiveAllSamples, midiSendAllSamples, midiReceiveSample, midiSendSample };
        case optionMenu:
        {
            std::vector<int> items { optionOpenPresetWindow, separator, optionPreferences, separator, optionAbout, separator, optionInit };
            // Only debugMode changes this menu; developerMode has no effect on it.
            if (debugMode)
                items.insert (items.end(), { separator, optionOpenDebugWindow });
            return items;
        }
        default:
            // The numMenus value and any other index fall here.
            return {};
    }
}

juce::StringArray getMenuBarNames()
{
    // The order must match MenuIndex, because the menu bar's position n shows getMenuItems (n).
    return { CQLXResource::GetLocalizableString ("MenuCategoryFile"),
             CQLXResource::GetLocalizableString ("MenuCategoryEdit"),
             CQLXResource::GetLocalizableString ("MenuCategoryMidi"),
             CQLXResource::GetLocalizableString ("MenuCategoryOption") };
}
} // namespace x58064_menu
