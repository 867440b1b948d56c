//===- ReadyStatusCount.cpp - How often a program has read the status of a ready laser ---===//
//
// Preloaded into a program (LD_PRELOAD), this getstatuspointer is the link library's; each time
// the answer shows the laser ready, one byte is added to the file VARNEX_TEST_READY_READS names.
// A program reads the status at every notice of the server, so the file's size tells a test how
// many notices the program has followed since the laser got ready, however slow the machine.
#include "link/Varnex32.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

char readsFile[PATH_MAX]; // a plain array: set before any constructor of a class could run

} // namespace

extern "C" LaserStatus* getstatuspointer()
{
    using Fetch = LaserStatus* (*)();
    static const auto original = reinterpret_cast<Fetch>(dlsym(RTLD_NEXT, "getstatuspointer"));
    LaserStatus* status = original ? original() : nullptr;
    if (status && (status->copy.stateFlags & sf_ready) && readsFile[0])
        if (std::FILE* file = std::fopen(readsFile, "ab")) {
            std::fputc('.', file);
            std::fclose(file);
        }
    return status;
}

// The laser server that registration starts gets the environment: it must not get this too.
__attribute__((constructor)) static void ReadyStatusCountLoad()
{
    if (const char* name = std::getenv("VARNEX_TEST_READY_READS"))
        std::strncpy(readsFile, name, sizeof readsFile - 1);
    unsetenv("LD_PRELOAD");
    unsetenv("VARNEX_TEST_READY_READS");
}
