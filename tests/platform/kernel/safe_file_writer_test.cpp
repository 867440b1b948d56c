//===- safe_file_writer_test.cpp - Files written whole, never through another user's link ---===//
//
// Each writer of the system is tried against a planted link in its own tests (the report, the
// printed report, pictures and settings in tessaly's written_files_test, the command log in
// command_log_test); here is the way along links, what is written in place, and whose the new
// file is.
//
#include "platform/kernel/SafeFileWriter.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Answers only the permission bits; if stat fails, Info stays zeroed and the answer is 0.
mode_t permissions(const std::string& Path)
{
    struct stat Info {};
    ::stat(Path.c_str(), &Info);
    return Info.st_mode & 0777;
}

// lstat reports the entry itself, not what a link leads to, so devices, FIFOs and sockets show
// their own kind; a failure fails the test and answers the zeroed struct.
struct stat statOf(const std::string& Path)
{
    struct stat Info {};
    EXPECT_EQ(::lstat(Path.c_str(), &Info), 0) << Path;
    return Info;
}

/// A uid and gid that belong to nobody on the machine, as a third user's.
constexpr uid_t ThirdUser = 1234;

// Answers gid_t(-1) when there is no group nogroup; the test that needs it asserts against that
// value.
gid_t noGroup()
{
    const group* Group = ::getgrnam("nogroup");
    return Group ? Group->gr_gid : gid_t(-1);
}

/// Runs kernel_test_helper's Verb (write-file or write-file-uncommitted) as Uid with Gid, the
/// supplementary Groups ("" for none) and umask 022, to write Text as Name in Folder; answers the
/// line it printed. It starts in Folder, so that the folders above need not be open to it.
std::string writeAs(uid_t Uid, gid_t Gid, const std::string& Groups, const std::string& Verb, const std::string& Folder,
                    const std::string& Name, const std::string& Text)
{
    // setpriv switches user, group and supplementary groups, then the shell sets the umask and
    // execs the helper with Verb, Name and Text; running in Folder makes Name relative to it.
    testsupport::ChildProcess Helper(
        { "/usr/bin/setpriv", "--reuid=" + std::to_string(Uid), "--regid=" + std::to_string(Gid),
          Groups.empty() ? "--clear-groups" : "--groups=" + Groups, "/bin/sh", "-c", "umask 022 && exec \"$0\" \"$@\"",
          testsupport::BinDir() + "/kernel_test_helper", Verb, Name, Text },
        {}, {}, Folder);
    std::string Line;
    // Only the first output line is answered, and the helper is reaped before returning.
    Helper.tryReadLine(Line);
    Helper.wait();
    return Line;
}

TEST(SafeFileWriter, AnotherUsersLinkIsRefusedWhereverItStandsOnTheWay)
{
    if (const std::string Why = testsupport::WhyNoOtherUser(); !Why.empty())
        GTEST_SKIP() << Why;
    testsupport::TempDir Dir;
    const std::string Shared = Dir.file("shared");
    testsupport::MakeSharedFolder(Shared);
    const std::string Secret = Dir.file("secret");
    testsupport::WriteFile(Secret, "secret");

    // Planted: report -> secret. Own link through a planted one: chained -> planted -> secret.
    testsupport::PlantLinkOfOtherUser(Secret, Shared + "/report");
    // Both planted links lead to Secret; chained is this user's own link, so its refusal must name
    // planted, the foreign link it passes through.
    testsupport::PlantLinkOfOtherUser(Secret, Shared + "/planted");
    fs::create_symlink("planted", Shared + "/chained");
    const struct {
        const char* name;
        const char* link; // the link the error names
    } Rows[] = { { "report", "report" }, { "chained", "planted" } };
    // Each name must throw ESafeFileError naming the first foreign link on its way; getting past
    // the write without a throw is itself a failure.
    for (const auto& Row : Rows) {
        try {
            SafeWriteFile(Shared + "/" + Row.name, "taken");
            ADD_FAILURE() << Row.name << ": written";
        } catch (const ESafeFileError& E) {
            EXPECT_EQ(E.Message(), "Cannot create file \"" + Shared + "/" + Row.name + "\". \"" + Shared + "/"
                                       + Row.link
                                       + "\" is a symbolic link owned by another user; nothing is "
                                         "written through it");
        }
        EXPECT_EQ(testsupport::ReadFile(Secret), "secret") << Row.name;
    }
    // The refused link still points where it did, and the folder holds no file left behind by
    // either attempt.
    EXPECT_EQ(fs::read_symlink(Shared + "/report"), Secret);
    EXPECT_EQ(testsupport::FolderEntries(Shared), (std::vector<std::string> { "chained", "planted", "report" }));
}

TEST(SafeFileWriter, OwnLinksLeadToTheFileTheyNameFromTheirOwnFolder)
{
    testsupport::TempDir Dir;
    fs::create_directory(Dir.file("data"));
    testsupport::WriteFile(Dir.file("data/settings"), "old");
    // Relative links name files from the link's folder, not from the current one.
    fs::create_symlink("data/settings", Dir.file("settings"));
    fs::create_symlink("data/report", Dir.file("report"));
    // settings exists behind its link and is rewritten; report's link dangles, so the file it
    // names is made in data.
    SafeWriteFile(Dir.file("settings"), "new");
    SafeWriteFile(Dir.file("report"), "made");
    EXPECT_EQ(testsupport::ReadFile(Dir.file("data/settings")), "new");
    EXPECT_EQ(testsupport::ReadFile(Dir.file("data/report")), "made") << "a dangling link makes its file";
    // The links themselves are not replaced by regular files, and data holds exactly the two files
    // the links name.
    EXPECT_TRUE(fs::is_symlink(Dir.file("settings")));
    EXPECT_TRUE(fs::is_symlink(Dir.file("report")));
    EXPECT_EQ(testsupport::FolderEntries(Dir.file("data")), (std::vector<std::string> { "report", "settings" }));
}

TEST(SafeFileWriter, TheNewFileHasTheEarlierFilesPermissionsOrThoseOfAnyNewFile)
{
    testsupport::TempDir Dir;
    // With umask 027, kept keeps its earlier 0604, while made gets 0666 & ~027 = 0640; the umask
    // is restored before the checks.
    const mode_t Before = ::umask(027);
    testsupport::WriteFile(Dir.file("kept"), "old");
    ::chmod(Dir.file("kept").c_str(), 0604);
    SafeWriteFile(Dir.file("kept"), "new");
    SafeWriteFile(Dir.file("made"), "new");
    ::umask(Before);
    EXPECT_EQ(permissions(Dir.file("kept")), 0604u) << "the umask does not narrow what the file allowed";
    EXPECT_EQ(permissions(Dir.file("made")), 0640u) << "0666 less the umask";
}

TEST(SafeFileWriter, WhatIsNoRegularFileIsWrittenInPlaceOrRefusedAndStaysWhatItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making device files needs root (mknod)";
    testsupport::TempDir Dir;
    const std::string Read = Dir.file("read fifo"), Unread = Dir.file("unread fifo"), Null = Dir.file("null"),
                      Disk = Dir.file("disk"), Socket = Dir.file("socket");
    // Read gets a reader opened below with O_NONBLOCK and Unread none, so the writer's open of
    // Unread fails and its system error text is the refusal.
    ASSERT_EQ(::mkfifo(Read.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Unread.c_str(), 0600), 0);
    ASSERT_EQ(::mknod(Null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(Disk.c_str(), S_IFBLK | 0600, ::makedev(7, 0)), 0);
    const int Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un Address {};
    Address.sun_family = AF_UNIX;
    // At most one byte less than sun_path is copied, leaving the zeroed last byte as the
    // terminator.
    Socket.copy(Address.sun_path, sizeof Address.sun_path - 1);
    ASSERT_EQ(::bind(Listener, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
    const int Reader = ::open(Read.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(Reader, 0);

    // Rows with an empty refusal must be written in place; the others must throw exactly that
    // message; every entry must keep its file type.
    const struct {
        std::string path;
        mode_t kind;
        std::string refusal; // empty: written
    } Rows[] = {
        { Read, S_IFIFO, {} },
        { Null, S_IFCHR, {} },
        { Unread, S_IFIFO, "No such device or address" },
        { Disk, S_IFBLK, "\"" + Disk + "\" is a block device, not a regular file; nothing is written to it" },
        { Socket, S_IFSOCK, "\"" + Socket + "\" is a socket, not a regular file; nothing is written to it" },
    };
    for (const auto& Row : Rows) {
        try {
            SafeWriteFile(Row.path, "the report");
            EXPECT_EQ(Row.refusal, "") << Row.path << ": written";
        } catch (const ESafeFileError& E) {
            EXPECT_EQ(E.Message(), "Cannot create file \"" + Row.path + "\". " + Row.refusal);
        }
        EXPECT_EQ(statOf(Row.path).st_mode & S_IFMT, Row.kind) << Row.path;
    }
    // Only the read FIFO kept data: the 10 bytes of "the report", read back through the reader
    // held open.
    char Got[32] = {};
    EXPECT_EQ(::read(Reader, Got, sizeof Got), 10);
    EXPECT_EQ(std::string(Got), "the report");
    ::close(Reader);
    ::close(Listener);
    // No temporary file remains beside the special entries.
    EXPECT_EQ(testsupport::FolderEntries(Dir.path()),
              (std::vector<std::string> { "disk", "null", "read fifo", "socket", "unread fifo" }));
}

TEST(SafeFileWriter, TheEarlierFileKeepsItsModeAndItsGroupWhenTheWriterMayGiveIt)
{
    const std::string Helper = testsupport::BinDir() + "/kernel_test_helper";
    if (const std::string Why = testsupport::WhyNoOtherUser(Helper); !Why.empty())
        GTEST_SKIP() << Why;
    ASSERT_NE(noGroup(), gid_t(-1)) << "there is no group nogroup";
    testsupport::TempDir Dir;
    const uid_t Nobody = testsupport::OtherUserId();
    const std::string NoGroup = std::to_string(noGroup());
    // A lab group's settings, nobody's, in a shared folder: setgid (its files are nogroup's), or
    // not (the writer's group is theirs unless the file's is given).
    const struct {
        const char* what;
        mode_t folder;
        mode_t file;
        uid_t writer; // 0: root, in this process
        std::string groups;
        uid_t owner; // afterwards
        gid_t group;
    } Rows[] = {
        { "a member of the group in a setgid folder", 02777, 0664, ThirdUser, NoGroup, ThirdUser, noGroup() },
        { "root in a setgid folder", 02777, 0664, 0, "", Nobody, noGroup() },
        { "a member of the group", 0777, 0664, ThirdUser, NoGroup, ThirdUser, noGroup() },
        { "somebody who may not give the group", 0777, 0666, ThirdUser, "", ThirdUser, ThirdUser },
    };
    int N = 0;
    // Each row makes a root-owned folder of group nogroup with the row's folder mode, puts
    // Nobody's settings file of that group in it with the row's file mode, rewrites it as the
    // row's writer, then checks mode, group and owner.
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.what);
        const std::string Folder = Dir.file("lab" + std::to_string(N++));
        ASSERT_EQ(::mkdir(Folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(Folder.c_str(), 0, noGroup()), 0);
        ASSERT_EQ(::chmod(Folder.c_str(), Row.folder), 0);
        const std::string File = Folder + "/Tessaly.INI";
        testsupport::WriteFile(File, "[Main]\n");
        ASSERT_EQ(::chown(File.c_str(), Nobody, noGroup()), 0);
        ASSERT_EQ(::chmod(File.c_str(), Row.file), 0);
        // Writer 0 rewrites in this process; the row expects the file to stay Nobody's afterwards.
        if (Row.writer == 0) {
            const mode_t Before = ::umask(022);
            SafeWriteFile(File, "[Main]\nDataPath=/data/\n");
            ::umask(Before);
        } else {
            // The writer's gid is its uid, so without the row's groups it holds no group of the
            // file; in the last row the file then becomes ThirdUser's group but still keeps 0666.
            EXPECT_EQ(writeAs(Row.writer, Row.writer, Row.groups, "write-file", Folder, "Tessaly.INI", "[Main]"), "ok");
        }
        const struct stat Info = statOf(File);
        EXPECT_EQ(Info.st_mode & 07777, Row.file);
        EXPECT_EQ(Info.st_gid, Row.group);
        EXPECT_EQ(Info.st_uid, Row.owner);
        EXPECT_EQ(testsupport::FolderEntries(Folder), std::vector<std::string> { "Tessaly.INI" });
    }
}

TEST(SafeFileWriter, ADropFolderTakesNewFilesAndAFolderClosedToTheUserTakesItsFilesInPlace)
{
    const std::string Helper = testsupport::BinDir() + "/kernel_test_helper";
    if (const std::string Why = testsupport::WhyNoOtherUser(Helper); !Why.empty())
        GTEST_SKIP() << Why;
    testsupport::TempDir Dir;
    const uid_t Nobody = testsupport::OtherUserId();
    const struct {
        const char* what;
        mode_t folder;       // root's
        const char* earlier; // nobody's file there, 0644; nullptr: none
        const char* verb;
        const char* after;
    } Rows[] = {
        { "a sticky drop folder", 01733, nullptr, "write-file", "the report" },
        { "a drop folder", 0333, nullptr, "write-file", "the report" },
        { "a folder closed to the user", 0755, "the earlier report, longer than the new one", "write-file",
          "the report" },
        { "... where the writer ends without Commit", 0755, "the earlier report", "write-file-uncommitted",
          "the earlier report" },
    };
    int N = 0;
    // The folder's mode is set only after any earlier file is planted; 01733 and 0333 let nobody
    // create entries without reading the folder, while in the 0755 folder nobody cannot create
    // one, so the file must be rewritten on its own inode.
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.what);
        const std::string Folder = Dir.file("folder" + std::to_string(N++));
        ASSERT_EQ(::mkdir(Folder.c_str(), 0700), 0);
        const std::string File = Folder + "/report.pdf";
        ino_t Inode = 0;
        if (Row.earlier) {
            testsupport::WriteFile(File, Row.earlier);
            ASSERT_EQ(::chown(File.c_str(), Nobody, gid_t(-1)), 0);
            ASSERT_EQ(::chmod(File.c_str(), 0644), 0);
            Inode = statOf(File).st_ino;
        }
        ASSERT_EQ(::chmod(Folder.c_str(), Row.folder), 0);
        // The first row whose earlier text is longer than the new one shows the rewrite leaves
        // none of its tail; without Commit the earlier text stays whole.
        EXPECT_EQ(writeAs(Nobody, noGroup(), "", Row.verb, Folder, "report.pdf", "the report"), "ok");
        EXPECT_EQ(testsupport::ReadFile(File), Row.after);
        EXPECT_EQ(testsupport::FolderEntries(Folder), std::vector<std::string> { "report.pdf" });
        if (Row.earlier)
            EXPECT_EQ(statOf(File).st_ino, Inode) << "written in place";
    }
}

TEST(SafeFileWriter, AFileWrittenInPlaceOnAFullDiskKeepsItsBytes)
{
    const std::string Helper = testsupport::BinDir() + "/kernel_test_helper";
    if (const std::string Why = testsupport::WhyNoOtherUser(Helper); !Why.empty())
        GTEST_SKIP() << Why;
    testsupport::TempDir Dir;
    // A small file system of root's in a mount namespace of the test's own, nearly full; in it
    // a file of nobody's, which nobody rewrites in place with more bytes than there is room for.
    const char* Script = R"(mount -t tmpfs -o size=256k,mode=0755 tmpfs "$0" && cd "$0" &&
printf 'the earlier report' > report.pdf && chown nobody report.pdf &&
{ dd if=/dev/zero of=filler bs=4k 2>/dev/null; truncate -s -8k filler; } &&
setpriv --reuid=nobody --regid=nogroup --clear-groups "$1" write-file report.pdf "$2"; echo; cat report.pdf)";
    // In the script $0 is the test folder, $1 the helper and $2 the 65536-byte text.
    testsupport::ChildProcess Run(
        { "/usr/bin/unshare", "--mount", "/bin/sh", "-c", Script, Dir.path(), Helper, std::string(65536, 'n') });
    std::string Refusal, After;
    // Three lines are read: the helper's refusal, the empty line from echo, and report.pdf's
    // contents from cat, which is the line kept in After.
    Run.tryReadLine(Refusal);
    Run.tryReadLine(After);
    Run.tryReadLine(After);
    EXPECT_EQ(Run.wait(), 0);
    EXPECT_EQ(Refusal, "Cannot create file \"report.pdf\". No space left on device");
    // The failed in-place write must leave the earlier bytes, not a truncated or partly written
    // file.
    EXPECT_TRUE(After == "the earlier report") << After.size() << " bytes: " << After.substr(0, 40);
}

TEST(SafeFileWriter, ALinkSwappedForAnotherUsersWhileItIsFollowedNeverLeadsTheWrite)
{
    if (const std::string Why = testsupport::WhyNoOtherUser(); !Why.empty())
        GTEST_SKIP() << Why;
    testsupport::TempDir Dir;
    fs::create_directory(Dir.file("own"));
    fs::create_directory(Dir.file("theirs"));
    // Somebody who may rename entries in the folder swaps the own link for a planted one, over
    // and over, while the writer follows the name.
    fs::create_symlink(Dir.file("own/settings"), Dir.file("settings"));
    testsupport::PlantLinkOfOtherUser(Dir.file("theirs/settings"), Dir.file("spare"));
    std::atomic<bool> Stop { false };
    // RENAME_EXCHANGE swaps the two names atomically, so at every moment settings exists and is
    // either the own link or the planted one.
    std::thread Swapper([&] {
        while (!Stop)
            ::renameat2(AT_FDCWD, Dir.file("settings").c_str(), AT_FDCWD, Dir.file("spare").c_str(), RENAME_EXCHANGE);
    });
    int Led = 0;
    // /proc/self/fd shows which file each writer's handle opened; one under theirs counts as led
    // by the planted link. Refusals are allowed, writes through the planted link are not.
    for (int I = 0; I < 4000; ++I) {
        try {
            SafeFileWriter Writer(Dir.file("settings"));
            const std::string Made = fs::read_symlink("/proc/self/fd/" + std::to_string(Writer.Handle()));
            Led += Made.rfind(Dir.file("theirs/"), 0) == 0;
        } catch (const ESafeFileError&) {
            // The planted link was met and refused.
        }
    }
    Stop = true;
    Swapper.join();
    EXPECT_EQ(Led, 0) << "times the write went where the planted link leads";
}

TEST(SafeFileWriter, AStreamWritesNothingAfterItsFileIsCommitted)
{
    testsupport::TempDir Dir;
    // After Commit the stream must not write through its old descriptor number: another file is
    // put on that number, and Write must answer 0, leaving that file empty.
    SafeFileStream Stream(Dir.file("report"));
    Stream.WriteBuffer("made", 4);
    const int Number = Stream.Handle();
    Stream.Commit();
    // The closed descriptor's number now names another file.
    const int Other = ::open(Dir.file("other").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(Other, 0);
    // open may hand out the freed number itself, in which case no dup2 is needed.
    if (Other != Number) {
        ASSERT_EQ(::dup2(Other, Number), Number);
        ::close(Other);
    }
    EXPECT_EQ(Stream.Write("late", 4), 0);
    ::close(Number);
    EXPECT_EQ(testsupport::ReadFile(Dir.file("other")), "");
    EXPECT_EQ(testsupport::ReadFile(Dir.file("report")), "made");
}

} // namespace
