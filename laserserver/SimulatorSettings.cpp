//===- SimulatorSettings.cpp - The simulated laser and the simulator's own settings ---===//
#include "laserserver/SimulatorSettings.h"

#include "platform/kernel/TIniFile.h"
#include "platform/rtl/SysUtils.h"

#include <cstdlib>
#include <limits>

namespace {

// These section names are shared by the readers below and by SaveOptions, so a key written back
// lands in the same section it is read from.
constexpr const char* LaserSection = "Laser";
constexpr const char* ServerSection = "Server";
constexpr const char* SimulatorSection = "Simulator";

/// Reads keys of one file into fields; a value that cannot be used leaves the field at its
/// default and says why in the warnings.
class KeyReader {
public:
    // The reader only holds references to the file and the warning list. In Load, both live in the
    // same scope as the reader and so outlive it.
    KeyReader(TIniFile& Ini, std::vector<std::string>& Warnings) : ini_(Ini), warnings_(Warnings) {}

    // The text is parsed as int64_t and checked against the inclusive range before it is narrowed
    // to T, so each caller's range must fit T. For example, DeviceVersion=300 against 0..255 adds
    // "expected a whole number from 0 to 255" and keeps 186.
    template <typename T>
    void integer(const char* Section, const char* Ident, T& Field, int64_t Min, int64_t Max)
    {
        std::string text;
        if (!read(Section, Ident, text))
            return;
        int64_t value;
        if (!TryStrToInt64(text, value) || value < Min || value > Max)
            return warn(Section, Ident, text, "a whole number from " + IntToStr(Min) + " to " + IntToStr(Max));
        Field = T(value);
    }

    // A boolean goes through integer with the range 0..1, starting from the field's current value.
    // An absent key or a refused value such as "2" therefore leaves the flag as it was, and "0" or
    // "1" sets it.
    void flag(const char* Section, const char* Ident, bool& Field)
    {
        uint8_t value = Field ? 1 : 0;
        integer(Section, Ident, value, 0, 1);
        Field = value != 0;
    }

    template <typename T>
    void number(const char* Section, const char* Ident, T& Field, double Min, double Max)
    {
        std::string text;
        if (!read(Section, Ident, text))
            return;
        double value;
        // The test is written as a negated range check. A NaN fails every comparison, so the plain
        // "value < Min || value > Max" would let it through, while this form refuses it.
        if (!TryStrToFloat(text, value) || !(value >= Min && value <= Max))
            return warn(Section, Ident, text, "a number from " + FloatToStr(Min) + " to " + FloatToStr(Max));
        Field = T(value);
    }

    void text(const char* Section, const char* Ident, std::string& Field, size_t MaxLength)
    {
        std::string value;
        if (!read(Section, Ident, value))
            return;
        // An over-long value is cut rather than refused. For example, LaserType=KELMOR-XYZ1 (11
        // characters) against 9 becomes "KELMOR-XY" and adds a warning.
        if (value.size() > MaxLength) {
            warn(Section, Ident, value, "at most " + IntToStr(int64_t(MaxLength)) + " characters; cut");
            value.resize(MaxLength);
        }
        Field = value;
    }

    void letter(const char* Section, const char* Ident, char& Field)
    {
        std::string value;
        if (!read(Section, Ident, value))
            return;
        // Only exactly one character is accepted. "YZ" is refused, and VersionLevel keeps 'Y'.
        if (value.size() != 1)
            return warn(Section, Ident, value, "one letter");
        Field = value[0];
    }

private:
    // An empty value counts as absent, so "Key=" keeps the default silently and adds no warning.
    bool read(const char* Section, const char* Ident, std::string& Value)
    {
        Value = ini_.ReadString(Section, Ident, "");
        return !Value.empty();
    }

    void warn(const char* Section, const char* Ident, const std::string& Value, const std::string& Expected)
    {
        // This builds warnings such as "[Laser] RepRate=0: expected a whole number from 1 to
        // 65535".
        warnings_.push_back(std::string("[") + Section + "] " + Ident + "=" + Value + ": expected " + Expected);
    }

    TIniFile& ini_;
    std::vector<std::string>& warnings_;
};

void readLaser(KeyReader& R, LaserSettings& L)
{
    const char* S = LaserSection;
    R.integer(S, "DeviceVersion", L.DeviceVersion, 0, 255);
    R.integer(S, "CapabilityFlags", L.CapabilityFlags, 0, 255);
    R.integer(S, "DeviceFlags", L.DeviceFlags, 0, 255);
    R.integer(S, "UnitFlags", L.UnitFlags, 0, 255);
    // The lengths are those of the status record's text fields.
    R.text(S, "LaserType", L.LaserType, 9);
    R.text(S, "LaserType2", L.LaserType2, 8);
    R.text(S, "Firmware", L.FirmwareText, 8);
    // The upper bound is the int32_t maximum, so the narrowing cast keeps the value, and negative
    // serial numbers are refused.
    R.integer(S, "SerialNumber", L.SerialNumber, 0, std::numeric_limits<int32_t>::max());
    R.integer(S, "LaserPort", L.LaserPort, 0, 9);
    R.flag(S, "StartOnline", L.StartOnline);
    R.integer(S, "RepRate", L.RepRate, 1, 65535);
    R.integer(S, "Quantity", L.Quantity, 0, 65535);
    R.integer(S, "MaxRepRate", L.MaxRepRate, 1, 65535);
    R.integer(S, "PulseCounter", L.PulseCounter, 0, std::numeric_limits<int32_t>::max());
    R.integer(S, "HighVoltage", L.HighVoltage, 0, 100);
    R.number(S, "EnergyLevel", L.EnergyLevel, 0, 1e6);
    R.number(S, "EnergyNoise", L.EnergyNoise, 0, 100);
    R.number(S, "EnergySet", L.EnergySet, 0, 1e6);
    R.number(S, "EnergyStep", L.EnergyStep, 0, 1e6);
    R.number(S, "FillPressure", L.FillPressure, 1, 1e5);
    R.number(S, "InertPressure", L.InertPressure, 0, 1e5);
    R.number(S, "VacuumPressure", L.VacuumPressure, 0, 1e5);
    R.number(S, "MinPressure", L.MinPressure, 0, 1e5);
    R.number(S, "Pressure", L.Pressure, 0, 1e5);
    R.number(S, "GasLossPerPulse", L.GasLossPerPulse, 0, 1e5);
    R.number(S, "AmbientTemperature", L.AmbientTemperature, -50, 100);
    R.integer(S, "ErrorFlags1", L.ErrorFlags1, 0, 255);
    R.integer(S, "ErrorFlags2", L.ErrorFlags2, 0, 255);
    R.integer(S, "ErrorFlags3", L.ErrorFlags3, 0, 255);
    R.integer(S, "ModeFlags2", L.ModeFlags2, 0, 255);
}

// Both the laser's timings and the simulator's own periods are read from [Simulator]. The first
// group goes into Settings.Laser and the second straight into Settings.
void readTimes(KeyReader& R, SimulatorSettings& Settings)
{
    const char* S = SimulatorSection;
    LaserSettings& L = Settings.Laser;
    // The lower bound 1e-3 keeps the scale above zero, so it can never stop the scaled procedures
    // outright.
    R.number(S, "TimeScale", L.TimeScale, 1e-3, 1e6);
    R.number(S, "WarmupSeconds", L.WarmupSeconds, 0, 1e6);
    R.number(S, "LaserOnSeconds", L.LaserOnSeconds, 0, 1e6);
    R.number(S, "SparkGapSeconds", L.SparkGapSeconds, 0, 1e6);
    R.number(S, "GasPhaseSeconds", L.GasPhaseSeconds, 0, 1e6);
    R.number(S, "OpticChangeSeconds", L.OpticChangeSeconds, 0, 1e6);
    R.number(S, "OpticOpenSeconds", L.OpticOpenSeconds, 0, 1e6);
    R.number(S, "LeakRate", L.LeakRate, -1e5, 1e5);
    R.number(S, "LinkLostAfterSeconds", L.LinkLostAfterSeconds, 0, 1e7);
    R.number(S, "LinkLostForSeconds", L.LinkLostForSeconds, 0, 1e7);
    // The uint32_t maximum fits int64_t, so integer can check the full range of the seed.
    R.integer(S, "Seed", L.Seed, 0, std::numeric_limits<uint32_t>::max());
    R.integer(S, "BlinkPeriod", Settings.BlinkPeriod, 1, 3600000);
    R.integer(S, "TickPeriod", Settings.TickPeriod, 1, 60000);
    R.integer(S, "StatusPeriod", Settings.StatusPeriod, 1, 3600000);
    // Unlike the other periods, this one accepts 0.
    R.integer(S, "PulseNoticePeriod", Settings.PulseNoticePeriod, 0, 3600000);
    R.number(S, "IdleSeconds", Settings.IdleSeconds, 0, 1e7);
    R.text(S, "Log", Settings.LogFile, 4096);
}

void readServer(KeyReader& R, SimulatorSettings& Settings)
{
    const char* S = ServerSection;
    R.integer(S, "ComPort", Settings.ComPort, 0, 9);
    R.flag(S, "AutoSave", Settings.AutoSave);
    // The version text field holds 48 characters and its terminator.
    R.text(S, "VersionText", Settings.VersionText, 48);
    R.letter(S, "VersionLevel", Settings.VersionLevel);
}

} // namespace

SimulatorSettings SimulatorSettings::Load(const std::string& Path)
{
    SimulatorSettings settings;
    settings.Path = Path;
    TIniFile ini(Path);
    // A refused file is reported as a warning, but reading still goes on. The readers run in a
    // fixed order (laser, times, server), which is also the order of their warnings.
    if (const std::string refusal = ini.ReadRefusal(); !refusal.empty())
        settings.Warnings.push_back(refusal + "; the defaults are used");
    KeyReader reader(ini, settings.Warnings);
    readLaser(reader, settings.Laser);
    readTimes(reader, settings);
    readServer(reader, settings);
    return settings;
}

SimulatorSettings SimulatorSettings::LoadDefault()
{
    const char* path = std::getenv("KELMOR32_INI");
    // An unset or empty KELMOR32_INI falls back to the file beside the executable.
    SimulatorSettings settings = Load(path && *path ? std::string(path) : IniFileBesideExecutable());
    // KELMOR32_LOG is applied after Load, so it overrides any Log key in the file. An empty value
    // is ignored.
    if (const char* log = std::getenv("KELMOR32_LOG"); log && *log)
        settings.LogFile = log;
    return settings;
}

// Only ComPort and AutoSave are written, to the Path the settings came from. Any std::exception
// from opening, writing or updating the file becomes false, and the object itself is not changed.
bool SimulatorSettings::SaveOptions(uint8_t Port, bool AutoSaveOn) const
{
    try {
        TIniFile ini(Path);
        ini.WriteInteger(ServerSection, "ComPort", Port);
        ini.WriteInteger(ServerSection, "AutoSave", AutoSaveOn ? 1 : 0);
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
