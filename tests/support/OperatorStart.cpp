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

void ExpectTheAidVariablesIgnored(const std::string& Name)
{
    TempDir dir;
    const std::string program = InstallProgram(dir.path(), Name);
    const std::string ini = dir.file("Kelmor32.INI"), log = dir.file("commands.log"), ended = dir.file("ended");
    // A laser ready at once, blinking fast: each aid acts within a few blinks of that.
    WriteFile(ini, "[Simulator]\nBlinkPeriod=50\nStatusPeriod=50\nIdleSeconds=20\nWarmupSeconds=0\n");
    const std::vector<std::string> aidFiles = { dir.file("heliant.png"), dir.file("panel.txt"), dir.file("tessaly.png"),
                                                dir.file("report.pdf") };
    ProgramProcess started(program, { "KELMOR32_INI=" + ini, "KELMOR32_LOG=" + log, "HELIANT_SCREENSHOT=" + aidFiles[0],
                                      "HELIANT_PANEL_REPORT=" + aidFiles[1], "TESSALY_SCREENSHOT=" + aidFiles[2],
                                      "TESSALY_REPORT=" + aidFiles[3] });
    ASSERT_TRUE(started.Started());
    ASSERT_TRUE(WaitFor([] { return clientCount() == 1; })) << Name << " never registered";

    // A second client, in the slot after the program's: each notice it gets was posted to the
    // program before. Once the program has ended, the client's own command, fetched after any
    // the program queued, tells when the simulator's log holds all of them.
    ChildProcess witness({ BinDir() + "/laserserver_test_client", "until stateFlags has 0x10", "wait 0 12",
                           "print serverReady", "waitfile " + ended, "send 0x1017 77", "until repRate == 77",
                           "print stateFlags" },
                         { "KELMOR32_INI=" + ini });
    auto readUntil = [&](const std::string& Prefix) {
        std::string line;
        while (witness.tryReadLine(line))
            if (line.rfind(Prefix, 0) == 0 || line.rfind("timeout", 0) == 0)
                return line;
        return std::string();
    };
    ASSERT_EQ(readUntil("serverReady="), "serverReady=1") << "the laser never got ready";

    EXPECT_TRUE(started.Running()) << Name << " closed by itself";
    started.Signal(SIGTERM);
    EXPECT_EQ(started.WaitForExit(), 0);
    WriteFile(ended, "");
    const std::string flags = readUntil("stateFlags=");
    ASSERT_EQ(flags.rfind("stateFlags=", 0), 0u) << flags;
    EXPECT_EQ(std::stoi(flags.substr(11)) & (sf_highvoltage | sf_firing), 0) << "the laser is off";
    EXPECT_EQ(witness.finish(), 0);
    EXPECT_EQ(loggedCommands(log), std::vector<std::string> { "1 0x1017 77 cmd_reprate" })
        << "only the witness's own command reached the simulator";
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
