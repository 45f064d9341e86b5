#include "application/PreferencesData.h"
#include "data/PresetData.h"
#include "file/ContainerFiles.h"
#include "file/PresetFileManager.h"
#include "platform/FileSystem.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using x58064_file::PresetFileManager;

juce::MemoryBlock presetBytes (const juce::String& dataID, const juce::String& programName)
{
    x58064_data::PresetData preset;
    preset.initialize();
    preset.information.dataID = dataID;
    preset.information.name = "Preset " + dataID;
    preset.getProgramData (0).setName (programName);
    juce::MemoryBlock bytes;
    EXPECT_EQ (x58064_file::PresetFileWriter (preset).writeToMemory (bytes), 0);
    return bytes;
}

juce::String programNameIn (const juce::File& installed)
{
    x58064_data::PresetData preset;
    EXPECT_EQ (x58064_file::PresetFileReader (preset).read (installed), 0) << installed.getFullPathName();
    return preset.getProgramData (0).information.name;
}

class PresetFileManagerTest : public ::testing::Test
{
protected:
    testsupport::ScratchFolder scratch;
    juce::File presetFolder = scratch / "Preset Data";
    PresetFileManager manager { presetFolder };

    juce::File writePreset (const juce::String& fileName, const juce::String& dataID, const juce::String& programName)
    {
        const auto file = scratch / fileName;
        const auto bytes = presetBytes (dataID, programName);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    juce::StringArray installedNames() const
    {
        auto names = juce::StringArray();
        for (const auto& file : presetFolder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }
};

TEST_F (PresetFileManagerTest, InstallsACopyAndListsItInTheIndex)
{
    EXPECT_EQ (manager.getNumPresets(), 0);
    const auto source = writePreset ("mine.qarnetpreset", "My Kit", "First");
    ASSERT_TRUE (manager.importPresetFile (source));

    ASSERT_EQ (manager.getNumPresets(), 1);
    EXPECT_EQ (manager.getPresetFileName (0), "My Kit.iqarnetpreset");
    EXPECT_EQ (manager.getPresetFile (0), presetFolder.getChildFile ("My Kit.iqarnetpreset"));
    EXPECT_EQ (programNameIn (manager.getPresetFile (0)), "First");
    EXPECT_TRUE (manager.hasPreset ("my kit"));
    EXPECT_FALSE (manager.hasPreset ("My Kit 2"));

    // The index on disk says the same.
    const auto index = juce::parseXML (manager.getIndexFile());
    ASSERT_NE (index, nullptr);
    EXPECT_EQ (index->getTagName(), "qarnet2_PresetInformation");
    EXPECT_EQ (index->getChildElement (0)->getChildByName ("DataID")->getAllSubText(), "My Kit");
    EXPECT_EQ (index->getChildElement (0)->getChildByName ("File")->getAllSubText(), "My Kit.iqarnetpreset");
    EXPECT_TRUE (manager.getIndexFile().loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"));

    // Changing the original afterwards changes nothing installed.
    ASSERT_TRUE (source.deleteFile());
    PresetFileManager reloaded (presetFolder);
    ASSERT_EQ (reloaded.getNumPresets(), 1);
    EXPECT_EQ (programNameIn (reloaded.getPresetFile (0)), "First");
}

TEST_F (PresetFileManagerTest, TheSameIdentifierInOtherLetterCaseReplacesTheInstalledFile)
{
    ASSERT_TRUE (manager.importPresetFile (writePreset ("a.qarnetpreset", "Drums", "Old")));
    ASSERT_TRUE (manager.importPresetFile (writePreset ("b.qarnetpreset", "DRUMS", "New")));
    ASSERT_TRUE (manager.importPresetFile (writePreset ("b.qarnetpreset", "DRUMS", "New")));

    ASSERT_EQ (manager.getNumPresets(), 1);
    EXPECT_EQ (manager.getPresetFileName (0), "Drums.iqarnetpreset");
    EXPECT_EQ (programNameIn (manager.getPresetFile (0)), "New");
    EXPECT_EQ (installedNames(), (juce::StringArray { "Drums.iqarnetpreset", "PresetFileInformation.xml" }));
}

TEST_F (PresetFileManagerTest, ImportingAnInstalledFileItselfChangesNothing)
{
    ASSERT_TRUE (manager.importPresetFile (writePreset ("a.qarnetpreset", "Kit", "One")));
    const auto installed = manager.getPresetFile (0);
    const auto before = installed.getLastModificationTime();

    ASSERT_TRUE (manager.importPresetFile (installed));

    // Also through a link: the same file on disk, whatever its path says.
    const auto link = scratch / "link.qarnetpreset";
    ASSERT_EQ (::symlink (installed.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (manager.importPresetFile (link));

    EXPECT_EQ (manager.getNumPresets(), 1);
    EXPECT_EQ (installed.getLastModificationTime(), before);
    EXPECT_EQ (programNameIn (installed), "One");
}

TEST_F (PresetFileManagerTest, InstalledNamesNeverLeaveTheFolder)
{
    struct Case
    {
        const char* dataID;
        const char* expected;
    };
    const Case cases[] = {
        { "../x", ".._x.iqarnetpreset" },
        { "/tmp/x", "_tmp_x.iqarnetpreset" },
        { "a\\b", "a_b.iqarnetpreset" },
        { "", "Preset.iqarnetpreset" },
        { ".", "Preset.iqarnetpreset" },
        { "..", "Preset.iqarnetpreset" },
        { "~root", "_root.iqarnetpreset" },
        { "tab\there", "tab_here.iqarnetpreset" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetFileManager::makeInstalledFileName (c.dataID), c.expected) << c.dataID;

    const auto longName = PresetFileManager::makeInstalledFileName (juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 200));
    EXPECT_LE (longName.getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (longName.endsWith (".iqarnetpreset"));

    int number = 0;
    for (const auto& c : cases)
        ASSERT_TRUE (manager.importPresetFile (writePreset ("p" + juce::String (number++) + ".qarnetpreset", c.dataID, "x"))) << c.dataID;

    // "." and ".." are other identifiers than "": each has its own file.
    EXPECT_EQ (manager.getNumPresets(), 8);
    EXPECT_EQ (installedNames().size(), 9);
    EXPECT_TRUE (installedNames().contains ("Preset 2.iqarnetpreset"));
    EXPECT_EQ ((scratch.listNames()), (juce::StringArray { "Preset Data", "p0.qarnetpreset", "p1.qarnetpreset", "p2.qarnetpreset",
                                                          "p3.qarnetpreset", "p4.qarnetpreset", "p5.qarnetpreset",
                                                          "p6.qarnetpreset", "p7.qarnetpreset" }));
    EXPECT_FALSE (juce::File ("/tmp/x.iqarnetpreset").exists());
}

// A data identifier of any length gives a name the file system takes: cut to 255 bytes without
// splitting a character, quickly however long the identifier is.
TEST_F (PresetFileManagerTest, LongIdentifiersAreInstalledUnderNamesThatFit)
{
    const juce::String identifiers[] = {
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 200),
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe6\x97\xa5"), 100),
        juce::String::repeatedString ("x", 300000),
    };

    int number = 0;
    for (const auto& dataID : identifiers)
    {
        const auto name = PresetFileManager::makeInstalledFileName (dataID);
        EXPECT_LE (name.getNumBytesAsUTF8(), 255u);
        EXPECT_GT (name.getNumBytesAsUTF8(), 250u);
        EXPECT_TRUE (name.endsWith (".iqarnetpreset"));
        EXPECT_TRUE (dataID.startsWith (name.dropLastCharacters (14)));

        const auto source = writePreset ("long" + juce::String (number++) + ".qarnetpreset", dataID, "long");
        ASSERT_TRUE (manager.importPresetFile (source)) << dataID.length();
        EXPECT_EQ (manager.getPresetFileName (manager.getNumPresets() - 1), name);
        EXPECT_EQ (programNameIn (manager.getPresetFile (manager.getNumPresets() - 1)), "long");
    }
}

TEST_F (PresetFileManagerTest, IndexNamesThatAreNotPlainFileNamesAreNeverUsed)
{
    presetFolder.createDirectory();
    ASSERT_TRUE (presetFolder.getChildFile ("PresetFileInformation.xml")
                     .replaceWithText ("<qarnet2_PresetInformation>"
                                       "<Preset><DataID>Evil</DataID><File>../outside.iqarnetpreset</File></Preset>"
                                       "<Preset><DataID>Absolute</DataID><File>/tmp/abs.iqarnetpreset</File></Preset>"
                                       "<Preset><File>no-id.iqarnetpreset</File></Preset>"
                                       "<Preset><DataID>NoFile</DataID></Preset>"
                                       "</qarnet2_PresetInformation>"));
    PresetFileManager loaded (presetFolder);

    ASSERT_EQ (loaded.getNumPresets(), 4);
    EXPECT_EQ (loaded.getPresetFileName (0), "");
    EXPECT_EQ (loaded.getPresetFile (0), juce::File());
    EXPECT_EQ (loaded.getPresetFile (1), juce::File());
    EXPECT_EQ (loaded.getPresetFileName (2), "no-id.iqarnetpreset");
    EXPECT_EQ (loaded.getPresetFileName (3), "");
    EXPECT_EQ (loaded.getPresetFileName (4), "");
    EXPECT_FALSE (loaded.hasPreset (""));

    EXPECT_FALSE (loaded.importPresetFile (writePreset ("evil.qarnetpreset", "EVIL", "x")));
    EXPECT_FALSE ((scratch / "outside.iqarnetpreset").exists());
}

// A link inside the preset folder, put there by another program or by hand, must not make an
// installation overwrite a file outside the folder. A link the index names is replaced; one it
// does not name is left alone, and the new preset gets a name of its own.
TEST_F (PresetFileManagerTest, LinksInTheFolderAreNeverWrittenThrough)
{
    const auto outside = scratch / "precious.txt";
    ASSERT_TRUE (outside.replaceWithText ("precious"));
    const auto linkTo = [&] (const juce::String& name)
    {
        presetFolder.createDirectory();
        ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), presetFolder.getChildFile (name).getFullPathName().toRawUTF8()), 0);
    };

    // Where a new preset would go, where an installed one is replaced, and the index itself.
    linkTo ("New.iqarnetpreset");
    ASSERT_TRUE (manager.importPresetFile (writePreset ("new.qarnetpreset", "New", "first")));
    ASSERT_TRUE (manager.importPresetFile (writePreset ("kit.qarnetpreset", "Kit", "first")));
    ASSERT_TRUE (presetFolder.getChildFile ("Kit.iqarnetpreset").deleteFile());
    linkTo ("Kit.iqarnetpreset");
    ASSERT_TRUE (manager.importPresetFile (writePreset ("kit2.qarnetpreset", "Kit", "second")));
    ASSERT_TRUE (manager.getIndexFile().deleteFile());
    linkTo ("PresetFileInformation.xml");
    ASSERT_TRUE (manager.importPresetFile (writePreset ("other.qarnetpreset", "Other", "x")));

    EXPECT_EQ (outside.loadFileAsString(), "precious");
    EXPECT_TRUE (presetFolder.getChildFile ("New.iqarnetpreset").isSymbolicLink());
    EXPECT_EQ (manager.getPresetFileName (0), "New 2.iqarnetpreset");
    for (const auto* name : { "Kit.iqarnetpreset", "PresetFileInformation.xml" })
        EXPECT_FALSE (presetFolder.getChildFile (name).isSymbolicLink()) << name;
    EXPECT_EQ (programNameIn (manager.getPresetFile (0)), "first");
    EXPECT_EQ (programNameIn (presetFolder.getChildFile ("Kit.iqarnetpreset")), "second");
    EXPECT_EQ (PresetFileManager (presetFolder).getNumPresets(), 3);
}

TEST_F (PresetFileManagerTest, DamagedOrForeignIndexFiles)
{
    presetFolder.createDirectory();
    const auto indexFile = presetFolder.getChildFile ("PresetFileInformation.xml");

    // A damaged index is as good as none: no entry of it is used.
    const juce::String entry = "<Preset><DataID>Kit</DataID><File>Kit.iqarnetpreset</File></Preset>";
    const juce::String damaged[] = {
        "<qarnet2_PresetInformation><Preset>",
        "<qarnet2_PresetInformation>" + entry + "</qarnet2_PresetInformatio>", // an end tag naming another element
        "<qarnet2_PresetInformation><Preset><DataID>Kit</DataID><File>Kit.iqarnetpreset</File></Prest>"
        "</qarnet2_PresetInformation>",
        "<qarnet2_PresetInformation>" + entry + "</qarnet2_PresetInforma", // the last end tag cut off
        "<qarnet2_PresetInformation>" + entry + "</qarnet2_PresetInformation>trailing", // text after the root
        "<qarnet2_PresetInformation>" + entry + "</qarnet2_PresetInformation>" + entry, // an element after the root
        "<qarnet2_PresetInformation>" + entry, // a missing end tag
    };
    for (const auto& text : damaged)
    {
        ASSERT_TRUE (indexFile.replaceWithText (text));
        PresetFileManager loaded (presetFolder);
        EXPECT_EQ (loaded.getNumPresets(), 0) << text;
        EXPECT_FALSE (loaded.hasPreset ("Kit")) << text;
    }

    // Names of elements are matched ignoring letter case.
    const auto kit = presetBytes ("Kit", "k");
    ASSERT_TRUE (presetFolder.getChildFile ("Kit.iqarnetpreset").replaceWithData (kit.getData(), kit.getSize()));
    ASSERT_TRUE (indexFile.replaceWithText ("<QARNET2_PresetInformation><Preset><DATAID>Kit</DATAID><file>Kit.iqarnetpreset</file>"
                                            "</Preset></QARNET2_PresetInformation>"));
    PresetFileManager inOtherCase (presetFolder);
    EXPECT_EQ (inOtherCase.getNumPresets(), 1);
    EXPECT_TRUE (inOtherCase.hasPreset ("kit"));
    EXPECT_EQ (inOtherCase.getPresetFileName (0), "Kit.iqarnetpreset");
}

// A well-formed index that is not one (another root element), or one that names none of the
// preset files in the folder (emptied, or another folder's), is as damaged as one cut short: it
// would hide the user's presets. It is made anew from the files.
TEST_F (PresetFileManagerTest, AnIndexThatListsNoneOfThePresetFilesIsRebuilt)
{
    ASSERT_TRUE (manager.importPresetFile (writePreset ("mine.qarnetpreset", "Mine", "m")));
    ASSERT_TRUE (manager.importPresetFile (writePreset ("factory.qarnetpreset", "Factory Presets", "f")));
    ASSERT_TRUE (manager.getPresetFile (0).setLastModificationTime (juce::Time (2026, 0, 1, 12, 0)));
    const auto indexFile = manager.getIndexFile();

    const juce::String foreign[] = {
        "<html><body><p>Preset Data</p></body></html>",
        "<Other><Preset><DataID>Mine</DataID><File>Mine.iqarnetpreset</File></Preset></Other>",
        "<qarnet2_PresetInformation/>",
        "<qarnet2_PresetInformation><Preset><DataID>Gone</DataID><File>Gone.iqarnetpreset</File></Preset>"
        "</qarnet2_PresetInformation>",
    };
    for (const auto& text : foreign)
    {
        ASSERT_TRUE (indexFile.replaceWithText (text));
        PresetFileManager loaded (presetFolder);
        ASSERT_EQ (loaded.getNumPresets(), 2) << text;
        EXPECT_TRUE (loaded.hasPreset ("Mine")) << text;
        EXPECT_TRUE (loaded.hasPreset ("Factory Presets")) << text;
        EXPECT_EQ (programNameIn (loaded.getPresetFile (1)), "f") << text;
    }

    // An index that names one of them is the folder's own, though it leaves others out.
    ASSERT_TRUE (indexFile.replaceWithText ("<qarnet2_PresetInformation><Preset><DataID>Mine</DataID>"
                                            "<File>Mine.iqarnetpreset</File></Preset></qarnet2_PresetInformation>"));
    PresetFileManager loaded (presetFolder);
    EXPECT_EQ (loaded.getNumPresets(), 1);
    EXPECT_FALSE (loaded.hasPreset ("Factory Presets"));
}

// Whether the folder holds a preset is told by the bytes of its files, whatever their names.
TEST_F (PresetFileManagerTest, APresetFileIsFoundByItsBytes)
{
    const auto bytes = presetBytes ("Factory Presets", "Beat");
    EXPECT_FALSE (manager.holdsPresetFile (bytes.getData(), bytes.getSize()));

    ASSERT_TRUE (manager.importPresetFile (writePreset ("renamed.qarnetpreset", "Renamed", "Beat")));
    const auto renamed = manager.getPresetFile (0);
    ASSERT_TRUE (renamed.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_TRUE (manager.holdsPresetFile (bytes.getData(), bytes.getSize()));

    // One byte other, or one byte more: not the same preset.
    auto changed = bytes;
    changed[changed.getSize() / 2] = char (changed[changed.getSize() / 2] ^ 1);
    EXPECT_FALSE (manager.holdsPresetFile (changed.getData(), changed.getSize()));
    changed = bytes;
    changed.append ("x", 1);
    EXPECT_FALSE (manager.holdsPresetFile (changed.getData(), changed.getSize()));

    // Only the preset files: not the same bytes under another extension.
    ASSERT_TRUE (renamed.moveFileTo (presetFolder.getChildFile ("renamed.bak")));
    EXPECT_FALSE (manager.holdsPresetFile (bytes.getData(), bytes.getSize()));
}

// Something that takes the free name between the look and the installation (another program, a
// second start) is never replaced: the preset goes under the next free name.
TEST_F (PresetFileManagerTest, ANameTakenJustBeforeTheInstallationIsNeverReplaced)
{
    const auto contested = presetFolder.getChildFile ("Kit.iqarnetpreset");
    {
        platform::ScopedFileFaultForTesting otherProgram ([&] (platform::FileStep step)
        {
            if (step == platform::FileStep::rename && ! contested.exists())
            {
                EXPECT_TRUE (contested.replaceWithText ("came first"));
            }
            return false;
        });
        ASSERT_TRUE (manager.importPresetFile (writePreset ("kit.qarnetpreset", "Kit", "mine")));
    }

    EXPECT_EQ (contested.loadFileAsString(), "came first");
    ASSERT_EQ (manager.getNumPresets(), 1);
    EXPECT_EQ (manager.getPresetFileName (0), "Kit 2.iqarnetpreset");
    EXPECT_EQ (programNameIn (manager.getPresetFile (0)), "mine");
    EXPECT_EQ (installedNames(), (juce::StringArray { "Kit 2.iqarnetpreset", "Kit.iqarnetpreset", "PresetFileInformation.xml" }));

    // Taken every time: the installation gives up, and leaves nothing behind.
    {
        int taken = 0;
        platform::ScopedFileFaultForTesting crowdedFolder ([&] (platform::FileStep step)
        {
            // The name the installation tries next: "Busy", "Busy 2", "Busy 3", ...
            if (step == platform::FileStep::rename)
            {
                const auto name = ++taken == 1 ? juce::String ("Busy") : "Busy " + juce::String (taken);
                EXPECT_TRUE (presetFolder.getChildFile (name + ".iqarnetpreset").replaceWithText ("x"));
            }
            return false;
        });
        EXPECT_FALSE (manager.importPresetFile (writePreset ("busy.qarnetpreset", "Busy", "b")));
    }
    EXPECT_EQ (manager.getNumPresets(), 1);
    EXPECT_EQ (PresetFileManager (presetFolder).getNumPresets(), 1);
    for (const auto& name : installedNames())
        EXPECT_TRUE (name.startsWith ("Busy") ? presetFolder.getChildFile (name).loadFileAsString() == "x" : ! name.startsWithChar ('.'))
            << name;
}

// On a file system that can neither rename onto a free name only nor make hard links (sshfs and
// other FUSE file systems), a preset installs as anywhere, and a name another program takes just
// before is still never replaced.
TEST_F (PresetFileManagerTest, PresetsInstallWhereTheFileSystemHasNeitherExclusiveRenameNorLinks)
{
    using platform::FileStep;
    const auto contested = presetFolder.getChildFile ("Kit.iqarnetpreset");
    {
        platform::ScopedFileFaultForTesting fuseFileSystem (platform::ScopedFileFaultForTesting::FailingWith {}, [&] (FileStep step)
        {
            if (step == FileStep::claimName && ! contested.exists())
            {
                EXPECT_TRUE (contested.replaceWithText ("came first"));
            }
            return step == FileStep::renameWithoutReplacing ? EINVAL : step == FileStep::link ? ENOSYS : 0;
        });
        ASSERT_TRUE (manager.importPresetFile (writePreset ("kit.qarnetpreset", "Kit", "mine")));
        ASSERT_TRUE (manager.importPresetFile (writePreset ("beat.qarnetpreset", "Beat", "beat")));
    }

    EXPECT_EQ (contested.loadFileAsString(), "came first");
    ASSERT_EQ (manager.getNumPresets(), 2);
    EXPECT_EQ (programNameIn (presetFolder.getChildFile ("Kit 2.iqarnetpreset")), "mine");
    EXPECT_EQ (programNameIn (presetFolder.getChildFile ("Beat.iqarnetpreset")), "beat");
    EXPECT_EQ (installedNames(), (juce::StringArray { "Beat.iqarnetpreset", "Kit 2.iqarnetpreset", "Kit.iqarnetpreset", "PresetFileInformation.xml" }));
    EXPECT_EQ (PresetFileManager (presetFolder).getNumPresets(), 2);
}

// The user's presets stay listed when the index is damaged: it is made anew from the preset files
// in the folder, in the order they were installed, leaving out what is not a readable preset.
TEST_F (PresetFileManagerTest, ADamagedIndexIsRebuiltFromThePresetFilesInTheFolder)
{
    // Installed in this order, which their names do not tell.
    const std::pair<const char*, const char*> installed[] = { { "Zebra", "z" }, { "Factory Presets", "f" }, { "Mine", "m" } };
    auto time = juce::Time (2026, 0, 1, 12, 0);
    for (const auto& [dataID, programName] : installed)
    {
        ASSERT_TRUE (manager.importPresetFile (writePreset (juce::String (dataID) + ".qarnetpreset", dataID, programName)));
        ASSERT_TRUE (manager.getPresetFile (manager.getNumPresets() - 1).setLastModificationTime (time));
        time += juce::RelativeTime::minutes (1);
    }
    const auto intact = manager.getIndexFile().loadFileAsString();

    // What else lies in the folder: a damaged preset, a second copy of one identifier (newer), a
    // link to a preset elsewhere, and a preset file without the installed extension.
    ASSERT_TRUE (presetFolder.getChildFile ("Broken.iqarnetpreset").replaceWithText ("PK not a preset"));
    ASSERT_TRUE (presetFolder.getChildFile ("Mine.iqarnetpreset").copyFileTo (presetFolder.getChildFile ("Copy.iqarnetpreset")));
    ASSERT_TRUE (presetFolder.getChildFile ("Copy.iqarnetpreset").setLastModificationTime (time));
    const auto elsewhere = writePreset ("elsewhere.qarnetpreset", "Elsewhere", "e");
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(),
                          presetFolder.getChildFile ("Linked.iqarnetpreset").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (writePreset ("Other.qarnetpreset", "Other", "o").copyFileTo (presetFolder.getChildFile ("Other.qarnetpreset")));

    const auto indexFile = manager.getIndexFile();
    const juce::String damaged[] = {
        intact.substring (0, intact.length() / 2), // cut short
        intact.replace ("</Preset>", "</Prest>"),  // not well-formed
        "",
    };
    const auto expectRebuilt = [&] (const juce::String& what)
    {
        PresetFileManager loaded (presetFolder);
        ASSERT_EQ (loaded.getNumPresets(), 3) << what;
        for (int n = 0; n < 3; ++n)
        {
            EXPECT_TRUE (loaded.hasPreset (installed[n].first)) << what;
            EXPECT_EQ (loaded.getPresetFileName (n), juce::String (installed[n].first) + ".iqarnetpreset") << what;
            EXPECT_EQ (programNameIn (loaded.getPresetFile (n)), installed[n].second) << what;
        }
    };
    for (const auto& text : damaged)
    {
        ASSERT_TRUE (indexFile.replaceWithText (text));
        expectRebuilt (text);
    }
    ASSERT_TRUE (indexFile.deleteFile());
    expectRebuilt ("no index");
    ASSERT_TRUE (indexFile.createDirectory());
    expectRebuilt ("a folder in its place");
    ASSERT_TRUE (indexFile.deleteRecursively());
    EXPECT_TRUE (presetFolder.getChildFile ("Broken.iqarnetpreset").existsAsFile()); // nothing was removed

    // The next preset added writes the rebuilt index with it.
    ASSERT_TRUE (indexFile.replaceWithText (damaged[0]));
    PresetFileManager loaded (presetFolder);
    ASSERT_TRUE (loaded.importPresetFile (writePreset ("added.qarnetpreset", "Added", "a")));
    PresetFileManager reloaded (presetFolder);
    ASSERT_EQ (reloaded.getNumPresets(), 4);
    EXPECT_EQ (reloaded.getPresetFileName (0), "Zebra.iqarnetpreset");
    EXPECT_EQ (reloaded.getPresetFileName (3), "Added.iqarnetpreset");
}

// An index that cannot be written (here a FIFO, which is neither read nor replaced) fails the
// installation; the files that were in the folder before all stay as they were.
TEST_F (PresetFileManagerTest, AFailedInstallationNeverRemovesAFileItDidNotWrite)
{
    presetFolder.createDirectory();
    const auto factoryBytes = presetBytes ("Factory Presets", "Beat");
    const auto factoryFile = presetFolder.getChildFile ("Factory Presets.iqarnetpreset");
    ASSERT_TRUE (factoryFile.replaceWithData (factoryBytes.getData(), factoryBytes.getSize()));
    const auto damagedFile = presetFolder.getChildFile ("Kit.iqarnetpreset");
    ASSERT_TRUE (damagedFile.replaceWithText ("damaged"));
    ASSERT_EQ (::mkfifo (presetFolder.getChildFile ("PresetFileInformation.xml").getFullPathName().toRawUTF8(), 0600), 0);

    // The factory presets are listed from their file, so the start-up does not install them again;
    // installing them all the same replaces the file in place.
    PresetFileManager loaded (presetFolder);
    ASSERT_EQ (loaded.getNumPresets(), 1);
    EXPECT_TRUE (loaded.importPresetFromMemory (factoryBytes.getData(), factoryBytes.getSize()));
    EXPECT_EQ (programNameIn (factoryFile), "Beat");

    // A new preset whose name a damaged file has: installed beside it, then taken back.
    EXPECT_FALSE (loaded.importPresetFile (writePreset ("kit.qarnetpreset", "Kit", "x")));
    EXPECT_EQ (damagedFile.loadFileAsString(), "damaged");
    EXPECT_EQ (loaded.getNumPresets(), 1);
    EXPECT_EQ (installedNames(), (juce::StringArray { "Factory Presets.iqarnetpreset", "Kit.iqarnetpreset", "PresetFileInformation.xml" }));
    EXPECT_EQ (platform::getFileKind (presetFolder.getChildFile ("PresetFileInformation.xml")), platform::FileKind::other);
}

TEST_F (PresetFileManagerTest, UnreadablePresetsAreRefusedAndChangeNothing)
{
    const auto notAPreset = scratch / "bad.qarnetpreset";
    ASSERT_TRUE (notAPreset.replaceWithText ("not a zip"));
    EXPECT_FALSE (manager.importPresetFile (notAPreset));
    EXPECT_FALSE (manager.importPresetFile (scratch / "missing.qarnetpreset"));
    EXPECT_EQ (manager.getNumPresets(), 0);
    EXPECT_FALSE (manager.getIndexFile().exists());
}

TEST_F (PresetFileManagerTest, AFailedIndexWriteIsReportedAndTakenBack)
{
    ASSERT_TRUE (manager.importPresetFile (writePreset ("a.qarnetpreset", "Kept", "x")));
    const auto source = writePreset ("b.qarnetpreset", "Added", "y");

    {
        // The preset's copy is renamed into place, the index's rename fails.
        int renames = 0;
        platform::ScopedFileFaultForTesting fault ([&renames] (platform::FileStep step)
                                                   { return step == platform::FileStep::rename && ++renames == 2; });
        EXPECT_FALSE (manager.importPresetFile (source));
    }

    EXPECT_EQ (manager.getNumPresets(), 1);
    EXPECT_FALSE (manager.hasPreset ("Added"));
    EXPECT_EQ (installedNames(), (juce::StringArray { "Kept.iqarnetpreset", "PresetFileInformation.xml" }));
    EXPECT_EQ (PresetFileManager (presetFolder).getNumPresets(), 1);
}

TEST_F (PresetFileManagerTest, AFailedReplacementKeepsTheInstalledPreset)
{
    ASSERT_TRUE (manager.importPresetFile (writePreset ("a.qarnetpreset", "Kit", "Old")));
    {
        platform::ScopedFileFaultForTesting fault ([] (platform::FileStep step) { return step == platform::FileStep::write; });
        EXPECT_FALSE (manager.importPresetFile (writePreset ("b.qarnetpreset", "Kit", "New")));
    }
    EXPECT_EQ (programNameIn (manager.getPresetFile (0)), "Old");
}

TEST_F (PresetFileManagerTest, InstallingFromMemoryLeavesNoTemporaryFile)
{
    const auto bytes = presetBytes ("Factory Presets", "Beat");
    ASSERT_TRUE (manager.importPresetFromMemory (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (installedNames(), (juce::StringArray { "Factory Presets.iqarnetpreset", "PresetFileInformation.xml" }));

    const char garbage[] = "not a preset";
    EXPECT_FALSE (manager.importPresetFromMemory (garbage, sizeof (garbage)));
    EXPECT_EQ (installedNames(), (juce::StringArray { "Factory Presets.iqarnetpreset", "PresetFileInformation.xml" }));
    EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("TempPresetData.qarnetpreset").exists());
}

TEST_F (PresetFileManagerTest, DeletingTheFolderRemovesEverything)
{
    ASSERT_TRUE (manager.importPresetFile (writePreset ("a.qarnetpreset", "Kit", "x")));
    EXPECT_TRUE (manager.deletePresetDataFolder());
    EXPECT_FALSE (presetFolder.exists());
    EXPECT_EQ (manager.getNumPresets(), 0);
    EXPECT_FALSE (manager.deletePresetDataFolder());
}

TEST (PresetFileManagerSingleton, KeepsItsFolderBesideThePreferences)
{
    const auto expected = x58064_preferences::PreferencesData::getPreferencesFolder().getChildFile ("Preset Data");
    EXPECT_EQ (PresetFileManager::getInstance()->getPresetDataFolder(), expected);
    EXPECT_TRUE (expected.isDirectory());
    PresetFileManager::resetInstanceForTesting();
}

} // namespace
