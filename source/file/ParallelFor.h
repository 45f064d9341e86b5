#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace file
{

/** Calls job (i) for every i from 0 to count - 1, spread over the machine's cores, and returns
    when all calls have ended. The calling thread takes part, so the work is done even when no
    further thread can be started. Jobs must not depend on one another or on their order.

    Starting a thread costs about as much as working through a few hundred kilobytes, so a thread
    is started for every bytesPerThread of work (totalBytes) at most: small work stays on the
    calling thread alone.

    A job that throws stops the jobs not yet begun; once every thread has ended, the first
    exception is thrown again on the calling thread. */
template <typename Job>
void parallelFor (std::size_t count, std::size_t totalBytes, Job&& job)
{
    constexpr std::size_t bytesPerThread = 256 * 1024;

    std::atomic<std::size_t> next { 0 };
    std::mutex failureLock;
    std::exception_ptr failure;

    const auto work = [&]
    {
        try
        {
            for (auto i = next++; i < count; i = next++)
                job (i);
        }
        catch (...)
        {
            next = count; // the jobs not yet begun are not needed

            const std::lock_guard<std::mutex> lock (failureLock);

            if (failure == nullptr)
                failure = std::current_exception();
        }
    };

    const auto numThreads = std::min ({ count, totalBytes / bytesPerThread + 1,
                                        static_cast<std::size_t> (std::max (1u, std::thread::hardware_concurrency())) });
    std::vector<std::thread> helpers;

    try
    {
        helpers.reserve (numThreads);

        for (std::size_t i = 1; i < numThreads; ++i)
            helpers.emplace_back (work);
    }
    catch (const std::exception&)
    {
        // Fewer helpers than hoped: the others and this thread share the work.
    }

    work();

    for (auto& helper : helpers)
        helper.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
}

} // namespace file
