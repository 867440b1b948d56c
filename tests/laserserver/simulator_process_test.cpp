//===- simulator_process_test.cpp - Kelmor32 and scripted clients as real processes ---===//
//
// Each test has a session of its own, a settings file that makes the simulator fast (short
// blink period, large time scale, no warm-up) and a command log. The client registers like the
// programs do, which starts Kelmor32 beside it through the link library.
//
#include "link/LinkRecords.h"
#include "tests/laserserver/RunningProgram.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// Written as each test's Kelmor32.INI by SetUp; the options test appends its own [Server] section
// after these lines.
const char* const TestSettings = R"([Laser]
PulseCounter=0
MaxRepRate=2000
[Simulator]
TimeScale=100
WarmupSeconds=0
LaserOnSeconds=0
GasPhaseSeconds=10
OpticChangeSeconds=50
OpticOpenSeconds=300
BlinkPeriod=20
TickPeriod=10
StatusPeriod=50
PulseNoticePeriod=50
IdleSeconds=20
Seed=5
)";

// Builds a client script step "send <code> <argument>" with both numbers in decimal;
// Send(cmd_reprate, 500) gives "send ", the decimal value of cmd_reprate, then " 500".
std::string Send(uint16_t Code, uint32_t Argument = 0)
{
    return "send " + std::to_string(Code) + " " + std::to_string(Argument);
}

// The sub-command reaches the server only through the argument that GasModeArgument makes from it.
std::string GasMode(uint8_t SubCommand) { return Send(cmd_gasmode, GasModeArgument(SubCommand)); }

/// The notices ("notice <event> <parameter>") in the order they came, as "<event><parameter>".
std::vector<std::string> NoticesOf(const std::vector<std::string>& Lines)
{
    std::vector<std::string> notices;
    // Keeps the text from position 7 up to the next space, so "notice E 0" yields "E"; with no
    // space after it, find gives npos and substr keeps the rest of the line.
    for (const std::string& line : Lines)
        if (line.rfind("notice ", 0) == 0)
            notices.push_back(line.substr(7, line.find(' ', 7) - 7));
    return notices;
}

bool Has(const std::vector<std::string>& Lines, const std::string& Line)
{
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

// The search starts at From, clamped to the size; an absent item gives Items.size(), so it
// compares after every present one, and two absent items compare equal, which fails an EXPECT_LT.
size_t IndexOf(const std::vector<std::string>& Items, const std::string& Item, size_t From = 0)
{
    auto it = std::find(Items.begin() + long(std::min(From, Items.size())), Items.end(), Item);
    return size_t(it - Items.begin());
}

class SimulatorProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The private session comes first, then the settings file, then both variables, so every
        // server started by this test's clients inherits the two paths through the environment.
        testsupport::UsePrivateSession();
        std::ofstream(Dir.file("Kelmor32.INI")) << TestSettings;
        setenv("KELMOR32_INI", Dir.file("Kelmor32.INI").c_str(), 1);
        setenv("KELMOR32_LOG", Dir.file("commands.log").c_str(), 1);
    }

    void TearDown() override
    {
        // Whatever server this session still has is asked to close.
        RunningProgram cleanup(Bin("laserserver_test_client"), { "--no-register", "closeserver" });
        // ReadUntil stops at "done" or at the end of the output; its result is ignored, since this
        // closing is not what the test checks.
        cleanup.ReadUntil("done");
        cleanup.wait();
        // The files are gone with the test; later tests of the process must not be led to them.
        unsetenv("KELMOR32_INI");
        unsetenv("KELMOR32_LOG");
    }

    // Every program the tests start comes from the build's binary folder.
    static std::string Bin(const std::string& Name) { return testsupport::BinDir() + "/" + Name; }

    /// Runs the client with Script to its end ("done"); answers its lines.
    std::vector<std::string> RunClient(const std::vector<std::string>& Script)
    {
        RunningProgram client(Bin("laserserver_test_client"), Script);
        client.ReadUntil("done");
        // The exit status is checked only after "done" was read or the output ended, and a nonzero
        // status prints the whole transcript.
        EXPECT_EQ(client.wait(), 0) << Joined(client.Lines());
        // Only the lines read up to "done" are returned; anything the client prints after it is
        // never read.
        return client.Lines();
    }

    /// The command log: one entry per line, "<sequence> 0x<code> <argument> <name>"; notes skipped.
    std::vector<std::string> LoggedCommands()
    {
        // Lines starting with '#' are notes (Note writes "# <text>"), and empty lines are skipped,
        // so only command lines remain.
        std::ifstream in(Dir.file("commands.log"));
        std::vector<std::string> commands;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                commands.push_back(line);
        return commands;
    }

    int LoggedNotes(const std::string& Start)
    {
        std::ifstream in(Dir.file("commands.log"));
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.rfind("# " + Start, 0) == 0;
        return count;
    }

    static std::string Joined(const std::vector<std::string>& Lines)
    {
        std::string text;
        for (const std::string& line : Lines)
            text += line + "\n";
        return text;
    }

    // Holds the settings file, the command log and the files whose creation releases a client's
    // waitfile step.
    testsupport::TempDir Dir;
};

TEST_F(SimulatorProcesses, BurstReachesTheServerAndStopsAfterItsQuantity)
{
    std::vector<std::string> lines = RunClient({
        "wait E",
        "print serverReady serverVersionLevel comPort",
        Send(cmd_laseron),
        "until stateFlags has 32",
        Send(cmd_quantity, 25),
        Send(cmd_reprate, 500),
        Send(cmd_burst),
        "until pulseCounter >= 25",
        "until stateFlags lacks 64",
        "print pulseCounter watchCounter",
        "closeserver",
        "wait p",
    });
    EXPECT_TRUE(Has(lines, "registered 0")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "serverReady=1"));
    // serverVersionLevel is compared as a decimal number.
    EXPECT_TRUE(Has(lines, "serverVersionLevel=89")) << "'Y'";
    EXPECT_TRUE(Has(lines, "comPort=1"));
    // A put line gives the code and the result of handing the command over; 0 here differs from
    // the 256 seen when no server is behind the window.
    EXPECT_TRUE(Has(lines, "put 0x1014 0"));
    EXPECT_TRUE(Has(lines, "pulseCounter=25")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "watchCounter=25"));

    std::vector<std::string> notices = NoticesOf(lines);
    ASSERT_GE(notices.size(), 3u);
    // The first three notices the client sees must be 6, 3 and E, in that order, before any other.
    EXPECT_EQ(std::vector<std::string>(notices.begin(), notices.begin() + 3),
              (std::vector<std::string> { "6", "3", "E" }));
    EXPECT_LT(IndexOf(notices, "@"), IndexOf(notices, "A")) << "transmit lamp around the commands";
    EXPECT_EQ(notices.back(), "p");

    std::vector<std::string> logged = LoggedCommands();
    // Only the four send steps reach the log, numbered from 1 in the order sent; the wait, until,
    // print and closeserver steps add no command line.
    ASSERT_EQ(logged.size(), 4u) << Joined(logged);
    EXPECT_EQ(logged[0], "1 0x1012 0 cmd_laseron");
    EXPECT_EQ(logged[1], "2 0x1018 25 cmd_quantity");
    EXPECT_EQ(logged[2], "3 0x1017 500 cmd_reprate");
    EXPECT_EQ(logged[3], "4 0x1014 0 cmd_burst");
}

TEST_F(SimulatorProcesses, MeasurementRunWritesPulsesBeforeEachNoticeAndEndsWithHistogramAndZ)
{
    std::vector<std::string> lines = RunClient({
        "wait E",
        Send(cmd_laseron),
        "until stateFlags has 32",
        Send(cmd_runsetup1),
        Send(cmd_runsetup2),
        Send(cmd_shutterclose),
        Send(cmd_runcount, 200),
        Send(cmd_reprate, 1000),
        Send(cmd_hvset, 50),
        Send(cmd_repetition),
        "wait z",
        "run",
        "closeserver",
        "wait p",
    });
    // Every pulse notice finds the samples it announces in the regions.
    int notices = 0, lastSamples = 0;
    for (const std::string& line : lines) {
        int samples, written, current, total;
        // Each pulsedata line must have written as many samples as it announces, never fewer than
        // the notice before it, and a total of 200 from cmd_runcount.
        if (std::sscanf(line.c_str(), "pulsedata samples=%d written=%d current=%d total=%d", &samples, &written,
                        &current, &total)
            == 4) {
            ++notices;
            EXPECT_EQ(written, samples) << line;
            EXPECT_GE(samples, lastSamples);
            EXPECT_EQ(total, 200);
            lastSamples = samples;
        }
    }
    EXPECT_GT(notices, 0) << Joined(lines);
    // The last pulse notice has all 200 samples, so the run was seen to its end.
    EXPECT_EQ(lastSamples, 200);
    std::vector<std::string> n = NoticesOf(lines);
    EXPECT_LT(IndexOf(n, "5"), IndexOf(n, "z"));

    // The statistics agree with the pulses in the regions.
    float mean = 0, deviation = 0;
    int samples = 0, selected = 0;
    std::vector<double> energies;
    std::map<int, int> bins;
    for (const std::string& line : lines) {
        int index, bin, count;
        float energy;
        // A summary line is only parsed; the continue keeps it from being tried as an energy or
        // bin line.
        if (std::sscanf(line.c_str(), "run samples=%d mean=%f deviation=%f selected=%d", &samples, &mean, &deviation,
                        &selected)
            == 4)
            continue;
        if (std::sscanf(line.c_str(), "energy %d %f", &index, &energy) == 2)
            energies.push_back(energy);
        else if (std::sscanf(line.c_str(), "bin %d %d", &bin, &count) == 2)
            bins[bin] = count;
    }
    ASSERT_EQ(samples, 200) << Joined(lines);
    ASSERT_EQ(energies.size(), 200u);
    EXPECT_EQ(selected, 200);
    double sum = 0, squares = 0;
    std::map<int, int> expectedBins;
    for (double e : energies) {
        sum += e;
        // Each energy counts in the bin of its rounded value: 49.6 and 50.4 both go to bin 50, and
        // the server's bins must match exactly.
        ++expectedBins[int(std::lround(e))];
    }
    double average = sum / 200;
    for (double e : energies)
        squares += (e - average) * (e - average);
    EXPECT_NEAR(mean, average, 1e-3);
    // The deviation is expected in percent of the mean, with 199 (samples minus one) as divisor:
    // squares summing to 199 with an average of 50 give 100 * sqrt(1) / 50 = 2.
    EXPECT_NEAR(deviation, 100 * std::sqrt(squares / 199) / average, 1e-3);
    EXPECT_EQ(bins, expectedBins);
}

TEST_F(SimulatorProcesses, ClosingStatusShowsTheLaserOff)
{
    std::vector<std::string> lines = RunClient({
        "wait E",
        Send(cmd_laseron),
        "until stateFlags has 32",
        Send(cmd_reprate, 100),
        Send(cmd_repetition),
        "until stateFlags has 64",
        "print modeFlags",
        "closeserver",
        "wait p",
        "print stateFlags modeFlags",
    });
    EXPECT_TRUE(Has(lines, "modeFlags=1")) << "repetition while it fired\n" << Joined(lines);
    int stateFlags = -1, modeFlags = -1;
    for (const std::string& line : lines) {
        // Every line is tried with both formats, so the last match wins: the values come from the
        // print after the closing notice, and a value never printed stays -1 and fails the checks
        // below.
        std::sscanf(line.c_str(), "stateFlags=%d", &stateFlags);
        std::sscanf(line.c_str(), "modeFlags=%d", &modeFlags);
    }
    // Closing clears firing, high voltage and ready, while the online bit is expected to stay set.
    EXPECT_EQ(stateFlags & (sf_firing | sf_highvoltage | sf_ready), 0) << Joined(lines);
    EXPECT_EQ(stateFlags & sf_online, sf_online) << "the rest of the status stays";
    EXPECT_EQ(modeFlags & (mf_repetition | mf_burst), 0);
}

TEST_F(SimulatorProcesses, GasSequencesAdvanceWithSubCommandsAndTime)
{
    std::vector<std::string> lines = RunClient({
        "wait E",
        GasMode(gas_externflushing),
        "until step == 5",
        GasMode(gas_nextleakstep),
        "until step == 7",
        Send(cmd_laseroff),
        Send(cmd_newfill),
        "until stateFlags lacks 4",
        "print pressure",
        GasMode(gas_internflushing),
        "until step == 11",
        "until step == 10",
        GasMode(gas_nextleakstep),
        "until step == 12",
        GasMode(gas_nextleakstep),
        "until step == 10",
        GasMode(gas_quit),
        "until stateFlags lacks 4",
        "steps",
        "closeserver",
        "wait p",
    });
    EXPECT_TRUE(Has(lines, "pressure=2800")) << Joined(lines);
    std::string steps;
    for (const std::string& line : lines)
        if (line.rfind("steps", 0) == 0)
            steps = line;
    // The steps that wait for the operator are seen for certain; the passing ones may be missed.
    std::istringstream in(steps.substr(5));
    std::vector<int> seen;
    for (int step; in >> step;)
        seen.push_back(step);
    const std::vector<int> waiting { 5, 7, 0, 11, 10, 12, 10, 0 };
    auto at = seen.begin();
    // Each waiting step is searched from where the one before was found, so they must occur in
    // this order; no two neighbours in the list are equal, so each repeated 10 and 0 needs an
    // occurrence of its own.
    for (int step : waiting) {
        at = std::find(at, seen.end(), step);
        ASSERT_NE(at, seen.end()) << "step " << step << " missing in " << steps;
    }
    // A refusal would show as "notice R 0"; none may occur during the sequence.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "notice R 0"), 0) << "no command was refused";
}

TEST_F(SimulatorProcesses, BlinkEventsAlternateLitAndDark)
{
    std::vector<std::string> lines = RunClient({ "wait E", "wait 0 6", "wait 1 6", "blinks", "closeserver", "wait p" });
    std::string blinks;
    for (const std::string& line : lines)
        if (line.rfind("blinks", 0) == 0)
            blinks = line;
    // substr(6) drops the word "blinks", leaving the phases.
    std::istringstream in(blinks.substr(6));
    std::vector<int> phases;
    for (int p; in >> p;)
        phases.push_back(p);
    ASSERT_GE(phases.size(), 6u) << blinks;
    // Phases are compared only as lit (above zero) or dark, so 3 following 5 fails, as does 0
    // following 0.
    for (size_t i = 1; i < phases.size(); ++i)
        EXPECT_NE(phases[i] > 0, phases[i - 1] > 0) << blinks;
}

TEST_F(SimulatorProcesses, SecondCopyLeavesAtOnceAndAsksTheServerToAnnounceAgain)
{
    RunningProgram client(Bin("laserserver_test_client"),
                          { "wait E", "waitfile " + Dir.file("go"), "wait E", "closeserver", "wait p" });
    // The client's registration has started the server, and its E notice shows the server is up
    // before the second copy starts.
    ASSERT_EQ(client.ReadUntil("notice E 0"), "notice E 0");

    // Started by hand while a server runs, Kelmor32 must print one line, containing "running
    // already", and end with status 0.
    RunningProgram second(Bin("Kelmor32"), {});
    std::vector<std::string> output = second.ReadAll();
    EXPECT_EQ(second.wait(), 0);
    ASSERT_EQ(output.size(), 1u) << Joined(output);
    EXPECT_NE(output[0].find("running already"), std::string::npos) << output[0];

    // Creating the file releases the client's waitfile step; it then waits for the E notice that
    // the second copy asked for.
    std::ofstream(Dir.file("go")) << "go";
    client.ReadUntil("done");
    EXPECT_EQ(client.wait(), 0) << Joined(client.Lines());
    EXPECT_TRUE(Has(client.Lines(), "notice p 0"));
    // Both starts must have led to a single server, which notes "Kelmor32 ready" once.
    EXPECT_EQ(LoggedNotes("Kelmor32 ready"), 1) << "one server for both starts";
}

TEST_F(SimulatorProcesses, ServerWhoseWindowIsGoneIsReplaced)
{
    RunningProgram first(Bin("Kelmor32"), {});
    ASSERT_NE(first.ReadUntil("Kelmor32: laser simulator ready"), "");
    // This client keeps the block alive while the server dies.
    RunningProgram witness(Bin("laserserver_test_client"), { "wait E", "waitfile " + Dir.file("go"), "wait E",
                                                             "print serverReady", "closeserver", "wait p" });
    ASSERT_EQ(witness.ReadUntil("notice E 0"), "notice E 0") << Joined(witness.Lines());
    // SIGKILL ends the server without its closing steps, so the block it leaves still says ready.
    first.kill(SIGKILL);
    EXPECT_EQ(first.wait(), 128 + SIGKILL);
    std::ofstream(Dir.file("go")) << "go";

    // The block still says ready, but nobody is behind the window: the next start takes over.
    std::vector<std::string> lines = RunClient({ "wait E" });
    EXPECT_TRUE(Has(lines, "notice E 0")) << Joined(lines);
    witness.ReadUntil("done");
    EXPECT_EQ(witness.wait(), 0) << Joined(witness.Lines());
    EXPECT_TRUE(Has(witness.Lines(), "serverReady=1"));
    EXPECT_TRUE(Has(witness.Lines(), "notice p 0"));
    EXPECT_EQ(LoggedNotes("Kelmor32 ready"), 2) << "the killed server and its successor";
}

TEST_F(SimulatorProcesses, KilledServerTakesNoCommandsAndItsSuccessorFiresNoneLeftBehind)
{
    RunningProgram first(Bin("Kelmor32"), {});
    ASSERT_NE(first.ReadUntil("Kelmor32: laser simulator ready"), "");
    RunningProgram client(Bin("laserserver_test_client"),
                          { "wait E", "waitfile " + Dir.file("stopped"), Send(cmd_laseron),
                            "waitfile " + Dir.file("killed"), Send(cmd_laseron), "waitfile " + Dir.file("restarted"),
                            "wait E", Send(cmd_reprate, 77), "until repRate == 77", "closeserver", "wait p" });
    ASSERT_EQ(client.ReadUntil("notice E 0"), "notice E 0") << Joined(client.Lines());

    // A stopped server still has its window: the command is queued and stays in the ring.
    first.kill(SIGSTOP);
    std::ofstream(Dir.file("stopped")) << "go";
    // With the server stopped, the LASER ON (0x1012, as the log in the burst test shows) is handed
    // over with result 0.
    EXPECT_EQ(client.ReadUntil("put "), "put 0x1012 0");
    first.kill(SIGKILL);
    EXPECT_EQ(first.wait(), 128 + SIGKILL);
    std::ofstream(Dir.file("killed")) << "go";
    // After the kill, the second LASER ON is answered with 256.
    EXPECT_EQ(client.ReadUntil("put "), "put 0x1012 256") << "the block still says ready, but the window is gone";

    RunningProgram second(Bin("Kelmor32"), {});
    ASSERT_NE(second.ReadUntil("Kelmor32: laser simulator ready"), "") << Joined(second.Lines());
    std::ofstream(Dir.file("restarted")) << "go";
    client.ReadUntil("done");
    EXPECT_EQ(client.wait(), 0) << Joined(client.Lines());
    // Sequence number 3 is expected although this is the only command logged; neither LASER ON
    // appears.
    EXPECT_EQ(LoggedCommands(), std::vector<std::string> { "3 0x1017 77 cmd_reprate" })
        << "the first LASER ON never fires";
    // The successor must report exactly one dropped command in a note, with no line logged for it.
    EXPECT_EQ(LoggedNotes("dropped 1 command(s)"), 1);
}

TEST_F(SimulatorProcesses, TerminateSignalClosesWithThePNotice)
{
    RunningProgram server(Bin("Kelmor32"), {});
    ASSERT_NE(server.ReadUntil("Kelmor32: laser simulator ready"), "");
    RunningProgram client(Bin("laserserver_test_client"), { "wait E", "wait p", Send(cmd_laseron) });
    // The client's registration started a second copy, which left and had the server announce.
    ASSERT_EQ(client.ReadUntil("notice E 0"), "notice E 0") << Joined(client.Lines());
    // SIGTERM must lead the server to its "Kelmor32: closed" line, status 0, and the p notice for
    // the client, whose later LASER ON then finds no server.
    server.kill(SIGTERM);
    EXPECT_EQ(server.ReadUntil("Kelmor32: closed"), "Kelmor32: closed");
    EXPECT_EQ(server.wait(), 0);
    client.ReadUntil("done");
    EXPECT_EQ(client.wait(), 0) << Joined(client.Lines());
    EXPECT_TRUE(Has(client.Lines(), "notice p 0"));
    EXPECT_TRUE(Has(client.Lines(), "put 0x1012 256")) << "no server: putcommand answers LINK_NOLINK";
}

TEST_F(SimulatorProcesses, AFifoAsLogOrSettingsFileWithNobodyAtItsOtherEndNeitherHoldsTheStartNorIsUsed)
{
    const std::string fifo = Dir.file("fifo");
    // Opening a FIFO blocks until its other end is opened too, so the server must reach its ready
    // line without waiting on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* variable;
        std::string line; // on standard error
    } rows[] = {
        { "KELMOR32_LOG", "Kelmor32: cannot write the command log. Cannot open file \"" + fifo + "\". \"" + fifo
                              + "\" is a FIFO, not a regular file; nothing is written to it" },
        { "KELMOR32_INI",
          "Kelmor32: " + fifo + ": The file is a FIFO, not a regular file, and is not read; the defaults are used" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.variable);
        const std::string errors = Dir.file(std::string(row.variable) + ".txt");
        // The variable in ExtraEnv replaces the one SetUp set, so only this row's file is a FIFO;
        // standard error goes to the errors file, read after the server ends.
        testsupport::ChildProcess server({ Bin("Kelmor32") }, { std::string(row.variable) + "=" + fifo }, errors);
        std::string line;
        // Reads until the ready line or the end of the output; the check below shows the last line
        // seen when the ready line never came.
        while (server.tryReadLine(line) && line.rfind("Kelmor32: laser simulator ready", 0) != 0) {
        }
        EXPECT_EQ(line.rfind("Kelmor32: laser simulator ready", 0), 0u) << line;
        server.kill(SIGTERM);
        EXPECT_EQ(server.wait(), 0);
        const std::string text = testsupport::ReadFile(errors);
        EXPECT_NE(text.find(row.line + "\n"), std::string::npos) << text;
    }
}

// What the Options dialog's OK sends: the port, then the automatic saving, always.
TEST_F(SimulatorProcesses, OptionsReachTheSettingsFileOnlyWithAutomaticSaving)
{
    struct Case {
        const char* server;   // the [Server] section the simulator starts with
        uint32_t autoSave;    // as the dialog sends it
        const char* expected; // the [Server] section afterwards; null: the file as it was
    };
    const Case cases[] = {
        { "[Server]\nComPort=1\n", 0, nullptr },
        { "[Server]\nComPort=1\nAutoSave=0\n", 0, nullptr },
        { "[Server]\nComPort=1\nAutoSave=1\n", 1, "[Server]\nComPort=3\nAutoSave=1\n" },
    };
    auto contents = [&] {
        // Read in binary, so the file before and after is compared byte for byte.
        std::ifstream in(Dir.file("Kelmor32.INI"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Case& c : cases) {
        // The file is written over for each case, with the case's [Server] section after
        // TestSettings.
        std::ofstream(Dir.file("Kelmor32.INI")) << TestSettings << c.server;
        const std::string before = contents();
        const std::vector<std::string> lines =
            RunClient({ "until comPort == 1", Send(cmd_selectport, 3), "until comPort == 3",
                        Send(cmd_autosave, c.autoSave), "closeserver", "wait p" });
        // The server has closed: whatever it was to save is saved.
        ASSERT_TRUE(Has(lines, "notice p 0")) << Joined(lines);
        const std::string after = contents();
        // With AutoSave absent or 0 the file must stay byte for byte as it was; only with
        // AutoSave=1 is ComPort=3 written.
        if (!c.expected)
            EXPECT_EQ(after, before) << c.server;
        else
            EXPECT_NE(after.find(c.expected), std::string::npos) << c.server << "gave\n" << after;
    }
}

TEST_F(SimulatorProcesses, AServerPlantedOnThePathOrInTheCurrentFolderIsNeverStarted)
{
    // A copy of the client without Kelmor32 beside it runs from a folder that holds a script
    // named Kelmor32, which would leave a mark; PATH leads there in each way a search follows.
    namespace fs = std::filesystem;
    const std::string client = Dir.file("client"), planted = Dir.file("planted"), mark = Dir.file("ran");
    fs::create_directory(client);
    fs::create_directory(planted);
    const std::string program = testsupport::InstallProgram(client, "laserserver_test_client", false);
    testsupport::WriteFile(planted + "/Kelmor32", "#!/bin/sh\ntouch '" + mark + "'\n");
    // owner_all makes the script executable, so a start that found it would run it and create the
    // mark.
    fs::permissions(planted + "/Kelmor32", fs::perms::owner_all);
    // What a client starts outlives it as an orphan of this process, which waits for them all
    // before looking for the mark.
    testsupport::AdoptOrphans adopting;
    ASSERT_TRUE(adopting.Adopting());
    auto awaitDescendants = [] {
        // Waits for every child of this process until none are left, retrying when a signal
        // interrupts the wait, so anything the clients started has ended before the mark is
        // checked.
        while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    };
    // The current folder is the planted one, and PATH reaches it through that folder by name, an
    // empty entry at the start or at the end (both mean the current folder), ".", and not at all.
    for (const std::string& path :
         { planted + ":/usr/bin:/bin", std::string(":/usr/bin:/bin"), std::string("/usr/bin:/bin:"),
           std::string(".:/usr/bin:/bin"), std::string("/usr/bin:/bin") }) {
        // No script: the copy only registers and ends, with the planted folder as its current
        // folder.
        RunningProgram alone(program, {}, { "PATH=" + path }, planted);
        alone.ReadUntil("done");
        EXPECT_EQ(alone.wait(), 0) << "PATH=" << path << "\n" << Joined(alone.Lines());
    }
    awaitDescendants();
    EXPECT_FALSE(fs::exists(mark)) << "the planted Kelmor32 ran";

    // The real one beside the program starts, whatever PATH and the current folder hold.
    fs::create_symlink(Bin("Kelmor32"), client + "/Kelmor32");
    // PATH still leads to the planted folder, by name and through the empty entry and "."; the
    // server must be the real one linked beside the program.
    RunningProgram beside(program, { "wait E", "closeserver", "wait p" }, { "PATH=" + planted + "::." }, planted);
    beside.ReadUntil("done");
    EXPECT_EQ(beside.wait(), 0) << Joined(beside.Lines());
    awaitDescendants(); // the server, which ends after its closing notice
    EXPECT_TRUE(Has(beside.Lines(), "notice p 0")) << Joined(beside.Lines());
    // One "Kelmor32 ready" note shows that the real server ran, once.
    EXPECT_EQ(LoggedNotes("Kelmor32 ready"), 1);
    EXPECT_FALSE(fs::exists(mark)) << "the planted Kelmor32 ran";
}

} // namespace

TEST_F(SimulatorProcesses, AServerThatOthersCouldHavePutBesideTheClientIsNeverStarted)
{
    // Copies of the client, each beside a script named Kelmor32 that would leave a mark; each
    // script could be another user's doing in its own way, and the client says so.
    namespace fs = std::filesystem;
    const std::string mark = Dir.file("ran");
    struct Case {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        bool othersFile;
        bool throughLink;   // the script and folderMode are the link's target's, in a folder of its own
        std::string reason; // after "<path> is not started: "
    };
    const std::string openToAll = "other users may write to it and it is not sticky (mode 0777)";
    std::vector<Case> cases {
        { "writable by the group", 0755, 0775, false, false, "other users may write to it (mode 0775)" },
        { "writable by others", 0755, 0757, false, false, "other users may write to it (mode 0757)" },
        { "in a folder open to all without the sticky bit", 0777, 0755, false, false,
          "its folder " + Dir.file("c2") + " is not safe: " + openToAll },
        { "linked to one in a folder open to all", 0777, 0755, false, true,
          "it leads to " + Dir.file("t3/Kelmor32") + ", and its folder " + Dir.file("t3")
              + " is not safe: " + openToAll },
    };
    // Only root can give a file to another user, so the last case is added just then.
    if (::geteuid() == 0)
        cases.push_back(
            { "another user's, in a sticky folder open to all", 01777, 0755, true, false,
              "it belongs to user " + std::to_string(testsupport::OtherUserId()) + ", neither to root nor to user 0" });
    else
        std::cout << "[ SKIPPED  ] another user's Kelmor32: giving a file away needs root" << std::endl;

    testsupport::AdoptOrphans adopting;
    ASSERT_TRUE(adopting.Adopting());
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        // Case n uses folder c<n>; a linked case puts its script in t<n>, so case 3 has its link
        // in c3 and its script in t3, the paths named in that case's reason.
        const std::string folder = Dir.file("c" + std::to_string(n)), planted = folder + "/Kelmor32";
        const std::string target = c.throughLink ? Dir.file("t" + std::to_string(n)) : folder;
        fs::create_directory(folder);
        fs::create_directory(target);
        const std::string program = testsupport::InstallProgram(folder, "laserserver_test_client", false);
        testsupport::WriteFile(target + "/Kelmor32", "#!/bin/sh\ntouch '" + mark + "'\n");
        if (c.throughLink)
            fs::create_symlink(target + "/Kelmor32", planted);
        // The file mode goes to the script itself, which for a linked case is the link's target.
        ASSERT_EQ(::chmod((target + "/Kelmor32").c_str(), c.fileMode), 0);
        if (c.othersFile)
            ASSERT_EQ(::chown(planted.c_str(), testsupport::OtherUserId(), gid_t(-1)), 0);
        // The folder's mode is set after its files are in place.
        ASSERT_EQ(::chmod(target.c_str(), c.folderMode), 0);
        const std::string errors = Dir.file("stderr" + std::to_string(n));
        // No script: the client registers, refuses the planted server and ends, with its standard
        // error in its own file.
        testsupport::ChildProcess client({ program }, {}, errors);
        std::vector<std::string> lines;
        for (std::string line; client.tryReadLine(line);)
            lines.push_back(line);
        EXPECT_EQ(client.wait(), 0) << Joined(lines);
        // Registration still answers 0, as it does when no server can be started.
        EXPECT_TRUE(Has(lines, "registered 0")) << "the registration answers as without a server\n" << Joined(lines);
        EXPECT_NE(testsupport::ReadFile(errors).find("laserserver_test_client: " + planted
                                                     + " is not started: " + c.reason + "\n"),
                  std::string::npos)
            << testsupport::ReadFile(errors);
    }
    // What a client starts outlives it as an orphan of this process.
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    EXPECT_FALSE(fs::exists(mark)) << "a planted Kelmor32 ran";

    // The real server, linked beside a copy in a sticky folder open to all, is the user's own.
    const std::string shared = Dir.file("shared");
    // The client copy lives in a sticky folder open to all, with the real server beside it; it
    // must start and close normally.
    testsupport::MakeSharedFolder(shared);
    const std::string program = testsupport::InstallProgram(shared, "laserserver_test_client", true);
    RunningProgram beside(program, { "wait E", "closeserver", "wait p" });
    beside.ReadUntil("done");
    EXPECT_EQ(beside.wait(), 0) << Joined(beside.Lines());
    EXPECT_TRUE(Has(beside.Lines(), "notice p 0")) << Joined(beside.Lines());
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
}

TEST_F(SimulatorProcesses, AClientOnAFullDevShmShowsTheBoxAndLeavesNothingBehind)
{
    if (std::string why = testsupport::WhyNoOwnMountNamespace(); !why.empty())
        GTEST_SKIP() << why;
    // A small tmpfs on /dev/shm that a stranger has filled, seen only by the client and the
    // shell that reports what the client left in it afterwards.
    const std::string objects = "/dev/shm/varnex-" + std::to_string(::geteuid());
    struct Case {
        const char* what;
        std::string fill;
    };
    // The first case fills a 256k tmpfs with data; the second limits it to 64 inodes, makes the
    // objects folder, then uses up the inodes with empty files.
    const std::vector<Case> cases {
        { "no room for pages", "mount -t tmpfs -o size=256k,mode=1777 tmpfs /dev/shm || exit 99\n"
                               "dd if=/dev/zero of=/dev/shm/fill bs=4096 2>/dev/null\n" },
        { "no room for files", "mount -t tmpfs -o nr_inodes=64,mode=1777 tmpfs /dev/shm || exit 99\n"
                               "mkdir -m 0700 "
                                   + objects
                                   + " || exit 99\n"
                                     "i=0; while touch /dev/shm/fill$i 2>/dev/null; do i=$((i+1)); done\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "$0" is the client's path, given after the script; the status is echoed, and "left:"
        // stands alone only when no varnex folder holds anything.
        const std::string script = c.fill
                                   + "\"$0\"; echo \"status $?\"\n"
                                     "echo \"left:\" $(ls -A /dev/shm/varnex-*)\n";
        const std::string errors = Dir.file("stderr");
        testsupport::ChildProcess shell(
            { "/usr/bin/unshare", "--mount", "/bin/sh", "-c", script, Bin("laserserver_test_client") },
            { "XDG_RUNTIME_DIR=" }, errors);
        std::vector<std::string> lines;
        for (std::string line; shell.tryReadLine(line);)
            lines.push_back(line);
        EXPECT_EQ(shell.wait(), 0) << Joined(lines);
        // The shell reports a death by signal as a status above 128, so "status 0" rules out
        // SIGBUS.
        EXPECT_TRUE(Has(lines, "status 0")) << "the client must end normally, not of SIGBUS\n" << Joined(lines);
        EXPECT_TRUE(Has(lines, "left:")) << "nothing half made stays behind\n" << Joined(lines);
        const std::string boxes = testsupport::ReadFile(errors);
        // The client's standard error must name the objects folder as refused for lack of room,
        // with the ENOSPC text.
        EXPECT_NE(boxes.find("Error: the folder of named objects " + objects
                             + " is refused: it has no room for a new object (No space left on device)\n"),
                  std::string::npos)
            << boxes;
    }
}
