#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// The folders of source/ are layers: a file includes only files of its own layer and of the
// layers below it, never one above or beside it. ARCHITECTURE.md explains what each layer holds.
namespace
{
namespace fs = std::filesystem;

struct Layer
{
    const char* folder;
    std::vector<std::string> mayInclude; // besides its own folder
};

// The one table of the layers, lowest first. A new folder of source/ needs its row here.
const Layer layers[] = {
    { "platform", {} },
    { "data", { "platform" } },
    { "application", { "platform", "data" } },
    { "file", { "platform", "data", "application" } },
    { "midi", { "platform", "data", "application" } },
    { "ui", { "platform", "data", "application", "file", "midi" } },
    { "app", { "platform", "data", "application", "file", "midi", "ui" } },
};

const Layer* findLayer (const std::string& folder)
{
    for (const auto& layer : layers)
        if (folder == layer.folder)
            return &layer;
    return nullptr;
}

std::string joined (const std::vector<std::string>& folders)
{
    std::string text;
    for (const auto& folder : folders)
        text += (text.empty() ? "" : ", ") + folder;
    return text.empty() ? "nothing outside its own folder" : text;
}

struct Fault
{
    std::string location; // "ui/Foo.cpp:12", or the file alone when the file itself is misplaced
    std::string message;
};

struct Survey
{
    int filesRead = 0;
    int includesRead = 0;
    std::vector<Fault> faults;
};

bool isSourceFile (const fs::path& path)
{
    const auto extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc" || extension == ".inl";
}

// The layer folder of a file given relative to the root: its first path component, or empty for a
// file outside the root's folders.
std::string layerFolderOf (const fs::path& relative)
{
    if (relative.empty() || relative.begin()->string() == ".." || std::next (relative.begin()) == relative.end())
        return {};
    return relative.begin()->string();
}

// Where an included name points, relative to the root: beside the including file first, then from
// the root, as the compiler looks. Empty when it is neither (a header of the framework or of a
// generated target).
fs::path resolveInclude (const fs::path& root, const fs::path& includingFile, const std::string& name)
{
    for (const auto& candidate : { includingFile.parent_path() / name, root / name })
        if (fs::exists (candidate))
            return fs::relative (fs::weakly_canonical (candidate), fs::weakly_canonical (root));
    return {};
}

// Reads every #include "..." of every source file under the root.
Survey surveyIncludes (const fs::path& root)
{
    static const std::regex includeLine (R"(^\s*#\s*include\s*"([^"]+)\")");
    Survey survey;

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator (root))
        if (entry.is_regular_file() && isSourceFile (entry.path()))
            files.push_back (entry.path());
    std::sort (files.begin(), files.end());

    for (const auto& file : files)
    {
        ++survey.filesRead;
        const auto relative = fs::relative (file, root);
        const auto folder = layerFolderOf (relative);
        const auto* layer = findLayer (folder);

        if (layer == nullptr)
        {
            survey.faults.push_back ({ relative.string(), "is in no layer: give its folder a row in the layer table" });
            continue;
        }

        std::ifstream stream (file);
        std::string line;
        for (int lineNumber = 1; std::getline (stream, line); ++lineNumber)
        {
            std::smatch match;
            if (! std::regex_search (line, match, includeLine))
                continue;

            ++survey.includesRead;
            const auto target = layerFolderOf (resolveInclude (root, file, match[1].str()));
            if (target.empty() || target == folder)
                continue;

            const auto& allowed = layer->mayInclude;
            if (std::find (allowed.begin(), allowed.end(), target) == allowed.end())
                survey.faults.push_back ({ relative.string() + ":" + std::to_string (lineNumber),
                                           "includes \"" + match[1].str() + "\", but " + folder + " may include only "
                                               + joined (allowed) });
        }
    }
    return survey;
}

TEST (Layering, EveryIncludeOfTheSourcesStaysInItsLayerOrGoesDown)
{
    const auto survey = surveyIncludes (LIBRARIAN_SOURCE_DIR);

    // A survey that finds nothing proves nothing.
    EXPECT_GT (survey.filesRead, 100);
    EXPECT_GT (survey.includesRead, 200);

    for (const auto& fault : survey.faults)
        ADD_FAILURE() << "source/" << fault.location << ": " << fault.message;
}

// A small tree with one include of every kind, to show that the check sees each fault and only those.
TEST (Layering, TheCheckNamesEveryUpwardOrSidewaysIncludeAndEveryFileOutsideTheLayers)
{
    testsupport::ScratchFolder root;
    const auto write = [&root] (const char* path, const std::string& text)
    {
        const auto file = root / path;
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    };

    write ("platform/Clock.h", "#pragma once\n");
    write ("platform/midi/Port.h", "#pragma once\n\n#include \"data/Record.h\"\n");
    write ("data/Record.h", "#pragma once\n#include \"platform/Clock.h\"\n#include <vector>\n");
    write ("application/Texts.h", "#pragma once\n#include \"data/Record.h\"\n");
    write ("file/Reader.h", "#pragma once\n#include \"application/Texts.h\"\n  #  include \"midi/Sender.h\"\n");
    write ("midi/Sender.h", "#pragma once\n// #include \"ui/Window.h\" is only a comment\n#include \"file/Reader.h\"\n");
    write ("midi/Sender.cpp", "#include \"Sender.h\"\n#include \"processes/Step.h\"\n");
    write ("midi/processes/Step.h", "#pragma once\n#include \"midi/Sender.h\"\n");
    write ("ui/Window.h", "#pragma once\n#include \"file/Reader.h\"\n#include \"midi/Sender.h\"\n#include \"app/Shell.h\"\n");
    write ("ui/Window.cpp", "#include \"ui/Window.h\"\n#include \"juce_gui_basics/juce_gui_basics.h\"\n");
    write ("app/Shell.h", "#pragma once\n#include \"ui/Window.h\"\n");
    write ("extra/Stray.h", "#pragma once\n");
    write ("Loose.h", "#pragma once\n");

    const auto survey = surveyIncludes (root.get().getFullPathName().toStdString());

    std::vector<std::string> locations;
    for (const auto& fault : survey.faults)
        locations.push_back (fault.location);

    EXPECT_EQ (locations, (std::vector<std::string> { "Loose.h", "extra/Stray.h", "file/Reader.h:3", "midi/Sender.h:3",
                                                      "platform/midi/Port.h:3", "ui/Window.h:4" }));
    ASSERT_EQ (survey.faults.size(), 6u);
    EXPECT_EQ (survey.faults[5].message,
               "includes \"app/Shell.h\", but ui may include only platform, data, application, file, midi");
    EXPECT_EQ (survey.filesRead, 13);
}
} // namespace
