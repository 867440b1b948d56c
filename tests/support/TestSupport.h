//===- TestSupport.h - Temporary folders and private sessions for tests -*- C++ -*-===//
#pragma once

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Gives this process (and the children it starts afterwards) a session of its own, so that its
/// named objects never meet those of tests running beside it. Call before the first named object.
/// Answers the session name.
std::string UsePrivateSession();

/// The folder of the built executables (the test binary's own folder).
std::string BinDir();

/// Copies the program Name of bin/ into Folder, with links to the libraries of bin/ and, when
/// WithSimulator, to the simulator Kelmor32: the copy runs from Folder as a program copied out of
/// the build does (its settings beside it, the server started from beside it). Answers its path.
std::string InstallProgram(const std::string& Folder, const std::string& Name, bool WithSimulator = true);

/// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& Path);

/// Polls Done every 20 ms until it holds; a failure after GuardMs that says the guard expired
/// (the assertion's text names the condition). A guard against a hung program, not a measurement.
::testing::AssertionResult WaitFor(const std::function<bool()>& Done, int GuardMs = 90000);
/// The failure of a wait whose guard of GuardMs expired before its condition held.
::testing::AssertionResult GuardExpired(int GuardMs);
/// Replaces the file's contents with Bytes, unchanged.
void WriteFile(const std::string& Path, const std::string& Bytes);
/// The names of the entries of Folder, sorted.
std::vector<std::string> FolderEntries(const std::string& Folder);
/// Makes Folder a folder that everybody may write, sticky (mode 1777), as /tmp is.
void MakeSharedFolder(const std::string& Folder);

/// Empty when this process can start programs in a mount namespace of their own (unshare
/// --mount), where a test may mount what it likes without the machine seeing it; otherwise why
/// not, for GTEST_SKIP.
std::string WhyNoOwnMountNamespace();

/// While it lives, Folder is this process's current folder; then the one before is again.
class InFolder {
public:
    explicit InFolder(const std::string& Folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

    /// False when the process could not change into Folder.
    bool Entered() const { return entered_; }

private:
    int previous_ = -1;
    bool entered_ = false;
};

/// While it lives, this process adopts the orphans of its descendants (a child subreaper), so
/// that a test can reap what its children left running; then the process is as it was, and
/// later tests of the process see only their own children.
class AdoptOrphans {
public:
    AdoptOrphans();
    ~AdoptOrphans();
    AdoptOrphans(const AdoptOrphans&) = delete;
    AdoptOrphans& operator=(const AdoptOrphans&) = delete;

    /// False when the process could not be made a subreaper.
    bool Adopting() const { return adopting_; }

private:
    int previous_ = 0;
    bool adopting_ = false;
};

} // namespace testsupport
