#include "file/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace
{

constexpr std::size_t manyJobs = 64;
constexpr std::size_t enoughBytesForThreads = std::size_t { 1 } << 30;

TEST (ParallelFor, CallsEveryJobExactlyOnce)
{
    for (const auto totalBytes : { std::size_t { 0 }, enoughBytesForThreads })
    {
        std::vector<std::atomic<int>> calls (manyJobs);
        file::parallelFor (manyJobs, totalBytes, [&] (std::size_t i) { ++calls[i]; });

        for (const auto& count : calls)
            EXPECT_EQ (count.load(), 1);
    }
}

// A job that throws (say, out of memory while inflating a large entry) must reach the caller as
// the exception it was, on whichever thread it ran, after every thread has ended: never end the
// program.
TEST (ParallelFor, AnExceptionOfAnyJobReachesTheCallerAfterAllThreadsEnd)
{
    for (const std::size_t failing : { std::size_t { 0 }, manyJobs / 2, manyJobs - 1 })
    {
        std::atomic<int> running { 0 };

        const auto run = [&]
        {
            file::parallelFor (manyJobs, enoughBytesForThreads, [&] (std::size_t i)
            {
                ++running;
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                --running;

                if (i == failing)
                    throw std::runtime_error ("job failed");
            });
        };

        EXPECT_THROW (run(), std::runtime_error) << "failing job " << failing;
        EXPECT_EQ (running.load(), 0);
    }
}

} // namespace
