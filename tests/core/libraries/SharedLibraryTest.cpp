// The system's libraries opened when first needed: a function found is the library's own, and a
// library or function that cannot be had is said by name, never a crash.
#include "libraries/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SharedLibrary, AFunctionOfALibraryOpenedOnFirstUseIsTheLibrarysOwn) {
    using Version = const char* (*)();
    const Version version = Libraries::Resolve<Version>("libcurl.so.4", "curl_version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version()).rfind("libcurl/", 0), 0u);
    // Opened once: the second look finds the same function.
    EXPECT_EQ(Libraries::Resolve<Version>("libcurl.so.4", "curl_version"), version);
}

TEST(SharedLibrary, WhatCannotBeHadIsSaidByName) {
    const struct {
        const char* library;
        const char* function;
        const char* said;
    } cases[] = {
        {"libbrevora-no-such-library.so.1", "anything", "libbrevora-no-such-library.so.1"},
        {"libcurl.so.4", "curl_no_such_function", "curl_no_such_function"},
    };
    for (const auto& c : cases) {
        try {
            (void)Libraries::FunctionOf(c.library, c.function);
            ADD_FAILURE() << c.library << " " << c.function << " was found";
        } catch (const Libraries::MissingLibrary& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

}  // namespace
