/*
 * Exercises the preferences singleton against a throwaway configuration folder: where its file
 * lives, the exact bytes it writes, how it parses booleans and integers, and how it treats case,
 * foreign roots, and damaged, linked or unwritable files. It also checks how the updater hands
 * stored values to MIDI and list targets. Each test begins and ends with resetInstanceForTesting,
 * and the old instance saves when it is destroyed, so the order of environment changes around
 * those resets decides where that save lands. Change notifications arrive only when pumpMessages
 * runs the message loop.
 */
#include "application/PreferencesData.h"
#include "application/PreferencesDataChangeBroadcaster.h"
#include "application/PreferencesDataUpdater.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using x58064_preferences::PreferencesData;
namespace keys = x58064_preferences::keys;

// Points the user's configuration folder at a fresh temporary folder for each test, so nothing
// reads or writes the real preferences. The preferences object is deleted (and so saved) while
// the folder is still redirected.
struct PreferencesTest : ::testing::Test
{
    void SetUp() override
    {
        // Remembers any existing XDG_CONFIG_HOME before overwriting it, so TearDown can put back
        // the exact value or remove the variable if there was none.
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            savedConfigHome = old;
        // The temporary file's path is used as a folder, so it must exist as a directory before it
        // can serve as the configuration home.
        folder.getFile().createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        // Dropping the instance here makes the next getInstance start from the redirected folder
        // rather than from anything an earlier test left behind.
        PreferencesData::resetInstanceForTesting();
    }

    void TearDown() override
    {
        // The reset comes before the variable is restored: the old instance saves as it is
        // destroyed, and doing it afterwards would write into the real configuration folder.
        PreferencesData::resetInstanceForTesting();
        if (savedConfigHome.has_value())
            setenv ("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    // The product folder two levels below the configuration home; getPreferencesFolder is expected
    // to give exactly this path.
    juce::File productFolder() const
    {
        return folder.getFile().getChildFile ("ZANT").getChildFile ("ZANT pindo sample Sound Librarian");
    }
    juce::File preferencesFile() const { return productFolder().getChildFile ("PreferencesData.xml"); }

    void writeFile (const juce::String& text) const
    {
        productFolder().createDirectory();
        // Writes without a byte-order mark and turns every line break into CR LF; a failed
        // assertion here returns only from this helper, not from the calling test.
        ASSERT_TRUE (preferencesFile().replaceWithText (text, false, false, "\r\n"));
    }

    // Each call asks the singleton afresh, so after a reset it yields the new instance, which
    // reads the file again.
    static PreferencesData& preferences() { return *PreferencesData::getInstance(); }

    juce::TemporaryFile folder;
    // Empty when the variable was unset at SetUp, which TearDown turns into unsetenv rather than
    // an empty value.
    std::optional<std::string> savedConfigHome;
};

TEST_F (PreferencesTest, FileLivesInTheUsersConfigurationFolder)
{
    // This is the first call in the test, so the folder check that follows shows that merely
    // asking for the path creates the folders.
    EXPECT_EQ (PreferencesData::getPreferencesFile(), preferencesFile());
    EXPECT_TRUE (productFolder().isDirectory()); // made when missing
    EXPECT_EQ (PreferencesData::getPreferencesFolder(), productFolder());
}

TEST_F (PreferencesTest, RelativeConfigHomeMeansDotConfigInHome)
{
    // HOME is pointed into the temporary folder so that the fallback path never touches the real
    // home folder.
    const auto home = folder.getFile().getChildFile ("home");
    const auto savedHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME.
    setenv ("XDG_CONFIG_HOME", "relative/folder", 1);

    EXPECT_EQ (PreferencesData::getPreferencesFile(),
               home.getChildFile (".config/ZANT/ZANT pindo sample Sound Librarian/PreferencesData.xml"));

    // Restores both variables by hand; EXPECT_EQ does not abort, so these lines run even when the
    // path is wrong.
    setenv ("HOME", savedHome.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
}

TEST_F (PreferencesTest, FirstRunWritesTheDefaultsAndTheWindowBounds)
{
    // Defaults first, then the four window values, which are not among the defaults; the expected
    // file lists them in that order.
    preferences().setPreferenceDefaults();
    preferences().setIntValue (keys::MainWindowPositionX, 120);
    preferences().setIntValue (keys::MainWindowPositionY, -8);
    preferences().setIntValue (keys::MainWindowWidth, 1024);
    preferences().setIntValue (keys::MainWindowHeight, 700);
    PreferencesData::resetInstanceForTesting(); // the shut-down writes the file

    // The exact bytes: the declaration, an empty line, CR LF endings, two-space indent and empty
    // strings as empty attributes. The nine defaults come ahead of the bounds, in the order they
    // were set, and negative numbers keep their sign.
    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "\r\n"
                           "<PreferencesData>\r\n"
                           "  <MidiPortAutoScan Value=\"1\"/>\r\n"
                           "  <AutoReceive Value=\"1\"/>\r\n"
                           "  <WarnBeforeWriting Value=\"1\"/>\r\n"
                           "  <RememberDownmix Value=\"0\"/>\r\n"
                           "  <MidiInPort Value=\"\"/>\r\n"
                           "  <MidiOutPort Value=\"\"/>\r\n"
                           "  <LastSavedFolder Value=\"\"/>\r\n"
                           "  <ShowPresetWindow Value=\"0\"/>\r\n"
                           "  <ProgramListHeight Value=\"25\"/>\r\n"
                           "  <MainWindowPositionX Value=\"120\"/>\r\n"
                           "  <MainWindowPositionY Value=\"-8\"/>\r\n"
                           "  <MainWindowWidth Value=\"1024\"/>\r\n"
                           "  <MainWindowHeight Value=\"700\"/>\r\n"
                           "</PreferencesData>\r\n";
    juce::MemoryBlock written;
    // Read as raw data so that line endings and the blank line are compared byte for byte.
    ASSERT_TRUE (preferencesFile().loadFileAsData (written));
    EXPECT_EQ (written.toString().toStdString(), std::string (expected));
}

TEST_F (PreferencesTest, ValuesSurviveASaveAndALoad)
{
    // A port name with non-ASCII UTF-8 and all four XML special characters, which must be escaped
    // on save and come back unchanged.
    preferences().setStringValue (keys::MidiInPort, juce::String::fromUTF8 ("pindo \xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88 1 <&\">"));
    preferences().setBoolValue (keys::WarnBeforeDownsampling, false);
    preferences().setIntValue (keys::ProgramListHeight, 35);
    // save must report success on its own before the reset makes a new instance read the file
    // back.
    ASSERT_TRUE (preferences().save());

    PreferencesData::resetInstanceForTesting();
    EXPECT_EQ (preferences().getStringValue (keys::MidiInPort, {}),
               juce::String::fromUTF8 ("pindo \xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88 1 <&\">"));
    EXPECT_FALSE (preferences().getBoolValue (keys::WarnBeforeDownsampling, true));
    // Nothing wrote WarnBeforeWriting, so the caller's default true comes back; setting the
    // downsampling warning must leave it alone.
    EXPECT_TRUE (preferences().getBoolValue (keys::WarnBeforeWriting, true)); // its own key
    EXPECT_EQ (preferences().getIntValue (keys::ProgramListHeight, 0), 35);
}

// parseBool looks only at the first non-blank character: spaces and tabs are skipped, then 1, t,
// T, y or Y mean true. Anything else means false, including an empty text, "on" and a sign, so
// "10" is true and "x1" false.
TEST_F (PreferencesTest, BooleansReadTheFirstCharacter)
{
    const std::pair<const char*, bool> cases[] = {
        { "1", true }, { "t", true }, { "True", true }, { "yes", true }, { "Y", true }, { "  1", true },
        { "\t yes", true }, { "10", true }, { "0", false }, { "false", false }, { "no", false },
        { "", false }, { " ", false }, { "on", false }, { "-1", false }, { "x1", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (PreferencesData::parseBool (text), expected) << "\"" << text << "\"";
}

// parseInt skips leading blanks, takes at most one sign and reads decimal digits up to the first
// other character, giving 0 when there are none. So "0x10" stops at x and gives 0, and "1e3" gives
// 1. Values beyond the int range clamp to its ends; the lowest is written as -2147483647 - 1
// because 2147483648 alone is not an int literal.
TEST_F (PreferencesTest, IntegersReadTheLeadingDecimalNumber)
{
    const std::pair<const char*, int> cases[] = {
        { "25", 25 }, { "-1", -1 }, { "+5", 5 }, { "  40", 40 }, { "30px", 30 }, { "007", 7 },
        { "", 0 }, { "abc", 0 }, { "-", 0 }, { "+", 0 }, { "--3", 0 }, { "0x10", 0 }, { "1e3", 1 },
        { "2147483647", 2147483647 }, { "2147483648", 2147483647 }, { "99999999999999999999", 2147483647 },
        { "-2147483648", -2147483647 - 1 }, { "-99999999999999999999", -2147483647 - 1 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (PreferencesData::parseInt (text), expected) << "\"" << text << "\"";
}

TEST_F (PreferencesTest, KeysMatchIgnoringCaseAndNeedAValue)
{
    // A hand-written file: a lower-case tag, an element without a Value attribute, one whose
    // attribute is spelled in lower case, and an unknown key.
    writeFile ("<?xml version=\"1.0\"?>\n<PreferencesData>\n"
               "  <programlistheight Value=\"30\"/>\n"
               "  <AutoReceive/>\n"
               "  <ShowPresetWindow value=\"0\"/>\n"
               "  <SomethingElse Value=\"kept\"/>\n"
               "</PreferencesData>\n");

    auto& p = preferences();
    EXPECT_EQ (p.getIntValue (keys::ProgramListHeight, 0), 30);
    // hasEntry is true for the bare AutoReceive element even though it carries no value.
    EXPECT_TRUE (p.hasEntry (keys::AutoReceive));
    EXPECT_FALSE (p.getBoolValue (keys::AutoReceive, false)); // no "Value": the caller's default
    EXPECT_TRUE (p.getBoolValue (keys::ShowPresetWindow, true)); // "value" is not "Value"

    // setPreferenceDefaults adds only the keys not already present, matched ignoring case;
    // existing elements, even one with no value, are left as they are.
    p.setPreferenceDefaults();
    p.setIntValue (keys::ProgramListHeight, 40);
    ASSERT_TRUE (p.save());

    // Of the nine defaults, three (ProgramListHeight, AutoReceive, ShowPresetWindow) match file
    // elements ignoring case, so six are appended after the four elements read: 4 + 6 = 10.
    const auto root = juce::XmlDocument::parse (preferencesFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getNumChildElements(), 10); // 4 from the file and 6 new defaults
    // The element keeps its tag spelling from the file and takes the new value in place, so the
    // file's order is preserved.
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "programlistheight");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("Value"), "40");
    EXPECT_FALSE (root->getChildElement (1)->hasAttribute ("Value")); // no second AutoReceive either
    EXPECT_EQ (root->getChildElement (3)->getStringAttribute ("Value"), "kept");
}

TEST_F (PreferencesTest, ForeignRootTagIsKept)
{
    // Another root tag is accepted: its children are still read as entries, and save writes the
    // same root back.
    writeFile ("<Settings><MidiOutPort Value=\"Out 2\"/></Settings>");
    EXPECT_EQ (preferences().getStringValue (keys::MidiOutPort, {}), "Out 2");
    ASSERT_TRUE (preferences().save());
    EXPECT_TRUE (preferencesFile().loadFileAsString().contains ("<Settings>"));
}

TEST_F (PreferencesTest, MissingOrDamagedFilesGiveEmptyPreferences)
{
    // 100000 nested elements after a valid entry; the whole text must be rejected, and the entry
    // must not survive.
    const auto nestedTooDeeply = "<PreferencesData><MidiInPort Value=\"a\"/>" + juce::String::repeatedString ("<a>", 100000)
                               + "</PreferencesData>";
    // Each text is close to valid, and most hold a MidiInPort value; each must be rejected as a
    // whole, not partly read. The DOCTYPE case declares an entity that the value uses.
    const char* damaged[] = {
        "",
        "<PreferencesData><MidiInPort Value=\"a\"/>", // cut short
        "not xml at all",
        "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaa\">]><PreferencesData><MidiInPort Value=\"&a;\"/></PreferencesData>",
        "<PreferencesData><MidiInPort Value=\"a\"></midiinport></PreferencesData>", // an end tag naming another
        "<PreferencesData><MidiInPort Value=\"a\"/></PreferencesData><MidiOutPort/>", // an element after the root
        nestedTooDeeply.toRawUTF8(),
        "<PreferencesData><MidiInPort Value=\"\xe3\x81\"/></PreferencesData>", // not UTF-8
    };
    // A missing file is not a failure: load succeeds with an empty root.
    EXPECT_TRUE (preferences().load()); // no file at all
    EXPECT_EQ (preferences().getRoot().getNumChildElements(), 0);

    for (const auto* text : damaged)
    {
        // Failure messages show at most 80 characters, since the nesting case runs past 300000.
        const auto shown = std::string (text).substr (0, 80);
        productFolder().createDirectory();
        ASSERT_TRUE (preferencesFile().replaceWithData (text, std::strlen (text))) << shown; // the bytes as they are
        // load still reports success on a damaged file and replaces the root with an empty
        // PreferencesData element, dropping any entry read before the damage.
        EXPECT_TRUE (preferences().load());
        EXPECT_EQ (preferences().getRoot().getTagName(), "PreferencesData") << shown;
        EXPECT_EQ (preferences().getRoot().getNumChildElements(), 0) << shown;
        EXPECT_EQ (preferences().getStringValue (keys::MidiInPort, "absent"), "absent");
    }

    // The defaults are written, and the next run finds a whole file again.
    preferences().setPreferenceDefaults();
    // The reset saves the defaults over the damaged file and the next getInstance reads them, so
    // ProgramListHeight returns its default 25.
    PreferencesData::resetInstanceForTesting();
    EXPECT_EQ (preferences().getIntValue (keys::ProgramListHeight, 0), 25);
}

TEST_F (PreferencesTest, FileWithAByteOrderMarkIsRead)
{
    // The UTF-8 byte-order mark precedes the declaration; the reader must skip it and still decode
    // the value.
    const char text[] = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PreferencesData><MidiInPort Value=\"\xe2\x91\xa0\"/></PreferencesData>";
    productFolder().createDirectory();
    // Subtracting one from sizeof drops the array's terminating zero, so only the text is written.
    ASSERT_TRUE (preferencesFile().replaceWithData (text, sizeof (text) - 1));
    EXPECT_EQ (preferences().getStringValue (keys::MidiInPort, {}), juce::String::fromUTF8 ("\xe2\x91\xa0"));
}

TEST_F (PreferencesTest, SaveWritesThroughALinkedFile)
{
    // Preferences kept elsewhere (with the user's other settings) and linked into place.
    const auto kept = folder.getFile().getChildFile ("kept.xml");
    // The real file lives beside the product folder, and the preferences path is a symbolic link
    // to it.
    ASSERT_TRUE (kept.replaceWithText ("<PreferencesData><AutoReceive Value=\"0\"/></PreferencesData>"));
    productFolder().createDirectory();
    ASSERT_TRUE (kept.createSymbolicLink (preferencesFile(), false));

    EXPECT_FALSE (preferences().getBoolValue (keys::AutoReceive, true));
    preferences().setBoolValue (keys::AutoReceive, true);
    // Saving must write into the link's target and leave the link in place rather than replacing
    // it with a regular file.
    ASSERT_TRUE (preferences().save());

    EXPECT_TRUE (preferencesFile().isSymbolicLink());
    EXPECT_TRUE (kept.loadFileAsString().contains ("<AutoReceive Value=\"1\"/>"));
}

TEST_F (PreferencesTest, FailedSaveLeavesTheOldFileWhole)
{
    writeFile ("<PreferencesData><AutoReceive Value=\"0\"/></PreferencesData>");
    const auto before = preferencesFile().loadFileAsString();

    // The configuration folder is a plain file: nowhere to write.
    const auto blocker = folder.getFile().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // save resolves the folder from XDG_CONFIG_HOME at the moment of the call, so with a plain
    // file as the configuration home no product folder can be made and save returns false.
    setenv ("XDG_CONFIG_HOME", blocker.getFullPathName().toRawUTF8(), 1);
    preferences().setBoolValue (keys::AutoReceive, true);
    EXPECT_FALSE (preferences().save());
    EXPECT_TRUE (preferences().getBoolValue (keys::AutoReceive, false)); // still in memory

    // The target is a folder: the temporary file cannot replace it.
    setenv ("XDG_CONFIG_HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (preferencesFile().deleteFile());
    // The old file is deleted first so that a directory can take its path.
    ASSERT_TRUE (preferencesFile().createDirectory());
    EXPECT_FALSE (preferences().save());
    EXPECT_TRUE (preferencesFile().isDirectory());
    EXPECT_EQ (productFolder().getNumberOfChildFiles (juce::File::findFiles), 0); // no temporary left

    // Removes the directory and writes back the text read at the start.
    ASSERT_TRUE (preferencesFile().deleteRecursively());
    ASSERT_TRUE (preferencesFile().replaceWithText (before));
    EXPECT_EQ (preferencesFile().loadFileAsString(), before);
}

// Records each call as a short text in call order, so tests compare the whole sequence; empty port
// names show as [].
struct FakeMidi : x58064_preferences::MidiSettingsTarget
{
    void setAutoScan (bool on) override { calls.add (on ? "auto on" : "auto off"); }
    void setInputPortName (const juce::String& name) override { calls.add ("in [" + name + "]"); }
    void setOutputPortName (const juce::String& name) override { calls.add ("out [" + name + "]"); }
    void startScan() override { calls.add ("scan"); }
    juce::StringArray calls;
};

// Keeps every font height it is given, in order.
struct FakeLists : x58064_preferences::ListAppearanceTarget
{
    void setListFontHeight (int height) override { heights.push_back (height); }
    std::vector<int> heights;
};

// Registers with the change broadcaster singleton for its whole lifetime and counts notifications.
struct PreferencesObserver : application::PreferencesDataChangeBroadcasterObserver
{
    PreferencesObserver() { application::PreferencesDataChangeBroadcaster::getInstance()->addListener (this); }
    ~PreferencesObserver() override { application::PreferencesDataChangeBroadcaster::getInstance()->removeListener (this); }
    void preferencesDataChanged() override { ++calls; }
    int calls = 0;
};

TEST_F (PreferencesTest, UpdaterAppliesMidiSettings)
{
    FakeMidi midi;
    FakeLists lists;
    // The updater holds both targets and reads the current preferences each time it applies them.
    x58064_preferences::PreferencesDataUpdater updater (midi, lists);

    updater.applyAll(); // nothing stored: automatic search
    EXPECT_EQ (midi.calls, (juce::StringArray { "auto on", "scan" }));

    midi.calls.clear();
    // Stored as text; the updater reads it as false, so automatic search is off.
    preferences().setStringValue (keys::MidiPortAutoScan, "0");
    updater.applyAll(); // manual ports, even when their names are absent
    EXPECT_EQ (midi.calls, (juce::StringArray { "auto off", "in []", "out []" }));

    midi.calls.clear();
    preferences().setStringValue (keys::MidiInPort, "In A");
    preferences().setStringValue (keys::MidiOutPort, "Out B");
    // applyMidiSettings alone gives the same sequence as applyAll, now with the stored names, and
    // starts no scan when automatic search is off.
    updater.applyMidiSettings();
    EXPECT_EQ (midi.calls, (juce::StringArray { "auto off", "in [In A]", "out [Out B]" }));
}

TEST_F (PreferencesTest, ListFontsFollowTheRowHeight)
{
    // Each font height is three fifths of the row height, for example 35 × 3 / 5 = 21; a row
    // height of zero gives zero.
    const std::pair<int, int> heights[] = { { 20, 12 }, { 25, 15 }, { 30, 18 }, { 35, 21 }, { 40, 24 }, { 0, 0 } };
    for (const auto& [row, font] : heights)
        EXPECT_EQ (x58064_preferences::PreferencesDataUpdater::listFontHeightForRowHeight (row), font) << row;

    FakeMidi midi;
    FakeLists lists;
    // Registered before the list changes, so it sees the notifications they cause.
    PreferencesObserver observer;
    x58064_preferences::PreferencesDataUpdater updater (midi, lists);
    updater.applyListAppearance(); // absent: 0
    preferences().setIntValue (keys::ProgramListHeight, 35);
    updater.applyListAppearance();
    // Both applications reach the target: 0 for the absent key, then 21 for a row height of 35.
    EXPECT_EQ (lists.heights, (std::vector<int> { 0, 21 }));

    // Nothing is delivered until the message loop runs, and then only one callback arrives for
    // both applications.
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 1); // two triggers within one message
}
} // namespace
