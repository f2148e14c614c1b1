#include "service/LoginAnswer.h"

#include "service/ServiceGet.h"
#include "service/ServiceRequests.h"

namespace Service {

namespace {

char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

LoginAnswer CheckLoginAnswer(std::u16string_view body) {
    if (body.starts_with(u"ok")) {
        return LoginAnswer::Accepted;
    }
    const std::size_t first = body.find_first_not_of(u' ');
    if (first != std::u16string_view::npos && body.size() - first >= 4) {
        const std::u16string_view word = body.substr(first, 4);
        if (Lower(word[0]) == u'y' && Lower(word[1]) == u'o' && Lower(word[2]) == u'u' &&
            Lower(word[3]) == u'r') {
            return LoginAnswer::IpRestricted;
        }
    }
    return LoginAnswer::Refused;
}

std::u16string_view LoginRefusalMessage(LoginAnswer answer) {
    switch (answer) {
        case LoginAnswer::IpRestricted:
            return u"对不起,您的IP已被限制!";
        case LoginAnswer::Refused:
            return u"对不起,您的帐号或密码有误,请重新输入后登陆!!!";
        case LoginAnswer::Accepted:
            break;
    }
    return u"";
}

LoginAnswer ServerLogin(std::u16string_view baseUrl, std::u16string_view user, std::u16string_view password,
                        const ServiceTimeouts& timeouts) {
    const ServiceAnswer answer = ServiceGet(LoginUrl(baseUrl, user, password, MakeCacheBuster()), timeouts);
    return CheckLoginAnswer(answer.body);
}

}  // namespace Service
