/*
 * Guards the reset of process-wide singletons between tests. The first test scans every header
 * under the source root for classes that pass their own name as the first template argument of a
 * base. It then requires tests/support/SharedState.cpp to call resetInstanceForTesting for each
 * one. The second test changes preferences, library data, the current program and fonts, then
 * checks that resetSharedStateForTesting drops or restores all of them.
 */
#include "application/ApplicationUndoManager.h"
#include "application/CurrentData.h"
#include "application/PreferencesData.h"
#include "data/DataCenter.h"
#include "support/SharedState.h"
#include "ui/FontLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string readFile (const fs::path& path)
{
    std::ifstream stream (path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The classes of the headers under the root that name themselves as the first argument of a base
// template: Singleton<X>, AsyncBroadcaster<X, ...>, CurrentItem<X, ...> and the like, but not
// TestReplaceable<X>.
std::set<std::string> findSelfNamingClasses (const fs::path& root)
{
    // Matches a class or struct head up to its colon and captures the name. The optional final
    // lets final classes be found too.
    static const std::regex declaration (R"(\b(?:class|struct)\s+(\w+)(\s+final)?\s*:)");
    std::set<std::string> classes;

    for (const auto& entry : fs::recursive_directory_iterator (root))
    {
        if (! entry.is_regular_file() || entry.path().extension() != ".h")
            continue;

        const auto text = readFile (entry.path());
        for (std::sregex_iterator match (text.begin(), text.end(), declaration), end; match != end; ++match)
        {
            const auto name = (*match)[1].str();
            const auto start = static_cast<std::size_t> (match->position() + match->length());
            // The bases are the text from the colon to the first { or ;. If neither follows,
            // find_first_of returns npos and substr takes the rest of the file.
            const auto bases = text.substr (start, text.find_first_of ("{;", start) - start);

            // A seam that tests replace names itself too, but holds no state of its own.
            const std::regex selfNamingBase (R"((\w+)\s*<\s*(\w+::)*)" + name + R"(\s*[,>])");
            // Namespace qualifiers may come before the name, and a comma or > must follow it. So
            // Singleton<ns::X> and AsyncBroadcaster<X, Y> count for X, but Base<XY> does not.
            for (std::sregex_iterator base (bases.begin(), bases.end(), selfNamingBase), none; base != none; ++base)
                if ((*base)[1].str() != "TestReplaceable")
                    classes.insert (name);
        }
    }
    return classes;
}

// A new singleton that the reset forgets would carry one test's state into the next.
TEST (SharedState, TheResetNamesEverySingletonOfTheSources)
{
    const fs::path sources = LIBRARIAN_SOURCE_DIR;
    // The reset's source is read as plain text from the tests folder beside the sources folder.
    const auto reset = readFile (sources.parent_path() / "tests" / "support" / "SharedState.cpp");
    const auto singletons = findSelfNamingClasses (sources);

    EXPECT_GT (singletons.size(), 15u); // the search finds them at all
    // These four must be found by name, so a pattern that stops matching real declarations fails
    // here instead of quietly passing with a smaller set.
    for (const auto& name : { "DataCenter", "CurrentProgramData", "SelectedTabStatus", "MidiDeviceManager" })
        EXPECT_EQ (singletons.count (name), 1u) << name;

    // The \b on each side keeps one name from matching inside a longer one; for example, a class
    // named Data would not match DataCenter::resetInstanceForTesting.
    for (const auto& name : singletons)
        EXPECT_TRUE (std::regex_search (reset, std::regex ("\\b" + name + "::resetInstanceForTesting\\b")))
            << name << " is a singleton; tests/support/SharedState.cpp should reset it";
}

TEST (SharedState, AfterTheResetEverythingStartsAfresh)
{
    auto& preferences = *x58064_preferences::PreferencesData::getInstance();
    preferences.setBoolValue (x58064_preferences::keys::AutoReceive, false);
    EXPECT_TRUE (preferences.save());
    x58064_data::DataCenter::getInstance()->library.getProgramData (1).setName ("Changed");
    x58064_data::CurrentProgramData::getInstance()->selectLibraryProgram (3); // listens to the undo history
    ui::FontLibrary::getInstance()->addFont ("Label", juce::Font (30.0f));

    testsupport::resetSharedStateForTesting();

    // After the reset, the lazily created singletons have no instance. DataCenter and
    // PreferencesData are fetched again with getInstance and must show defaults: no saved file, no
    // AutoReceive entry, and program 1 named Init.
    EXPECT_EQ (x58064_data::CurrentProgramData::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (application::ApplicationUndoManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (ui::FontLibrary::getInstanceWithoutCreating(), nullptr);
    EXPECT_FALSE (x58064_preferences::PreferencesData::getPreferencesFile().exists());
    EXPECT_FALSE (x58064_preferences::PreferencesData::getInstance()->hasEntry (x58064_preferences::keys::AutoReceive));
    EXPECT_EQ (x58064_data::DataCenter::getInstance()->library.getProgramData (1).information.name, "Init");
    // A second reset drops the instances this test created while checking, so the next test starts
    // fresh.
    testsupport::resetSharedStateForTesting();
}
} // namespace
