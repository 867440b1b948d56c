//===- safe_file_writer_test.cpp - Files written whole, never through another user's link ---===//
//
// Each writer of the system is tried against a planted link in its own tests (the report, the
// printed report, pictures and settings in tessaly's written_files_test, the command log in
// command_log_test); here is the way along links, and the new file's permissions.
//
#include "platform/kernel/SafeFileWriter.h"

#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

mode_t permissions(const std::string& Path)
{
    struct stat Info {};
    ::stat(Path.c_str(), &Info);
    return Info.st_mode & 0777;
}

TEST(SafeFileWriter, AnotherUsersLinkIsRefusedWhereverItStandsOnTheWay)
{
    if (const std::string Why = testsupport::WhyNoOtherUser(); !Why.empty())
        GTEST_SKIP() << Why;
    testsupport::TempDir Dir;
    const std::string Shared = Dir.file("shared");
    testsupport::MakeSharedFolder(Shared);
    const std::string Secret = Dir.file("secret");
    testsupport::WriteFile(Secret, "secret");

    // Planted: report -> secret. Own link through a planted one: chained -> planted -> secret.
    testsupport::PlantLinkOfOtherUser(Secret, Shared + "/report");
    testsupport::PlantLinkOfOtherUser(Secret, Shared + "/planted");
    fs::create_symlink("planted", Shared + "/chained");
    const struct {
        const char* name;
        const char* link; // the link the error names
    } Rows[] = { { "report", "report" }, { "chained", "planted" } };
    for (const auto& Row : Rows) {
        try {
            SafeWriteFile(Shared + "/" + Row.name, "taken");
            ADD_FAILURE() << Row.name << ": written";
        } catch (const ESafeFileError& E) {
            EXPECT_EQ(E.Message(), "Cannot create file \"" + Shared + "/" + Row.name + "\". \"" + Shared + "/"
                                       + Row.link
                                       + "\" is a symbolic link owned by another user; nothing is "
                                         "written through it");
        }
        EXPECT_EQ(testsupport::ReadFile(Secret), "secret") << Row.name;
    }
    EXPECT_EQ(fs::read_symlink(Shared + "/report"), Secret);
    EXPECT_EQ(testsupport::FolderEntries(Shared), (std::vector<std::string> { "chained", "planted", "report" }));
}

TEST(SafeFileWriter, OwnLinksLeadToTheFileTheyNameFromTheirOwnFolder)
{
    testsupport::TempDir Dir;
    fs::create_directory(Dir.file("data"));
    testsupport::WriteFile(Dir.file("data/settings"), "old");
    // Relative links name files from the link's folder, not from the current one.
    fs::create_symlink("data/settings", Dir.file("settings"));
    fs::create_symlink("data/report", Dir.file("report"));
    SafeWriteFile(Dir.file("settings"), "new");
    SafeWriteFile(Dir.file("report"), "made");
    EXPECT_EQ(testsupport::ReadFile(Dir.file("data/settings")), "new");
    EXPECT_EQ(testsupport::ReadFile(Dir.file("data/report")), "made") << "a dangling link makes its file";
    EXPECT_TRUE(fs::is_symlink(Dir.file("settings")));
    EXPECT_TRUE(fs::is_symlink(Dir.file("report")));
    EXPECT_EQ(testsupport::FolderEntries(Dir.file("data")), (std::vector<std::string> { "report", "settings" }));
}

TEST(SafeFileWriter, TheNewFileHasTheEarlierFilesPermissionsOrThoseOfAnyNewFile)
{
    testsupport::TempDir Dir;
    const mode_t Before = ::umask(027);
    testsupport::WriteFile(Dir.file("kept"), "old");
    ::chmod(Dir.file("kept").c_str(), 0604);
    SafeWriteFile(Dir.file("kept"), "new");
    SafeWriteFile(Dir.file("made"), "new");
    ::umask(Before);
    EXPECT_EQ(permissions(Dir.file("kept")), 0604u) << "the umask does not narrow what the file allowed";
    EXPECT_EQ(permissions(Dir.file("made")), 0640u) << "0666 less the umask";
}

} // namespace
