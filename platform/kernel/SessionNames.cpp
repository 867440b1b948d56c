//===- SessionNames.cpp - Names of the objects one session shares ------===//
#include "platform/kernel/SessionNames.h"

#include "platform/kernel/Planting_p.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written from any thread; a refusal is rare, so a lock is cheap enough.
std::mutex refusalLock;
std::string* refusal = new std::string; // never destroyed: objects may be opened at exit

void refuse(const std::string& What, const std::string& Why)
{
    {
        std::lock_guard hold(refusalLock);
        *refusal = What + " is refused: " + Why;
    }
    errno = EACCES;
}

/// Answers why the open object Fd may not be used, or an empty text when it may.
std::string unsafeBecause(int Fd, bool Directory)
{
    struct stat info {};
    if (::fstat(Fd, &info) != 0)
        return std::string("it cannot be examined (") + std::strerror(errno) + ")";
    if (Directory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return Directory ? "it is not a directory" : "it is not a plain file";
    if (info.st_uid != ::geteuid())
        return "it belongs to user " + std::to_string(info.st_uid) + ", not to user " + std::to_string(::geteuid());
    if ((info.st_mode & 077) != 0)
        return "other users have access to it (mode " + kernel_private::ModeText(info.st_mode) + ")";
    return {};
}

/// Answers why the open folder Fd may not hold the folder of named objects: others could rename
/// or replace what is in it.
std::string unsafeParentBecause(int Fd)
{
    struct stat info {};
    if (::fstat(Fd, &info) != 0)
        return std::string("it cannot be examined (") + std::strerror(errno) + ")";
    return kernel_private::OthersMayChangeFolderBecause(info);
}

/// Why the open runtime folder named by XDG_RUNTIME_DIR may not be used, or an empty text.
std::string unusableRuntimeBecause(const std::string& Runtime, UniqueFd& Opened)
{
    if (Runtime.empty())
        return "it is not set";
    if (Runtime[0] != '/')
        return "it is not an absolute path";
    Opened.reset(::open(Runtime.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!Opened) {
        // A link to a directory fails as ENOTDIR or ELOOP: told apart only for the note.
        const int error = errno;
        struct stat named {};
        if ((error == ELOOP || error == ENOTDIR) && ::lstat(Runtime.c_str(), &named) == 0)
            return S_ISLNK(named.st_mode) ? "it is a symbolic link" : "it is not a directory";
        return std::string("it cannot be opened (") + std::strerror(error) + ")";
    }
    return unsafeBecause(Opened.get(), true);
}

/// Where the named objects live for one value of XDG_RUNTIME_DIR. Kept, descriptors and all,
/// for the rest of the process: window sockets are addressed through Folder's number.
struct Place {
    std::string Runtime; // the variable's value ("" when unset)
    std::string Path;    // the folder of named objects
    std::string ParentPath;
    std::string Name; // Path's name in ParentPath
    int Parent = -1;  // the checked folder Path is in; -1 when refused
    std::string ParentRefusal;
    int Folder = -1; // once opened and checked
};

class Places {
public:
    Places()
    {
        // A child forked while another thread chooses must not inherit the list locked.
        pthread_atfork([] { places().lock.lock(); }, [] { places().lock.unlock(); }, [] { places().lock.unlock(); });
    }
    static Places& places()
    {
        static Places* all = new Places; // never destroyed: objects may be opened at exit
        return *all;
    }

    /// The place for the variable's current value; lock held.
    Place& now()
    {
        const char* value = std::getenv("XDG_RUNTIME_DIR");
        const std::string runtime = value ? value : "";
        for (Place& place : list_)
            if (place.Runtime == runtime)
                return place;
        Place& place = list_.emplace_back();
        place.Runtime = runtime;
        UniqueFd opened;
        const std::string why = unusableRuntimeBecause(runtime, opened);
        if (why.empty()) {
            place.ParentPath = runtime;
            place.Name = "varnex";
            place.Path = runtime + "/" + place.Name;
            place.Parent = opened.release();
            return place;
        }
        place.ParentPath = "/dev/shm";
        place.Name = "varnex-" + std::to_string(::geteuid());
        place.Path = place.ParentPath + "/" + place.Name;
        if (runtime.empty())
            std::fprintf(stderr, "%s: XDG_RUNTIME_DIR is not set; named objects are kept in %s\n",
                         program_invocation_short_name, place.Path.c_str());
        else
            std::fprintf(stderr, "%s: XDG_RUNTIME_DIR \"%s\" is not used: %s; named objects are kept in %s\n",
                         program_invocation_short_name, runtime.c_str(), why.c_str(), place.Path.c_str());
        opened.reset(::open(place.ParentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        place.ParentRefusal = opened ? unsafeParentBecause(opened.get())
                                     : std::string("it cannot be opened (") + std::strerror(errno) + ")";
        if (place.ParentRefusal.empty())
            place.Parent = opened.release();
        return place;
    }

    std::mutex lock;

private:
    std::deque<Place> list_; // a deque: places stay where they are
};

/// Opens the folder of named objects in its checked parent, making it when missing.
UniqueFd openFolder(const Place& At)
{
    const bool made = ::mkdirat(At.Parent, At.Name.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
        int error = errno;
        refuse("the folder of named objects " + At.Path,
               std::string("it cannot be made (") + std::strerror(error) + ")");
        errno = error;
        return {};
    }
    // O_NOFOLLOW: a symbolic link planted under the name fails here instead of being followed.
    UniqueFd folder(::openat(At.Parent, At.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        if (errno == ELOOP || errno == ENOTDIR)
            refuse("the folder of named objects " + At.Path, "it is a symbolic link or not a directory");
        return {};
    }
    // A umask may have taken the owner's own bits from the folder just made.
    if (made)
        ::fchmod(folder.get(), 0700);
    return folder;
}

} // namespace

std::string SessionObjectName(std::string_view Kind, std::string_view Name)
{
    std::string result = "varnex-";
    if (const char* session = std::getenv("VARNEX_SESSION"); session && *session) {
        result += session;
        result += "-";
    }
    result += Kind;
    result += "-";
    result += Name;
    // '/' would make a path of a file name, NUL would end it early.
    for (char& c : result)
        if (c == '/' || c == '\0')
            c = '_';
    return result;
}

std::string SessionObjectFolder()
{
    Places& places = Places::places();
    std::lock_guard hold(places.lock);
    return places.now().Path;
}

int CheckSessionObjectFolder()
{
    Places& places = Places::places();
    std::lock_guard hold(places.lock);
    Place& place = places.now();
    if (place.Parent < 0) {
        refuse("the folder " + place.ParentPath + " that holds the named objects", place.ParentRefusal);
        return -1;
    }
    struct stat kept {};
    if (place.Folder >= 0 && ::fstat(place.Folder, &kept) == 0 && kept.st_nlink > 0) {
        if (std::string why = unsafeBecause(place.Folder, true); !why.empty()) {
            refuse("the folder of named objects " + place.Path, why);
            return -1;
        }
        return place.Folder;
    }
    // The first use, or the kept folder was removed: made (or found) and checked anew.
    UniqueFd folder = openFolder(place);
    if (!folder)
        return -1;
    if (std::string why = unsafeBecause(folder.get(), true); !why.empty()) {
        refuse("the folder of named objects " + place.Path, why);
        return -1;
    }
    // A removed folder's successor takes its number, which the addresses made so far hold.
    if (place.Folder < 0)
        place.Folder = folder.release();
    else if (::dup3(folder.get(), place.Folder, O_CLOEXEC) < 0)
        return -1;
    return place.Folder;
}

UniqueFd OpenSessionObjectFile(int Folder, const std::string& Name, int Flags)
{
    UniqueFd file(::openat(Folder, Name.c_str(), Flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file) {
        if (errno == ELOOP)
            refuse("the named object " + SessionObjectFolder() + "/" + Name, "it is a symbolic link");
        return {};
    }
    if (std::string why = unsafeBecause(file.get(), false); !why.empty()) {
        refuse("the named object " + SessionObjectFolder() + "/" + Name, why);
        return {};
    }
    return file;
}

void RefuseFullSessionObjectFolder(int Error)
{
    refuse("the folder of named objects " + SessionObjectFolder(),
           std::string("it has no room for a new object (") + std::strerror(Error) + ")");
    errno = Error;
}

std::string SessionObjectRefusal()
{
    std::lock_guard hold(refusalLock);
    return *refusal;
}
