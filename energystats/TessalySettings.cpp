//===- TessalySettings.cpp - The program's settings file: window, data folder and the run ---===//
#include "energystats/TessalySettings.h"

#include "platform/kernel/TIniFile.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* MainSection = "Main";
constexpr const char* WindowSection = "WND";

/// What a key outside its range gives.
enum class Outside {
    Clamped, // the nearer end of the range
    Refused, // the default
};

/// An integer key and the values it may take.
struct Bounded {
    const char* section;
    const char* key;
    int32_t fallback; // the default
    int32_t low, high;
    Outside outside = Outside::Clamped;
    /// How the operator is told of the default; its number when not set.
    const char* fallbackText = nullptr;
};

/// Reads a key that must lie within its range; whatever is not used as written is noted in
/// Corrections.
int32_t readBounded(const TIniFile& Ini, const Bounded& K, std::vector<std::string>& Corrections)
{
    const std::string text = Ini.ReadString(K.section, K.key, "");
    if (text.empty())
        return K.fallback;
    const std::string written = std::string(K.key) + "=" + text;
    const std::string fallback = K.fallbackText ? std::string(K.fallbackText) : std::to_string(K.fallback);
    // As the INI file's integer read takes it ("50.5" and "1e4" are none), but told.
    int32_t value = 0;
    if (!TryStrToInt(text, value)) {
        Corrections.push_back(written + " is not an integer; " + fallback + " is used");
        return K.fallback;
    }
    if (value >= K.low && value <= K.high)
        return value;
    const bool refused = K.outside == Outside::Refused;
    const int32_t used = refused ? K.fallback : std::clamp(value, K.low, K.high);
    Corrections.push_back(written + " is outside " + std::to_string(K.low) + " to " + std::to_string(K.high) + "; "
                          + (refused ? fallback : std::to_string(used)) + " is used");
    return used;
}

/// A stored side below the form's own: the form cannot be enlarged, and Exit and the plots would
/// be out of reach.
void keepAtLeast(int32_t& Side, const char* Key, const char* Name, int32_t Design,
                 std::vector<std::string>& Corrections)
{
    if (Side >= Design)
        return;
    Corrections.push_back(std::string(Key) + "=" + std::to_string(Side) + " is below the window's own " + Name + " "
                          + std::to_string(Design) + "; " + std::to_string(Design) + " is used");
    Side = Design;
}

} // namespace

TessalySettings TessalySettings::Read(const TIniFile& Ini, const std::string& ProgramFolder, int32_t DesignWidth,
                                      int32_t DesignHeight)
{
    TessalySettings s;
    std::vector<std::string>& notes = s.Corrections;
    if (const std::string refusal = Ini.ReadRefusal(); !refusal.empty())
        notes.push_back(refusal + "; the defaults are used");
    s.Xpos = Ini.ReadInteger(WindowSection, "Xpos", 0);
    s.Ypos = Ini.ReadInteger(WindowSection, "Ypos", 0);
    // 0 leaves the window its own size; a size no window can have is refused.
    constexpr const char* ownSize = "the window's own size";
    s.Form_mainH =
        readBounded(Ini, { WindowSection, "Form_mainH", 0, 0, MaxWindowSide, Outside::Refused, ownSize }, notes);
    s.Form_mainW =
        readBounded(Ini, { WindowSection, "Form_mainW", 0, 0, MaxWindowSide, Outside::Refused, ownSize }, notes);
    if (s.SizeSet()) {
        keepAtLeast(s.Form_mainH, "Form_mainH", "height", DesignHeight, notes);
        keepAtLeast(s.Form_mainW, "Form_mainW", "width", DesignWidth, notes);
    }
    s.DataPath = Ini.ReadString(MainSection, "DataPath", ProgramFolder);
    // The rate goes out in 16 bits; what the laser cannot fire is the server's to refuse.
    s.Freq = readBounded(Ini, { MainSection, "Freq", 50, 0, UINT16_MAX, Outside::Refused }, notes);
    s.Count = readBounded(Ini, { MainSection, "Count", 6000, 1, INT32_MAX }, notes);
    s.hv = readBounded(Ini, { MainSection, "hv", 50, 0, 100 }, notes);
    s.RedLine = readBounded(Ini, { MainSection, "RedLine", 60, INT32_MIN, INT32_MAX }, notes);
    s.YellowLine = readBounded(Ini, { MainSection, "YellowLine", 85, INT32_MIN, INT32_MAX }, notes);
    s.GreenLine = readBounded(Ini, { MainSection, "GreenLine", 100, INT32_MIN, INT32_MAX }, notes);
    s.SecifiedEnergy = Ini.ReadInteger(MainSection, "SecifiedEnergy", 100);
    return s;
}

void TessalySettings::Write(TIniFile& Ini, int32_t Left, int32_t Top, int32_t Height, int32_t Width)
{
    Ini.WriteInteger(WindowSection, "Xpos", Left);
    Ini.WriteInteger(WindowSection, "Ypos", Top);
    Ini.WriteInteger(WindowSection, "Form_mainH", Height);
    Ini.WriteInteger(WindowSection, "Form_mainW", Width);
    Ini.WriteString(MainSection, "DataPath", DataPath);
}
