//===- shell_execute_test.cpp - Opening documents and deleting files ------===//
#include "platform/kernel/FileCalls.h"

#include "tests/platform/kernel/HelperProcess.h"
#include "tests/support/TestSupport.h"

#include "platform/kernel/ShellExecute.h"
#include "platform/kernel/WinExec.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// Each test gets its own temporary folder in dir_; savedPath_ stays empty unless installOpener
// ran, which is how TearDown knows whether PATH needs restoring.
class ShellExecuteTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Clearing the hook matters because a hook left in place would catch every later
        // ShellExecute call and keep the real opener from running in the tests that follow.
        SetShellExecuteHook({});
        if (!savedPath_.empty())
            setenv("PATH", savedPath_.c_str(), 1);
    }

    /// Puts an xdg-open first on PATH that writes the name it was given to "opened".
    void installOpener()
    {
        std::string script = dir_.file("xdg-open");
        // The script writes to "opened.tmp" and then renames it, so "opened" only ever appears
        // with its full line and awaitFileLines never reads half a name.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << dir_.file("opened") << ".tmp\"\n"
                              << "mv \"" << dir_.file("opened") << ".tmp\" \"" << dir_.file("opened") << "\"\n";
        chmod(script.c_str(), 0755);
        // If PATH is unset, a plain system PATH stands in, so that TearDown still has something to
        // restore.
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        // Prepending the temporary folder makes a PATH lookup of xdg-open find this script before
        // any installed opener.
        setenv("PATH", (dir_.path() + ":" + savedPath_).c_str(), 1);
    }

    testsupport::TempDir dir_;
    std::string savedPath_;
};

TEST_F(ShellExecuteTest, OpenHandsTheFileToTheDesktopOpener)
{
    installOpener();
    // ShellExecute is passed the single-byte form \xE4, while the file on disk is created under
    // the two-byte UTF-8 name. The open can only succeed, and the opener can only print the UTF-8
    // path, if the name is converted before the file is looked up.
    std::string document = dir_.file("Report \xE4.pdf"); // an ANSI name
    std::ofstream(dir_.file("Report \xC3\xA4.pdf")) << "%PDF";
    // As with the Win32 call, any return above 32 means success, and values of 32 or less are
    // error codes.
    EXPECT_GT(ShellExecute(0, "open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32u);
    EXPECT_EQ(kerneltest::awaitFileLines(dir_.file("opened")),
              std::vector<std::string> { dir_.file("Report \xC3\xA4.pdf") })
        << "the opener gets UTF-8";
}

TEST_F(ShellExecuteTest, AnOpenerInTheCurrentFolderIsNeverRun)
{
    installOpener();
    std::string document = dir_.file("here.pdf");
    std::ofstream(document) << "%PDF";
    testsupport::InFolder here(dir_.path());
    ASSERT_TRUE(here.Entered());
    // The opener lies in the current folder. An empty PATH, ".", ":" (two empty entries) and a
    // relative entry followed by "." would all resolve to it, so each value must answer
    // SE_ERR_NOASSOC, as if no opener existed.
    for (const char* path : { "", ".", ":", "relative/folder:." }) {
        setenv("PATH", path, 1);
        EXPECT_EQ(ShellExecute(0, "open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC)
            << "PATH=" << path;
    }
    // The opener's output file was never written, which shows the script never ran under any of
    // the PATH values.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("opened")));
}

TEST_F(ShellExecuteTest, UnknownVerbsAndMissingFilesAreRefused)
{
    installOpener();
    std::string document = dir_.file("here.pdf");
    std::ofstream(document) << "%PDF";
    // Each row pairs a verb and a file with the expected code: an unsupported verb, a missing
    // file, and a null verb with an empty name.
    struct Row {
        const char* Operation;
        std::string File;
        uintptr_t Expected;
    } rows[] = {
        { "print", document, SE_ERR_NOASSOC },
        { "open", dir_.file("missing.pdf"), ERROR_FILE_NOT_FOUND },
        { nullptr, "", ERROR_FILE_NOT_FOUND },
    };
    // The failure message names the row, printing "(no verb)" in place of the null operation.
    for (const Row& row : rows)
        EXPECT_EQ(ShellExecute(0, row.Operation, row.File.c_str(), nullptr, nullptr, SW_SHOWNORMAL), row.Expected)
            << (row.Operation ? row.Operation : "(no verb)") << " " << row.File;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("opened"))) << "nothing was opened";
}

TEST_F(ShellExecuteTest, AHookSeesTheCallInsteadOfTheOpener)
{
    std::string seen;
    // The hook takes the place of the launch, and its return value is handed back to the caller
    // unchanged. The parameters-style string and the show flag are not used here.
    SetShellExecuteHook([&](const std::string& Operation, const std::string& File, const std::string&, int) {
        seen = Operation + " " + File;
        return uintptr_t(99);
    });
    // The file does not exist, yet 99 comes back, so the hook runs before any check that the file
    // exists.
    EXPECT_EQ(ShellExecute(0, "open", "/nowhere/x.pdf", nullptr, nullptr, SW_SHOWNORMAL), 99u);
    EXPECT_EQ(seen, "open /nowhere/x.pdf");
}

TEST(DeleteFileTest, RemovesFilesOnly)
{
    testsupport::TempDir dir;
    std::string file = dir.file("gone.pdf");
    std::ofstream(file) << "x";
    EXPECT_TRUE(DeleteFile(file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A second delete of the same name fails because the file is already gone.
    EXPECT_FALSE(DeleteFile(file.c_str())) << "already gone";
    // Folders are not removed: DeleteFile refuses a directory, and the next line confirms it still
    // exists.
    EXPECT_FALSE(DeleteFile(dir.path().c_str())) << "a folder";
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
    // A null name is answered with false rather than a crash.
    EXPECT_FALSE(DeleteFile(nullptr));
}

} // namespace
