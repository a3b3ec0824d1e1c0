// SPDX-License-Identifier: MIT
// Mesa's driver is unloaded when the last OpenGL context goes. What it keeps for the process's
// life is then reported by the leak checker from an unknown module, which no suppression can
// name; held loaded for the process's life, its frames are named and tools/lsan.supp passes them.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

const bool kDriversHeld = [] {
    const char* set = std::getenv("LIBGL_DRIVERS_PATH");
    const std::string folder = set && *set ? set : "/usr/lib/x86_64-linux-gnu/dri";
    for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"}) {
        dlopen((folder + "/" + driver).c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    return true;
}();

}  // namespace
