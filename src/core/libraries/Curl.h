// The functions of the system's libcurl that the record service's exchanges use, loaded on first use
// (SharedLibrary.h). Called as Libraries::Curl().easy_init() for curl_easy_init() and so on.
#pragma once

// The calls go through pointers, which curl's compile-time check of setopt's arguments cannot follow.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace Libraries {

#define BREVORA_CURL_CALLS(X)                                                                              \
    X(global_init) X(global_cleanup) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo)            \
    X(easy_strerror) X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle)              \
    X(multi_perform) X(multi_poll) X(multi_info_read)

struct CurlCalls {
#define BREVORA_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    BREVORA_CURL_CALLS(BREVORA_CURL_MEMBER)
#undef BREVORA_CURL_MEMBER
};

// libcurl's functions, libcurl loaded (and curl_global_init called) on the first call. Throws
// MissingLibrary when libcurl cannot be loaded.
const CurlCalls& Curl();

}  // namespace Libraries
