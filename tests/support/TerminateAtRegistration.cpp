//===- TerminateAtRegistration.cpp - A program asked to terminate the moment it registers ---===//
//
// Preloaded into a program (LD_PRELOAD), this registerapplication is the link library's, followed
// at once by a SIGTERM to the program itself: the request comes at the moment a busy machine
// can stretch to seconds, registered but with the rest of the start still to come.
#include "link/Varnex32.h"

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int32_t registerapplication(uint32_t Window)
{
    using Register = int32_t (*)(uint32_t);
    static const auto original = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "registerapplication"));
    const int32_t result = original ? original(Window) : LINK_NOLINK;
    kill(getpid(), SIGTERM);
    return result;
}

// The laser server that registration starts gets the environment: it must not get this too.
__attribute__((constructor)) static void TerminateAtRegistrationLoad() { unsetenv("LD_PRELOAD"); }
