#pragma once

#include <cstdint>

// The numbers of the application's commands. Every menu item, keyboard shortcut and Send or
// Receive button is one of them, performed by x58064_menu::ApplicationMenuCommands.
enum ApplicationMenuCommandId : std::int32_t
{
    fileNew = 1,
    fileOpen = 2,
    fileSave = 3,
    fileSaveAs = 4,
    fileLoadProgram = 5,
    fileSaveProgram = 6,
    fileLoadSample = 7,
    fileSaveSample = 8,
    fileImportSample = 9,
    fileExportSample = 10,
    fileLoadPreset = 11,
    fileImportToneDrafterFile = 12, // no menu item, key or button reaches it
    fileSavePreset = 13,
    fileExit = 14,

    editUndo = 15,
    editRedo = 16,
    editCut = 17,
    editCopy = 18,
    editPaste = 19,
    editClear = 20,

    midiReceiveLibrary = 21,
    midiSendLibrary = 22,
    midiReceiveAllPrograms = 23,
    midiSendAllPrograms = 24,
    midiReceiveProgram = 25,
    midiSendProgram = 26,
    midiReceiveAllSamples = 27,
    midiSendAllSamples = 28,
    midiReceiveSample = 29,
    midiSendSample = 30,

    optionPreferences = 31,
    optionOpenPresetWindow = 32,
    optionAbout = 33,
    optionInit = 34, // uninstall all presets and quit
    optionOpenDebugWindow = 35,

    firstCommandId = fileNew,
    lastCommandId = optionOpenDebugWindow,
};
