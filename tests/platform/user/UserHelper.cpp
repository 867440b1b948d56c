//===- UserHelper.cpp - The helper program, run as a second process ------===//
#include "tests/platform/user/UserHelper.h"

#include "tests/support/TestSupport.h"

#include <fstream>
#include <sched.h>
#include <sstream>
#include <stdexcept>

// Runs user_test_helper from the build's binary folder with Args as its arguments, and passes
// ExtraEnv on to ChildProcess.
UserHelper::UserHelper(const std::vector<std::string>& Args, const std::vector<std::string>& ExtraEnv)
    : ChildProcess(testsupport::CommandLine(testsupport::BinDir() + "/user_test_helper", Args), ExtraEnv)
{
}

Received parseReceived(const std::string& Line)
{
    std::istringstream in(Line);
    // Zero-initialised, so any field the line lacks, or cannot be read as a number, stays 0.
    Received r {};
    in >> r.hwnd >> r.message >> r.wParam >> r.lParam;
    return r;
}

std::vector<Received> parseReceived(const std::vector<std::string>& Lines)
{
    std::vector<Received> result;
    for (const std::string& line : Lines)
        result.push_back(parseReceived(line));
    return result;
}

// std::stoul throws on a line that does not start with a number, such as the "" that answer1 gives
// for an empty answer.
HWND handleOf(const std::string& Line) { return static_cast<HWND>(std::stoul(Line)); }

bool postWhenRoom(HWND Window, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A failed post means either a full queue or a gone window; IsWindow tells them apart, and
    // sched_yield lets the receiver read before the next try.
    while (!PostMessage(Window, Msg, wParam, lParam)) {
        if (!IsWindow(Window))
            return false;
        sched_yield();
    }
    return true;
}

size_t kernelDatagramQueue()
{
    // The kernel admits a datagram while fewer than one more than this setting wait.
    size_t setting = 0;
    std::ifstream("/proc/sys/net/unix/max_dgram_qlen") >> setting;
    // An unreadable file also leaves 0; for a setting of 10, the result is 11.
    if (setting == 0)
        throw std::runtime_error("kernelDatagramQueue: cannot read net.unix.max_dgram_qlen");
    return setting + 1;
}
