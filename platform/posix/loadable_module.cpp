#include "platform/loadable_module.h"

#include <dlfcn.h>

namespace {

std::string last_error() {
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown error";
}

}  // namespace

loadable_module::loadable_module(const std::string& path) {
    // A name without a slash would be looked for along the library search
    // path: the module is always named by its path.
    const std::string named = path.find('/') == std::string::npos ? "./" + path : path;
    handle_ = ::dlopen(named.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_ == nullptr) {
        // The reason alone: the C library starts it with the name.
        error_ = last_error();
        if (error_.rfind(named + ": ", 0) == 0) error_.erase(0, named.size() + 2);
    }
}

loadable_module::~loadable_module() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

loadable_module::function loadable_module::find(const std::string& name) {
    if (handle_ == nullptr) return nullptr;
    ::dlerror();
    void* address = ::dlsym(handle_, name.c_str());
    if (address == nullptr) {
        error_ = last_error();
        return nullptr;
    }
    return reinterpret_cast<function>(address);
}
