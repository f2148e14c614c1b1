// The two service endpoints of the login's server choice and the account pages, from the compiled-in
// settings.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Service {

struct ServiceEndpoint {
    std::u16string_view listText;    // the entry of the server choice
    std::u16string baseUrl;          // ends in "/"
    std::u16string_view serverName;  // goes into the main window's title
};

// The main endpoint (index 0) and the backup endpoint (index 1).
const std::array<ServiceEndpoint, 2>& ServiceEndpoints();

// An account page on `host`: "http://" host, ":" port unless the port is empty, then `path`.
std::u16string AccountPageUrl(std::u16string_view host, std::u16string_view port, std::u16string_view path);
// The sign-up and the top-up page, on the main endpoint's host.
std::u16string SignUpPageUrl();
std::u16string TopUpPageUrl();

}  // namespace Service
