//===- command_log_test.cpp - The command log's lines ---===//
#include "laserserver/CommandLog.h"
#include "link/LinkRecords.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Reads the file afresh on each call, so a line shows up only once the log has flushed it; a path
// that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const std::string& Path)
{
    std::ifstream in(Path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The second CommandLog on the same path appends after the first one's lines instead of starting
// the file over, so four lines are expected: the note, the first command and the two commands of
// the second log.
TEST(CommandLog, OneLinePerCommandVisibleAtOnceAndAppendedAcrossServers)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("log");
    {
        CommandLog log(path);
        ASSERT_TRUE(log.IsOpen());
        log.Note("first server");
        log.Write(LaserCommand { 7, 12, cmd_hvset, 80 });
        // Flushed with every line: a reader sees it while the server runs.
        EXPECT_EQ(ReadLines(path), (std::vector<std::string> { "# first server", "12 0x1035 80 cmd_hvset" }));
    }
    CommandLog next(path);
    // The expected line shows the argument written in decimal (0x40001000 is 1073745920) and the
    // code in uppercase hex after "0x".
    next.Write(LaserCommand { 7, 65520, 0xC123, 0x40001000 });
    next.Write(LaserCommand { 7, 1, 0x1FFF, 4294967295u });
    std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "65520 0xC123 1073745920 cmd_extended");
    // A code with no name still gets the separating space, so the line ends in a space with an
    // empty name after it.
    EXPECT_EQ(lines[3], "1 0x1FFF 4294967295 ");
}

TEST(CommandLog, WithoutAPathOrAWritableFileNothingIsLogged)
{
    // An empty path leaves the log closed; Write on a closed log is expected to do nothing.
    CommandLog none("");
    EXPECT_FALSE(none.IsOpen());
    none.Write(LaserCommand { 1, 1, cmd_laseron, 0 }); // no effect, no crash
    CommandLog unwritable("/nonexistent-folder/log");
    EXPECT_FALSE(unwritable.IsOpen());
}

TEST(CommandLog, AnotherUsersLinkOrFileNamedLikeTheLogIsRefusedAndLeftAlone)
{
    if (const std::string Why = testsupport::WhyNoOtherUser(); !Why.empty())
        GTEST_SKIP() << Why;
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const std::string shared = dir.file("shared");
    testsupport::MakeSharedFolder(shared);
    const std::string secret = dir.file("secret");
    testsupport::WriteFile(secret, "secret\n");
    // The link points at a file of this user's, so a write through it would change the secret
    // file, which is checked after the loop.
    testsupport::PlantLinkOfOtherUser(secret, shared + "/link.log");
    // A file of theirs would hand them every line.
    testsupport::WriteFile(shared + "/theirs.log", "");
    ASSERT_EQ(::chown((shared + "/theirs.log").c_str(), testsupport::OtherUserId(), gid_t(-1)), 0);

    const struct {
        const char* name;
        const char* reason;
    } rows[] = { { "link.log", "is a symbolic link owned by another user; nothing is written through it" },
                 { "theirs.log", "belongs to another user; nothing is written to it" } };
    for (const auto& row : rows) {
        const std::string path = shared + "/" + row.name;
        CommandLog log(path);
        EXPECT_FALSE(log.IsOpen()) << row.name;
        // The refusal reads: Cannot open file "<path>". "<path>" <reason>, with the path given
        // twice and the reason taken from the row.
        EXPECT_EQ(log.Refusal(), "Cannot open file \"" + path + "\". \"" + path + "\" " + row.reason);
        log.Write(LaserCommand { 7, 12, cmd_hvset, 80 });
    }
    // The refused writes leave the target's text, the link's target and the other user's empty
    // file exactly as they were.
    EXPECT_EQ(testsupport::ReadFile(secret), "secret\n");
    EXPECT_EQ(fs::read_symlink(shared + "/link.log"), secret);
    EXPECT_EQ(testsupport::ReadFile(shared + "/theirs.log"), "");

    // A link of this user's is followed, as it always was.
    fs::create_symlink(secret, shared + "/own.log");
    CommandLog own(shared + "/own.log");
    ASSERT_TRUE(own.IsOpen()) << own.Refusal();
    own.Note("appended");
    EXPECT_EQ(ReadLines(secret), (std::vector<std::string> { "secret", "# appended" }));
}

} // namespace
