#include "libraries/Curl.h"

#include "libraries/SharedLibrary.h"

namespace Libraries {

namespace {

constexpr const char* kLibcurl = "libcurl.so.4";

CurlCalls Load() {
    CurlCalls calls;
#define BREVORA_CURL_RESOLVE(name) calls.name = Resolve<decltype(calls.name)>(kLibcurl, "curl_" #name);
    BREVORA_CURL_CALLS(BREVORA_CURL_RESOLVE)
#undef BREVORA_CURL_RESOLVE
    calls.global_init(CURL_GLOBAL_DEFAULT);
    return calls;
}

}  // namespace

const CurlCalls& Curl() {
    // Loaded once; a failed load is tried again on the next call.
    static const CurlCalls calls = Load();
    return calls;
}

}  // namespace Libraries
