// The service's own web pages for accounts, as the stand-in serves them: the sign-up page, the top-up
// page (with a notice frame and a script), and a page for tests that raises every kind of script dialog.
#pragma once

#include <cstddef>
#include <string_view>

namespace RecordService {

struct AccountPage {
    std::string_view path;
    std::string_view html;  // UTF-8
};

// Every page with its path.
const AccountPage* AccountPages(std::size_t& count);

}  // namespace RecordService
