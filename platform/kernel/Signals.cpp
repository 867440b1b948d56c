//===- Signals.cpp - Being asked to terminate ----------------------------===//
#include "platform/kernel/Signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int TerminateSignals[] = { SIGTERM, SIGINT, SIGHUP };

std::mutex handlerLock;
std::function<void()> handler;
// A request that found no handler (KeepTerminateRequests); guarded by handlerLock, so that a
// handler being set either takes it from here or is the one the watcher calls.
bool requestKept = false;
int wakeFds[2] = { -1, -1 };

// Only async-signal-safe work here: one byte into the pipe, errno kept for the interrupted code.
extern "C" void onSignal(int)
{
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFds[1], &byte, 1);
    errno = saved;
}

void watch()
{
    for (;;) {
        char byte;
        ssize_t n = ::read(wakeFds[0], &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        std::function<void()> current;
        {
            std::lock_guard hold(handlerLock);
            current = handler;
            if (!current)
                requestKept = true;
        }
        if (current)
            current();
    }
}

/// The pipe and its watching thread, made once; they live as long as the process.
bool startWatching()
{
    static bool started = [] {
        if (::pipe2(wakeFds, O_CLOEXEC) != 0)
            return false;
        // A flood of signals must never block the handler: extra bytes are simply dropped.
        ::fcntl(wakeFds[1], F_SETFL, O_NONBLOCK);
        std::thread(watch).detach();
        return true;
    }();
    return started;
}

/// Watched: each request goes to the watching thread; otherwise it ends the process.
void takeSignals(bool Watched)
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = Watched && startWatching() ? onSignal : SIG_DFL;
    for (int signal : TerminateSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

void SetTerminateHandler(std::function<void()> Handler)
{
    const bool restore = !Handler;
    std::function<void()> kept;
    {
        std::lock_guard hold(handlerLock);
        handler = std::move(Handler);
        if (requestKept && !restore)
            kept = handler;
        requestKept = false;
    }
    takeSignals(!restore);
    if (kept)
        kept();
}

void KeepTerminateRequests() { takeSignals(true); }
