#include "libraries/SharedLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace Libraries {

void* FunctionOf(const char* soname, const char* name) {
    static std::mutex guard;
    static std::map<std::string, void*> opened;
    const std::lock_guard lock(guard);
    void*& library = opened[soname];
    if (!library) {
        library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            opened.erase(soname);
            throw MissingLibrary(std::string("cannot load ") + soname + ": " + (why ? why : "not found"));
        }
    }
    ::dlerror();
    void* function = ::dlsym(library, name);
    if (!function)
        throw MissingLibrary(std::string(soname) + " has no " + name);
    return function;
}

}  // namespace Libraries
