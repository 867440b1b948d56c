//===- SafeFileWriter.cpp - Files written whole or not at all, never through a stranger's link ---===//
#include "platform/kernel/SafeFileWriter.h"

#include "platform/kernel/FileKind_p.h"
#include "platform/kernel/ReadLink_p.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Reasons ('%s' the symbolic link or file, as the system names files).
constexpr const char* SLinkOfAnotherUser = "\"%s\" is a symbolic link owned by another user; nothing is written "
                                           "through it";
constexpr const char* SFileOfAnotherUser = "\"%s\" belongs to another user; nothing is written to it";
constexpr const char* SNotARegularFile = "\"%s\" is %s, not a regular file; nothing is written to it";
constexpr const char* SReplacedMeanwhile = "\"%s\" was replaced while it was being opened; nothing is written to it";

// As many links as the kernel follows in one lookup.
constexpr int MaxLinks = 40;
// Room for the new file's suffix within a name's 255 bytes.
constexpr size_t MaxTemporaryStem = 200;

std::string systemReason(int Error) { return std::generic_category().message(Error); }

/// Where a name leads once the links that may be followed are followed.
struct ResolvedName {
    UniqueFd folder;  // O_PATH
    std::string name; // within folder
    std::string path; // folder and name, as followed (ANSI)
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
        R.path = Utf8ToAnsi(Path);
        if (R.name.empty())
            raise(Pattern, FileName, systemReason(Path.empty() ? ENOENT : EISDIR));
        // O_PATH: a folder this user may write to but not read (a drop folder) takes files too.
        R.folder.reset(::open(Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!R.folder)
            raise(Pattern, FileName, systemReason(errno));
        // The entry is looked at and its link read through one descriptor: nobody can put
        // another link in its place between the owner's check and the read.
        const UniqueFd Entry(::openat(R.folder.get(), R.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!Entry) {
            if (errno != ENOENT)
                raise(Pattern, FileName, systemReason(errno));
            return R;
        }
        if (::fstat(Entry.get(), &R.info) != 0)
            raise(Pattern, FileName, systemReason(errno));
        R.exists = true;
        if (S_ISDIR(R.info.st_mode))
            raise(Pattern, FileName, systemReason(EISDIR));
        if (!S_ISLNK(R.info.st_mode))
            return R;
        if (!ofUserOrRoot(R.info))
            raise(Pattern, FileName, Format(SLinkOfAnotherUser, { R.path }));
        const std::string Target = kernel_private::ReadLinkAt(Entry.get(), "");
        if (Target.empty())
            raise(Pattern, FileName, systemReason(errno ? errno : ENOENT));
        Path = Target[0] == '/' ? Target : Folder + "/" + Target;
    }
    raise(Pattern, FileName, systemReason(ELOOP));
}

/// Why R, which is no regular file, is not written to.
std::string notARegularFile(const ResolvedName& R)
{
    return Format(SNotARegularFile, { R.path, kernel_private::FileKindName(R.info.st_mode) });
}

/// Writes all of Bytes to File, at Offset or (-1) where the file stands; false with errno set.
bool writeAll(int File, const char* Bytes, size_t Size, off_t Offset)
{
    for (size_t Done = 0; Done < Size;) {
        const ssize_t N = Offset < 0 ? ::write(File, Bytes + Done, Size - Done)
                                     : ::pwrite(File, Bytes + Done, Size - Done, Offset + off_t(Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            if (N == 0)
                errno = EIO;
            return false;
        }
        Done += size_t(N);
    }
    return true;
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
    FFolder = std::move(R.folder);
    FTarget = std::move(R.name);
    if (R.exists && (S_ISCHR(R.info.st_mode) || S_ISFIFO(R.info.st_mode))) {
        openInPlace(R.info);
        return;
    }
    if (R.exists && !S_ISREG(R.info.st_mode))
        raise(SFCreateErrorEx, FileName, notARegularFile(R));
    // Refused as the earlier open for writing refused it; root may write anything.
    if (R.exists && ::faccessat(FFolder.get(), FTarget.c_str(), W_OK, AT_EACCESS) != 0)
        fail(errno);
    const mode_t Mode = R.exists ? R.info.st_mode & 0777 : 0666;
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
        // The folder takes no new file, but the file itself may be written, as it could always.
        if (R.exists && (Error == EACCES || Error == EPERM || Error == EROFS)) {
            openInPlace(R.info);
            return;
        }
        fail(Error);
    }
    if (!R.exists)
        return;
    // The file stays whose it was, as far as this user may keep it so: the group when this user
    // may give it (else the folder's or the user's), the owner too for root; and the umask must
    // not narrow what the earlier file allowed. Group first: a change of owner clears mode bits.
    const uid_t Owner = ::geteuid() == 0 ? R.info.st_uid : uid_t(-1);
    const bool Kept =
        (::fchown(FFile.get(), Owner, R.info.st_gid) == 0 || errno == EPERM) && ::fchmod(FFile.get(), Mode) == 0;
    if (!Kept) {
        const int Error = errno;
        ::unlinkat(FFolder.get(), FTemporary.c_str(), 0);
        FTemporary.clear();
        fail(Error);
    }
}

void SafeFileWriter::openInPlace(const struct stat& Checked)
{
    // Without waiting: a FIFO that nobody reads answers ENXIO at once. No O_TRUNC: what is
    // opened is checked first, and nothing is cut before Commit.
    FInPlace.reset(::openat(FFolder.get(), FTarget.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!FInPlace)
        fail(errno);
    struct stat Opened {};
    if (::fstat(FInPlace.get(), &Opened) != 0)
        fail(errno);
    if (Opened.st_dev != Checked.st_dev || Opened.st_ino != Checked.st_ino
        || (Opened.st_mode & S_IFMT) != (Checked.st_mode & S_IFMT)) {
        FInPlace.reset();
        raise(SFCreateErrorEx, FFileName, Format(SReplacedMeanwhile, { FFileName }));
    }
    // Written as before: a reader that is slow to take the bytes is waited for.
    const int Flags = ::fcntl(FInPlace.get(), F_GETFL);
    if (Flags < 0 || ::fcntl(FInPlace.get(), F_SETFL, Flags & ~O_NONBLOCK) != 0)
        fail(errno);
    // The bytes are gathered aside, so that a write that fails before Commit leaves the file
    // as it was, and so that they can be read back as those of any new file.
    FFile.reset(::memfd_create("varnex-file", MFD_CLOEXEC));
    if (!FFile)
        fail(errno);
}

SafeFileWriter::~SafeFileWriter()
{
    if (!FCommitted && !FTemporary.empty())
        ::unlinkat(FFolder.get(), FTemporary.c_str(), 0);
}

void SafeFileWriter::fail(int Error) const { raise(SFCreateErrorEx, FFileName, systemReason(Error)); }

void SafeFileWriter::Write(std::string_view Bytes)
{
    if (!writeAll(FFile.get(), Bytes.data(), Bytes.size(), -1))
        fail(errno);
}

void SafeFileWriter::Commit()
{
    if (FCommitted)
        return;
    if (FInPlace) {
        commitInPlace();
        return;
    }
    // On the disk before it takes the name, so that a crash leaves one file or the other.
    if (::fsync(FFile.get()) != 0)
        fail(errno);
    if (::close(FFile.release()) != 0)
        fail(errno);
    if (::renameat(FFolder.get(), FTemporary.c_str(), FFolder.get(), FTarget.c_str()) != 0)
        fail(errno);
    FCommitted = true;
    // The rename itself, when this user may open the folder to flush it (not a drop folder).
    // The file is saved either way: a failure here is no failed save.
    const UniqueFd Folder(::openat(FFolder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Folder)
        ::fsync(Folder.get());
}

void SafeFileWriter::commitInPlace()
{
    const off_t Size = ::lseek(FFile.get(), 0, SEEK_END);
    struct stat Info {};
    if (Size < 0 || ::fstat(FInPlace.get(), &Info) != 0)
        fail(errno);
    const bool Regular = S_ISREG(Info.st_mode);
    // The room first, so that a full disk fails the save before any earlier byte is overwritten;
    // file systems that cannot reserve it are written all the same.
    if (Regular && Size > Info.st_size && ::fallocate(FInPlace.get(), 0, 0, Size) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        const int Error = errno;
        // A reservation that failed halfway may have lengthened the file.
        [[maybe_unused]] const int Cut = ::ftruncate(FInPlace.get(), Info.st_size);
        fail(Error);
    }
    char Buffer[65536];
    for (off_t Done = 0; Done < Size;) {
        const ssize_t N = ::pread(FFile.get(), Buffer, sizeof Buffer, Done);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            fail(N < 0 ? errno : EIO);
        if (!writeAll(FInPlace.get(), Buffer, size_t(N), Regular ? Done : -1))
            fail(errno);
        Done += N;
    }
    FFile.reset();
    if (Regular && (::ftruncate(FInPlace.get(), Size) != 0 || ::fsync(FInPlace.get()) != 0))
        fail(errno);
    FCommitted = true;
    if (::close(FInPlace.release()) != 0 && Regular)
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

void SafeFileStream::Commit()
{
    // The writer closes its descriptor, whose number may soon name another file.
    try {
        FWriter->Commit();
    } catch (...) {
        ForgetHandle();
        throw;
    }
    ForgetHandle();
}

// --- SafeAppendFile

SafeAppendFile::SafeAppendFile(const std::string& FileName)
{
    ResolvedName R = resolve(FileName, SFOpenErrorEx);
    // A log is a regular file: a FIFO nobody reads would hold the program at the open, and a
    // device is no log. Not even opened, as opening a device may act on it.
    if (R.exists && !S_ISREG(R.info.st_mode))
        raise(SFOpenErrorEx, FileName, notARegularFile(R));
    FFile.reset(::openat(R.folder.get(), R.name.c_str(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!FFile)
        raise(SFOpenErrorEx, FileName, systemReason(errno));
    struct stat Info {};
    if (::fstat(FFile.get(), &Info) != 0)
        raise(SFOpenErrorEx, FileName, systemReason(errno));
    if (!S_ISREG(Info.st_mode)) {
        FFile.reset();
        R.info = Info;
        raise(SFOpenErrorEx, FileName, notARegularFile(R));
    }
    // Lines of this user's appended to a file somebody else planted would be read by them.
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
