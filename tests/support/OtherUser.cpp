//===- OtherUser.cpp - Acting as a second user of the machine ---------===//
#include "tests/support/OtherUser.h"

#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <pwd.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Fixed path rather than a search of PATH; WhyNoOtherUser checks that it is executable before
// anything is run through it.
constexpr const char* Setpriv = "/usr/bin/setpriv";
// The account whose uid getpwnam looks up, both to check that it exists and to give a planted link
// its owner.
constexpr const char* OtherUserName = "nobody";

} // namespace

std::string WhyNoOtherUser(const std::string& Program)
{
    // The checks run cheapest first, and the last starts a process through setpriv, so it runs
    // only once root, setpriv and the account are all known to be there.
    if (::geteuid() != 0)
        return "acting as a second user needs root (setpriv --reuid=nobody); not run as root";
    if (::access(Setpriv, X_OK) != 0)
        return "setpriv (util-linux) is missing";
    if (!::getpwnam(OtherUserName))
        return "there is no user nobody";
    // A build inside a folder closed to others (a clone under /root, say) cannot be run by them.
    if (!Program.empty() && RunAsOtherUser({ "/usr/bin/test", "-x", Program }) != 0)
        return "user nobody cannot reach " + Program + ": the build lies in a folder closed to other users";
    // Empty means every check passed; any other text is the reason to skip.
    return {};
}

uid_t OtherUserId()
{
    const passwd* user = ::getpwnam(OtherUserName);
    // uid_t(-1) when the account does not exist.
    return user ? user->pw_uid : uid_t(-1);
}

std::vector<std::string> AsOtherUser(const std::vector<std::string>& Argv)
{
    // --clear-groups drops the supplementary groups the child would inherit from this process; the
    // caller's argv follows, so {"/usr/bin/test", "-x", P} runs as setpriv --reuid=nobody
    // --regid=nogroup --clear-groups /usr/bin/test -x P.
    std::vector<std::string> argv { Setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups" };
    argv.insert(argv.end(), Argv.begin(), Argv.end());
    return argv;
}

int RunAsOtherUser(const std::vector<std::string>& Argv)
{
    ChildProcess child(AsOtherUser(Argv));
    // Blocks until the child has ended.
    return child.wait();
}

PrivateRuntimeFolder::PrivateRuntimeFolder()
{
    // mkdtemp rewrites the XXXXXX in place, hence a mutable string whose data() it gets.
    std::string pattern = (std::filesystem::temp_directory_path() / "varnex-runtime-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) // mode 0700
        throw std::runtime_error("PrivateRuntimeFolder: mkdtemp failed");
    path_ = pattern;
    // Whether the variable existed is kept apart from its value, so the destructor can unset it
    // instead of leaving it set to an empty string.
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
        hadPrevious_ = true;
        previous_ = previous;
    }
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
}

PrivateRuntimeFolder::~PrivateRuntimeFolder()
{
    if (hadPrevious_)
        ::setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    // Removal errors are swallowed so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void PlantLinkOfOtherUser(const std::string& Target, const std::string& Link)
{
    // symlink fails when Link already exists; lchown changes the owner of the link itself, not of
    // Target, and gid -1 leaves its group as it is.
    if (::symlink(Target.c_str(), Link.c_str()) != 0 || ::lchown(Link.c_str(), OtherUserId(), gid_t(-1)) != 0)
        throw std::runtime_error("PlantLinkOfOtherUser: cannot plant " + Link);
}

} // namespace testsupport
