// The two service endpoints of the login's server choice, from the compiled-in settings.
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

}  // namespace Service
