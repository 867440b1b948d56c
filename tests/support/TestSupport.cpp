//===- TestSupport.cpp - Temporary folders and private sessions for tests -===//
#include "tests/support/TestSupport.h"

#include "platform/kernel/SessionNames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/prctl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "varnex-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("TempDir: mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

std::vector<std::string>& sessionsToRemove()
{
    static std::vector<std::string> prefixes;
    return prefixes;
}

// Objects whose users were all killed stay in the folder of named objects until their name is
// opened again; a test's session is never opened again, so its files go when the test process ends.
void removeSessionFiles()
{
    std::error_code ignored;
    for (const std::string& prefix : sessionsToRemove())
        for (const auto& entry : std::filesystem::directory_iterator(SessionObjectFolder(), ignored))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                std::filesystem::remove(entry.path(), ignored);
}

} // namespace

std::string UsePrivateSession()
{
    static std::atomic<int> counter { 0 };
    // The pid alone is not enough: a process of an earlier run with the same pid may have been
    // killed before it could remove its files, which would then pass for this one's.
    static const unsigned runMark = std::random_device {}();
    char mark[9];
    std::snprintf(mark, sizeof mark, "%08x", runMark);
    std::string name = "t" + std::to_string(getpid()) + "x" + std::to_string(counter++) + mark;
    setenv("VARNEX_SESSION", name.c_str(), 1);
    if (sessionsToRemove().empty())
        std::atexit(removeSessionFiles);
    sessionsToRemove().push_back("varnex-" + name + "-");
    return name;
}

std::string BinDir() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

std::string InstallProgram(const std::string& Folder, const std::string& Name, bool WithSimulator)
{
    namespace fs = std::filesystem;
    const fs::path bin = BinDir();
    for (const auto& entry : fs::directory_iterator(bin))
        if (entry.path().extension() == ".so" || (WithSimulator && entry.path().filename() == "Kelmor32"))
            fs::create_symlink(entry.path(), fs::path(Folder) / entry.path().filename());
    // A copy, not a link: the program finds its folder through /proc/self/exe, which a link
    // would lead back to bin/.
    const fs::path program = fs::path(Folder) / Name;
    fs::copy_file(bin / Name, program);
    return program.string();
}

std::string ReadFile(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

std::vector<std::string> FolderEntries(const std::string& Folder)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

void MakeSharedFolder(const std::string& Folder)
{
    std::filesystem::create_directory(Folder);
    std::filesystem::permissions(Folder, std::filesystem::perms(01777));
}

std::string WhyNoOwnMountNamespace()
{
    if (::geteuid() != 0)
        return "mounting in a namespace of its own needs root";
    if (std::system("/usr/bin/unshare --mount /bin/true >/dev/null 2>&1") != 0)
        return "no mount namespace can be made here (unshare --mount failed)";
    return {};
}

InFolder::InFolder(const std::string& Folder)
{
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    entered_ = previous_ >= 0 && ::chdir(Folder.c_str()) == 0;
}

InFolder::~InFolder()
{
    if (entered_ && ::fchdir(previous_) != 0)
        ADD_FAILURE() << "InFolder: the former current folder could not be entered again";
    if (previous_ >= 0)
        ::close(previous_);
}

AdoptOrphans::AdoptOrphans()
{
    adopting_ = prctl(PR_GET_CHILD_SUBREAPER, &previous_) == 0 && prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

AdoptOrphans::~AdoptOrphans()
{
    if (adopting_)
        prctl(PR_SET_CHILD_SUBREAPER, previous_);
}

::testing::AssertionResult WaitFor(const std::function<bool()>& Done, int GuardMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GuardMs);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return GuardExpired(GuardMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GuardExpired(int GuardMs)
{
    return ::testing::AssertionFailure() << "the guard of " << GuardMs << " ms expired before the condition held";
}

} // namespace testsupport
