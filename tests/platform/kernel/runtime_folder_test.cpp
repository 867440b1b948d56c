//===- runtime_folder_test.cpp - Where named objects live when the runtime folder is not private ===//
//
// XDG_RUNTIME_DIR is taken only when it names a folder of the user's own that nobody else may
// enter: otherwise another user could rename the folder of named objects and put one of theirs in
// its place. The objects then go to /dev/shm/varnex-<uid>, and each process says once why; /dev/shm
// itself is used only when nobody else can rename what is in it.
//
#include "tests/support/ChildProcess.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ChildProcess;

std::vector<std::string> linesOf(const std::string& Text)
{
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> helperServing() { return { testsupport::BinDir() + "/kernel_test_helper", "serve" }; }

std::string fallback() { return "/dev/shm/varnex-" + std::to_string(::geteuid()); }

TEST(RuntimeFolder, OneThatIsNotPrivateIsNotUsedAndEachProcessSaysWhyOnce)
{
    const std::string session = testsupport::UsePrivateSession();
    testsupport::TempDir dir;
    // A private folder of the user's own, named in ways that do not count.
    const std::string own = dir.file("own");
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    struct Case {
        const char* what;
        std::string runtime;
        std::function<void(const std::string&)> make;
        std::string reason;
    };
    auto folder = [](mode_t Mode, uid_t Owner) {
        return [=](const std::string& Path) {
            ASSERT_EQ(::mkdir(Path.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(Path.c_str(), Mode), 0);
            ASSERT_EQ(::chown(Path.c_str(), Owner, gid_t(-1)), 0);
        };
    };
    std::vector<Case> cases {
        { "open to all", dir.file("open"), folder(0777, ::geteuid()), "other users have access to it (mode 0777)" },
        { "open to all, sticky", dir.file("sticky"), folder(01777, ::geteuid()),
          "other users have access to it (mode 1777)" },
        { "relative", std::filesystem::relative(own).string(), {}, "it is not an absolute path" },
        { "a link", dir.file("link"),
          [&](const std::string& Path) { ASSERT_EQ(::symlink(own.c_str(), Path.c_str()), 0); },
          "it is a symbolic link" },
        { "a file", dir.file("file"), [](const std::string& Path) { testsupport::WriteFile(Path, ""); },
          "it is not a directory" },
    };
    // What su leaves behind: the variable still names the other user's folder.
    if (std::string why = testsupport::WhyNoOtherUser(); why.empty())
        cases.push_back({ "another user's", dir.file("theirs"), folder(0700, testsupport::OtherUserId()),
                          "it belongs to user " + std::to_string(testsupport::OtherUserId()) + ", not to user "
                              + std::to_string(::geteuid()) });
    else
        std::cout << "[ SKIPPED  ] another user's runtime folder: " << why << std::endl;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.make)
            c.make(c.runtime);
        const std::string stderrPath = dir.file("stderr");
        {
            ChildProcess helper(helperServing(), { "XDG_RUNTIME_DIR=" + c.runtime }, stderrPath);
            // Several objects, one note.
            helper.send("map excimermem 4096");
            EXPECT_EQ(helper.readLine().substr(0, 7), "created");
            EXPECT_TRUE(std::filesystem::exists(fallback() + "/varnex-" + session + "-map-excimermem"));
            helper.send("mutex excimerdll32");
            EXPECT_EQ(helper.readLine(), "created");
            helper.send("exit");
            EXPECT_EQ(helper.wait(), 0);
        }
        EXPECT_EQ(linesOf(testsupport::ReadFile(stderrPath)),
                  std::vector<std::string> { "kernel_test_helper: XDG_RUNTIME_DIR \"" + c.runtime + "\" is not used: "
                                             + c.reason + "; named objects are kept in " + fallback() });
        EXPECT_FALSE(std::filesystem::exists(own + "/varnex"));
        EXPECT_FALSE(std::filesystem::exists(c.runtime + "/varnex"));
    }

    // Without the variable the same folder is taken, as the XDG rules ask, with a note.
    const std::string stderrPath = dir.file("stderr");
    ChildProcess helper(helperServing(), { "XDG_RUNTIME_DIR=" }, stderrPath);
    helper.send("map excimermem 4096");
    EXPECT_EQ(helper.readLine().substr(0, 7), "created");
    helper.send("exit");
    EXPECT_EQ(helper.wait(), 0);
    EXPECT_EQ(linesOf(testsupport::ReadFile(stderrPath)),
              std::vector<std::string> { "kernel_test_helper: XDG_RUNTIME_DIR is not set; named objects are kept in "
                                         + fallback() });
}

/// Argv run with Folder mounted on /dev/shm, in a mount namespace of its own.
std::vector<std::string> withDevShm(const std::string& Folder, const std::vector<std::string>& Argv)
{
    std::vector<std::string> argv {
        "/usr/bin/unshare", "--mount", "/bin/sh", "-c", "mount --bind \"$0\" /dev/shm && exec \"$@\"", Folder
    };
    argv.insert(argv.end(), Argv.begin(), Argv.end());
    return argv;
}

TEST(RuntimeFolder, ADevShmThatOthersCouldChangeIsRefusedNamingIt)
{
    if (std::string why = testsupport::WhyNoOwnMountNamespace(); !why.empty())
        GTEST_SKIP() << why;
    if (std::string why = testsupport::WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const std::string session = testsupport::UsePrivateSession();
    testsupport::TempDir dir;
    const std::string other = std::to_string(testsupport::OtherUserId());
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        std::string refusal; // empty: used
    };
    const std::vector<Case> cases {
        { "open to all and sticky, as it is", 01777, 0, {} },
        { "open to all without the sticky bit", 0777, 0,
          "other users may write to it and it is not sticky (mode 0777)" },
        { "another user's", 01777, testsupport::OtherUserId(),
          "it belongs to user " + other + ", neither to root nor to user 0" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shm = dir.file("shm" + std::to_string(n++));
        ASSERT_EQ(::mkdir(shm.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(shm.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(shm.c_str(), c.owner, gid_t(-1)), 0);
        ChildProcess helper(withDevShm(shm, helperServing()), { "XDG_RUNTIME_DIR=" }, dir.file("stderr"));
        helper.send("map excimermem 4096");
        if (c.refusal.empty()) {
            EXPECT_EQ(helper.readLine().substr(0, 7), "created");
            EXPECT_TRUE(std::filesystem::exists(shm + "/varnex-" + std::to_string(::geteuid()) + "/varnex-" + session
                                                + "-map-excimermem"));
        } else {
            EXPECT_EQ(helper.readLine(), "null");
            helper.send("refusal");
            EXPECT_EQ(helper.readLine(), "the folder /dev/shm that holds the named objects is refused: " + c.refusal);
        }
        helper.send("exit");
        EXPECT_EQ(helper.wait(), 0);
        if (!c.refusal.empty()) {
            EXPECT_TRUE(std::filesystem::is_empty(shm)) << "something was made in a refused /dev/shm";
        }
    }
}

} // namespace
