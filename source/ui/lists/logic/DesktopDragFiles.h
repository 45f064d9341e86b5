#pragma once

#include "data/LibraryData.h"
#include "platform/FileSystem.h"

#include <juce_core/juce_core.h>

#include <vector>

// The files a drag of list items out to the desktop offers: each drag writes its patterns or
// samples into a folder of its own under the temporary folder (private to the user, with a name
// no one else can take). The files stay there after the program quits: the program that took the
// drop may keep working on the file where it lies. The next start removes the folders that are
// more than a day old (removeLeftoverFolders).
namespace ui::desktopdrag
{
// Whether an entry of the temporary folder is a drag folder of this program that has not changed
// for more than a day before `now`: a folder itself (never a link), of this user, named as a drag
// names its folder ("pindo-sample-drag-" and six letters or digits).
bool isLeftoverFolder (const platform::FolderEntry& entry, uid_t user, juce::Time now);

// Removes, with what they hold, the leftover folders (as isLeftoverFolder tells) of the user
// running the program in the temporary folder. Returns how many went.
int removeLeftoverFolders (const juce::File& temporaryFolder, juce::Time now);

// The name of an item's file: the record's name with separators and control characters made
// spaces, trimmed, without what follows its last dot (unless the dot is its first character),
// cut to fit the file system, then the extension. An empty name becomes the fallback
// ("Pattern 3", "Sample 007"). Names already in `taken` get " (2)", " (3)", ... before the
// extension; the result is added to `taken`.
juce::String fileNameFor (const juce::String& recordName, const juce::String& fallback,
                          const juce::String& extension, juce::StringArray& taken);

// Writes the programs (".qarnetpatt" files) or the samples (".wav" files) of the library with
// these numbers, in this order, into a new private folder, and returns the paths of the files
// that were written. Numbers outside the library are left out. Empty when no folder could be
// made.
juce::StringArray writeProgramFiles (const x58064_data::LibraryData& library, const std::vector<int>& numbers);
juce::StringArray writeSampleFiles (const x58064_data::LibraryData& library, const std::vector<int>& numbers);

// Tests only: removes every folder the drags made so far, with what is in them; calling it again
// does nothing. The program itself removes them only at a later start, a day old.
void removeFoldersForTesting();

// The folders made so far and not yet removed by the tests.
juce::Array<juce::File> getFolders();
} // namespace ui::desktopdrag
