// Loopback helpers for the tests that talk HTTP.
#pragma once

#include <string>

namespace TestLoopback {

// A loopback port that was free a moment ago: nothing listens there.
int ClosedPort();

// An ASCII text (an address, a URL) as program text.
std::u16string Text(const std::string& ascii);

}  // namespace TestLoopback
