//===- EnergyRules.cpp - What Tessaly shows and sends for a status, without any control ---===//
#include "energystats/EnergyRules.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

// strnlen stops at Size, so a field that fills its whole array with no terminator still yields
// exactly Size characters and nothing past it.
std::string StatusFieldText(const char* Field, size_t Size) { return std::string(Field, strnlen(Field, Size)); }

std::string FormatFixed(uint8_t Decimals, float Value)
{
    return FloatToStrF(double(Value), TFloatFormat::ffFixed, 15, Decimals);
}

std::string ComPortText(uint8_t Port)
{
    // One character past '9' would show ':' and the rest of the code page.
    if (Port > 9)
        return "COM" + std::to_string(Port);
    return std::string("COM") + char('0' + Port);
}

TessalyButtons ChooseTessalyButtons(const LaserStatusCopy& S, const RunFlags& Flags)
{
    // Busy while a start is under way or while the status lacks sf_ready; a running laser is not
    // busy, so Start stays enabled and becomes Stop.
    const bool busy = Flags.starting || !(S.stateFlags & sf_ready);
    TessalyButtons b;
    b.startCaption = Flags.running ? "Stop" : "Start";
    b.start = !busy;
    // Save, Print and Copy need data that is ready and no run in progress, which also keeps them
    // off during a start.
    b.report = Flags.dataReady && !busy && !Flags.running;
    b.setup = !busy && !Flags.running;
    return b;
}

BlinkChoice ChooseBlink1(const LaserStatusCopy& S, const RunFlags& Flags, bool NoConnection, bool Lit,
                         const std::string& LaserTypeText)
{
    BlinkChoice c;
    // Without a connection the label stays "" and is left unchanged; otherwise Lit shows the laser
    // type ahead of the starting and running texts.
    if (!NoConnection) {
        if (Lit)
            c.label = LaserTypeText;
        else if (Flags.starting)
            c.label = "starting laser";
        else if (Flags.running)
            c.label = "Evaluation is running";
    }
    // The warning is chosen whether or not a connection exists: a run whose status has stopped
    // firing.
    c.warning = Flags.running && !(S.stateFlags & sf_firing);
    return c;
}

bool WarningTextHidden(const LaserStatusCopy& S, const RunFlags& Flags, bool Lit)
{
    return Flags.running && !(S.stateFlags & sf_firing) && Lit;
}

std::string IntervalText(const LaserStatusCopy& S)
{
    return "interval = " + std::to_string(S.intervalCurrent) + " / " + std::to_string(S.intervalTotal);
}

int32_t UsableSamples(const LaserStatusCopy& S)
{
    const int32_t samples = S.samples; // a packed field: no reference to it
    return std::clamp<int32_t>(samples, 0, EnergyCapacity);
}

LimitSpan LimitLinesSpan(int32_t RedLine, int32_t YellowLine, int32_t GreenLine)
{
    return { int64_t(std::min({ RedLine, YellowLine, GreenLine })) - 10,
             int64_t(std::max({ RedLine, YellowLine, GreenLine })) + 10 };
}

HistogramWindow ChooseHistogramWindow(std::span<const int32_t, HistogramBins> Bins, int64_t Lo, int64_t Hi)
{
    HistogramWindow w;
    int first = -1;
    for (int b = 0; b <= 254 && first < 0; ++b)
        if (Bins[size_t(b)] != 0)
            first = b;
    // An empty histogram gets the fixed window 0..251.
    if (first < 0) {
        w.first = 0;
        w.last = 251;
    } else {
        int last = 0;
        // When only bin 0 or bins above 250 are filled, last stays 0 and the window ends at 10;
        // bins 40..90 give 30..100.
        for (int b = 250; b >= 1; --b)
            if (Bins[size_t(b)] != 0) {
                last = b;
                break;
            }
        w.first = std::max(first - 10, 1);
        w.last = std::min(last + 10, 254);
    }
    // The limit span can only widen the window, never narrow it.
    w.first = std::min(w.first, Lo);
    w.last = std::max(w.last, Hi);
    return w;
}

std::vector<HistogramPoint> HistogramPoints(std::span<const int32_t, HistogramBins> Bins, HistogramWindow Window)
{
    // Limit lines below 10 or above 245 widen the window past the histogram; only its bins count.
    std::vector<HistogramPoint> points;
    // The window is clamped to 1..HistogramBins-1, so a window widened past the histogram indexes
    // no bin outside it.
    for (int64_t b = std::max<int64_t>(Window.first, 1); b <= std::min<int64_t>(Window.last, HistogramBins - 1); ++b)
        points.push_back({ double(b), double(Bins[size_t(b)]) });
    return points;
}

std::string DeviationText(double Deviation, double MeanEnergy)
{
    return "dev = " + FormatFixed(1, float(Deviation)) + " %" + "   mean = " + FormatFixed(2, float(MeanEnergy))
           + " \xB5J";
}

std::string PaintStamp(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour, uint16_t Minute, uint16_t Second)
{
    // Fields are joined with underscores and no zero padding, so month 3 shows as 3, not 03.
    return std::to_string(Year) + "_" + std::to_string(Month) + "_" + std::to_string(Day) + "_" + std::to_string(Hour)
           + "_" + std::to_string(Minute) + "_" + std::to_string(Second);
}
