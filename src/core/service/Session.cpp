#include "service/Session.h"

#include "text/TextCodecs.h"

namespace Service {

void Session::SetCredentials(std::u16string_view user, std::u16string_view password) {
    user_ = Decode::UrlEncode(user);
    password_ = Decode::UrlEncode(password);
}

}  // namespace Service
