//===- ini_file_test.cpp - INI profile files ------------------------------===//
#include "platform/kernel/TIniFile.h"

#include "tests/support/TestSupport.h"

#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Copies the list into a vector so that gtest can compare whole sequences and print both sides
// when they differ.
std::vector<std::string> items(const TStringList& L) { return std::vector<std::string>(L.begin(), L.end()); }

// Each test gets a fresh TempDir; path names a file inside it that no test creates beforehand. dir
// is declared before path, so it is built first and path's initializer may call dir.file.
class IniFile : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.file("Heliant.INI");
};

TEST_F(IniFile, MissingFileGivesTheDefaultsAndStaysMissing)
{
    TIniFile Ini(path);
    EXPECT_EQ(Ini.ReadString("Main", "DataPath", "/data/"), "/data/");
    EXPECT_EQ(Ini.ReadInteger("Main", "Freq", 50), 50);
    EXPECT_TRUE(Ini.ReadBool("Main", "ShowHint", true));
    EXPECT_FALSE(Ini.ReadBool("Main", "ShowHint", false));
    EXPECT_FALSE(Ini.SectionExists("Main"));
    EXPECT_FALSE(Ini.ValueExists("Main", "Freq"));
    TStringList Keys;
    Keys.Add("stale");
    // The "stale" entry proves that ReadSection empties the list it is given rather than appending
    // to it.
    Ini.ReadSection("Main", Keys);
    EXPECT_EQ(Keys.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading never creates the file";
}

// The writes sit in an inner scope so that the first instance is gone before the file is read and
// reopened.
TEST_F(IniFile, EveryKindOfValueRoundTrips)
{
    {
        TIniFile Ini(path);
        Ini.WriteInteger("WND", "Xpos", 10);
        Ini.WriteInteger("WND", "Ypos", -20);
        Ini.WriteInteger("WND", "Min", std::numeric_limits<int32_t>::min());
        Ini.WriteBool("Main", "ShowHint", true);
        Ini.WriteBool("Main", "Other", false);
        Ini.WriteString("Main", "DataPath", "/home/op/data/");
        Ini.WriteString("Main", "Empty", "");
    }
    // New sections appear in the order of their first write, every line ends in CRLF, booleans are
    // written as 1 and 0, and int32 minimum keeps all ten digits.
    EXPECT_EQ(testsupport::ReadFile(path), "[WND]\r\nXpos=10\r\nYpos=-20\r\nMin=-2147483648\r\n"
                                           "[Main]\r\nShowHint=1\r\nOther=0\r\nDataPath=/home/op/data/\r\nEmpty=\r\n");
    TIniFile Again(path);
    EXPECT_EQ(Again.ReadInteger("WND", "Xpos", 0), 10);
    EXPECT_EQ(Again.ReadInteger("WND", "Ypos", 0), -20);
    EXPECT_EQ(Again.ReadInteger("WND", "Min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(Again.ReadBool("Main", "ShowHint", false));
    EXPECT_FALSE(Again.ReadBool("Main", "Other", true));
    EXPECT_EQ(Again.ReadString("Main", "DataPath", ""), "/home/op/data/");
    EXPECT_EQ(Again.ReadString("Main", "Empty", "default"), "") << "an empty value is a value";
    EXPECT_TRUE(Again.ValueExists("Main", "Empty"));
}

TEST_F(IniFile, SectionsAndKeysIgnoreCase)
{
    TIniFile Ini(path);
    Ini.WriteInteger("WND", "Xpos", 1);
    EXPECT_EQ(Ini.ReadInteger("wnd", "XPOS", 0), 1);
    Ini.WriteInteger("Wnd", "XPos", 2);
    // The second write, spelled differently, replaces the existing line and keeps the file's own
    // spelling of both names.
    EXPECT_EQ(testsupport::ReadFile(path), "[WND]\r\nXpos=2\r\n") << "one key, spelled as the file had it";
    EXPECT_TRUE(Ini.SectionExists("wNd"));
    EXPECT_TRUE(Ini.ValueExists("WND", "xpos"));
    // The hex escapes are split from the letters after them because b, e, B and E are hex digits
    // and would otherwise extend the escape. The upper and lower forms differ by 0x20, as 0xC4 and
    // 0xE4 do. The same instance then reads the rewritten file.
    testsupport::WriteFile(path, "[\xC4nderung]\r\n\xDC"
                                 "ber=1\r\n");
    EXPECT_EQ(Ini.ReadInteger("\xE4NDERUNG",
                              "\xFC"
                              "BER",
                              0),
              1)
        << "Windows-1252 letters too";
}

TEST_F(IniFile, WritingKeepsEveryOtherLineInPlace)
{
    // An LF file with a leading comment, a key before any section, a padded key, a blank line, a
    // comment and a line without '=' checks that every such line survives a write.
    const std::string Before = "; settings of the laser console\n"
                               "orphan=before any section\n"
                               "[WND]\n"
                               "  Xpos = 10  \n"
                               "Ypos=20\n"
                               "\n"
                               "; position of the energy window\n"
                               "[Main]\n"
                               "ShowHint=0\n"
                               "a line without equals\n";
    testsupport::WriteFile(path, Before);
    TIniFile Ini(path);
    EXPECT_EQ(Ini.ReadInteger("WND", "Xpos", 0), 10) << "blanks around names and values are not part of them";
    Ini.WriteInteger("WND", "Ypos", 25);
    Ini.WriteInteger("WND", "Width", 640);
    Ini.WriteBool("Main", "ShowHint", true);
    Ini.WriteString("New", "Key", "v");
    // Width, a new key, lands right after WND's last key and before the blank line; the new
    // section New goes at the end of the file.
    EXPECT_EQ(testsupport::ReadFile(path), "; settings of the laser console\n"
                                           "orphan=before any section\n"
                                           "[WND]\n"
                                           "  Xpos = 10  \n"
                                           "Ypos=25\n"
                                           "Width=640\n"
                                           "\n"
                                           "; position of the energy window\n"
                                           "[Main]\n"
                                           "ShowHint=1\n"
                                           "a line without equals\n"
                                           "[New]\n"
                                           "Key=v\n")
        << "LF files stay LF; only the written lines change";
    EXPECT_EQ(Ini.ReadString("Main", "orphan", "none"), "none") << "a key before any section belongs to none";
}

// $1F is hexadecimal in the Pascal style, 31; 0x10 is 16; " 42 " is trimmed. The value 99999999999
// is greater than 2147483647, so G falls back like the text values.
TEST_F(IniFile, IntegersAcceptHexadecimalAndFallBackOnRubbish)
{
    testsupport::WriteFile(path, "[Main]\r\nA=$1F\r\nB=0x10\r\nC= 42 \r\nD=abc\r\nE=\r\nF=12abc\r\nG=99999999999\r\n");
    TIniFile Ini(path);
    EXPECT_EQ(Ini.ReadInteger("Main", "A", 0), 31);
    EXPECT_EQ(Ini.ReadInteger("Main", "B", 0), 16);
    EXPECT_EQ(Ini.ReadInteger("Main", "C", 0), 42);
    for (const char* Key : { "D", "E", "F", "G" })
        EXPECT_EQ(Ini.ReadInteger("Main", Key, 6000), 6000) << Key;
}

// Any integer other than 0 reads as true. Text that is not an integer, an empty value and a
// missing key all give back whatever default was passed, so both defaults are tried.
TEST_F(IniFile, BooleansAreIntegers)
{
    testsupport::WriteFile(path, "[Main]\nOne=1\nZero=0\nTwo=2\nMinus=-1\nWord=yes\nTrue=true\nEmpty=\n");
    TIniFile Ini(path);
    EXPECT_TRUE(Ini.ReadBool("Main", "One", false));
    EXPECT_FALSE(Ini.ReadBool("Main", "Zero", true));
    EXPECT_TRUE(Ini.ReadBool("Main", "Two", false));
    EXPECT_TRUE(Ini.ReadBool("Main", "Minus", false));
    for (const char* Key : { "Word", "True", "Empty", "Missing" }) {
        EXPECT_TRUE(Ini.ReadBool("Main", Key, true)) << Key;
        EXPECT_FALSE(Ini.ReadBool("Main", Key, false)) << Key;
    }
}

// Bytes above 0x7F must pass through both ways unchanged, with no conversion of the character set.
TEST_F(IniFile, EightBitBytesArePreserved)
{
    TIniFile Ini(path);
    const std::string Value = "C:\\Daten\\M\xFCller \xB5J \x80";
    Ini.WriteString("Main", "DataPath", Value);
    EXPECT_EQ(testsupport::ReadFile(path), "[Main]\r\nDataPath=" + Value + "\r\n");
    EXPECT_EQ(Ini.ReadString("Main", "DataPath", ""), Value);
}

TEST_F(IniFile, ReadsCrLfAndLfFiles)
{
    // CRLF, LF without a final line end, and lone CR are each read as line ends.
    for (const char* Text :
         { "[Main]\r\nFreq=50\r\nCount=6000\r\n", "[Main]\nFreq=50\nCount=6000", "[Main]\rFreq=50\rCount=6000\r" }) {
        testsupport::WriteFile(path, Text);
        TIniFile Ini(path);
        EXPECT_EQ(Ini.ReadInteger("Main", "Freq", 0), 50);
        EXPECT_EQ(Ini.ReadInteger("Main", "Count", 0), 6000);
    }
}

// The file holds the name WND twice ([WND] and later [wnd]) and a section [Empty] whose only line
// is a comment.
TEST_F(IniFile, SectionListsAndErasing)
{
    testsupport::WriteFile(
        path, "[WND]\r\nXpos=1\r\nYpos=2\r\n[Empty]\r\n; only a comment\r\n[Main]\r\nFreq=50\r\n[wnd]\r\nLate=3\r\n");
    TIniFile Ini(path);
    TStringList Names;
    Ini.ReadSection("wnd", Names);
    EXPECT_EQ(items(Names), (std::vector<std::string> { "Xpos", "Ypos" })) << "the first section of a name counts";
    Ini.ReadSections(Names);
    // Each name is listed once, in its first spelling; Empty is listed even though SectionExists
    // reports it missing.
    EXPECT_EQ(items(Names), (std::vector<std::string> { "WND", "Empty", "Main" }));
    EXPECT_FALSE(Ini.SectionExists("Empty")) << "a section without keys counts as missing";
    EXPECT_FALSE(Ini.SectionExists("Nowhere"));

    Ini.DeleteKey("WND", "Xpos");
    EXPECT_EQ(testsupport::ReadFile(path),
              "[WND]\r\nYpos=2\r\n[Empty]\r\n; only a comment\r\n[Main]\r\nFreq=50\r\n[wnd]\r\nLate=3\r\n");
    // Unlike reading, erasing removes every section of the name: the later [wnd] and its Late key
    // go too.
    Ini.EraseSection("WND");
    EXPECT_EQ(testsupport::ReadFile(path), "[Empty]\r\n; only a comment\r\n[Main]\r\nFreq=50\r\n");
    EXPECT_EQ(Ini.ReadInteger("Main", "Freq", 0), 50);
}

// The file has no final line end, so even normalising the line ends would show up as a change; the
// modification time is checked as well.
TEST_F(IniFile, RemovingWhatIsNotThereWritesNothing)
{
    const std::string Before = "[Main]\nFreq=50";
    testsupport::WriteFile(path, Before);
    const auto Stamp = std::filesystem::last_write_time(path);
    TIniFile Ini(path);
    Ini.DeleteKey("Main", "Missing");
    Ini.DeleteKey("Missing", "Freq");
    Ini.EraseSection("Missing");
    EXPECT_EQ(testsupport::ReadFile(path), Before) << "not even the missing line end is added";
    EXPECT_EQ(std::filesystem::last_write_time(path), Stamp);
    // Erasing from a file that does not exist must not create it.
    TIniFile Absent(dir.file("absent.INI"));
    Absent.EraseSection("Main");
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.INI")));
}

// Two instances on one path must not cache: each read has to show writes made through the other
// instance or from outside.
TEST_F(IniFile, EveryInstanceSeesTheOthersWrites)
{
    TIniFile Writer(path), Reader(path);
    EXPECT_EQ(Reader.ReadInteger("Main", "hv", 50), 50);
    Writer.WriteInteger("Main", "hv", 75);
    EXPECT_EQ(Reader.ReadInteger("Main", "hv", 50), 75);
    testsupport::WriteFile(path, "[Main]\r\nhv=76\r\n");
    // hv=75 becomes hv=76, so the length stays the same; Reader must see the change even when
    // neither size nor timestamp differs.
    EXPECT_EQ(Reader.ReadInteger("Main", "hv", 50), 76) << "rewritten in place, same size, same clock tick";
}

// Only the first hv line of the first Main section is read and rewritten; HV=2 and the whole later
// [main] stay as they were.
TEST_F(IniFile, RepeatedNamesAnswerWithTheFirst)
{
    testsupport::WriteFile(path, "[Main]\r\nhv=1\r\nHV=2\r\n[main]\r\nhv=3\r\nlate=4\r\n");
    TIniFile Ini(path);
    EXPECT_EQ(Ini.ReadInteger("MAIN", "hv", 0), 1);
    EXPECT_FALSE(Ini.ValueExists("Main", "late")) << "a later section of the name is not read";
    Ini.WriteInteger("main", "Hv", 5);
    EXPECT_EQ(testsupport::ReadFile(path), "[Main]\r\nhv=5\r\nHV=2\r\n[main]\r\nhv=3\r\nlate=4\r\n");
}

// Refused: a key holding '=', an empty key, a key starting with '[', a section holding ']', an
// empty section, and a value with a line break. None of them may alter the file.
TEST_F(IniFile, NamesTheFormatCannotHoldAreRefused)
{
    testsupport::WriteFile(path, "[Main]\r\nFreq=50\r\n");
    TIniFile Ini(path);
    EXPECT_THROW(Ini.WriteString("Main", "a=b", "1"), EIniFileException);
    EXPECT_THROW(Ini.WriteString("Main", "", "1"), EIniFileException);
    EXPECT_THROW(Ini.WriteString("Main", "[x", "1"), EIniFileException);
    EXPECT_THROW(Ini.WriteString("Ma]in", "Key", "1"), EIniFileException);
    EXPECT_THROW(Ini.WriteString("", "Key", "1"), EIniFileException);
    EXPECT_THROW(Ini.WriteString("Main", "Key", "two\r\nlines"), EIniFileException);
    EXPECT_EQ(testsupport::ReadFile(path), "[Main]\r\nFreq=50\r\n");
}

// A directory takes the file's place: reads give defaults, and a write must throw an
// EIniFileException.
TEST_F(IniFile, AFolderWhereTheFileShouldBeGivesAClearError)
{
    std::filesystem::create_directory(path);
    TIniFile Ini(path);
    EXPECT_EQ(Ini.ReadInteger("WND", "Xpos", 7), 7) << "a folder reads as a missing file";
    try {
        Ini.WriteInteger("WND", "Xpos", 1);
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_NE(dynamic_cast<const EIniFileException*>(&E), nullptr);
        // rfind with position 0 checks that the message starts with the path followed by ". ".
        EXPECT_EQ(E.Message().rfind("Unable to write to " + path + ". ", 0), 0u) << E.Message();
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(testsupport::FolderEntries(dir.path()), std::vector<std::string> { "Heliant.INI" })
        << "no temporary file is left";
}

// The write fails rather than creating the missing folder.
TEST_F(IniFile, AMissingFolderGivesAClearError)
{
    TIniFile Ini(dir.file("gone/Heliant.INI"));
    EXPECT_THROW(Ini.WriteBool("Main", "ShowHint", true), EIniFileException);
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone")));
}

TEST_F(IniFile, AnUnwritableLocationGivesAClearError)
{
    // As root, permissions do not stop a write; /proc refuses new files to everyone.
    TIniFile Ini("/proc/self/varnex-settings.INI");
    EXPECT_THROW(Ini.WriteInteger("WND", "Xpos", 1), EIniFileException);
}

// The work is done in a forked child so that the file size limit binds only that child and not the
// test runner.
TEST_F(IniFile, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    // The new contents need more room than the process may write: the write stops midway
    // with EFBIG. The old file must come through untouched, and no temporary file may stay.
    const std::string Before = "[Main]\r\nFreq=50\r\nCount=6000\r\n";
    testsupport::WriteFile(path, Before);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        // With SIGXFSZ ignored, going past the limit fails with EFBIG; otherwise the signal would
        // kill the child.
        signal(SIGXFSZ, SIG_IGN);
        // The old file is 29 bytes; adding DataPath with 200 x's goes well past 64, so the write
        // stops partway.
        const rlimit Limit { 64, 64 };
        setrlimit(RLIMIT_FSIZE, &Limit);
        TIniFile Ini(path);
        try {
            Ini.WriteString("Main", "DataPath", std::string(200, 'x'));
        } catch (const EIniFileException& E) {
            // _exit skips atexit handlers and static destructors, so the forked copy of the test
            // runner does not run them too. The exit codes map to the message on the parent's
            // expectation.
            _exit(E.Message().rfind("Unable to write to " + path, 0) == 0 ? 0 : 2);
        } catch (...) {
            _exit(3);
        }
        _exit(1); // the write went through
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0) << "1: no error raised, 2: unclear message, 3: another exception";
    EXPECT_EQ(testsupport::ReadFile(path), Before);
    EXPECT_EQ(testsupport::FolderEntries(dir.path()), std::vector<std::string> { "Heliant.INI" });
}

// The file is 0640 and is reached through a symbolic link; after a write the link must still be a
// link, and the target must hold the new text with the same permissions.
TEST_F(IniFile, WritingKeepsTheFilesPermissionsAndLinks)
{
    testsupport::WriteFile(path, "[Main]\r\nFreq=50\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                           | std::filesystem::perms::group_read);
    const std::string Link = dir.file("link.INI");
    std::filesystem::create_symlink(path, Link);
    TIniFile Ini(Link);
    Ini.WriteInteger("Main", "Freq", 60);
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_EQ(testsupport::ReadFile(path), "[Main]\r\nFreq=60\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                  | std::filesystem::perms::group_read);
}

// The expected name is the test binary's folder plus "/ini_file_tests.INI", its program name
// followed by .INI.
TEST(IniFileBesideExecutable, NamedLikeTheProgramWithIni)
{
    EXPECT_EQ(IniFileBesideExecutable(), testsupport::BinDir() + "/ini_file_tests.INI");
}

} // namespace
