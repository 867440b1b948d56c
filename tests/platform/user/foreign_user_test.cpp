//===- foreign_user_test.cpp - Windows and session files out of other users' reach ===//
#include "platform/user/Messages.h"

#include "tests/platform/user/SessionTest.h"
#include "tests/platform/user/UserHelper.h"
#include "tests/support/OtherUser.h"

#include "platform/kernel/SessionNames.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace user_private;

/// The name of the window's socket file in the folder of named objects.
std::string socketName(const WindowAddress& Address)
{
    return std::filesystem::path(Address.Address.sun_path).filename().string();
}

/// The socket's address by its folder's path, as hex bytes: what another process can name (the
/// library's own address goes through a descriptor of this process).
std::string hexOf(const WindowAddress& Address)
{
    sockaddr_un byPath {};
    byPath.sun_family = AF_UNIX;
    const std::string path = SessionObjectFolder() + "/" + socketName(Address);
    std::snprintf(byPath.sun_path, sizeof byPath.sun_path, "%s", path.c_str());
    std::string hex;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&byPath);
    for (size_t i = 0; i < offsetof(sockaddr_un, sun_path) + path.size() + 1; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return hex;
}

/// The files of the current session wherever named objects were ever kept.
std::vector<std::string> sessionLeftovers()
{
    const std::string session = std::getenv("VARNEX_SESSION");
    std::vector<std::string> found;
    std::error_code none;
    for (const std::string& folder : { SessionObjectFolder(), std::string("/dev/shm") })
        for (const auto& entry : std::filesystem::directory_iterator(folder, none))
            if (std::string name = entry.path().filename().string();
                name.find("-" + session + "-") != std::string::npos)
                found.push_back(name);
    return found;
}

class ForeignUser : public SessionTest {};

TEST_F(ForeignUser, AnotherUserCanNeitherPostToAWindowNorTakeItsNames)
{
    const std::string helper = testsupport::BinDir() + "/user_test_helper";
    if (std::string why = testsupport::WhyNoOtherUser(helper); !why.empty())
        GTEST_SKIP() << why;
    UserHelper receiver({ "windows", "1" });
    const HWND window = handleOf(receiver.answer1());
    ASSERT_NE(window, 0u);

    // A close posted as a bare datagram to the window and to its bell, and the names of the
    // window's bell and of the next window taken by binding them first.
    struct Attempt {
        const char* action;
        WindowAddress to;
    };
    const std::vector<Attempt> attempts {
        { "send", windowAddress(window) },
        { "send", bellAddress(window) },
        { "bind", windowAddress(window + 1) },
        { "bind", bellAddress(window + 1) },
    };
    for (const Attempt& attempt : attempts) {
        testsupport::ChildProcess other(
            testsupport::AsOtherUser(testsupport::CommandLine(helper, { "raw", attempt.action, hexOf(attempt.to) })));
        std::vector<std::string> answer = other.answer();
        other.closeInput();
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer[0], "failed " + std::to_string(EACCES)) << attempt.action << " " << socketName(attempt.to);
        EXPECT_EQ(other.wait(), 0);
    }

    // The user's own post, made after the other's attempts, is the first the window gets.
    ASSERT_TRUE(PostMessage(window, WM_USER + 5, 55, 0));
    receiver.send("get 1");
    std::vector<Received> got = parseReceived(receiver.answer());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_USER + 5) << "another user's datagram reached the window";
}

TEST_F(ForeignUser, AFolderSwappedAfterItsCheckTakesTheWindowsAlongAndLeadsNoPostToAStranger)
{
    // A stranger renames the folder of named objects away once the programs have checked it, and
    // binds the names of their windows in a folder of the same name. Only the user can do that
    // to a private runtime folder or in the sticky /dev/shm, so the test plays the stranger; the
    // kernel routes a datagram by its address whoever bound the socket.
    testsupport::TempDir runtime; // mode 0700: a private runtime folder for the programs
    const std::vector<std::string> env { "XDG_RUNTIME_DIR=" + runtime.path() };
    UserHelper receiver({ "windows", "2" }, env);
    const std::vector<std::string> made = receiver.answer();
    ASSERT_EQ(made.size(), 2u);
    const HWND window = handleOf(made[0]), gone = handleOf(made[1]);
    UserHelper sender({ "windows", "1" }, env);
    const HWND own = handleOf(sender.answer1());
    ASSERT_EQ(receiver.call1("destroy " + std::to_string(gone)), "1");

    const std::string objects = runtime.file("varnex"), away = runtime.file("away");
    ASSERT_EQ(std::rename(objects.c_str(), away.c_str()), 0);
    ASSERT_EQ(::mkdir(objects.c_str(), 0700), 0);
    UniqueFd strangers(::open(objects.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(strangers);
    std::vector<std::pair<std::string, UniqueFd>> stranger;
    for (HWND target : { window, gone, own }) {
        for (const WindowAddress& address : { windowAddress(target), bellAddress(target) }) {
            sockaddr_un name {};
            name.sun_family = AF_UNIX;
            std::snprintf(name.sun_path, sizeof name.sun_path, "/proc/self/fd/%d/%s", strangers.get(),
                          socketName(address).c_str());
            UniqueFd socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&name), sizeof name), 0)
                << socketName(address);
            stranger.emplace_back(socketName(address), std::move(socket));
        }
    }

    // A post reaches its window; one to a window that went fails as it did before the swap; a
    // process's post to its own window (a program's WM_CLOSE on SIGTERM) reaches it.
    EXPECT_EQ(sender.call1("post " + std::to_string(window) + " 3 7"), "posted");
    EXPECT_EQ(sender.call1("post " + std::to_string(gone) + " 1 8"), "target gone at 0");
    EXPECT_EQ(sender.call1("post " + std::to_string(own) + " 1 9"), "posted");
    bool reached = false;
    for (const auto& [name, socket] : stranger) {
        char datagram[64];
        const bool got = ::recv(socket.get(), datagram, sizeof datagram, 0) >= 0 || errno != EAGAIN;
        EXPECT_FALSE(got) << "a post reached the stranger's " << name;
        reached = reached || got;
    }
    ASSERT_FALSE(reached) << "so the windows wait in vain";
    std::vector<Received> got = parseReceived(receiver.call("get 3"));
    ASSERT_EQ(got.size(), 3u);
    for (const Received& r : got)
        EXPECT_EQ(r.wParam >> 32, 7u);
    got = parseReceived(sender.call("get 1"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam >> 32, 9u);

    // The programs' files went with their folder and are removed there; the stranger's stay.
    EXPECT_EQ(receiver.finish(), 0);
    EXPECT_EQ(sender.finish(), 0);
    std::error_code none;
    EXPECT_TRUE(std::filesystem::is_empty(away, none)) << "the programs left files in their folder";
    for (const auto& [name, socket] : stranger)
        EXPECT_TRUE(std::filesystem::exists(objects + "/" + name, none)) << "the stranger's " << name << " was removed";
}

TEST_F(ForeignUser, TheLastProcessOfASessionLeavesNoFilesEvenAfterACrash)
{
    // A process that dies with windows open cannot remove its sockets; the next one to use the
    // session's handle counter while nobody else does tidies them away.
    {
        UserHelper crashing({ "windows", "2" });
        ASSERT_EQ(crashing.answer().size(), 2u);
        crashing.kill(SIGKILL);
    }
    UserHelper windows({ "windows", "3" });
    UserHelper names({ "register", "wm_excimerapp32", "wm_excimerdll32" });
    ASSERT_EQ(windows.answer().size(), 3u);
    ASSERT_EQ(names.answer().size(), 2u);
    EXPECT_FALSE(sessionLeftovers().empty()) << "the living processes keep their files";
    EXPECT_EQ(windows.finish(), 0);
    EXPECT_EQ(names.finish(), 0);
    EXPECT_EQ(sessionLeftovers(), std::vector<std::string>());
}

} // namespace
