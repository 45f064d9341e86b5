#pragma once

#include <string>
#include <vector>

// The test suites that also run under ThreadSanitizer: their tests carry the CTest label "tsan"
// (tests/LabelTsanTests.cmake), and scripts/test runs `ctest -L tsan` in the ThreadSanitizer
// build. Mark a suite that starts threads or is called from several of them, after its tests:
//
//     ALSO_UNDER_THREAD_SANITIZER (MidiTaskWait);
//
// A parameterised suite is marked by its own name, without the instantiation's prefix.
#define ALSO_UNDER_THREAD_SANITIZER(suite) \
    [[maybe_unused]] static const bool alsoUnderThreadSanitizer_##suite = testsupport::markForThreadSanitizer (#suite)

namespace testsupport
{
// Adds the suite to the list; true, for the static the macro defines.
bool markForThreadSanitizer (const char* suite);

// The marked suites, for `librarian_tests --list-thread-sanitizer-suites`.
const std::vector<std::string>& threadSanitizerSuites();
} // namespace testsupport
