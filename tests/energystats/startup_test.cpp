//===- startup_test.cpp - Settings, binding to the link, notices and closing ---===//
#include "tests/energystats/TessalyFixture.h"

#include "controls/TMled.h"
#include "energystats/TFlatButton.h"
#include "energystats/TForm_main.h"
#include "energystats/Twarningform.h"
#include "link/Varnex32.h"
#include "platform/kernel/TIniFile.h"
#include "platform/ui/controls/StdCtrls.h"
#include "platform/ui/controls/TCustomPanel.h"
#include "platform/ui/forms/TApplication.h"
#include "platform/ui/forms/TScreen.h"
#include "platform/ui/graphics/TBitmap.h"
#include "platform/ui/graphics/TCanvas.h"

#include <climits>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST_F(TessalyTest, MissingSettingsGiveTheDefaultsAndTheMisspelledKeyIsRead)
{
    writeSettings("[Main]\nSecifiedEnergy=120\n[WND]\nXpos=0\nYpos=300\n");
    makeForms();
    const TessalySettings& s = Form_main->Settings();
    EXPECT_EQ(s.Freq, 50);
    EXPECT_EQ(s.Count, 6000);
    EXPECT_EQ(s.hv, 50);
    EXPECT_EQ(s.RedLine, 60);
    EXPECT_EQ(s.YellowLine, 85);
    EXPECT_EQ(s.GreenLine, 100);
    EXPECT_EQ(s.SecifiedEnergy, 120);
    // With no DataPath key in the file, the path falls back to the fixture's folder with a slash
    // added, so a folder /tmp/x would give "/tmp/x/".
    EXPECT_EQ(s.DataPath, dir.path() + "/");
    // Only one of the two position keys: the window is not moved there.
    EXPECT_FALSE(s.PositionSet());
    EXPECT_NE(Form_main->GetTop(), 300);
}

// The file gives only window keys, DataPath and Count. After Close, the stored width and height
// match the form's present size, and the keys from the file keep their values.
TEST_F(TessalyTest, ClosingWritesTheWindowKeysAndTheDataPathOnly)
{
    writeSettings("[WND]\nXpos=40\nYpos=30\n[Main]\nDataPath=/data/\nCount=99\n");
    makeForms();
    Form_main->Close();
    const TIniFile ini(dir.file("Tessaly.INI"));
    EXPECT_EQ(ini.ReadInteger("WND", "Xpos", -1), 40);
    EXPECT_EQ(ini.ReadInteger("WND", "Form_mainW", -1), Form_main->GetWidth());
    EXPECT_EQ(ini.ReadInteger("WND", "Form_mainH", -1), Form_main->GetHeight());
    EXPECT_EQ(ini.ReadString("Main", "DataPath", ""), "/data/");
    EXPECT_EQ(ini.ReadInteger("Main", "Count", -1), 99);
    // -1 is the fallback ReadInteger gives for an absent key. Getting it back shows that Close did
    // not write Freq's default of 50 into the file.
    EXPECT_EQ(ini.ReadInteger("Main", "Freq", -1), -1);
    EXPECT_FALSE(Form_main->Registered());
}

TEST_F(TessalyTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheProgramStillCloses)
{
    makeForms();
    // A folder where the file should be: it cannot be written.
    ASSERT_EQ(mkdir(dir.file("Tessaly.INI").c_str(), 0700), 0);
    Form_main->Close();
    // The failed write gives exactly one message box. The program still reaches the closing state
    // and is no longer registered with the link.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Form_main->Run().Closing());
    EXPECT_FALSE(Form_main->Registered());
}

TEST_F(TessalyTest, TheFirstCommandIsTheClientInitialisationWithSequenceZero)
{
    makeForms();
    // notice delivers a server event to the main form. ev_comport leads to exactly one logged
    // command, carrying the application's window handle.
    notice(ev_comport);
    ASSERT_EQ(laser.Log.size(), 1u);
    EXPECT_EQ(laser.Log[0].code, cmd_clientinit);
    EXPECT_EQ(laser.Log[0].argument, 1u);
    EXPECT_EQ(laser.Log[0].sequence, 0);
    EXPECT_EQ(laser.Log[0].window, Application->GetHandle());
    // After noCommandCheck1Click, a second ev_comport adds exactly one command, and its sequence
    // is one above the first one's 0.
    Form_main->noCommandCheck1Click(nullptr);
    notice(ev_comport);
    ASSERT_EQ(laser.Log.size(), 2u);
    EXPECT_EQ(laser.Log[1].sequence, 1);
}

TEST_F(TessalyTest, AnOldServerIsToldAndTheProgramCloses)
{
    makeForms();
    const struct {
        char level;
        bool closes;
    } rows[] = { { 'X', false }, { 'W', true } };
    // Two passes: level 'X' leaves the program running and 'W' closes it. The box count below
    // shows that only the 'W' pass told the operator anything.
    for (auto r : rows) {
        laser.Status.serverVersionLevel = uint8_t(r.level);
        // The whole text array is cleared before "V1" is written, so the text ends after two
        // characters and no bytes from an earlier pass remain. That text is what appears as "Old
        // V1" in the box.
        std::fill(std::begin(laser.Status.serverVersionText), std::end(laser.Status.serverVersionText), '\0');
        laser.Status.serverVersionText[0] = 'V';
        laser.Status.serverVersionText[1] = '1';
        notice(ev_warmup);
        // Streaming the row's level into the failure message shows which pass went wrong.
        EXPECT_EQ(Form_main->Run().Closing(), r.closes) << r.level;
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "Old V1  :  Exit    ");
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Error");
}

TEST_F(TessalyTest, WithEveryClientSlotTakenTheProgramTellsAndEnds)
{
    std::vector<HWND> others;
    // ClientSlots other windows are registered before the forms exist, so the link has no free
    // slot when the program registers. It then stays unregistered, makes no warningform and shows
    // one error box.
    for (int i = 0; i < ClientSlots; ++i) {
        // The window procedure answers 0 to every message. The window only serves as a handle to
        // register.
        others.push_back(CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }));
        ASSERT_EQ(registerapplication(others.back()), LINK_OK);
    }
    makeForms();
    EXPECT_FALSE(Form_main->Registered());
    EXPECT_EQ(warningform, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "to much Application");
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Error");
    // The other windows are released from the link and destroyed, so the slots are free again once
    // the test ends.
    for (HWND w : others) {
        releasedll(w);
        DestroyWindow(w);
    }
}

TEST_F(TessalyTest, NoticesDriveTheLabelsLampsAndButtons)
{
    makeForms();
    // Copy() changes the status the form reads on the next notice. Here comPort 12 shows as
    // "COM12".
    laser.Copy().comPort = 12;
    notice(ev_comport);
    EXPECT_EQ(Form_main->label_com->GetCaption(), "COM12");
    EXPECT_TRUE(Form_main->btn_start->GetEnabled());
    EXPECT_FALSE(Form_main->btn_save->GetEnabled());

    notice(ev_txon);
    EXPECT_TRUE(Form_main->led_tx->GetLedOn());
    notice(ev_noconnection);
    EXPECT_EQ(Form_main->Label_lastyp->GetCaption(), "NO CONNECTION");
    // Without a connection the blink leaves the label alone.
    notice(ev_blink1, 1);
    EXPECT_EQ(Form_main->Label_lastyp->GetCaption(), "NO CONNECTION");
    // A second ev_comport brings the connection back. The next blink then writes " KELMOR" over
    // "NO CONNECTION".
    notice(ev_comport);
    notice(ev_blink1, 1);
    EXPECT_EQ(Form_main->Label_lastyp->GetCaption(), " KELMOR");
    notice(ev_serverclosed);
    EXPECT_FALSE(Form_main->led_tx->GetLedOn());
    EXPECT_EQ(Form_main->Label_lastyp->GetCaption(), "NO CONNECTION");

    // With every state flag cleared, ev_warmup disables btn_start.
    laser.Copy().stateFlags = 0;
    notice(ev_warmup);
    EXPECT_FALSE(Form_main->btn_start->GetEnabled());
}

TEST_F(TessalyTest, ClosingAsksFirstAndARefusalLeavesTheRunAlone)
{
    makeForms();
    ObeyingLaser(laser);
    notice(ev_comport);
    // A finished run that was not saved; the next one starts on the operator's yes.
    Form_main->btn_startClick(nullptr);
    notice(ev_runend);
    // pumpUntil processes events until the last logged command is cmd_laseroff, which is how the
    // finished run ends here.
    ASSERT_TRUE(pumpUntil([&] { return codes().back() == cmd_laseroff; }));
    ASSERT_TRUE(Form_main->Run().Unsaved());
    Form_main->btn_startClick(nullptr);
    ASSERT_TRUE(Form_main->Run().Running());
    boxes.Answer(IDNO);
    Form_main->Close();
    laser.Take();
    // The last command is still cmd_repetition from the start, so refusing to close sent nothing
    // to the laser.
    EXPECT_EQ(codes().back(), cmd_repetition) << "the refused close sent a command";
    EXPECT_TRUE(Form_main->Run().Running());
    // The boxes come in order: first the start question, then the quit question.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "Graphic was not saved, start anyway?");
    EXPECT_EQ(boxes.Boxes()[1].Text, "Graphic was not saved, quit anyway?");

    Form_main->Close();
    // The second Close ends with cmd_laseroff and leaves the run in the closing state.
    EXPECT_TRUE(pumpUntil([&] { return codes().back() == cmd_laseroff; }));
    EXPECT_TRUE(Form_main->Run().Closing());
}

TEST_F(TessalyTest, TheWarningShowsWhileARunLacksPulsesAndItsTextBlinks)
{
    makeForms();
    ObeyingLaser(laser);
    notice(ev_comport);
    Form_main->btn_startClick(nullptr);
    ASSERT_TRUE(Form_main->Run().Running());
    notice(ev_blink1, 1);
    EXPECT_FALSE(warningform->GetVisible());
    // Only the sf_firing bit is cleared, so the other flags set by ObeyingLaser stay as they were.
    laser.Copy().stateFlags &= uint8_t(~sf_firing);
    notice(ev_blink1, 0);
    EXPECT_TRUE(warningform->GetVisible());
    EXPECT_EQ(Form_main->Label_lastyp->GetCaption(), "Evaluation is running");
    // ev_blink2 with 1 hides Label1 and with 0 shows it again; alternating the two makes the text
    // blink.
    notice(ev_blink2, 1);
    EXPECT_FALSE(warningform->Label1->GetVisible());
    notice(ev_blink2, 0);
    EXPECT_TRUE(warningform->Label1->GetVisible());
}

TEST_F(TessalyTest, TheTopBarShowsTheLongestStateProgressAndStatisticsTextsWhole)
{
    makeForms();
    notice(ev_device); // the state label at the size the program shows it in
    TBitmap probe;
    // The 1x1 bitmap is only there to provide a canvas for measuring text in the label's font.
    probe.SetSize(1, 1);
    struct Shown {
        const TLabel* label;
        TRect text;
    };
    // Gives the label the widest of Texts; answers the rectangle its text takes.
    auto showWidest = [&](TLabel* Label, std::vector<std::string> Texts) {
        probe.GetCanvas()->SetFont(*Label->GetFont());
        const auto width = [&](const std::string& T) { return probe.GetCanvas()->TextWidth(T); };
        std::string widest;
        // widest starts empty, so the first text of any width becomes it. A later text replaces it
        // only when strictly wider, so ties keep the earlier text.
        for (const std::string& t : Texts)
            if (width(t) > width(widest))
                widest = t;
        Label->SetCaption(widest);
        Label->SetVisible(true);
        // The label must be at least as wide as its text, or the text would be cut off.
        EXPECT_GE(Label->GetWidth(), width(widest)) << widest;
        // The rectangle starts at the label's left and top but is as wide and as high as the
        // measured text, not as large as the label.
        return Shown { Label, Bounds(Label->GetLeft(), Label->GetTop(), width(widest),
                                     probe.GetCanvas()->TextHeight(widest)) };
    };
    LaserStatusCopy run {};
    // Both counts at INT32_MAX give IntervalText its longest digits.
    run.intervalCurrent = run.intervalTotal = INT32_MAX; // the largest count the settings take
    const Shown texts[] = {
        showWidest(Form_main->Label_lastyp,
                   { "Evaluation is running", "starting laser", "NO CONNECTION", " WWWWWWWWWW" }),
        showWidest(Form_main->interval1, { IntervalText(run) }),
        showWidest(Form_main->lab_dev, { DeviationText(100.0, 255.0) }),
        showWidest(Form_main->label_com, { ComPortText(255) }),
    };
    const TPanel* bar = Form_main->Panel_Exit;
    for (const auto& [label, t] : texts) {
        EXPECT_GE(t.Left, 0);
        EXPECT_LE(t.Right, bar->GetClientWidth());
        EXPECT_LE(t.Bottom, bar->GetClientHeight());
        // Beside any other control the room of a character: a blank and the side bearings.
        for (int i = 0; i < bar->ControlCount(); ++i) {
            const TControl* other = bar->Controls(i);
            const TRect r = other->GetBoundsRect();
            if (other == label || !other->GetVisible())
                continue;
            // The text and a control count as apart when 5 pixels lie between them side by side,
            // or when one lies wholly above the other. For example, a text ending at 100 beside a
            // control starting at 104 fails the check.
            const bool apart = t.Right + 5 <= r.Left || r.Right + 5 <= t.Left || t.Bottom <= r.Top || r.Bottom <= t.Top;
            EXPECT_TRUE(apart) << other->GetName() << " meets " << label->GetName();
        }
    }
}

// Each row writes one key, reads the settings back, and expects the field's value plus either
// exactly one note in Corrections or none. Out-of-range hv and Count are clamped to the nearest
// bound, while out-of-range Freq and any text that is not an integer fall back to the default.
TEST(TessalySettingsTest, AnIntegerOutsideItsRangeOrNoIntegerIsCorrectedAndNamed)
{
    testsupport::TempDir dir;
    using S = TessalySettings;
    const struct {
        const char* file;
        // key points to the int32_t member the row checks. It is read back through s.*r.key.
        int32_t S::*key;
        int32_t used;
        const char* note; // none: used as written
    } rows[] = {
        { "[Main]\nhv=55", &S::hv, 55, nullptr },
        { "[Main]\nhv=-7", &S::hv, 0, "hv=-7 is outside 0 to 100; 0 is used" },
        { "[Main]\nhv=250", &S::hv, 100, "hv=250 is outside 0 to 100; 100 is used" },
        { "[Main]\nhv=0x20", &S::hv, 32, nullptr },
        { "[Main]\nFreq=abc", &S::Freq, 50, "Freq=abc is not an integer; 50 is used" },
        { "[Main]\nFreq=50.5", &S::Freq, 50, "Freq=50.5 is not an integer; 50 is used" },
        { "[Main]\nFreq=0", &S::Freq, 0, nullptr },
        { "[Main]\nFreq=65535", &S::Freq, 65535, nullptr },
        { "[Main]\nFreq=65536", &S::Freq, 50, "Freq=65536 is outside 0 to 65535; 50 is used" },
        { "[Main]\nFreq=-1", &S::Freq, 50, "Freq=-1 is outside 0 to 65535; 50 is used" },
        { "[Main]\nCount=70000", &S::Count, 70000, nullptr },
        { "[Main]\nCount=1e4", &S::Count, 6000, "Count=1e4 is not an integer; 6000 is used" },
        { "[Main]\nCount=-3", &S::Count, 1, "Count=-3 is outside 1 to 2147483647; 1 is used" },
        { "[Main]\nRedLine=zzz", &S::RedLine, 60, "RedLine=zzz is not an integer; 60 is used" },
        { "[Main]\nYellowLine=2147483647", &S::YellowLine, INT32_MAX, nullptr },
        { "[Main]\nYellowLine=2147483648", &S::YellowLine, 85, "YellowLine=2147483648 is not an integer; 85 is used" },
        { "[Main]\nGreenLine=-40", &S::GreenLine, -40, nullptr },
        { "[Main]\nGreenLine=99.6", &S::GreenLine, 100, "GreenLine=99.6 is not an integer; 100 is used" },
        { "[WND]\nForm_mainH=-5", &S::Form_mainH, 0,
          "Form_mainH=-5 is outside 0 to 32767; the window's own size is used" },
        { "[WND]\nForm_mainW=99999", &S::Form_mainW, 0,
          "Form_mainW=99999 is outside 0 to 32767; the window's own size is used" },
    };
    for (const auto& r : rows) {
        // The temporary ofstream overwrites the file for each row and closes at the end of the
        // statement, before Read opens it.
        std::ofstream(dir.file("Tessaly.INI")) << r.file << "\n";
        const TessalySettings s = TessalySettings::Read(TIniFile(dir.file("Tessaly.INI")), "/", 0, 0);
        EXPECT_EQ(s.*r.key, r.used) << r.file;
        if (r.note)
            EXPECT_EQ(s.Corrections, std::vector<std::string> { r.note }) << r.file;
        else
            EXPECT_TRUE(s.Corrections.empty()) << r.file;
    }
}

// Even though the FIFO holds hv=7, it is reported in one box and left unread, so hv keeps its
// default of 50.
TEST_F(TessalyTest, ASettingsFileThatIsAFifoIsToldInTheSettingsBoxAndNotRead)
{
    const std::string ini = dir.file("Tessaly.INI");
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    // Held open by somebody who wrote settings into it.
    const int writer = ::open(ini.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // 12 is the length of "[Main]\nhv=7\n": 6 + 1 + 4 + 1.
    ASSERT_EQ(::write(writer, "[Main]\nhv=7\n", 12), 12);
    makeForms();
    ::close(writer);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text,
              "Tessaly.INI:\nThe file is a FIFO, not a regular file, and is not read; the defaults are used");
    EXPECT_EQ(Form_main->Settings().hv, 50);
}

// All corrections come in a single "Attention" box, with Freq listed before hv even though the
// file gives hv first. Starting a run then sends the corrected values, and no further box appears.
TEST_F(TessalyTest, WrongSettingsAreToldOnceAndNothingOutsideItsRangeIsSent)
{
    writeSettings("[Main]\nhv=-7\nFreq=abc\nCount=400\n");
    makeForms();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Attention");
    EXPECT_EQ(boxes.Boxes()[0].Text,
              "Tessaly.INI:\nFreq=abc is not an integer; 50 is used\nhv=-7 is outside 0 to 100; 0 is used");
    ObeyingLaser(laser);
    notice(ev_comport);
    Form_main->btn_startClick(nullptr);
    ASSERT_TRUE(Form_main->Run().Running());
    // Only the three setting commands are collected, in the order they were sent: run count, then
    // rate, then hv.
    std::vector<std::pair<uint16_t, uint32_t>> sent;
    for (const LaserCommand& c : laser.Log)
        if (c.code == cmd_hvset || c.code == cmd_reprate || c.code == cmd_runcount)
            sent.push_back({ c.code, c.argument });
    const std::vector<std::pair<uint16_t, uint32_t>> expected = { { cmd_runcount, 400 },
                                                                  { cmd_reprate, 50 },
                                                                  { cmd_hvset, 0 } };
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(TessalyTest, AStoredWindowTheScreenCannotShowIsBroughtOntoIt)
{
    // A window past the right edge and above the top moves to the right edge at the top, and its
    // height is cut to the screen's. For example, Xpos=5000 with a width of 600 gives ScreenWidth
    // - 600. A window off the left and bottom moves to 0 and ScreenHeight - 500, and one that fits
    // stays where it is.
    const struct {
        const char* file;
        int left, top, width, height;
    } rows[] = {
        { "[WND]\nXpos=5000\nYpos=-4000\nForm_mainH=3000\nForm_mainW=600\n", ScreenWidth - 600, 0, 600, ScreenHeight },
        { "[WND]\nXpos=-300\nYpos=900\nForm_mainH=500\nForm_mainW=500\n", 0, ScreenHeight - 500, 500, 500 },
        { "[WND]\nXpos=10\nYpos=20\nForm_mainH=500\nForm_mainW=500\n", 10, 20, 500, 500 },
    };
    for (const auto& r : rows) {
        writeSettings(r.file);
        makeForms();
        EXPECT_EQ(Form_main->GetLeft(), r.left) << r.file;
        EXPECT_EQ(Form_main->GetTop(), r.top) << r.file;
        EXPECT_EQ(Form_main->GetWidth(), r.width) << r.file;
        EXPECT_EQ(Form_main->GetHeight(), r.height) << r.file;
        // Releasing the registration and freeing the forms lets the next row make them afresh from
        // its own file.
        releasedll(Application->GetHandle());
        freeForms();
    }
}

TEST_F(TessalyTest, AStoredSizeBelowTheFormsOwnIsRaisedToItAndTold)
{
    // The forms are first made without stored sizes, to learn their own width and height.
    makeForms();
    const int width = Form_main->GetWidth(), height = Form_main->GetHeight();
    releasedll(Application->GetHandle());
    freeForms();
    // For a form 300 wide, this reads "Form_mainW=150 is below the window's own width 300; 300 is
    // used".
    const std::string tooNarrow = "Form_mainW=150 is below the window's own width " + std::to_string(width) + "; "
                                  + std::to_string(width) + " is used";
    const std::string tooLow = "Form_mainH=200 is below the window's own height " + std::to_string(height) + "; "
                               + std::to_string(height) + " is used";
    const struct {
        const char* file;
        int width, height;
        std::string told;
    } rows[] = {
        { "[WND]\nForm_mainH=200\nForm_mainW=150\n", width, height, "Tessaly.INI:\n" + tooLow + "\n" + tooNarrow },
        { "[WND]\nForm_mainH=600\nForm_mainW=150\n", width, 600, "Tessaly.INI:\n" + tooNarrow },
    };
    for (const auto& r : rows) {
        // told counts the boxes before the row, so each row must add exactly one.
        const size_t told = boxes.Boxes().size();
        writeSettings(r.file);
        makeForms();
        EXPECT_EQ(Form_main->GetWidth(), r.width) << r.file;
        EXPECT_EQ(Form_main->GetHeight(), r.height) << r.file;
        ASSERT_EQ(boxes.Boxes().size(), told + 1) << r.file;
        EXPECT_EQ(boxes.Boxes().back().Text, r.told);
        releasedll(Application->GetHandle());
        freeForms();
    }
}
