/*
 * Hands out part numbers from one shared atomic counter to the helper threads and the calling
 * thread, which all run the same loop until the numbers run out or a call throws. The counter,
 * flag, lock and stored exception live on the caller's stack, so the helpers must have ended
 * before the function returns or rethrows.
 */
#include "export/InParallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace Export {

std::size_t ParallelThreads() {
    // Worked out once per process: a later change of the allowed cores goes unnoticed.
    // hardware_concurrency() may itself give 0, which the clamp raises to 1; 16 cores become 8.
    static const std::size_t threads = [] {
        // The cores this process may run on (taskset, a container's share), not all the machine has.
        cpu_set_t cores;
        CPU_ZERO(&cores);
        const int allowed = ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
        const unsigned count = allowed > 0 ? static_cast<unsigned>(allowed) : std::thread::hardware_concurrency();
        return std::clamp<std::size_t>(count, 1, 8);
    }();
    return threads;
}

void ForEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex guard;
    // Starts above every part number, so the first failure is always recorded.
    std::size_t failedAt = count;
    std::exception_ptr failure;
    const auto take = [&] {
        for (std::size_t k; !failed.load(std::memory_order_relaxed) && (k = next++) < count;) {
            try {
                work(k);
            } catch (...) {
                const std::lock_guard lock(guard);
                // If part 5 throws before part 3 does, part 3's exception takes its place.
                if (k < failedAt) {
                    failedAt = k;
                    failure = std::current_exception();
                }
                failed = true;
            }
        }
    };
    // The calling thread takes a share itself: 3 parts on 8 cores need 2 helpers. For no parts
    // nothing is subtracted, as the unsigned 0 would wrap round.
    const std::size_t helpers = std::min(ParallelThreads(), count) - (count > 0 ? 1 : 0);
    std::vector<std::future<void>> others;
    others.reserve(helpers);
    try {
        for (std::size_t i = 0; i < helpers; ++i)
            others.push_back(std::async(std::launch::async, take));
    } catch (const std::system_error&) {
        // No thread to be had: the ones there are do the work.
    }
    take();
    for (auto& other : others)
        other.wait();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace Export
