//===- terminate_handler_test.cpp - Terminate requests reach the program instead of ending it ---===//
#include "platform/kernel/Signals.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <gtest/gtest.h>

namespace {

/// Counts the handler's calls, which come on the watcher's thread.
struct HandlerCalls {
    std::mutex lock;
    std::condition_variable changed;
    int calls = 0;

    std::function<void()> handler()
    {
        return [this] {
            std::lock_guard hold(lock);
            ++calls;
            changed.notify_all();
        };
    }
    int count()
    {
        std::lock_guard hold(lock);
        return calls;
    }
    /// Waits for a call past Before, not for a time; answers the count then.
    int waitPast(int Before)
    {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return calls > Before; });
        return calls;
    }
};

TEST(TerminateHandler, EachRequestCallsTheHandlerAndTheProcessGoesOn)
{
    HandlerCalls handled;
    SetTerminateHandler(handled.handler());
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        const int before = handled.count();
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(handled.waitPast(before), before + 1) << "signal " << signal;
    }
    SetTerminateHandler(nullptr);
}

TEST(TerminateHandler, ARequestBeforeAnyHandlerIsKeptForTheFirst)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        KeepTerminateRequests();
        ASSERT_EQ(std::raise(signal), 0);
        // The watcher may take the request before the handler is set or after; either way it
        // reaches the handler.
        HandlerCalls handled;
        SetTerminateHandler(handled.handler());
        EXPECT_EQ(handled.waitPast(0), 1) << "signal " << signal;
        SetTerminateHandler(nullptr);
    }
}

TEST(TerminateHandler, AnEmptyHandlerRestoresTheDefault)
{
    SetTerminateHandler([] {});
    SetTerminateHandler(nullptr);
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

} // namespace
