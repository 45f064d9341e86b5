#include "ui/JapaneseTypeface.h"

#include <functional>
#include <set>
#include <string>
#include <stdlib.h>
#include <unistd.h>

namespace ui
{
namespace
{
const char* const preferredFamily = "Meiryo UI";

bool isCollection (const juce::File& file)
{
    return file.hasFileExtension ("ttc;otc");
}

// The name under which the framework knows the face, or empty when it cannot use it.
juce::String usableFamily (const platform::SystemFontFace& face, const juce::StringArray& listed, bool collectionsCanBeShown)
{
    for (const auto& family : face.families)
        if (listed.contains (family))
            return family;
    return collectionsCanBeShown && isCollection (face.file) ? face.families[0] : juce::String();
}

// The folder of links to the collections shown so far; removed with its links when the process
// ends, after the framework has let go of its fonts.
class CollectionLinks
{
public:
    ~CollectionLinks()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    void show (const juce::Array<juce::File>& collections)
    {
        if (folder == juce::File() && ! makeFolder())
            return;

        // Each call links what is new into a subfolder of its own, so that no face is listed twice.
        auto batch = folder.getChildFile ("set-" + juce::String (numBatches));
        bool linked = false;
        for (const auto& collection : collections)
        {
            const auto path = collection.getFullPathName().toStdString();
            if (shown.count (path) != 0 || ! collection.existsAsFile())
                continue;
            if (! linked && ! batch.createDirectory())
                return;
            const auto link = batch.getChildFile (juce::String (shown.size()) + "-" + collection.getFileNameWithoutExtension() + ".otf");
            if (::symlink (path.c_str(), link.getFullPathName().toRawUTF8()) == 0)
            {
                shown.insert (path);
                linked = true;
            }
        }

        if (linked)
        {
            ++numBatches;
            juce::Typeface::scanFolderForFonts (batch);
        }
    }

private:
    bool makeFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("pindo-sample-fonts-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return false;
        folder = juce::File (pattern);
        return true;
    }

    juce::File folder;
    std::set<std::string> shown;
    int numBatches = 0;
};
} // namespace

JapaneseFaceChoice chooseJapaneseFace (const std::vector<platform::SystemFontFace>& offered,
                                       const juce::StringArray& listedFamilies, bool collectionsCanBeShown)
{
    using Face = platform::SystemFontFace;
    const std::function<bool (const Face&)> wanted[] = {
        [] (const Face& face) { return face.coversJapanese && face.families.contains (preferredFamily); },
        [] (const Face& face) { return face.coversJapanese && face.proportional; },
        [] (const Face& face) { return face.coversJapanese; },
    };

    for (const auto& isWanted : wanted)
    {
        for (const auto& face : offered)
        {
            if (! isWanted (face))
                continue;
            const auto family = usableFamily (face, listedFamilies, collectionsCanBeShown);
            if (family.isEmpty())
                continue;

            JapaneseFaceChoice choice { family, {} };
            if (! listedFamilies.contains (family))
                for (const auto& other : offered)
                    if (other.families.contains (family) && isCollection (other.file))
                        choice.collections.addIfNotAlreadyThere (other.file);
            return choice;
        }
    }
    return {};
}

void showFontCollections (const juce::Array<juce::File>& collections)
{
    static CollectionLinks links;
    links.show (collections);
}

juce::String findJapaneseTypeface (const juce::File& fontconfigFile)
{
    const auto offered = platform::findFacesForJapaneseSansSerif (fontconfigFile);
    const auto choice = chooseJapaneseFace (offered, juce::Font::findAllTypefaceNames(), true);
    if (choice.collections.isEmpty())
        return choice.family;

    // The framework has read the collections now, unless something went wrong: then a face it
    // lists by itself.
    showFontCollections (choice.collections);
    return chooseJapaneseFace (offered, juce::Font::findAllTypefaceNames(), false).family;
}
} // namespace ui
