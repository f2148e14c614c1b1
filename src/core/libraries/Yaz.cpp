#include "libraries/Yaz.h"

#include "libraries/SharedLibrary.h"

namespace Libraries {

namespace {

constexpr const char* kLibyaz = "libyaz.so.5";

YazCalls Load() {
    YazCalls calls;
#define BREVORA_YAZ_RESOLVE(name) calls.name = Resolve<decltype(calls.name)>(kLibyaz, #name);
    BREVORA_YAZ_CALLS(BREVORA_YAZ_RESOLVE)
#undef BREVORA_YAZ_RESOLVE
    return calls;
}

}  // namespace

const YazCalls& Yaz() {
    // Loaded once; a failed load is tried again on the next call.
    static const YazCalls calls = Load();
    return calls;
}

}  // namespace Libraries
