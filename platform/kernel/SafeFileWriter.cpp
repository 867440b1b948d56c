//===- SafeFileWriter.cpp - Files written whole or not at all, never through a stranger's link ---===//
#include "platform/kernel/SafeFileWriter.h"

#include "platform/kernel/ReadLink_p.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Reasons ('%s' the symbolic link or file, as the system names files).
constexpr const char* SLinkOfAnotherUser = "\"%s\" is a symbolic link owned by another user; nothing is written "
                                           "through it";
constexpr const char* SFileOfAnotherUser = "\"%s\" belongs to another user; nothing is written to it";

// As many links as the kernel follows in one lookup.
constexpr int MaxLinks = 40;
// Room for the new file's suffix within a name's 255 bytes.
constexpr size_t MaxTemporaryStem = 200;

std::string systemReason(int Error) { return std::generic_category().message(Error); }

/// Where a name leads once the links that may be followed are followed.
struct ResolvedName {
    UniqueFd folder;
    std::string name; // within folder
    bool exists = false;
    struct stat info {};
};

/// Links of this user or root are followed and files of theirs appended to: anybody else's
/// may have been planted to lead the write to a file of this user's, or to read what is written.
bool ofUserOrRoot(const struct stat& Info) { return Info.st_uid == ::geteuid() || Info.st_uid == 0; }

/// Raises for FileName with the system's reason, in the create or the open wording.
[[noreturn]] void raise(const char* Pattern, const std::string& FileName, const std::string& Reason)
{
    throw ESafeFileError(Format(Pattern, { FileName, Reason }), Reason);
}

/// Follows FileName (ANSI) through the links that may be followed, to a folder and a name in
/// it that is not a link. Raises in Pattern's wording.
ResolvedName resolve(const std::string& FileName, const char* Pattern)
{
    std::string Path = AnsiToUtf8(FileName);
    for (int Hop = 0; Hop <= MaxLinks; ++Hop) {
        const size_t Slash = Path.rfind('/');
        const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
        ResolvedName R;
        R.name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
        if (R.name.empty())
            raise(Pattern, FileName, systemReason(Path.empty() ? ENOENT : EISDIR));
        R.folder.reset(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!R.folder)
            raise(Pattern, FileName, systemReason(errno));
        if (::fstatat(R.folder.get(), R.name.c_str(), &R.info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                raise(Pattern, FileName, systemReason(errno));
            return R;
        }
        R.exists = true;
        if (S_ISDIR(R.info.st_mode))
            raise(Pattern, FileName, systemReason(EISDIR));
        if (!S_ISLNK(R.info.st_mode))
            return R;
        if (!ofUserOrRoot(R.info))
            raise(Pattern, FileName, Format(SLinkOfAnotherUser, { Utf8ToAnsi(Path) }));
        const std::string Target = kernel_private::ReadLinkAt(R.folder.get(), R.name.c_str());
        if (Target.empty())
            raise(Pattern, FileName, systemReason(errno ? errno : ENOENT));
        Path = Target[0] == '/' ? Target : Folder + "/" + Target;
    }
    raise(Pattern, FileName, systemReason(ELOOP));
}

/// The target's name with a suffix nobody can foresee, so that nobody can plant it.
std::string temporaryName(const std::string& Target)
{
    static const char Digits[] = "0123456789abcdef";
    static std::atomic<uint32_t> Counter { 0 };
    uint64_t Bits = 0;
    // Only early in the boot is there no randomness; a name taken then is passed over.
    if (::getrandom(&Bits, sizeof Bits, GRND_NONBLOCK) != ssize_t(sizeof Bits))
        Bits = (uint64_t(::getpid()) << 32) + Counter++;
    std::string Name = Target.substr(0, MaxTemporaryStem) + ".~";
    for (int I = 0; I < 12; ++I, Bits >>= 4)
        Name += Digits[Bits & 15];
    return Name;
}

} // namespace

ESafeFileError::ESafeFileError(const std::string& Message, std::string Reason)
    : EFCreateError(Message), FReason(std::move(Reason))
{
}

// --- SafeFileWriter

SafeFileWriter::SafeFileWriter(const std::string& FileName) : FFileName(FileName)
{
    ResolvedName R = resolve(FileName, SFCreateErrorEx);
    // Refused as the earlier open for writing refused it; root may write anything.
    if (R.exists && ::faccessat(R.folder.get(), R.name.c_str(), W_OK, AT_EACCESS) != 0)
        fail(errno);
    const bool KeepMode = R.exists && R.info.st_uid == ::geteuid();
    const mode_t Mode = KeepMode ? R.info.st_mode & 0777 : 0666;
    FFolder = std::move(R.folder);
    FTarget = std::move(R.name);
    // A name taken by chance, or planted by somebody, is passed over.
    for (int Attempt = 0; Attempt < 100 && !FFile; ++Attempt) {
        FTemporary = temporaryName(FTarget);
        FFile.reset(
            ::openat(FFolder.get(), FTemporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode));
        if (!FFile && errno != EEXIST)
            break;
    }
    if (!FFile) {
        const int Error = errno;
        FTemporary.clear();
        fail(Error);
    }
    // The umask must not narrow what the earlier file allowed.
    if (KeepMode && ::fchmod(FFile.get(), Mode) != 0) {
        const int Error = errno;
        ::unlinkat(FFolder.get(), FTemporary.c_str(), 0);
        fail(Error);
    }
}

SafeFileWriter::~SafeFileWriter()
{
    if (!FCommitted && !FTemporary.empty())
        ::unlinkat(FFolder.get(), FTemporary.c_str(), 0);
}

void SafeFileWriter::fail(int Error) const { raise(SFCreateErrorEx, FFileName, systemReason(Error)); }

void SafeFileWriter::Write(std::string_view Bytes)
{
    for (size_t Done = 0; Done < Bytes.size();) {
        const ssize_t N = ::write(FFile.get(), Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            fail(N < 0 ? errno : EIO);
        Done += size_t(N);
    }
}

void SafeFileWriter::Commit()
{
    if (FCommitted)
        return;
    // On the disk before it takes the name, so that a crash leaves one file or the other.
    if (::fsync(FFile.get()) != 0)
        fail(errno);
    if (::close(FFile.release()) != 0)
        fail(errno);
    if (::renameat(FFolder.get(), FTemporary.c_str(), FFolder.get(), FTarget.c_str()) != 0)
        fail(errno);
    FCommitted = true;
    // The rename itself; file systems that cannot flush a folder say EINVAL.
    if (::fsync(FFolder.get()) != 0 && errno != EINVAL)
        fail(errno);
}

void SafeWriteFile(const std::string& FileName, std::string_view Bytes)
{
    SafeFileWriter Writer(FileName);
    Writer.Write(Bytes);
    Writer.Commit();
}

// --- SafeFileStream

SafeFileStream::SafeFileStream(const std::string& FileName) : SafeFileStream(std::make_unique<SafeFileWriter>(FileName))
{
}

SafeFileStream::SafeFileStream(std::unique_ptr<SafeFileWriter> Writer)
    : THandleStream(Writer->Handle(), Writer->FileName()), FWriter(std::move(Writer))
{
}

SafeFileStream::~SafeFileStream() = default;

// --- SafeAppendFile

SafeAppendFile::SafeAppendFile(const std::string& FileName)
{
    const ResolvedName R = resolve(FileName, SFOpenErrorEx);
    FFile.reset(::openat(R.folder.get(), R.name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!FFile)
        raise(SFOpenErrorEx, FileName, systemReason(errno));
    // Lines of this user's appended to a file somebody else planted would be read by them.
    struct stat Info {};
    if (::fstat(FFile.get(), &Info) != 0)
        raise(SFOpenErrorEx, FileName, systemReason(errno));
    if (!ofUserOrRoot(Info)) {
        FFile.reset();
        raise(SFOpenErrorEx, FileName, Format(SFileOfAnotherUser, { FileName }));
    }
}

bool SafeAppendFile::Write(std::string_view Text)
{
    ssize_t N;
    do
        N = ::write(FFile.get(), Text.data(), Text.size());
    while (N < 0 && errno == EINTR);
    return N == ssize_t(Text.size());
}
