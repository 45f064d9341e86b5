#pragma once

#include <utility>

// The base of a seam for tests: an interface whose implementation in use is the program's own
// unless a test put another in its place. Message thread only.
template <typename Interface>
class TestReplaceable
{
public:
    // Test-only: the implementation to use from now on (nullptr: the program's own again).
    // Returns the previous replacement.
    static Interface* setForTesting (Interface* newReplacement) { return std::exchange (replacement, newReplacement); }

protected:
    // The replacement a test put in place, else `usual`.
    static Interface& replacementOr (Interface& usual) { return replacement != nullptr ? *replacement : usual; }

private:
    static inline Interface* replacement = nullptr;
};
