// The one HTTP exchange of the program: a GET with four time-outs, its status and its body text.
#pragma once

#include "service/ServiceTimeouts.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Service {

// The exchange itself failed: the host did not resolve or answer, a time-out ran out, the answer was cut
// off, not HTTP, or larger than any real answer. The message never holds the request's query string.
class ServiceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ServiceAnswer {
    long status = 0;
    std::u16string body;  // the decoded body for status 200; empty for any other status
};

// A real answer holds at most a few hundred records of a few kilobytes each. An answer larger than this
// is not read further: the exchange fails, so a search sees no hits and a login no acceptance.
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024 * 1024;

// Sends a GET to `url` (plain ASCII) and waits for the whole answer. A fresh connection every time;
// nothing is cached or reused, nothing in the body is converted before BytesToText. Throws ServiceError.
ServiceAnswer ServiceGet(std::u16string_view url, const ServiceTimeouts& timeouts,
                         std::size_t maxAnswerBytes = kMaxAnswerBytes);

}  // namespace Service
