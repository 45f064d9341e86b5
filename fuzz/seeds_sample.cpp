// Writes the seed corpus of fuzz_sample: small containers of every kind, made by the program's own
// writers (every reader takes its items from files of the other kinds too).

#include "ContainerFuzzing.h"

int main (int argc, char** argv)
{
    return containerfuzzing::writeContainerSeeds (argc, argv);
}
