#pragma once

#include <stdexcept>

namespace Decode {

// A record whose layout does not allow the asked-for reading: the message says why.
class RecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Decode
