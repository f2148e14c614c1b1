// A name server that never answers, for names ending in ".silent.test": their lookup blocks in the
// system resolver for twenty seconds and then fails, as a lookup does when the configured name server
// stays silent. Every other name resolves as usual. The system resolver reads its name servers only from
// /etc/resolv.conf, so this stands in front of it, for this test program alone: a definition in the
// program comes before the C library's for every library that looks the name up, libcurl included.
#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <string_view>
#include <thread>

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    if (node != nullptr && std::string_view(node).ends_with(".silent.test")) {
        std::this_thread::sleep_for(std::chrono::seconds(20));
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}
