//===- SafeFileWriter.h - Files written whole or not at all, never through a stranger's link -*- C++ -*-===//
//
// Every file the programs write goes through here. A file is written as a new file beside its
// name (made with O_EXCL and O_NOFOLLOW), flushed to the disk, renamed over the name, and the
// folder flushed: a failed or interrupted write leaves the earlier file whole, and a reader never
// sees half a file.
//
// A name that is a symbolic link is followed when the link belongs to this user or to root, and
// the file it leads to is replaced in its own folder, so the link stays. A link of anybody else
// (planted in a shared folder such as /tmp) is refused with an error naming it, and the link and
// its target are left alone: the kernel's fs.protected_symlinks is off on many machines, and
// does not cover a rename onto the place a link points to.
//
#pragma once

#include "platform/rtl/Exception.h"
#include "platform/rtl/TStream.h"
#include "platform/rtl/UniqueFd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/// A file that could not, or may not, be written. The message names the file and the reason
/// ("Cannot create file "x". No space left on device").
class ESafeFileError : public EFCreateError {
public:
    ESafeFileError(const std::string& Message, std::string Reason);
    /// The reason alone, for callers that word their own message.
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

/// One file being written in place of a name. Until Commit, the new file lies beside the name
/// under a name of its own; a writer that goes without Commit takes it away again.
class SafeFileWriter {
public:
    /// Follows the name (links of this user or root only) and makes the new file in the folder
    /// of the file it names. The new file gets the earlier file's permissions when that file is
    /// this user's, else 0666 less the umask, as any new file. An earlier file this user may not
    /// write, a folder, another user's link or a folder that does not take the new file raise
    /// ESafeFileError, and nothing is made.
    explicit SafeFileWriter(const std::string& FileName);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    /// The name as the caller gave it (ANSI).
    const std::string& FileName() const { return FFileName; }
    /// The new file, open for reading and writing.
    int Handle() const { return FFile.get(); }
    /// Writes all of Bytes at the new file's position; raises ESafeFileError.
    void Write(std::string_view Bytes);
    /// Puts the new file in place of the name: flushed, renamed over the name, the folder
    /// flushed. Raises ESafeFileError; until the rename the earlier file is still there, whole.
    void Commit();
    bool Committed() const { return FCommitted; }

private:
    [[noreturn]] void fail(int Error) const;

    std::string FFileName;
    UniqueFd FFolder;       // of the file the name leads to
    std::string FTarget;    // that file's name in the folder
    std::string FTemporary; // the new file's name in the folder
    UniqueFd FFile;
    bool FCommitted = false;
};

/// Writes Bytes as the whole of FileName through a SafeFileWriter; raises ESafeFileError.
void SafeWriteFile(const std::string& FileName, std::string_view Bytes);

/// A SafeFileWriter as a stream, for writers that make their file piece by piece (the PDF
/// writer). Writes that run short (a full disk) answer short, as TFileStream's do.
class SafeFileStream : public THandleStream {
public:
    /// Raises ESafeFileError as SafeFileWriter does.
    explicit SafeFileStream(const std::string& FileName);
    /// An unfinished file is removed; the earlier one stays.
    ~SafeFileStream() override;

    /// The file is finished: it takes the name (see SafeFileWriter::Commit).
    void Commit() { FWriter->Commit(); }

private:
    explicit SafeFileStream(std::unique_ptr<SafeFileWriter> Writer);

    std::unique_ptr<SafeFileWriter> FWriter;
};

/// A file that only grows, such as a log: opened for appending (made, 0644 less the umask, when
/// missing) after the same rule for links, and kept only when it is this user's or root's.
class SafeAppendFile {
public:
    /// Raises ESafeFileError ("Cannot open file "x". reason") when the file cannot be opened or
    /// belongs to another user; such a file is left as it was.
    explicit SafeAppendFile(const std::string& FileName);

    /// Appends Text with one write, so that lines of several writers do not mix; false when
    /// the write fails or runs short.
    bool Write(std::string_view Text);

private:
    UniqueFd FFile;
};
