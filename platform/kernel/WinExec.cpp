//===- WinExec.cpp - Starting another program ----------------------------===//
#include "platform/kernel/WinExec.h"

#include "platform/kernel/Planting_p.h"
#include "platform/kernel/ReadLink_p.h"
#include "platform/kernel/StartProgram_p.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/UniqueFd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The original's answers besides ERROR_FILE_NOT_FOUND: 0 when out of resources, and this one
// for a file that is no program.
constexpr uint32_t ErrorBadFormat = 11;
// Any answer above 31 means success; this is the one the original gives.
constexpr uint32_t Started = 33;

std::mutex hookLock;
WinExecHook hook;

/// Blank-separated words; double quotes group blanks into a word and are dropped.
std::vector<std::string> splitCommandLine(std::string_view CmdLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : CmdLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

bool endsWithExe(std::string_view Name)
{
    if (Name.size() <= 4)
        return false;
    std::string_view suffix = Name.substr(Name.size() - 4);
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(suffix[i])) != ".exe"[i])
            return false;
    return true;
}

bool isProgram(const std::string& Path)
{
    struct stat info;
    return ::stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

/// The path as the system spells it (UTF-8); the public functions speak ANSI.
std::string executablePathUtf8() { return kernel_private::ReadLinkAt(AT_FDCWD, "/proc/self/exe"); }

/// Opens the folder at the absolute Path one step at a time from "/", never through a symbolic
/// link, each step checked: nobody but this user and root may rename or replace what is in it.
/// Empty, Why telling which folder and why, when one is refused or cannot be opened.
UniqueFd openFolderOfOurs(const std::string& Path, std::string& Why)
{
    UniqueFd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string walked = "/";
    size_t at = 0;
    for (;;) {
        struct stat info;
        if (!folder || ::fstat(folder.get(), &info) != 0) {
            Why = "its folder " + walked + " cannot be opened (" + std::strerror(errno) + ")";
            return {};
        }
        if (std::string why = kernel_private::OthersMayChangeFolderBecause(info); !why.empty()) {
            Why = "its folder " + walked + " is not safe: " + why;
            return {};
        }
        at = Path.find_first_not_of('/', at);
        if (at == std::string::npos)
            return folder;
        const size_t end = std::min(Path.find('/', at), Path.size());
        const std::string step = Path.substr(at, end - at);
        at = end;
        folder.reset(::openat(folder.get(), step.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        walked += (walked.size() > 1 ? "/" : "") + step;
    }
}

/// Why the open program may not be run as this user, or an empty text: others could have put it
/// there or changed it.
std::string programRefusedBecause(int Program)
{
    struct stat info;
    if (::fstat(Program, &info) != 0)
        return std::string("it cannot be examined (") + std::strerror(errno) + ")";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return "it belongs to user " + std::to_string(info.st_uid) + ", neither to root nor to user "
               + std::to_string(::geteuid());
    if ((info.st_mode & 022) != 0)
        return "other users may write to it (mode " + kernel_private::ModeText(info.st_mode) + ")";
    return {};
}

bool sameFile(int A, int B)
{
    struct stat a, b;
    return ::fstat(A, &a) == 0 && ::fstat(B, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string folderOf(const std::string& Path) { return Path.substr(0, Path.rfind('/') + 1); }

/// Opens Path for starting it when nobody but this user and root could have put it there or
/// changed it: a regular file of theirs that nobody else may write, in folders that only they
/// can change, all the way up. A symbolic link is followed (its own folder is checked already)
/// and the file it leads to is held to the same rule in its own folders. The descriptor is the
/// file checked, to be executed as it is: a file swapped in later is never run. Empty when
/// there is nothing to start there (Why empty) or when it is refused (Why says why).
UniqueFd openProgramOfOurs(const std::string& Path, std::string& Why)
{
    Why.clear();
    UniqueFd folder = openFolderOfOurs(folderOf(Path), Why);
    if (!folder) {
        // Nothing to run there is nothing to refuse: a caller in a folder open to all says so
        // only when something stands there under the name.
        if (::faccessat(AT_FDCWD, Path.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0)
            Why.clear();
        return {};
    }
    const std::string name = Path.substr(Path.rfind('/') + 1);
    UniqueFd program(::openat(folder.get(), name.c_str(), O_PATH | O_CLOEXEC));
    if (!program)
        return {};
    if (Why = programRefusedBecause(program.get()); !Why.empty())
        return {};
    const std::string reached =
        kernel_private::ReadLinkAt(AT_FDCWD, ("/proc/self/fd/" + std::to_string(program.get())).c_str());
    if (reached == Path)
        return program;
    if (reached.empty() || reached[0] != '/') {
        Why = "the file it leads to cannot be named";
        return {};
    }
    UniqueFd reachedFolder = openFolderOfOurs(folderOf(reached), Why);
    if (!reachedFolder) {
        Why = "it leads to " + reached + ", and " + Why;
        return {};
    }
    const std::string reachedName = reached.substr(reached.rfind('/') + 1);
    UniqueFd found(::openat(reachedFolder.get(), reachedName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!found || !sameFile(found.get(), program.get())) {
        Why = "the file it leads to, " + reached + ", was moved while it was checked";
        return {};
    }
    return program;
}

/// The program of that name: a name with a '/' is taken as the path it is (Beside false); any
/// other name only beside the calling executable, by the absolute path of its folder (Beside
/// true; whether it is there is for the opener to find). Neither PATH nor the current folder is
/// searched: a program started by name must be the one installed with its caller, not whatever a
/// folder on PATH (an empty entry or "." is the current folder, which may be anyone's) holds
/// under that name. Empty when there is no such program.
std::string findProgram(std::string Name, bool& Beside)
{
    if (endsWithExe(Name))
        Name.resize(Name.size() - 4);
    Beside = Name.find('/') == std::string::npos;
    if (!Beside)
        return isProgram(Name) ? Name : std::string();
    const std::string self = executablePathUtf8();
    if (self.empty() || self[0] != '/' || Name.empty())
        return {};
    return folderOf(self) + Name;
}

// The start runs in two processes that share the caller's memory (clone with CLONE_VM and
// CLONE_VFORK) instead of copies of it (fork): copying stops every thread of the caller until
// its page tables are copied and write-protected, and runs the fork handlers, which keep the
// message queue's receiver thread out of the queue meanwhile. On a loaded machine that took
// long enough for a server to give up posting to a client that had just registered (and so
// was starting the server). Sharing, only the calling thread waits, until the program runs.
// The code of both processes runs on stacks of its own, with every signal blocked until the
// program's defaults are set, and calls only system calls; it is not instrumented, because the
// sanitizers' bookkeeping of its stack frames would be the caller's.
#define NOT_INSTRUMENTED __attribute__((no_sanitize("address", "undefined")))

/// What the two processes share with the caller.
struct StartData {
    const char* Path;
    int Program; // the open program to execute, above the standard streams; -1: Path is executed
    char* const* Argv;
    int Null;           // /dev/null, opened by the caller
    bool NullFor[3];    // which standard streams the program gets /dev/null for
    void* Stack;        // the top of the program's stack until it executes
    volatile int Error; // the errno of a failed start, 0 while none
};

/// Closes every descriptor from First on.
NOT_INSTRUMENTED void closeInheritedDescriptors(int First)
{
    if (::close_range(unsigned(First), UINT_MAX, 0) != 0) {
        rlimit limit;
        rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
        for (rlim_t fd = rlim_t(First); fd < last && fd < (rlim_t(1) << 20); ++fd)
            ::close(int(fd));
    }
}

/// Executes the open program (kept as descriptor 3, close-on-exec). A binary is run as it is and
/// keeps no descriptor of it. A script's interpreter reads the script through /dev/fd/3, which
/// the kernel refuses (ENOENT) while the descriptor closes on exec: a script then gets 3 open.
NOT_INSTRUMENTED void executeProgram(StartData* Data)
{
    constexpr int Kept = 3;
    if (Data->Program != Kept)
        ::dup3(Data->Program, Kept, O_CLOEXEC);
    closeInheritedDescriptors(Kept + 1);
    ::syscall(SYS_execveat, Kept, "", Data->Argv, environ, AT_EMPTY_PATH);
    if (errno == ENOENT) {
        ::fcntl(Kept, F_SETFD, 0);
        ::syscall(SYS_execveat, Kept, "", Data->Argv, environ, AT_EMPTY_PATH);
    }
}

/// The started program's own beginning: a session of its own (no terminal signals of the
/// caller reach it), default signal handling and mask, none of the caller's descriptors.
/// Standard input is /dev/null, and so is a standard stream that is a pipe or socket: a program
/// that outlives its starter must not keep the starter's reader waiting for the end of a pipe.
/// Terminals and files stay, so its messages still show.
NOT_INSTRUMENTED int runProgram(void* Arg)
{
    auto* data = static_cast<StartData*>(Arg);
    ::setsid();
    for (int fd = 0; fd <= 2; ++fd) {
        if (!data->NullFor[fd] || data->Null < 0)
            continue;
        // A caller without that stream may have got it as /dev/null itself, close-on-exec.
        if (data->Null == fd)
            ::fcntl(fd, F_SETFD, 0);
        else
            ::dup2(data->Null, fd);
    }
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    if (data->Program >= 0) {
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        executeProgram(data);
    } else {
        closeInheritedDescriptors(3);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(data->Path, data->Argv);
    }
    data->Error = errno;
    ::_exit(127);
}

/// The intermediate: starts the program and ends once it runs (or failed to), so that the
/// program is adopted by init and outlives the caller without being its child.
NOT_INSTRUMENTED int startProgram(void* Arg)
{
    auto* data = static_cast<StartData*>(Arg);
    if (::clone(runProgram, data->Stack, CLONE_VM | CLONE_VFORK | SIGCHLD, data) < 0)
        data->Error = errno;
    ::_exit(0);
}

/// Starts the program as a grandchild whose parent, a short-lived intermediate, is waited for
/// here: the program is adopted by init, leaves no zombie and outlives the caller, and no other
/// child of the caller is touched.
uint32_t startDetached(const std::string& Path, int Program, const std::vector<std::string>& Words)
{
    // The program gets its resolved path as its name, the words after it as its arguments.
    std::vector<char*> argv { const_cast<char*>(Path.c_str()) };
    for (size_t i = 1; i < Words.size(); ++i)
        argv.push_back(const_cast<char*>(Words[i].c_str()));
    argv.push_back(nullptr);

    // Both processes share one mapping: the intermediate runs at its top, the program in its
    // lower half, and each waits for the next one to execute or end before going on.
    constexpr size_t StackBytes = 256 * 1024;
    void* stack = ::mmap(nullptr, StackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return 0;
    char* base = static_cast<char*>(stack);

    // The streams are looked at before /dev/null is opened, which may take a closed one's number.
    StartData data { Path.c_str(), Program, argv.data(), -1, { true, false, false }, base + StackBytes / 2, 0 };
    for (int fd = 1; fd <= 2; ++fd) {
        struct stat info;
        data.NullFor[fd] = ::fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    }
    UniqueFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
    data.Null = null.get();

    // No handler of the caller may run in the processes that share its memory.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pid_t intermediate = ::clone(startProgram, base + StackBytes, CLONE_VM | CLONE_VFORK | SIGCHLD, &data);
    int cloneError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (intermediate > 0) {
        // ECHILD when the caller ignores SIGCHLD: the intermediate was reaped already.
        while (::waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::munmap(stack, StackBytes);
    if (intermediate < 0) {
        errno = cloneError;
        return 0;
    }
    const int error = data.Error;
    if (error == 0)
        return Started;
    if (error == ENOENT || error == ENOTDIR || error == EACCES)
        return ERROR_FILE_NOT_FOUND;
    if (error == ENOEXEC)
        return ErrorBadFormat;
    return 0;
}

} // namespace

uint32_t WinExec(const char* CmdLine, uint32_t CmdShow)
{
    std::string commandLine = CmdLine ? CmdLine : "";
    WinExecHook current;
    {
        std::lock_guard<std::mutex> guard(hookLock);
        current = hook;
    }
    if (current)
        return current(commandLine, CmdShow);
    // CmdShow has no meaning here: programs place their own windows.
    return StartProgram(splitCommandLine(AnsiToUtf8(commandLine)));
}

uint32_t StartProgram(const std::vector<std::string>& Words)
{
    if (Words.empty())
        return ERROR_FILE_NOT_FOUND;
    bool beside = false;
    std::string path = findProgram(Words.front(), beside);
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    if (!beside)
        return startDetached(path, -1, Words);
    // Whatever stands beside the caller would run as this user, root perhaps: it must be
    // nobody else's doing. A refused program counts as missing, and the operator is told why.
    std::string why;
    UniqueFd program = openProgramOfOurs(path, why);
    if (!program) {
        if (!why.empty())
            std::fprintf(stderr, "%s: %s is not started: %s\n", program_invocation_short_name, path.c_str(),
                         why.c_str());
        return ERROR_FILE_NOT_FOUND;
    }
    // Above the standard streams: a caller without them must find them closed as they were,
    // for the started program to get /dev/null in their place.
    UniqueFd above(::fcntl(program.get(), F_DUPFD_CLOEXEC, 3));
    program.reset();
    if (!above)
        return 0;
    return startDetached(path, above.get(), Words);
}

std::string FindOnSearchPath(const std::string& Name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const size_t end = std::min(folders.find(':'), folders.size());
        const std::string folder(folders.substr(0, end));
        folders.remove_prefix(std::min(end + 1, folders.size()));
        if (!folder.empty() && folder[0] == '/' && isProgram(folder + "/" + Name))
            return folder + "/" + Name;
    }
    return {};
}

WinExecHook SetWinExecHook(WinExecHook Hook)
{
    std::lock_guard<std::mutex> guard(hookLock);
    return std::exchange(hook, std::move(Hook));
}

std::string ExecutablePath() { return Utf8ToAnsi(executablePathUtf8()); }

std::string ExecutableDirectory()
{
    std::string path = ExecutablePath();
    return path.substr(0, path.rfind('/') + 1);
}
