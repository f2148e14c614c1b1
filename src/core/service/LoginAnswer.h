// The login request and what its answer means. The login dialog only shows the message.
#pragma once

#include "service/ServiceTimeouts.h"

#include <string>
#include <string_view>

namespace Service {

enum class LoginAnswer { Accepted, IpRestricted, Refused };

// "ok" at the very start accepts (anything may follow); "your" in any case after leading spaces means
// the account's IP is restricted; anything else, an empty body too, is a refusal.
LoginAnswer CheckLoginAnswer(std::u16string_view body);

// The message of a refused login (title "操作提示"): critical icon for IpRestricted, information icon
// for Refused; the empty text when accepted.
std::u16string_view LoginRefusalMessage(LoginAnswer answer);

// Sends the login for the user name and password as typed to the base URL and checks the answer.
// Throws ServiceError when the exchange itself fails.
LoginAnswer ServerLogin(std::u16string_view baseUrl, std::u16string_view user, std::u16string_view password,
                        const ServiceTimeouts& timeouts = kLoginTimeouts);

}  // namespace Service
