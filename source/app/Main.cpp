#include "app/LibrarianApplication.h"
#include "file/FactoryPresetArchive.h"

// The program: the factory presets it carries, the system's MIDI and the user's single-instance
// channel.
class LibrarianProgram final : public LibrarianApplication
{
public:
    LibrarianProgram() : LibrarianApplication ({ x58064_file::getFactoryPresetArchive(), nullptr, {} }) {}
};

int main (int argc, char* argv[])
{
    return LibrarianApplication::run (argc, const_cast<const char**> (argv), [] () -> juce::JUCEApplicationBase* {
        return new LibrarianProgram();
    });
}
