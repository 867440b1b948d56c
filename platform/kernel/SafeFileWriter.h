//===- SafeFileWriter.h - Files written whole or not at all, never through a stranger's link -*- C++ -*-===//
//
// Every file the programs write goes through here. A regular file is written as a new file
// beside its name (made with O_EXCL and O_NOFOLLOW), flushed to the disk, renamed over the name,
// and the folder flushed when this user may read it: a failed or interrupted write leaves the
// earlier file whole, and a reader never sees half a file.
//
// What cannot be replaced is written in place, as files always were: a character device, a FIFO
// that somebody reads, and a regular file in a folder that takes no new file (one this user may
// not write, or a read-only file system). The bytes are then gathered aside and go to the file
// only at Commit: a write that fails before leaves the file as it was. In place, a regular file
// first gets the room the new bytes need, so a full disk, too, leaves it as it was; but a reader
// may see it half written, and a FIFO's reader or a device may see the bytes break off when the
// write fails at Commit. Any other kind of file (a block device, a socket) is refused.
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

struct stat;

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
/// under a name of its own (or, written in place, apart from any name); a writer that goes
/// without Commit takes it away again, and the name keeps what it had.
class SafeFileWriter {
public:
    /// Follows the name (links of this user or root only) and makes the new file in the folder
    /// of the file it names. The new file gets the earlier file's permission bits and, when this
    /// user may give it, its group (root: its owner too); without an earlier file, 0666 less the
    /// umask, as any new file. A file written in place is opened here: a FIFO nobody reads is
    /// refused at once ("No such device or address"), never waited for. An earlier file this
    /// user may not write, a folder, a block device or socket, another user's link or a folder
    /// that does not take the new file raise ESafeFileError, and nothing is made.
    explicit SafeFileWriter(const std::string& FileName);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    /// The name as the caller gave it (ANSI).
    const std::string& FileName() const { return FFileName; }
    /// The new file, open for reading and writing (the bytes gathered aside when the file is
    /// written in place); -1 after Commit.
    int Handle() const { return FFile.get(); }
    /// Writes all of Bytes at the new file's position; raises ESafeFileError.
    void Write(std::string_view Bytes);
    /// Puts the new file in place of the name: flushed, renamed over the name, the folder
    /// flushed. Raises ESafeFileError; until the rename the earlier file is still there, whole.
    /// Written in place, the bytes go to the file now (see above).
    void Commit();

private:
    [[noreturn]] void fail(int Error) const;
    /// Opens the file Checked described for writing in place.
    void openInPlace(const struct stat& Checked);
    void commitInPlace();

    std::string FFileName;
    UniqueFd FFolder;       // of the file the name leads to (O_PATH)
    std::string FTarget;    // that file's name in the folder
    std::string FTemporary; // the new file's name in the folder; empty when written in place
    UniqueFd FFile;
    UniqueFd FInPlace; // the file itself, when it is written in place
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

    /// The file is finished: it takes the name (see SafeFileWriter::Commit). The stream reads
    /// and writes nothing afterwards, whether or not Commit succeeded.
    void Commit();

private:
    explicit SafeFileStream(std::unique_ptr<SafeFileWriter> Writer);

    std::unique_ptr<SafeFileWriter> FWriter;
};

/// A file that only grows, such as a log: opened for appending (made, 0644 less the umask, when
/// missing) after the same rule for links, and kept only when it is a regular file of this
/// user's or root's. The open never waits (on a FIFO, say).
class SafeAppendFile {
public:
    /// Raises ESafeFileError ("Cannot open file "x". reason") when the file cannot be opened, is
    /// no regular file or belongs to another user; such a file is left as it was.
    explicit SafeAppendFile(const std::string& FileName);

    /// Appends Text with one write, so that lines of several writers do not mix; false when
    /// the write fails or runs short.
    bool Write(std::string_view Text);

private:
    UniqueFd FFile;
};
