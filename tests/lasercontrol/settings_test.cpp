//===- settings_test.cpp - Heliant.INI: reading, the dirty rule, placement and saving at closing ---===//
#include "lasercontrol/HeliantSettings.h"

#include "lasercontrol/TForm_main.h"
#include "lasercontrol/Texithint.h"
#include "lasercontrol/Tfenergy.h"
#include "link/Varnex32.h"
#include "tests/lasercontrol/HeliantFixture.h"

#include "platform/kernel/TIniFile.h"
#include "platform/rtl/FileNames.h"
#include "platform/ui/forms/TApplication.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the file as raw bytes so that tests can compare the whole file before and after closing,
// byte for byte.
std::string readFile(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps the "\r\n" line ends of the rows exactly as written. The temporary stream
// flushes and closes at the end of the statement, before anything reads the file.
void writeFile(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

// Dirty follows only the ShowHint key. A file that has the keys is clean whatever their values,
// and Xpos=0 with Ypos=40 still counts as a set position.
TEST(HeliantSettingsFile, OnlyAMissingOrUnreadableHintKeyMakesTheSettingsDirty)
{
    struct Row {
        const char* Name;
        const char* Text; // nullptr: no file
        bool ShowHint, Dirty, PositionSet;
        int Xpos, Ypos;
    };
    const Row rows[] = {
        { "missing file: defaults", nullptr, true, true, false, 0, 0 },
        { "keys there, whatever their value", "[Main]\r\nShowHint=0\r\n[WND]\r\nXpos=0\r\nYpos=40\r\n", false, false,
          true, 0, 40 },
        { "unreadable hint key counts as missing", "[Main]\nShowHint=perhaps\n", true, true, false, 0, 0 },
    };
    for (const Row& r : rows) {
        // Each row gets a fresh directory, so a file written for one row never reaches another,
        // and the missing-file row really has no file.
        testsupport::TempDir dir;
        if (r.Text)
            writeFile(dir.file("Heliant.INI"), r.Text);
        const HeliantSettings s = HeliantSettings::Read(TIniFile(dir.file("Heliant.INI")));
        EXPECT_EQ(s.ShowHint, r.ShowHint) << r.Name;
        EXPECT_EQ(s.Dirty, r.Dirty) << r.Name;
        EXPECT_EQ(s.PositionSet, r.PositionSet) << r.Name;
        EXPECT_EQ(s.Xpos, r.Xpos) << r.Name;
        EXPECT_EQ(s.Ypos, r.Ypos) << r.Name;
    }
}

// A negative Ypos is written and read back. The Service section and the comment line, which Write
// does not touch, stay in the file.
TEST(HeliantSettingsFile, WrittenSettingsReadBackAndKeepTheRestOfTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("Heliant.INI");
    writeFile(path, "; set by the service\n[Service]\nLevel=3\n");
    TIniFile ini(path);
    HeliantSettings s = HeliantSettings::Read(ini);
    // A successful Write clears Dirty, so the next Read of the same file is clean as well.
    s.Write(ini, false, 120, -5);
    EXPECT_FALSE(s.Dirty);
    const HeliantSettings back = HeliantSettings::Read(ini);
    EXPECT_FALSE(back.ShowHint);
    EXPECT_EQ(back.Xpos, 120);
    EXPECT_EQ(back.Ypos, -5);
    EXPECT_FALSE(back.Dirty);
    EXPECT_EQ(ini.ReadInteger("Service", "Level", 0), 3);
    // The comment is looked for in the raw text, because ReadInteger cannot see comment lines.
    EXPECT_NE(readFile(path).find("; set by the service"), std::string::npos);
}

// The folder does not exist, so Read falls back to the defaults and Write throws. Dirty stays
// true, so a later saving close tries again.
TEST(HeliantSettingsFile, AFailedWriteStaysDirty)
{
    testsupport::TempDir dir;
    TIniFile ini(dir.file("no such folder/Heliant.INI"));
    HeliantSettings s = HeliantSettings::Read(ini);
    EXPECT_THROW(s.Write(ini, true, 1, 2), EIniFileException);
    EXPECT_TRUE(s.Dirty);
}

class SettingsTest : public HeliantTest {
protected:
    std::string iniPath() const { return dir.file("Heliant.INI"); }
    /// The program started with this settings file.
    void startWith(const std::string& Text)
    {
        // The file is written before remakeForms so that the newly made forms read it when they
        // are created.
        writeFile(iniPath(), Text);
        remakeForms();
        registerPanel();
    }
    /// The laser's status, with or without the server's automatic saving of options.
    void laserWith(bool AutoSave, uint8_t StateFlags = sf_online | sf_ready)
    {
        LaserStatusCopy s = TypicalLaser();
        s.stateFlags = StateFlags;
        s.optionFlags = AutoSave ? 0x08 : 0x00;
        // The status goes in as if it had come over the link. Only the state and option flags
        // differ from TypicalLaser.
        Form_main->takeStatus(s);
    }
};

// One coordinate of zero still places the window. A place off the screen is clamped: Xpos=99999
// gives ScreenWidth minus the width, and Ypos=-500 gives 0.
TEST_F(SettingsTest, ThePositionOfTheFilePlacesTheWindow)
{
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=0\nYpos=40\n");
    EXPECT_EQ(Form_main->GetLeft(), 0);
    EXPECT_EQ(Form_main->GetTop(), 40);
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=300\nYpos=0\n");
    EXPECT_EQ(Form_main->GetLeft(), 300);
    EXPECT_EQ(Form_main->GetTop(), 0);
    // A place the screen cannot show: the window comes onto it.
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=99999\nYpos=-500\n");
    EXPECT_EQ(Form_main->GetLeft(), ScreenWidth - Form_main->GetWidth());
    EXPECT_EQ(Form_main->GetTop(), 0);
}

TEST_F(SettingsTest, NoPositionCentresTheWindow)
{
    // Xpos=0 with Ypos=0 counts as no position, so the window is centred at (ScreenWidth - width)
    // / 2 and (ScreenHeight - height) / 2.
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=0\nYpos=0\n");
    EXPECT_EQ(Form_main->GetLeft(), (ScreenWidth - Form_main->GetWidth()) / 2);
    EXPECT_EQ(Form_main->GetTop(), (ScreenHeight - Form_main->GetHeight()) / 2);
}

TEST_F(SettingsTest, HintSettingReachesTheMainFormAndTheEnergyWindow)
{
    startWith("[Main]\nShowHint=0\n");
    EXPECT_FALSE(Form_main->GetShowHint());
    EXPECT_FALSE(fenergy->GetShowHint());
    // The key is present with a readable value, so nothing needs saving.
    EXPECT_FALSE(Form_main->Settings().Dirty);
}

// Without automatic saving the moved position is never written. Dirty stays true and the file
// stays byte for byte as it was, yet the close still completes and releases the link.
TEST_F(SettingsTest, MovingAndClosingWritesNothingWithoutAutomaticSaving)
{
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=10\nYpos=20\n");
    const std::string before = readFile(iniPath());
    laserWith(false);
    Form_main->SetLeft(200);
    Form_main->Close();
    EXPECT_TRUE(Form_main->Closing());
    EXPECT_TRUE(Form_main->Settings().Dirty);
    EXPECT_EQ(readFile(iniPath()), before);
    EXPECT_EQ(server.ClientCount(), 0) << "closing releases the link";
}

TEST_F(SettingsTest, MovingAndClosingWithAutomaticSavingWritesTheKeys)
{
    startWith("[Main]\nShowHint=0\n[WND]\nXpos=10\nYpos=20\n");
    laserWith(true);
    // This moves the window to 210, 130 and keeps its size, so only the position differs from the
    // file.
    Form_main->SetBounds(210, 130, Form_main->GetWidth(), Form_main->GetHeight());
    Form_main->Close();
    const TIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadInteger("WND", "Xpos", -1), 210);
    EXPECT_EQ(ini.ReadInteger("WND", "Ypos", -1), 130);
    EXPECT_EQ(ini.ReadString("Main", "ShowHint", "?"), "0");
    EXPECT_FALSE(Form_main->Settings().Dirty);
}

// An unchanged position and hint setting leave Dirty false, so even a close with automatic saving
// leaves the file byte for byte as it was.
TEST_F(SettingsTest, ClosingWithoutChangesWritesNothingEvenWithAutomaticSaving)
{
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=10\nYpos=20\n");
    const std::string before = readFile(iniPath());
    laserWith(true);
    Form_main->Close();
    EXPECT_EQ(readFile(iniPath()), before);
}

// The ShowHint key is missing, so the settings start dirty. The saving close adds the default "1"
// and keeps the Xpos that was read.
TEST_F(SettingsTest, AMissingHintKeyIsAddedAtTheNextSavingClose)
{
    startWith("[WND]\nXpos=10\nYpos=20\n");
    ASSERT_TRUE(Form_main->Settings().Dirty);
    laserWith(true);
    Form_main->Close();
    const TIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("Main", "ShowHint", "?"), "1");
    EXPECT_EQ(ini.ReadInteger("WND", "Xpos", -1), 10);
}

// There is no file at all. The centred position and the default hint setting are written, so later
// starts read them back.
TEST_F(SettingsTest, WithoutAFileTheCentredWindowIsSavedWhenAutomaticSavingIsOn)
{
    remakeForms();
    registerPanel();
    laserWith(true);
    Form_main->Close();
    const TIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadInteger("WND", "Xpos", -1), Form_main->GetLeft());
    EXPECT_EQ(ini.ReadInteger("WND", "Ypos", -1), Form_main->GetTop());
    EXPECT_TRUE(ini.ReadBool("Main", "ShowHint", false));
}

TEST_F(SettingsTest, ClosingWhileTheLaserFiresAsksAndNoKeepsEverything)
{
    uitest::ModalAnswerer modal;
    modal.ClickButton("btn_no");
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=10\nYpos=20\n");
    const std::string before = readFile(iniPath());
    // The client count is taken now so that the test can show the refused close keeps the same
    // link.
    const int clients = server.ClientCount();
    // The laser is firing, so Close asks first. Answering No cancels everything: the window stays
    // open, and the moved position is not saved even though automatic saving is on.
    laserWith(true, sf_online | sf_ready | sf_highvoltage | sf_firing);
    Form_main->SetLeft(222);
    Form_main->Close();
    ASSERT_EQ(modal.Shown().size(), 1u);
    EXPECT_EQ(modal.Shown()[0].ClassName, "Texithint");
    EXPECT_EQ(modal.Shown()[0].Caption, "EXIT");
    EXPECT_FALSE(Form_main->Closing());
    EXPECT_EQ(readFile(iniPath()), before);
    EXPECT_EQ(server.ClientCount(), clients) << "the link stays";
}

TEST_F(SettingsTest, ClosingInGasModeAsksAndYesCloses)
{
    uitest::ModalAnswerer modal;
    modal.ClickButton("btn_yes");
    startWith("[Main]\nShowHint=1\n[WND]\nXpos=10\nYpos=20\n");
    // Gas mode without automatic saving: Yes on the same question lets the close complete and
    // release the link.
    laserWith(false, sf_online | sf_gasmode);
    Form_main->Close();
    EXPECT_EQ(modal.Shown().size(), 1u);
    EXPECT_TRUE(Form_main->Closing());
    EXPECT_EQ(server.ClientCount(), 0);
}

TEST_F(SettingsTest, AnUnwritableSettingsFileIsReportedAndTheProgramStillCloses)
{
    // ProgramPath is set inside a missing folder, so the settings file cannot be written. The
    // failure appears as a single message box naming Heliant.INI, and the close still completes.
    TForm_main::ProgramPath = dir.file("no such folder/Heliant");
    remakeForms();
    registerPanel();
    laserWith(true);
    Form_main->Close();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].Text.find("Heliant.INI"), std::string::npos) << boxes.Boxes()[0].Text;
    EXPECT_TRUE(Form_main->Closing());
    EXPECT_EQ(server.ClientCount(), 0);
}

TEST_F(SettingsTest, ASettingsFileThatIsAFifoIsNamedOnStandardErrorAndNotRead)
{
    // Somebody holds it open and has written settings into it.
    ASSERT_EQ(::mkfifo(iniPath().c_str(), 0600), 0);
    // The nonblocking read-write open succeeds with no reader on the other end, and the write goes
    // into the pipe's buffer instead of waiting.
    const int writer = ::open(iniPath().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "[Main]\nShowHint=0\n", 19), 19);
    // Standard error is captured only while the forms are made, with the writer still holding the
    // FIFO open.
    testing::internal::CaptureStderr();
    remakeForms();
    const std::string errors = testing::internal::GetCapturedStderr();
    ::close(writer);
    EXPECT_NE(errors.find("Heliant: " + iniPath()
                          + ": The file is a FIFO, not a regular file, and is not read; the defaults are used\n"),
              std::string::npos)
        << errors;
    // Hints stay on, which shows that the ShowHint=0 waiting in the FIFO was never read.
    EXPECT_TRUE(Form_main->GetShowHint());
}

} // namespace
