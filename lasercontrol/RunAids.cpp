//===- RunAids.cpp - Aids for ./run and the end-to-end tests, off unless asked for ---===//
#include "lasercontrol/RunAids.h"

#include "controls/TMLCD.h"
#include "controls/TMled.h"
#include "lasercontrol/TForm_main.h"
#include "platform/kernel/SafeFileWriter.h"
#include "platform/ui/controls/StdCtrls.h"
#include "platform/ui/forms/TApplication.h"
#include "platform/ui/graphics/TBitmap.h"
#include "platform/ui/controls/TCustomPanel.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Compared with State.blinks in afterNotice. The screenshot is taken at the first ev_blink1 notice
// with a nonzero parameter, counting from the sixth notice on. If the sixth notice is dark and the
// seventh lit, the picture is taken at the seventh.
constexpr int BlinksBeforeScreenshot = 6;

// An unset variable gives an empty string, which InstallRunAids and afterNotice take as that aid
// being off.
std::string environment(const char* Name)
{
    const char* value = std::getenv(Name);
    return value ? std::string(value) : std::string();
}

/// Writes the whole file as every file is written (a reader never sees half); false when it
/// cannot be written.
bool replaceFile(const std::string& FileName, const void* Data, size_t Size)
{
    // The error is swallowed so that a report file that cannot be written never stops the program;
    // afterNotice does not look at the result.
    try {
        SafeWriteFile(FileName, std::string_view(static_cast<const char*>(Data), Size));
        return true;
    } catch (const ESafeFileError&) {
        return false;
    }
}

// One instance is shared by every copy of the message handler through a shared_ptr. blinks counts
// ev_blink1 notices, and shot keeps the screenshot to a single one.
struct AidState {
    std::string reportFile;
    std::string screenshotFile;
    int blinks = 0;
    bool shot = false;
};

void afterNotice(TForm_main& Form, AidState& State, uint8_t Code, uint8_t Parameter)
{
    // The report is rewritten on every notice, whatever its code, before the screenshot's checks
    // can return early.
    if (!State.reportFile.empty()) {
        const std::string report = PanelReport(Form);
        replaceFile(State.reportFile, report.data(), report.size());
    }
    if (State.screenshotFile.empty() || State.shot || Code != ev_blink1)
        return;
    if (++State.blinks < BlinksBeforeScreenshot || Parameter == 0)
        return;
    // Set before saving, so a failed save is not tried again and the form is closed either way.
    State.shot = true;
    if (!SaveScreenshot(Form, State.screenshotFile))
        std::fprintf(stderr, "Heliant: cannot write the screenshot %s\n", State.screenshotFile.c_str());
    Form.Close();
}

} // namespace

std::string PanelReport(TForm_main& F)
{
    // Each value becomes one name=value line, always in this fixed order. Lamps give 1 or 0, and
    // LCD values give decimal integers.
    auto line = [](const char* Name, const std::string& Value) { return std::string(Name) + "=" + Value + "\n"; };
    auto lamp = [&](const char* Name, const TMled* Lamp) { return line(Name, Lamp->GetLedOn() ? "1" : "0"); };
    return line("Caption", F.GetCaption()) + line("Label_lastyp", F.Label_lastyp->GetCaption())
           + line("label_com", F.label_com->GetCaption()) + lamp("led_onl", F.led_onl)
           + lamp("led_lready", F.led_lready) + lamp("led_lon", F.led_lon) + lamp("led_warm", F.led_warm)
           + line("LCD_Hz", std::to_string(F.LCD_Hz->GetValue()))
           + line("LCD_quant", std::to_string(F.LCD_quant->GetValue())) + line("Panel_prh1", F.Panel_prh1->GetCaption())
           + line("lab_gasmode", F.lab_gasmode->GetCaption())
           + line("ClientHeight", std::to_string(F.GetClientHeight())) + line("registered", F.Registered() ? "1" : "0")
           + line("noConnection", F.GetPanelState().NoConnection() ? "1" : "0");
}

bool SaveScreenshot(TForm_main& Form, const std::string& FileName)
{
    return Form.GetFormImage()->SavePictureFile(FileName);
}

void InstallRunAids(TForm_main& Form)
{
    auto state = std::make_shared<AidState>();
    state->reportFile = environment("HELIANT_PANEL_REPORT");
    state->screenshotFile = environment("HELIANT_SCREENSHOT");
    if (state->reportFile.empty() && state->screenshotFile.empty())
        return;
    // The handler already in place, the form's own OnAppMessage from FormCreate, is kept and
    // called first, so the form still handles every notice.
    TMessageEvent filter = Application->OnMessage;
    TForm_main* form = &Form;
    Application->OnMessage = [filter, form, state](MSG& Msg, bool& Handled) {
        // Asked before the filter runs, so the answer does not depend on what the filter does with
        // the message.
        const bool notice = form->GetLink().IsNotice(Msg);
        if (filter)
            filter(Msg, Handled);
        // Runs after the form has handled the notice, so the report and the screenshot show the
        // panel with that notice applied.
        if (notice)
            afterNotice(*form, *state, LinkEventOf(Msg.lParam).event, LinkEventOf(Msg.lParam).parameter);
    };
}
