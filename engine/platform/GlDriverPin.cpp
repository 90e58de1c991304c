#include "engine/platform/GlDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace engine {

namespace {

bool endsWith(const char* text, const char* tail) {
    const std::size_t n = std::strlen(text);
    const std::size_t m = std::strlen(tail);
    return n >= m && std::strcmp(text + n - m, tail) == 0;
}

/// Mesa's GL drivers, and its EGL library (SDL's offscreen driver unloads it with the context).
bool isMesaDriver(const char* name) { return endsWith(name, "_dri.so") || std::strstr(name, "/libEGL_mesa.so") != nullptr; }

int pinIfDriver(dl_phdr_info* info, std::size_t, void*) {
    if (info->dlpi_name && isMesaDriver(info->dlpi_name)) {
        // The handle is left open on purpose: NODELETE alone keeps the library mapped.
        (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

}  // namespace

void keepGlDriversLoaded() { dl_iterate_phdr(pinIfDriver, nullptr); }

}  // namespace engine
