//===- TStream.cpp - Byte streams: TStream, TMemoryStream, TFileStream ----===//
#include "platform/rtl/TStream.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Turns an errno value into the system's text for it, which becomes the reason part of the stream
// error messages below.
std::string systemReason(int Error) { return std::generic_category().message(Error); }

/// The target of a seek, or -1 for an unknown origin or a place before the start.
int64_t seekTarget(int64_t Offset, uint16_t Origin, int64_t Position, int64_t Size)
{
    // Position and Size are not negative here, so a negative Offset cannot overflow the sum; only
    // a positive Offset is checked against the top of int64_t before adding. With Size 10 and
    // soFromEnd, Offset -4 gives 6 and Offset -11 gives -1.
    int64_t Base;
    switch (Origin) {
    case soFromBeginning: Base = 0; break;
    case soFromCurrent: Base = Position; break;
    case soFromEnd: Base = Size; break;
    default: return -1;
    }
    if ((Offset > 0 && Base > std::numeric_limits<int64_t>::max() - Offset) || Base + Offset < 0)
        return -1;
    return Base + Offset;
}

/// fmCreate fills the access bits, so it is told apart by all of its bits; the share flags
/// beside it ("fmCreate | fmShareExclusive") change nothing here.
bool isCreate(uint16_t Mode) { return (Mode & fmCreate) == fmCreate; }

// fmCreate must be tested first: 0xFF00 & 3 is 0, which is fmOpenRead, so a create would otherwise
// open read-only. Access bits 3 answer -1, and openFileStream reports that as EINVAL.
int openFlags(uint16_t Mode)
{
    if (isCreate(Mode))
        return O_RDWR | O_CREAT | O_TRUNC;
    switch (Mode & 3) {
    case fmOpenRead: return O_RDONLY;
    case fmOpenWrite: return O_WRONLY;
    case fmOpenReadWrite: return O_RDWR;
    default: return -1;
    }
}

} // namespace

// --- TStream

TStream::~TStream() = default;

void TStream::ReadBuffer(void* Buffer, int32_t Count)
{
    // A Count of 0 succeeds without calling Read.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError(SWriteError);
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count)
{
    // Count 0 rewinds Source and copies all of it. A negative Count gives an empty buffer and no
    // loop, so nothing is copied and the negative Count is answered.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.GetSize();
    }
    // The buffer is never larger than needed. Count 100 allocates 100 bytes, and Count 100000 is
    // copied as 61440 bytes and then 38560 bytes.
    constexpr int32_t chunk = 0xF000;
    std::vector<uint8_t> Buffer(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(Count, 0), chunk)));
    for (int64_t Left = Count; Left > 0;) {
        const int32_t N = static_cast<int32_t>(std::min<int64_t>(Left, chunk));
        Source.ReadBuffer(Buffer.data(), N);
        WriteBuffer(Buffer.data(), N);
        Left -= N;
    }
    return Count;
}

int64_t TStream::GetPosition() { return Seek(0, soFromCurrent); }

void TStream::SetPosition(int64_t Pos) { Seek(Pos, soFromBeginning); }

int64_t TStream::GetSize()
{
    // Finds the size by seeking to the end and then back to where the stream was. Subclasses that
    // know their size override this.
    const int64_t Pos = Seek(0, soFromCurrent);
    const int64_t Size = Seek(0, soFromEnd);
    Seek(Pos, soFromBeginning);
    return Size;
}

// --- TMemoryStream

TMemoryStream::TMemoryStream() = default;

TMemoryStream::~TMemoryStream() = default;

int32_t TMemoryStream::Read(void* Buffer, int32_t Count)
{
    const int64_t Size = static_cast<int64_t>(FData.size());
    // A position at or past the end reads nothing and leaves the position where it is.
    if (Count <= 0 || FPosition >= Size)
        return 0;
    const int32_t N = static_cast<int32_t>(std::min<int64_t>(Count, Size - FPosition));
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return N;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count)
{
    // Refuses a write whose end would pass the largest int64_t position.
    if (Count <= 0 || FPosition > std::numeric_limits<int64_t>::max() - Count)
        return 0;
    const int64_t End = FPosition + Count;
    if (End > static_cast<int64_t>(FData.size())) {
        const int64_t Position = FPosition;
        // vector::resize value-initialises the new bytes, which is what zero-fills a gap. At
        // position 10 with size 4, writing 3 bytes gives size 13 with bytes 4 to 9 set to zero.
        SetSize(End);
        FPosition = Position;
    }
    // Memory is taken only after the resize, because resizing may move the buffer.
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = End;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, uint16_t Origin)
{
    // An invalid target leaves the position unchanged and answers -1.
    const int64_t Target = seekTarget(Offset, Origin, FPosition, static_cast<int64_t>(FData.size()));
    if (Target >= 0)
        FPosition = Target;
    return Target;
}

int64_t TMemoryStream::GetSize() { return static_cast<int64_t>(FData.size()); }

void TMemoryStream::SetSize(int64_t NewSize)
{
    if (NewSize < 0)
        NewSize = 0;
    try {
        // Both allocation failure and a size beyond vector's limit become the same EStreamError.
        FData.resize(static_cast<size_t>(NewSize));
    } catch (const std::bad_alloc&) {
        throw EStreamError(SMemoryStreamError);
    } catch (const std::length_error&) {
        throw EStreamError(SMemoryStreamError);
    }
    // Shrinking pulls a position past the new end back to it.
    FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear()
{
    FData.clear();
    // shrink_to_fit asks the vector to give back its capacity as well as its contents.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream)
{
    Stream.SetPosition(0);
    const int64_t Count = Stream.GetSize();
    // The size is set first so the reads go straight into FData. A source that delivers less than
    // its reported size raises EReadError from ReadBuffer, and the contents are then partly
    // replaced.
    SetSize(Count);
    // Read in pieces that fit the 32-bit count of Read.
    for (int64_t Done = 0; Done < Count;) {
        // Each piece is at most 1 GiB, so a 3 GiB stream is read in three pieces.
        const int32_t N = static_cast<int32_t>(std::min<int64_t>(Count - Done, 1 << 30));
        Stream.ReadBuffer(FData.data() + Done, N);
        Done += N;
    }
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
    // The share flag is ignored, and the file closes when File goes out of scope.
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(File);
}

void TMemoryStream::SaveToStream(TStream& Stream)
{
    const int64_t Count = static_cast<int64_t>(FData.size());
    for (int64_t Done = 0; Done < Count;) {
        const int32_t N = static_cast<int32_t>(std::min<int64_t>(Count - Done, 1 << 30));
        Stream.WriteBuffer(FData.data() + Done, N);
        Done += N;
    }
}

void TMemoryStream::SaveToFile(const std::string& FileName)
{
    // fmCreate empties an existing file before the contents are written.
    TFileStream File(FileName, fmCreate);
    SaveToStream(File);
}

// --- THandleStream

int32_t THandleStream::Read(void* Buffer, int32_t Count)
{
    // Repeats read until Count bytes have arrived, retrying after EINTR. It stops at end of file
    // (0) or on any other error and answers the bytes read so far, so a short count reaches
    // ReadBuffer as EReadError.
    int32_t Done = 0;
    while (Done < Count) {
        const ssize_t N = ::read(FHandle, static_cast<char*>(Buffer) + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Done += static_cast<int32_t>(N);
    }
    return Done;
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count)
{
    // Loops over write in the same way as Read, because a single write may accept only part of the
    // buffer.
    int32_t Done = 0;
    while (Done < Count) {
        const ssize_t N = ::write(FHandle, static_cast<const char*>(Buffer) + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Done += static_cast<int32_t>(N);
    }
    return Done;
}

int64_t THandleStream::Seek(int64_t Offset, uint16_t Origin)
{
    int Whence;
    switch (Origin) {
    case soFromBeginning: Whence = SEEK_SET; break;
    case soFromCurrent: Whence = SEEK_CUR; break;
    case soFromEnd: Whence = SEEK_END; break;
    default: return -1;
    }
    // lseek answers -1 on failure, which matches the contract of Seek.
    return ::lseek(FHandle, Offset, Whence);
}

void THandleStream::SetSize(int64_t NewSize)
{
    // ftruncate does not move the file offset, so the old position is kept and moved by hand when
    // it lies past the new end. A negative size is reported as EINVAL without calling ftruncate.
    const int64_t Position = GetPosition();
    if (NewSize < 0 || ::ftruncate(FHandle, NewSize) != 0)
        throw EStreamError(Format(SSetSizeError, { FFileName, systemReason(NewSize < 0 ? EINVAL : errno) }));
    if (Position > NewSize)
        Seek(NewSize, soFromBeginning);
}

// --- TFileStream

namespace {

/// Opens FileName for a TFileStream, raising its errors.
int openFileStream(const std::string& FileName, uint16_t Mode)
{
    const bool Creating = isCreate(Mode);
    // Chooses the create or the open message and exception from the mode, so every failure below
    // is reported the same way.
    const auto Fail = [&](int Error) {
        const std::string Text = Format(Creating ? SFCreateErrorEx : SFOpenErrorEx, { FileName, systemReason(Error) });
        if (Creating)
            throw EFCreateError(Text);
        throw EFOpenError(Text);
    };
    const int Flags = openFlags(Mode);
    if (Flags < 0)
        Fail(EINVAL);
    const std::string Path = AnsiToUtf8(FileName);
    // O_CLOEXEC keeps the descriptor out of programs started later. The 0666 mode applies only
    // when the file is created, filtered by the umask.
    UniqueFd Handle(::open(Path.c_str(), Flags | O_CLOEXEC, 0666));
    if (!Handle)
        Fail(errno);
    // A folder opens for reading here, but it is no file to stream.
    struct stat Info {};
    // A failing fstat is not treated as an error; only a confirmed folder is rejected.
    if (::fstat(Handle.get(), &Info) == 0 && S_ISDIR(Info.st_mode))
        Fail(EISDIR);
    // release hands the descriptor on without closing it.
    return Handle.release();
}

} // namespace

// The base is built first with the raw descriptor, then FOwned takes that same descriptor from
// Handle().
TFileStream::TFileStream(const std::string& FileName, uint16_t Mode)
    : THandleStream(openFileStream(FileName, Mode), FileName), FOwned(Handle())
{
}

TFileStream::~TFileStream() = default;
