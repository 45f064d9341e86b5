#include "support/ThreadSanitizerSuites.h"

namespace testsupport
{
namespace
{
// Filled by the statics of the test files before main starts; made on first use, so that the
// order in which the files' statics run does not matter.
std::vector<std::string>& suites()
{
    static std::vector<std::string> list;
    return list;
}
} // namespace

bool markForThreadSanitizer (const char* suite)
{
    suites().emplace_back (suite);
    return true;
}

const std::vector<std::string>& threadSanitizerSuites()
{
    return suites();
}
} // namespace testsupport
