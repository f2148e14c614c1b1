#include "service/Session.h"

#include "text/TextCodecs.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace Service {

void Session::SetCredentials(std::u16string_view user, std::u16string_view password) {
    user_ = Decode::UrlEncode(user);
    password_ = Decode::UrlEncode(password);
}

bool KeepSecretsOutOfCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Not dumpable: also no core handed to a pipe helper such as systemd-coredump.
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

}  // namespace Service
