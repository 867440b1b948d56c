//===- child_process_test.cpp - What a failed wait on a child process says ---===//
#include "tests/support/ChildProcess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::ChildProcess;

/// The message of what Act throws; empty when it throws nothing.
std::string thrown(const std::function<void()>& Act)
{
    // Only std::runtime_error is caught; anything else escapes and fails the test.
    try {
        Act();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Empty when Act returned normally, so every expected fragment below is then missing.
    return {};
}

// Each row starts a shell, makes one call of ChildProcess fail, and checks that the thrown message
// holds the child's pid and each fragment of Said.
TEST(ChildProcessTest, AFailedWaitNamesTheProgramWhatWasAwaitedAndHowItStands)
{
    testsupport::TempDir dir;
    const std::string errors = dir.file("stderr");
    // An empty StderrPath leaves the child's standard error as the test's own, which the message
    // then says.
    struct Row {
        const char* Case;
        std::vector<std::string> Argv;
        std::string StderrPath;
        std::function<void(ChildProcess&)> Act;
        std::vector<std::string> Said;
    } rows[] = {
        { "ended",
          { "/bin/sh", "-c", "read line; echo broken >&2; exit 3" },
          errors,
          [](ChildProcess& C) {
              // The shell reads this line, writes "broken" to the error file and exits with 3, so
              // readLine meets the end of output.
              C.send("ping");
              C.readLine();
          },
          { "/bin/sh -c read line;", "waited for a line of output after the line 'ping'", "its output ended",
            "exited with status 3", "its standard error (" + errors + "):\nbroken" } },
        { "silent",
          { "/bin/sh", "-c", "read line; read line" },
          "",
          [](ChildProcess& C) {
              // The second read keeps the shell alive and silent, so only the guard can end the
              // wait.
              C.send("ping");
              // A guard of 100 ms, shown in the message as "0.1 s".
              C.readLine(100);
          },
          { "waited for a line of output after the line 'ping'", "stayed silent for the guard of 0.1 s",
            "it still runs", "its standard error is the test's" } },
        { "answer cut short",
          { "/bin/sh", "-c", "printf 'a\\nb\\n'" },
          "",
          [](ChildProcess& C) { C.answer(); },
          { "waited for the end (\".\") of an answer, 2 lines read, the last 'b'", "exited with status 0" } },
        { "killed",
          { "/bin/sh", "-c", "kill -KILL $$" },
          "",
          [](ChildProcess& C) { C.readLine(); },
          { "its output ended", "it was ended by signal 9" } },
        { "exit status above 128",
          { "/bin/sh", "-c", "exit 130" },
          "",
          [](ChildProcess& C) { C.readLine(); },
          { "it exited with status 130" } },
    };
    // The other rows: printf ends after two lines without the "." that closes an answer; the shell
    // that kills itself dies of signal 9; an exit code of 130 must still read as an exit status,
    // not as a signal.
    for (Row& row : rows) {
        ChildProcess child(row.Argv, {}, row.StderrPath);
        const std::string said = thrown([&] { row.Act(child); });
        // The pid appears as "(pid N)" in every message.
        EXPECT_NE(said.find("(pid " + std::to_string(child.pid()) + ")"), std::string::npos)
            << row.Case << ": " << said;
        for (const std::string& part : row.Said)
            EXPECT_NE(said.find(part), std::string::npos) << row.Case << ": '" << part << "' missing from: " << said;
    }
}

TEST(ChildProcessTest, AnExpiredGuardOfTryReadLineFailsTheTestSayingWhatItAwaited)
{
    // Only the end of the output answers false quietly; a guard that expires is a hang.
    ChildProcess child({ "/bin/sh", "-c", "read line" });
    std::string line;
    // EXPECT_NONFATAL_FAILURE needs exactly one nonfatal failure whose text contains this, while
    // tryReadLine itself still answers false.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(child.tryReadLine(line, 100)),
                            "waited for a line of output; it stayed silent for the guard of 0.1 s; it still runs");
    ChildProcess ended({ "/bin/sh", "-c", "exit 0" });
    // A shell that exits at once ends its output: false, and no failure.
    EXPECT_FALSE(ended.tryReadLine(line));
}

TEST(ChildProcessTest, AWriteToAnEndedProgramFailsAndLeavesTheSignalsAsTheyWere)
{
    // The SIGPIPE disposition before the write, compared with the one after it.
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &before), 0);
    ChildProcess ended({ "/bin/sh", "-c", "exit 0" });
    // Reaped, it holds no end of its input pipe any more.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !ended.running(); }));
    // Writing to a pipe that nobody reads raises SIGPIPE or fails with EPIPE; the send must throw
    // instead of ending the test process.
    EXPECT_NE(thrown([&] { ended.send("ping"); }), "") << "the write fails; the test goes on";
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);

    // A program started afterwards handles SIGPIPE as it would outside the test.
    ChildProcess reader({ "/bin/grep", "^SigIgn:", "/proc/self/status" });
    const std::string ignored = reader.readLine();
    ASSERT_EQ(ignored.rfind("SigIgn:", 0), 0u) << ignored;
    // Ignored signals stay ignored across exec, so SigIgn (a hex mask, bit SIGPIPE - 1, that is
    // 0x1000 for signal 13) shows whether grep was started with SIGPIPE ignored.
    EXPECT_EQ(std::stoull(ignored.substr(7), nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << ignored;
}

} // namespace
