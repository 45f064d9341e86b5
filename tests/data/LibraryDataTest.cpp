/*
 * Tests the library, preset and data-centre containers on their own, without undo actions.
 * Programs are numbered 0 to 15 and samples 0 to 199; any other number prints a trace line to
 * standard output and yields a single spare record per kind. Copying, comparison and
 * initialisation all leave that spare alone. Further tests check block-based memory accounting
 * against 1944 blocks, sharing of sample PCM between copies, moving content between a library and
 * a preset, the preset list's silent spare and the data centre's single instance.
 */
#include "data/DataCenter.h"
#include "data/LibraryData.h"
#include "data/PresetData.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

using x58064_data::LibraryData;
using x58064_data::PresetData;
using x58064_data::PresetInformation;
using x58064_data::PresetLibrary;

namespace
{
// Runs action while gtest captures standard output and returns what was printed. Accesses that hit
// a spare record are wrapped in it, so their trace lines neither leak into the test output nor go
// unchecked.
std::string captureStdout (const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// Libraries are large; the tests keep them on the heap.
std::unique_ptr<LibraryData> makeLibraryWithSampleLengths (std::initializer_list<uint32_t> lengths)
{
    // Lengths go to samples 0, 1, 2 and so on in order; every other sample keeps length 0.
    auto library = std::make_unique<LibraryData>();
    int number = 0;
    for (auto length : lengths)
        library->getSampleData (number++).information.setLength (length);
    return library;
}
} // namespace

TEST (LibraryData, OutOfRangeNumbersTraceAndGiveTheSpareRecord)
{
    auto library = std::make_unique<LibraryData>();
    auto preset = std::make_unique<PresetData>();
    const auto& constLibrary = *library;

    struct Case
    {
        const char* name;
        std::function<const void*()> access;
        const void* numbered; // null: the spare record is expected
        std::string trace;
    };

    // Each access is a lambda so its trace can be captured. For a valid number the expected
    // pointer is taken once while the table is built, so a match proves the same record comes back
    // on every access.
    const Case cases[] = {
        { "program 0", [&] { return &library->getProgramData (0); }, &library->getProgramData (0), "" },
        { "program 15", [&] { return &library->getProgramData (15); }, &library->getProgramData (15), "" },
        { "program 16", [&] { return &library->getProgramData (16); }, nullptr, "Program Number Error: 16\n" },
        { "program -1", [&] { return &library->getProgramData (-1); }, nullptr, "Program Number Error: -1\n" },
        { "const program 16", [&] { return &constLibrary.getProgramData (16); }, nullptr, "Program Number Error: 16\n" },
        { "sample 199", [&] { return &library->getSampleData (199); }, &library->getSampleData (199), "" },
        { "sample 200", [&] { return &library->getSampleData (200); }, nullptr, "Sample Number Error: 200\n" },
        { "sample -1", [&] { return &constLibrary.getSampleData (-1); }, nullptr, "Sample Number Error: -1\n" },
        { "preset program 16", [&] { return &preset->getProgramData (16); }, nullptr, "Preset Program Number Error: 16\n" },
        { "preset program -3", [&] { return &preset->getProgramData (-3); }, nullptr, "Preset Program Number Error: -3\n" },
        { "preset sample 200", [&] { return &preset->getSampleData (200); }, nullptr, "Preset Sample Number Error: 200\n" },
        { "preset sample min", [&] { return &preset->getSampleData (INT_MIN); }, nullptr, "Preset Sample Number Error: -2147483648\n" },
    };

    for (const auto& testCase : cases)
    {
        const void* result = nullptr;
        EXPECT_EQ (captureStdout ([&] { result = testCase.access(); }), testCase.trace) << testCase.name;
        // Spare cases check only the trace here; which record they return is checked below.
        if (testCase.numbered != nullptr)
        {
            EXPECT_EQ (result, testCase.numbered) << testCase.name;
        }
    }

    // The spare records are one each, whatever the wrong number.
    captureStdout ([&] {
        EXPECT_EQ (&library->getProgramData (16), &library->getProgramData (-1));
        EXPECT_EQ (&library->getSampleData (200), &library->getSampleData (1000));
        EXPECT_EQ (&preset->getProgramData (16), &preset->getProgramData (-1));
    });
}

TEST (LibraryData, ChangingTheSpareProgramChangesNoNumberedProgram)
{
    auto library = std::make_unique<LibraryData>();
    const auto before = *library;

    // The name goes into the spare record only, so the numbered programs still equal the earlier
    // copy, and a later access with a different wrong number reads the same spare back.
    captureStdout ([&] { library->getProgramData (16).setName ("Spare"); });
    EXPECT_EQ (*library, before);
    EXPECT_EQ (captureStdout ([&] { EXPECT_EQ (library->getProgramData (-1).information.name, "Spare"); }),
               "Program Number Error: -1\n");
}

TEST (LibraryData, AssignmentCopiesNumberedRecordsButNotTheSpares)
{
    auto source = std::make_unique<LibraryData>();
    source->getProgramData (3).setName ("Three");
    source->getSampleData (7).setLength (100);
    captureStdout ([&] {
        source->getProgramData (16).setName ("SourceSpare");
        source->getSampleData (200).information.setName ("SourceSpare");
    });

    auto assigned = std::make_unique<LibraryData>();
    *assigned = *source;
    auto copied = std::make_unique<LibraryData> (*source);

    for (auto* target : { assigned.get(), copied.get() })
    {
        EXPECT_EQ (*target, *source);
        captureStdout ([&] {
            // The default spare program is named Init, and the default spare sample has an empty
            // name.
            EXPECT_EQ (target->getProgramData (16).information.name, "Init");
            EXPECT_EQ (target->getSampleData (200).information.getName(), "");
        });
    }
}

TEST (LibraryData, InitializeResetsNumberedRecordsAndKeepsCommentsAndSpares)
{
    auto library = std::make_unique<LibraryData>();
    // Four bytes set the block's tag and zero the rest, so program 0 is no longer the initial
    // program.
    library->getProgramData (0).setBinary ("PTST", 4);
    library->getProgramData (0).information.comment = "note";
    library->getSampleData (0).setLength (10);
    captureStdout ([&] { library->getSampleData (-1).information.setAuthor ("spare"); });

    // initialize resets each numbered program and sample but keeps the program comment, and it
    // leaves the spare sample's author in place.
    library->initialize();
    EXPECT_TRUE (library->getProgramData (0).isInitialProgram());
    EXPECT_EQ (library->getProgramData (0).information.comment, "note");
    EXPECT_TRUE (library->getSampleData (0).pcm.isEmpty());
    captureStdout ([&] { EXPECT_EQ (library->getSampleData (-1).information.getAuthor(), "spare"); });
}

TEST (LibraryData, MemoryUsageAndExactFit)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<LibraryData> library;
        double usage;
        uint64_t blocks;
        bool fits;
    };

    // 2038 frames fill one block per sample, so 200 samples use 200 blocks.
    auto twoHundredSmall = std::make_unique<LibraryData>();
    for (int i = 0; i < 200; ++i)
        twoHundredSmall->getSampleData (i).information.setLength (2038);

    // The expected usages are written as per-sample single-precision quotients of blocks over
    // 1944, widened to double; 200 one-block samples give about 200 / 1944 = 0.1029. The block
    // count is exact, and a library fits at 1944 blocks or fewer, so rounding in the usage does
    // not decide the fit.
    Case cases[] = {
        { "empty", std::make_unique<LibraryData>(), 0.0, 0, true },
        { "200 one-block samples", std::move (twoHundredSmall), 200 * static_cast<double> (1.0f / 1944.0f), 200, true },
        { "one sample of all 1944 blocks", makeLibraryWithSampleLengths ({ 3979305 }), 1.0, 1944, true },
        { "one block too many", makeLibraryWithSampleLengths ({ 3979305, 1 }), 1.0 + static_cast<double> (1.0f / 1944.0f), 1945, false },
        // 648 / 1944 in single precision is a little above one third: the bar shows more than
        // 1.0 for a library that fits exactly.
        { "three samples of 648 blocks", makeLibraryWithSampleLengths ({ 1324401, 1324401, 1324401 }),
          3 * static_cast<double> (648.0f / 1944.0f), 1944, true },
    };

    for (const auto& testCase : cases)
    {
        EXPECT_DOUBLE_EQ (testCase.library->getMemoryUsage(), testCase.usage) << testCase.name;
        EXPECT_EQ (testCase.library->getNumUsedBlocks(), testCase.blocks) << testCase.name;
        EXPECT_EQ (testCase.library->fitsInInstrumentMemory(), testCase.fits) << testCase.name;
    }

    // Three samples of 648 blocks use exactly 1944 blocks and fit, yet the usage comes out above
    // 1.0.
    EXPECT_GT (cases[4].library->getMemoryUsage(), 1.0);
    EXPECT_NEAR (cases[1].library->getMemoryUsage(), 0.1029, 0.0001);
}

TEST (LibraryData, CopiesShareSamplePcmAndStayIndependent)
{
    auto library = std::make_unique<LibraryData>();
    // 50000 frames, so the sample holds real PCM bytes that a copy can share.
    library->getSampleData (5).setLength (50000);

    auto copy = std::make_unique<LibraryData> (*library);
    // The copy shares the source's PCM bytes instead of holding its own.
    EXPECT_TRUE (copy->getSampleData (5).pcm.sharesBytesWith (library->getSampleData (5).pcm));

    // After a write through the copy, the source still reads 0 at frame 0, so the write never
    // reaches the bytes the two shared.
    copy->getSampleData (5).pcm.setValue16 (0, 42);
    copy->getSampleData (5).updateMD5();
    EXPECT_EQ (library->getSampleData (5).pcm.getValue16 (0), 0);
    EXPECT_NE (*copy, *library);
}

TEST (PresetInformation, ConstructorAndInitializeSetDefinedNumbers)
{
    // A default-built information block has zero counts and empty text. Only initialize sets 16
    // programs and 200 samples, and it also clears the name and version.
    const PresetInformation constructed;
    EXPECT_EQ (constructed.version, 0u);
    EXPECT_EQ (constructed.numPrograms, 0u);
    EXPECT_EQ (constructed.numSamples, 0u);
    EXPECT_TRUE (constructed.dataID.isEmpty() && constructed.name.isEmpty() && constructed.copyright.isEmpty());

    PresetInformation information;
    information.name = "Drums";
    information.version = 3;
    information.initialize();
    EXPECT_EQ (information.name, "");
    EXPECT_EQ (information.version, 0u);
    EXPECT_EQ (information.numPrograms, 16u);
    EXPECT_EQ (information.numSamples, 200u);
}

TEST (PresetData, TakesAndGivesLibraryContent)
{
    auto library = std::make_unique<LibraryData>();
    library->getProgramData (15).setName ("Last");
    library->getSampleData (199).setLength (3);

    auto preset = std::make_unique<PresetData>();
    preset->information.name = "Kit";
    // assignContent copies the programs and samples but not the preset's own information, so the
    // name Kit survives.
    preset->assignContent (*library);
    EXPECT_EQ (preset->getProgramData (15).information.name, "Last");
    EXPECT_EQ (preset->getSampleData (199).information.getLength(), 3u);

    auto copy = std::make_unique<PresetData> (*preset);
    EXPECT_EQ (copy->information.name, "Kit");

    auto target = std::make_unique<LibraryData>();
    // Content copied back into a fresh library equals the library it came from.
    target->assignContent (*copy);
    EXPECT_EQ (*target, *library);

    // initialize resets the content and the information counts together.
    copy->initialize();
    EXPECT_TRUE (copy->getProgramData (15).isInitialProgram());
    EXPECT_TRUE (copy->getSampleData (199).isEmpty());
    EXPECT_EQ (copy->information.numSamples, 200u);
}

TEST (PresetLibrary, OutOfRangeIndexGivesTheSparePresetSilently)
{
    PresetLibrary presets;
    auto preset = std::make_unique<PresetData>();
    preset->information.dataID = "first";
    // The same object is passed twice with a different dataID each time, and the list then holds
    // two distinct entries, so addPreset stores a copy.
    presets.addPreset (*preset);
    preset->information.dataID = "second";
    presets.addPreset (*preset);

    ASSERT_EQ (presets.getNumPresets(), 2);
    EXPECT_EQ (presets.getPreset (0).information.dataID, "first");
    EXPECT_EQ (presets.getPreset (1).information.dataID, "second");

    // Unlike the library's numbered records, an out-of-range preset index prints nothing. Every
    // wrong index gives the one spare preset, whose dataID is empty.
    const auto trace = captureStdout ([&] {
        EXPECT_EQ (&presets.getPreset (-1), &presets.getPreset (2));
        EXPECT_EQ (presets.getPreset (2).information.dataID, "");
    });
    EXPECT_EQ (trace, "");

    presets.clear();
    EXPECT_EQ (presets.getNumPresets(), 0);
}

TEST (DataCenter, IsOneInstanceHoldingAnInitialLibrary)
{
    // Reset first, since other tests in the same process may already have created the instance.
    x58064_data::DataCenter::resetInstanceForTesting();
    auto* dataCenter = x58064_data::DataCenter::getInstance();
    EXPECT_EQ (x58064_data::DataCenter::getInstance(), dataCenter);
    EXPECT_EQ (dataCenter->library, LibraryData());
    EXPECT_EQ (dataCenter->presetLibrary.getNumPresets(), 0);

    dataCenter->library.getProgramData (1).setName ("Changed");
    // After a reset there is no instance until getInstance creates a new one with a fresh library.
    // The final reset leaves no changed state for later tests.
    x58064_data::DataCenter::resetInstanceForTesting();
    EXPECT_EQ (x58064_data::DataCenter::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (x58064_data::DataCenter::getInstance()->library.getProgramData (1).information.name, "Init");
    x58064_data::DataCenter::resetInstanceForTesting();
}
