// Work cut into numbered parts done on every core the machine offers, for renderings whose parts are
// independent of each other (the records of an export, in slices).
#pragma once

#include <cstddef>
#include <functional>

namespace Export {

// How many threads work in parallel: the cores this process may run on, one to eight.
std::size_t ParallelThreads();

// Calls `work(k)` once for every k below `count`, on up to ParallelThreads() threads (this one among
// them), each taking the next k in turn so that a core the machine gives less time holds no other up;
// returns when every call has returned. When a call throws, no further part is begun and the exception
// of the lowest-numbered part that threw comes out here once the calls under way have ended.
void ForEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace Export
