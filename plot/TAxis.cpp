//===- TAxis.cpp - The axis' construction, published properties and setters ===//
#include "plot/TAxis.h"

#include "plot/ExtendedReal.h"
#include "plot/TAppearance.h"
#include "plot/TPlotGraph.h"
#include "platform/ui/components/Published.h"

// AutoLabelDecimals is bound to the field, so setting it never repaints. DateTimeAutoFormat has no
// setter and is edited in place through its getter.
const PublishedClass& AxisClass = PublishClass<TAxis, TPersistent>("TAxis", [](Published<TAxis>& P) {
    P.String("Title", &TAxis::GetTitle, &TAxis::SetTitle);
    P.Int("LabelDecimals", &TAxis::GetLabelDecimals, &TAxis::SetLabelDecimals);
    P.Bool("AutoLabelDecimals", &TAxis::AutoLabelDecimals);
    P.Int("LogCycleDivisions", &TAxis::GetLogCycleDivisions, &TAxis::SetLogCycleDivisions);
    P.Bool("LogScale", &TAxis::GetLogScale, &TAxis::SetLogScale);
    P.Double("Max", &TAxis::GetMax, &TAxis::SetMax);
    P.Double("Min", &TAxis::GetMin, &TAxis::SetMin);
    P.Double("StepSize", &TAxis::GetStepSize, &TAxis::SetStepSize);
    P.Double("MinScaleLength", &TAxis::GetMinScaleLength, &TAxis::SetMinScaleLength);
    P.Bool("ShowAsTime", &TAxis::GetShowAsTime, &TAxis::SetShowAsTime);
    P.String("DateTimeFormat", &TAxis::GetDateTimeFormat, &TAxis::SetDateTimeFormat);
    P.Object("DateTimeAutoFormat", &TAxis::GetDateTimeAutoFormat);
    P.Bool("DateTimeAutomode", &TAxis::GetDateTimeAutomode, &TAxis::SetDateTimeAutomode);
    P.Enum("DateTickType", DateticksType, &TAxis::GetDateTickType, &TAxis::SetDateTickType);
    P.Bool("ShowAxis", &TAxis::GetShowAxis, &TAxis::SetShowAxis);
    P.Bool("Reversed", &TAxis::GetReversed, &TAxis::SetReversed);
    P.Enum("OffsetType", TAxisOffsetTypeType, &TAxis::GetOffsetType, &TAxis::SetOffsetType);
    P.Double("Offset", &TAxis::GetOffset, &TAxis::SetOffset);
    P.Bool("Gridlines", &TAxis::GetGridlines, &TAxis::SetGridlines);
    P.Bool("AutoSizing", &TAxis::GetAutoSizing, &TAxis::SetAutoSizing);
    P.Bool("AutoStepping", &TAxis::GetAutoStepping, &TAxis::SetAutoStepping);
});

// The table is built from the initial LogCycleDivisions of 0.
TAxis::TAxis(TPlotGraph& Graph) : FGraph(Graph) { BuildLogTable(); }

TAxis::~TAxis() = default;

void TAxis::Repaint()
{
    if (FGraph.GetPlotting())
        FGraph.Paint();
}

// The step limits are not stored on the axis; each call reads them from the graph's appearance.
uint16_t TAxis::MinSteps() const { return FGraph.GetAppearance()->GetMinSteps(); }

uint16_t TAxis::MaxSteps() const { return FGraph.GetAppearance()->GetMaxSteps(); }

bool TAxis::HasData() const { return FGraph.HasSeriesData(this); }

// --- Setters that always store and repaint

void TAxis::SetTitle(const std::string& Value)
{
    FTitle = Value;
    Repaint();
}

void TAxis::SetLabelDecimals(int32_t Value)
{
    FLabelDecimals = Value;
    Repaint();
}

// The table is rebuilt before the repaint so the paint uses the new divisions.
void TAxis::SetLogCycleDivisions(uint16_t Value)
{
    FLogTicks.LogCycleDivisions = Value;
    BuildLogTable();
    Repaint();
}

void TAxis::SetLogScale(bool Value)
{
    FLogScale = Value;
    Repaint();
}

void TAxis::SetGridlines(bool Value)
{
    FGridlines = Value;
    Repaint();
}

void TAxis::SetAutoSizing(bool Value)
{
    FAutoSizing = Value;
    Repaint();
}

void TAxis::SetAutoStepping(bool Value)
{
    FAutoStepping = Value;
    Repaint();
}

// ApplyAutoFormat runs on every call, even when the value is unchanged. Switching automode on
// therefore replaces DateTimeFormat at once with the format for the current tick type.
void TAxis::SetDateTimeAutomode(bool Value)
{
    FDateTimeAutomode = Value;
    ApplyAutoFormat();
    Repaint();
}

// --- Setters that act on a change only

void TAxis::SetShowAxis(bool Value)
{
    if (Value == FShowAxis)
        return;
    FShowAxis = Value;
    Repaint();
}

void TAxis::SetReversed(bool Value)
{
    if (Value == FReversed)
        return;
    FReversed = Value;
    Repaint();
}

void TAxis::SetOffsetType(TAxisOffsetType Value)
{
    if (Value == FOffsetType)
        return;
    FOffsetType = Value;
    Repaint();
}

void TAxis::SetOffset(double Value)
{
    if (SameReal(FOffset, Value))
        return;
    FOffset = Value;
    Repaint();
}

void TAxis::SetDateTimeFormat(const std::string& Value)
{
    if (Value == FDateTimeFormat)
        return;
    FDateTimeFormat = Value;
    ApplyAutoFormat();
    Repaint();
}

// The caller's tick type is recorded before the equality test, so it is updated even when it
// already matches the current type.
void TAxis::SetDateTickType(Dateticks Value)
{
    FUserDateTickType = Value;
    if (Value == FDateTickType)
        return;
    FDateTickType = Value;
    ApplyAutoFormat();
    Repaint();
}

// --- The range: a caller's range ends automatic sizing

void TAxis::SetMax(double Value)
{
    // Automatic sizing ends even when Value equals the current Max. In that case the early return
    // skips both NotifyRescale and the repaint.
    FAutoSizing = false;
    if (SameReal(FMax, Value))
        return;
    FMax = Value;
    // On a time axis with no series data, the data range follows the caller's range, so later
    // automatic scaling starts from it.
    if (FShowAsTime && !HasData())
        DataMax = Value;
    FGraph.NotifyRescale();
    Repaint();
}

void TAxis::SetMin(double Value)
{
    FAutoSizing = false;
    if (SameReal(FMin, Value))
        return;
    FMin = Value;
    if (FShowAsTime && !HasData())
        DataMin = Value;
    FGraph.NotifyRescale();
    Repaint();
}

void TAxis::SetStepSize(double Value)
{
    FAutoStepping = false;
    if (SameReal(FStepSize, Value))
        return;
    FStepSize = Value;
    FGraph.NotifyRescale();
    Repaint();
}

// The value is always stored, with no equality test. The graph paints only while plotting, and
// only when the new length exceeds the current span or the old length equalled it. With Min 0 and
// Max 1, setting 2 paints, while going from 0 to 0.5 does not.
void TAxis::SetMinScaleLength(double Value)
{
    const double Old = FMinScaleLength;
    FMinScaleLength = Value;
    if (FGraph.GetPlotting() && (Value > FMax - FMin || Old == FMax - FMin))
        FGraph.Paint();
}

void TAxis::SetShowAsTime(bool Value)
{
    if (Value == FShowAsTime)
        return;
    FShowAsTime = Value;
    // Switching time display on without data copies the current range into DataMin and DataMax, as
    // SetMax and SetMin do afterwards. Switching it off leaves the data range as it is.
    if (Value && !HasData()) {
        DataMin = FMin;
        DataMax = FMax;
    }
    Repaint();
}

// The tick-type setter, the format setter and the automode setter all call this method. Without
// automode it leaves the format unchanged.
void TAxis::ApplyAutoFormat()
{
    if (!FDateTimeAutomode)
        return;
    // A caller's tick type may be no type at all; the format then stays.
    if (const std::string* Format = FDateTimeAutoFormat.ForTickType(FDateTickType))
        FDateTimeFormat = *Format;
}
