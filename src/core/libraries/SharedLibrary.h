// The system's shared libraries that only some work needs (the network's, the catalogues'), opened when
// that work first comes rather than when the program starts, so that a program that has not searched
// yet holds none of them (nor what they pull in: TLS, Kerberos, LDAP) in its memory.
#pragma once

#include <stdexcept>
#include <string>

namespace Libraries {

// A library or one of its functions could not be had: the message names the library and the
// system's reason.
class MissingLibrary : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The address of the function `name` of the library `soname` (as the system's loader finds libraries
// by name), the library opened on first use and kept open for the life of the process. Throws
// MissingLibrary.
void* FunctionOf(const char* soname, const char* name);

// The same as a pointer of the function's own type (from its declaration: decltype(&name)).
template <typename Function>
Function Resolve(const char* soname, const char* name) {
    return reinterpret_cast<Function>(FunctionOf(soname, name));
}

}  // namespace Libraries
