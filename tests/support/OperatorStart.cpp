//===- OperatorStart.cpp - A program as an operator starts it, the aids' variables set ---===//
#include "tests/support/OperatorStart.h"

#include "link/Varnex32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/Simulator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

int clientCount()
{
    LaserInfo info {};
    ServerNotice notice {};
    notice.type = ex_info;
    return excommand(&notice, &info) == 0 ? info.clientCount : -1;
}

/// The command lines of the simulator's log (its notes start with '#').
std::vector<std::string> loggedCommands(const std::string& Log)
{
    std::vector<std::string> commands;
    std::istringstream lines(ReadFile(Log));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            commands.push_back(line);
    return commands;
}

} // namespace

void ExpectTheAidVariablesIgnored(const std::string& Name, const std::vector<std::string>& StartCommands)
{
    TempDir dir;
    const std::string program = InstallProgram(dir.path(), Name);
    const std::string ini = dir.file("Kelmor32.INI"), log = dir.file("commands.log"), ended = dir.file("ended");
    // A laser ready at once, blinking fast: each aid acts within a few blinks of that.
    WriteFile(ini, "[Simulator]\nBlinkPeriod=50\nStatusPeriod=50\nIdleSeconds=20\nWarmupSeconds=0\n");

    // A client of the test's own starts the simulator, so that the program meets a laser that is
    // ready already and each command of its start reaches it, however slow either start is. Once
    // the program has ended, the client's own command, fetched after any the program queued,
    // tells when the simulator's log holds all of them.
    ChildProcess witness({ BinDir() + "/laserserver_test_client", "until stateFlags has 0x10", "print serverReady",
                           "waitfile " + ended, "send 0x1017 77", "until repRate == 77", "print stateFlags" },
                         { "KELMOR32_INI=" + ini, "KELMOR32_LOG=" + log });
    auto readUntil = [&](const std::string& Prefix) {
        std::string line;
        while (witness.tryReadLine(line))
            if (line.rfind(Prefix, 0) == 0 || line.rfind("timeout", 0) == 0)
                return line;
        return std::string();
    };
    ASSERT_EQ(readUntil("serverReady="), "serverReady=1") << "the laser never got ready";

    const std::vector<std::string> aidFiles = { dir.file("heliant.png"), dir.file("panel.txt"), dir.file("tessaly.png"),
                                                dir.file("report.pdf") };
    const std::string counter = BinDir() + "/libready_status_count.so", readyReads = dir.file("ready-reads");
    ASSERT_TRUE(std::filesystem::exists(counter)) << counter;
    ProgramProcess started(program, { "KELMOR32_INI=" + ini, "KELMOR32_LOG=" + log, "HELIANT_SCREENSHOT=" + aidFiles[0],
                                      "HELIANT_PANEL_REPORT=" + aidFiles[1], "TESSALY_SCREENSHOT=" + aidFiles[2],
                                      "TESSALY_REPORT=" + aidFiles[3], "LD_PRELOAD=" + counter,
                                      "VARNEX_TEST_READY_READS=" + readyReads,
                                      // The sanitizers' runtime would insist on coming first.
                                      "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0" });
    ASSERT_TRUE(started.Started());
    // The program has followed two dozen notices of the ready laser (a dozen blinks), however
    // long that takes: each aid would have acted by then, and closing a program would stop it.
    ASSERT_TRUE(WaitFor([&] {
        return !started.Running()
               || (std::filesystem::exists(readyReads) && std::filesystem::file_size(readyReads) >= 24);
    })) << Name
        << " never followed the ready laser";

    EXPECT_TRUE(started.Running()) << Name << " closed by itself";
    started.Signal(SIGTERM);
    EXPECT_EQ(started.WaitForExit(), 0);
    WriteFile(ended, "");
    const std::string flags = readUntil("stateFlags=");
    ASSERT_EQ(flags.rfind("stateFlags=", 0), 0u) << flags;
    EXPECT_EQ(std::stoi(flags.substr(11)) & (sf_highvoltage | sf_firing), 0) << "the laser is off";
    EXPECT_EQ(witness.finish(), 0);
    std::vector<std::string> expected = StartCommands;
    expected.push_back("1 0x1017 77 cmd_reprate");
    EXPECT_EQ(loggedCommands(log), expected) << "beside the witness's own command, only those of the program's start";
    for (const std::string& file : aidFiles)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(CloseSimulator());
}

void ExpectAnOrderlyEndWhenAskedAtRegistration(const std::string& Name)
{
    TempDir dir;
    const std::string program = InstallProgram(dir.path(), Name);
    const std::string ini = dir.file("Kelmor32.INI");
    WriteFile(ini, "[Simulator]\nIdleSeconds=20\nWarmupSeconds=0\n");
    const std::string asker = BinDir() + "/libterminate_at_registration.so";
    ASSERT_TRUE(std::filesystem::exists(asker)) << asker;
    // The sanitizers' runtime would insist on coming first, before the preloaded library.
    ProgramProcess started(program, { "KELMOR32_INI=" + ini, "LD_PRELOAD=" + asker,
                                      "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0" });
    ASSERT_TRUE(started.Started());
    EXPECT_EQ(started.WaitForExit(), 0) << Name << " was ended instead of closing";
    // Registration started the simulator; it is closed once it is up, so that it stays no longer
    // than the test.
    ASSERT_TRUE(WaitFor([] { return SimulatorWindow() != 0; })) << "the simulator never got ready";
    EXPECT_EQ(clientCount(), 0) << Name << " ended still registered";
    EXPECT_TRUE(CloseSimulator());
}

} // namespace testsupport
