//===- ChildProcess.cpp - A helper program driven line by line ----------===//
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The test process's environment, on which the child's is based.
extern char** environ;

namespace testsupport {

namespace {

/// Polls Fd for input for at most TimeoutMs; false on a time-out.
bool readable(int Fd, int TimeoutMs)
{
    // An interrupted poll is retried with the whole TimeoutMs again, so signals can stretch the
    // wait. An error counts as a time-out, and a closed write end makes poll report the descriptor
    // ready, so the end of the output comes back as readable.
    pollfd p { Fd, POLLIN, 0 };
    int ready;
    do
        ready = poll(&p, 1, TimeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

/// Writes with SIGPIPE held back on this thread: a write to a program that has ended fails
/// instead of killing the test, and the process's own handling of the signal, which the
/// programs it starts inherit, stays as it was.
ssize_t writeWithoutSigpipe(int Fd, const std::string& Text)
{
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    // Only a SIGPIPE raised by this write is taken away; one already pending before it stays
    // pending.
    const bool pendingBefore = sigismember(&pending, SIGPIPE);
    const ssize_t written = write(Fd, Text.data(), Text.size());
    if (written < 0 && errno == EPIPE && !pendingBefore) {
        const timespec now {};
        // A zero timeout takes the pending SIGPIPE without waiting, so it does not fire when the
        // old mask is restored.
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

/// The last Limit bytes of the file, or "" when it cannot be read.
std::string tailOf(const std::string& Path, size_t Limit)
{
    std::ifstream in(Path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // With Limit 2000, a file of 5000 bytes gives "..." followed by its last 2000 bytes. A file
    // that cannot be opened reads as empty.
    return text.size() > Limit ? "..." + text.substr(text.size() - Limit) : text;
}

std::string seconds(int Ms)
{
    // Shows tenths only: 1500 gives "1.5 s", 1050 gives "1.0 s" and 60000 gives "60 s".
    return std::to_string(Ms / 1000) + (Ms % 1000 ? "." + std::to_string(Ms % 1000 / 100) : "") + " s";
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& Argv, const std::vector<std::string>& ExtraEnv,
                           const std::string& StderrPath, const std::string& Folder)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string& extra : ExtraEnv) {
        // The key keeps its '=', so "PATH=x" replaces the inherited PATH entry but not an entry
        // whose name merely begins with PATH.
        std::string key = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
        env.push_back(extra);
    }
    for (const std::string& a : Argv)
        program_ += (program_.empty() ? "" : " ") + a;
    if (program_.size() > 300)
        program_ = program_.substr(0, 300) + "...";
    stderrPath_ = StderrPath;
    std::vector<char*> argv, envp;
    // argv and envp point into Argv and env, which stay alive through the fork and the execve.
    for (const std::string& a : Argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int in[2], out[2];
    // O_CLOEXEC keeps these pipes out of programs started later. dup2 gives the child copies
    // without the flag as its standard input and output, so only those survive its exec.
    if (pipe2(in, O_CLOEXEC) != 0)
        throw std::runtime_error("ChildProcess: no pipe for " + program_);
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("ChildProcess: no pipe for " + program_);
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Only system calls until exec: this is a copy of the test process.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        // The file is truncated and readable only by its owner; if it cannot be opened, the child
        // keeps the test's standard error.
        if (!StderrPath.empty()) {
            int err = open(StderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0)
                dup2(err, STDERR_FILENO);
        }
        // A failed chdir and a failed execve both end the child with status 127 through _exit,
        // which runs none of the copied process's exit handlers.
        if (!Folder.empty() && chdir(Folder.c_str()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent drops the child's pipe ends, even when fork failed. The child then sees the end
    // of its input once toChild_ closes, and next sees the end of output once the child's standard
    // output closes.
    close(in[0]);
    close(out[1]);
    if (pid_ < 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error("ChildProcess: fork failed for " + program_);
    }
    toChild_ = in[1];
    fromChild_ = out[0];
}

ChildProcess::~ChildProcess()
{
    // A program still running is killed, its input is closed and it is reaped however long that
    // takes. The output end is closed in every case.
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        closeInput();
        reap(-1);
    }
    close(fromChild_);
}

void ChildProcess::send(const std::string& Line)
{
    // Recorded first, so failure messages name this line too. A short write fails just as a closed
    // input does.
    lastCommand_ = Line;
    std::string text = Line + "\n";
    if (toChild_ < 0 || writeWithoutSigpipe(toChild_, text) != ssize_t(text.size()))
        throw std::runtime_error(account("it to take the line '" + Line + "'", "it does not take input"));
}

ChildProcess::Outcome ChildProcess::next(std::string& Line, int TimeoutMs)
{
    for (;;) {
        // Buffered lines come out before anything is read, so one read can serve many calls.
        // TimeoutMs applies to each wait for data, not to the whole line.
        size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            Line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return Outcome::Line;
        }
        if (!readable(fromChild_, TimeoutMs))
            return Outcome::Silent;
        char chunk[4096];
        ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of zero, or an error other than EINTR, ends the output. A partial line left in
        // the buffer is given its end and returned first; the next call finds the buffer empty,
        // reads again and reports End.
        if (n <= 0) {
            if (buffer_.empty())
                return Outcome::End;
            buffer_ += '\n'; // a last line without its end
            continue;
        }
        buffer_.append(chunk, size_t(n));
    }
}

bool ChildProcess::tryReadLine(std::string& Line, int TimeoutMs)
{
    const Outcome got = next(Line, TimeoutMs);
    // Only silence fails the test; the end of the output just answers false.
    if (got == Outcome::Silent)
        ADD_FAILURE() << lineAccount(got, TimeoutMs, "a line of output");
    return got == Outcome::Line;
}

std::string ChildProcess::readLine(int TimeoutMs)
{
    std::string line;
    if (const Outcome got = next(line, TimeoutMs); got != Outcome::Line)
        throw std::runtime_error(lineAccount(got, TimeoutMs, "a line of output"));
    return line;
}

std::vector<std::string> ChildProcess::answer(int TimeoutMs)
{
    std::vector<std::string> lines;
    for (std::string l;;) {
        // Lines already read are lost with the exception, but the message gives their count and
        // the last one.
        if (const Outcome got = next(l, TimeoutMs); got != Outcome::Line)
            throw std::runtime_error(lineAccount(got, TimeoutMs,
                                                 "the end (\".\") of an answer, " + std::to_string(lines.size())
                                                     + " lines read"
                                                     + (lines.empty() ? "" : ", the last '" + lines.back() + "'")));
        if (l == ".")
            return lines;
        lines.push_back(l);
    }
}

std::vector<std::string> ChildProcess::call(const std::string& Command, int TimeoutMs)
{
    send(Command);
    return answer(TimeoutMs);
}

std::string ChildProcess::call1(const std::string& Command, int TimeoutMs)
{
    std::vector<std::string> lines = call(Command, TimeoutMs);
    return lines.empty() ? std::string() : lines.front();
}

void ChildProcess::closeInput()
{
    if (toChild_ >= 0)
        close(toChild_);
    // Reset to -1 so that later calls, the destructor's included, close nothing.
    toChild_ = -1;
}

void ChildProcess::kill(int Signal)
{
    // After reaping, the pid may belong to another process, so no signal is sent.
    if (!reaped_)
        ::kill(pid_, Signal);
}

bool ChildProcess::running() { return !reap(0); }

bool ChildProcess::reap(int TimeoutMs)
{
    if (reaped_)
        return true;
    int raw = 0;
    auto collect = [&](int Options) {
        pid_t got;
        while ((got = waitpid(pid_, &raw, Options)) < 0 && errno == EINTR) {
        }
        return got == pid_;
    };
    // A TimeoutMs of 0 checks once, -1 blocks in waitpid, and a positive value waits on a pidfd.
    // If pidfd_open fails, the program is only checked once more, without waiting.
    bool ended = collect(WNOHANG);
    if (!ended && TimeoutMs < 0)
        ended = collect(0);
    else if (!ended && TimeoutMs > 0) {
        // The descriptor turns readable when the program ends: a wait for the end, not for a time.
        int ending = int(syscall(SYS_pidfd_open, pid_, 0));
        if (ending >= 0) {
            readable(ending, TimeoutMs);
            close(ending);
        }
        ended = collect(WNOHANG);
    }
    if (!ended)
        return false;
    reaped_ = true;
    signalled_ = !WIFEXITED(raw);
    // A killed program reads as 128 plus its signal, so SIGKILL gives 137.
    status_ = signalled_ ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    return true;
}

int ChildProcess::wait()
{
    // The input is closed first, since a program that serves its input may end only at its end.
    // The message is built before the kill, so it tells how the program stood when the guard
    // expired.
    closeInput();
    if (!reap(EndGuardMs)) {
        const std::string why = account("its end after its input was closed",
                                        "the guard of " + seconds(EndGuardMs) + " expired; it was killed");
        ::kill(pid_, SIGKILL);
        reap(-1);
        throw std::runtime_error(why);
    }
    return status_;
}

int ChildProcess::finish(int GuardMs)
{
    closeInput();
    // The output reaches its end when the program exits; what it still writes is not wanted.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(GuardMs);
    // Draining the output keeps the program from blocking on a full pipe. A read of zero, or an
    // error other than EINTR, is taken as its end.
    bool ended = reaped_;
    while (!ended) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readable(fromChild_, int(left.count())))
            break;
        char chunk[4096];
        ssize_t n = read(fromChild_, chunk, sizeof chunk);
        ended = n == 0 || (n < 0 && errno != EINTR);
    }
    // A program that has not ended by the deadline fails the test and is killed; wait() then reaps
    // it at once.
    if (!ended && !reap(0)) {
        ADD_FAILURE() << account("its end after its input was closed",
                                 "the guard of " + seconds(GuardMs) + " expired; it is killed");
        kill(SIGKILL);
    }
    return wait();
}

std::string ChildProcess::lineAccount(Outcome Why, int TimeoutMs, const std::string& Awaited)
{
    std::string what = Awaited;
    if (!lastCommand_.empty())
        what += " after the line '" + lastCommand_ + "'";
    // Silence is reported at once. When the output has ended, the program gets up to five seconds
    // to be reaped, so its status can be told.
    if (Why == Outcome::Silent)
        return account(what, "it stayed silent for the guard of " + seconds(TimeoutMs));
    // The output ends as the program ends; its status follows at once.
    reap(5000);
    return account(what, "its output ended");
}

std::string ChildProcess::account(const std::string& Awaited, const std::string& Why)
{
    std::string text =
        "ChildProcess: " + program_ + " (pid " + std::to_string(pid_) + "): waited for " + Awaited + "; " + Why + "; ";
    // reap(0) may reap the program here, so the status reported is the latest known. The last 2000
    // bytes of a named standard error file end the message.
    if (reap(0))
        text += signalled_ ? "it was ended by signal " + std::to_string(status_ - 128)
                           : "it exited with status " + std::to_string(status_);
    else
        text += "it still runs";
    if (stderrPath_.empty())
        text += "; its standard error is the test's";
    else
        text += "; its standard error (" + stderrPath_ + "):\n" + tailOf(stderrPath_, 2000);
    return text;
}

std::vector<std::string> CommandLine(const std::string& Program, const std::vector<std::string>& Args)
{
    // execve searches no PATH, so Program must be a path to the file. For example,
    // CommandLine("/bin/cat", {"-u"}) gives {"/bin/cat", "-u"}.
    std::vector<std::string> argv { Program };
    argv.insert(argv.end(), Args.begin(), Args.end());
    return argv;
}

} // namespace testsupport
