#include "app/LibrarianApplication.h"
#include "file/FactoryPresetArchive.h"

// The program: the factory presets it carries, the system's MIDI and the user's single-instance
// channel.
class LibrarianProgram final : public LibrarianApplication
{
public:
    LibrarianProgram() : LibrarianApplication ({ x58064_file::getFactoryPresetArchive(), nullptr, {} }) {}
};

START_JUCE_APPLICATION (LibrarianProgram)
