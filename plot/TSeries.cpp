//===- TSeries.cpp - A plotted series: defaults, setters, the redraw decision, its section ===//
#include "plot/TSeries.h"

#include "plot/ExtendedReal.h"
#include "plot/TAppearance.h"
#include "plot/TAxis.h"
#include "plot/TPlotGraph.h"
#include "plot/TPlotReader.h"
#include "plot/TPlotWriter.h"

namespace {

// The starting colour, point shape and line style of a series. The constructor copies Color into
// both the point colour and the line colour.
struct SeriesLook {
    TColor Color;
    uint8_t Shape, LineStyle;
};

// Series 1 to 5; any other number is green circles with a solid line.
constexpr SeriesLook Looks[] = {
    { 0x008000, 0, 0 }, { 0xFF0000, 1, 1 }, { 0x0000FF, 2, 2 }, { 0x808080, 3, 3 }, { 0x000080, 0, 4 },
};

} // namespace

// A style number up to psInsideFrame is cast straight to TPenStyle. Any larger value becomes
// psSolid, so the result is always an enumerator the pen accepts.
TPenStyle PenStyleOf(uint8_t Style) { return Style <= uint8_t(psInsideFrame) ? TPenStyle(Style) : psSolid; }

// Series number 3 takes Looks[2]. Number 0, a negative number, or 6 and above takes the literal
// fallback, whose shape is 1. FFillPoints is true for every number below 5, fallback numbers
// included, and false for 5 and above. SetAxis and SetDuplicatesAllowed go through the setters, so
// SetAxis may already request a redraw here.
TSeries::TSeries(TPlotGraph& Graph, int32_t Number) : FGraph(Graph), FSeriesNumber(Number)
{
    SetAxis(Graph.GetYAxis());
    SeriesName = "Series " + std::to_string(Number);
    SetDuplicatesAllowed(Graph.GetAppearance()->GetAllowDuplicates());
    const bool Known = Number >= 1 && Number <= 5;
    const SeriesLook Look = Known ? Looks[Number - 1] : SeriesLook { 0x008000, 1, 0 };
    FPointColor = FLineColor = Look.Color;
    FPointShape = Look.Shape;
    FLineStyle = Look.LineStyle;
    FFillPoints = Number < 5;
}

TSeries::~TSeries()
{
    // The series itself leaves the list: a second series of the same number must stay linked.
    TSeries** Link = &FGraph.FFirstSeries;
    // The loop walks a pointer to each link, starting at FFirstSeries. It stops at this exact
    // object (compared by address) or at the end of the list.
    while (*Link && *Link != this)
        Link = &(*Link)->next;
    // If this series was found, the link that pointed to it now points to its successor. If it was
    // not found, the list is left untouched.
    if (*Link)
        *Link = next;
    next = nullptr;
    // The callback runs after the unlink, so a handler that walks the graph's series no longer
    // meets this one.
    if (FGraph.OnDeleteSeries)
        FGraph.OnDeleteSeries(this, FSeriesNumber);
    // On every axis that sizes itself, the date tick type goes back to the user's choice.
    // ResetDateTicks then runs once for the graph as a whole.
    for (TAxis* A : { FGraph.GetXAxis(), FGraph.GetYAxis(), FGraph.GetYAxis_Second() })
        if (A->GetAutoSizing())
            A->FDateTickType = A->GetUserDateTickType();
    FGraph.ResetDateTicks();
}

// --- Setters

namespace {
// This is the comparison for every field type except double: plain equality. Pointers are compared
// by address.
template <class V>
bool Unchanged(const V& Old, const V& Value)
{
    return Value == Old;
}
// This non-template overload wins for double fields, so bar widths and offsets use SameReal
// instead of ==.
bool Unchanged(double Old, double Value) { return SameReal(Old, Value); }
} // namespace

// This is the shared path of the plain setters. An equal value does nothing; any other value is
// stored and then announced with ccDrawingChanged. Setting the same colour twice therefore gives
// only one Changed call, and while updates are held that call only marks the change as pending.
template <class V>
void TSeries::Store(V& Field, V Value)
{
    if (Unchanged(Field, Value))
        return;
    Field = Value;
    Changed(ccDrawingChanged);
}

// Every setter in this block goes through Store, so each one is a no-op on an equal value and
// triggers a redraw on a new one.
void TSeries::SetAxis(TAxis* Value) { Store(FAxis, Value); }
void TSeries::SetActive(bool Value) { Store(FActive, Value); }
void TSeries::SetDrawLine(bool Value) { Store(FDrawLine, Value); }
void TSeries::SetDrawPoints(bool Value) { Store(FDrawPoints, Value); }
void TSeries::SetFillPoints(bool Value) { Store(FFillPoints, Value); }
void TSeries::SetLineColor(TColor Value) { Store(FLineColor, Value); }
void TSeries::SetPointColor(TColor Value) { Store(FPointColor, Value); }
void TSeries::SetBoundsColor(TColor Value) { Store(FBoundsColor, Value); }
void TSeries::SetLineStyle(uint8_t Value) { Store(FLineStyle, Value); }
void TSeries::SetBoundLineMode(uint8_t Value) { Store(FBoundLineMode, Value); }
void TSeries::SetBoundsMode(uint8_t Value) { Store(FBoundsMode, Value); }
void TSeries::SetShowInLegend(uint8_t Value) { Store(FShowInLegend, Value); }
void TSeries::SetBarWidth(double Value) { Store(FBarWidth, Value); }
void TSeries::SetBarOffset(double Value) { Store(FBarOffset, Value); }
void TSeries::SetShowErrorBars(bool Value) { Store(FShowErrorBars, Value); }
void TSeries::SetErrorLineColor(TColor Value) { Store(FErrorLineColor, Value); }
void TSeries::SetErrorLineStyle(uint8_t Value) { Store(FErrorLineStyle, Value); }
void TSeries::SetHighlighted(bool Value) { Store(FHighlighted, Value); }

// Symbols are drawn around a centre, so their size is even and at least 2; steps take any width.
void TSeries::EvenSymbolSize()
{
    // Shape 4 keeps whatever size it is given. For any other shape, size 0 or 1 becomes 2 and 5
    // becomes 6, while 2 and 6 stay as they are.
    if (FPointShape == 4)
        return;
    if (FPointSize < 2)
        FPointSize = 2;
    if (FPointSize % 2 == 1)
        ++FPointSize;
}

void TSeries::SetPointShape(uint8_t Value)
{
    // Evening runs after the new shape is stored. Leaving shape 4 with size 7 therefore turns the
    // size into 8, and entering shape 4 keeps the current size.
    if (Value == FPointShape)
        return;
    FPointShape = Value;
    EvenSymbolSize();
    Changed(ccDrawingChanged);
}

void TSeries::SetPointSize(uint16_t Value)
{
    // The comparison uses the raw value, before rounding. Asking for 5 when 6 is stored goes past
    // this check, stores 5, rounds it back to 6 and still reports a change.
    if (Value == FPointSize)
        return;
    FPointSize = Value;
    EvenSymbolSize();
    Changed(ccDrawingChanged);
}

void TSeries::SetUpperBound(double Value)
{
    // The bound is always stored, but it is only redrawn when FBoundsMode is 1. In any other mode
    // the new value takes effect silently and is drawn once SetBoundsMode switches to 1.
    if (SameReal(FUpperBound, Value))
        return;
    FUpperBound = Value;
    if (FBoundsMode == 1)
        Changed(ccDrawingChanged);
}

void TSeries::SetLowerBound(double Value)
{
    if (SameReal(FLowerBound, Value))
        return;
    FLowerBound = Value;
    if (FBoundsMode == 1)
        Changed(ccDrawingChanged);
}

void TSeries::SetRegressionLineColor(TColor Value)
{
    // The colour is kept even when no regression is drawn. Only a non-zero GetRegressionType makes
    // the change visible.
    if (Value == FRegressionLineColor)
        return;
    FRegressionLineColor = Value;
    if (GetRegressionType() != 0)
        Changed(ccDrawingChanged);
}

void TSeries::SetRegressionLineStyle(uint8_t Value)
{
    if (Value == FRegressionLineStyle)
        return;
    FRegressionLineStyle = Value;
    if (GetRegressionType() != 0)
        Changed(ccDrawingChanged);
}

// --- Held updates and the redraw decision

void TSeries::SetHoldUpdates(bool Hold)
{
    // Calling this again with the current state does nothing. A nested hold is therefore not
    // counted, and the first release ends the hold.
    if (Hold == FHoldUpdates)
        return;
    FHoldUpdates = Hold;
    // Starting a hold forgets any earlier pending flag. Releasing the hold sends a single
    // ccUpdatesReleased, and only if some change arrived during the hold, so ten setter calls give
    // one repaint.
    if (Hold)
        FChangePending = false;
    else if (FChangePending)
        Changed(ccUpdatesReleased);
}

// The newest point lies within the ranges of the axes that size themselves.
bool TSeries::LastPointInRange() const
{
    // X is checked against the graph's X axis and Y against this series' own axis, which may be
    // the second Y axis. An axis that does not size itself always counts as in range. Because the
    // comparisons are >= and <=, a NaN coordinate counts as out of range. With an auto-sized X
    // axis running from 0 to 100, x = 100 is inside and x = 100.5 is not.
    const TAxis& X = *FGraph.GetXAxis();
    const double LX = GetLastX(), LY = GetLastY();
    if (X.GetAutoSizing() && !(LX >= X.GetMin() && LX <= X.GetMax()))
        return false;
    return !FAxis->GetAutoSizing() || (LY >= FAxis->GetMin() && LY <= FAxis->GetMax());
}

void TSeries::Changed(uint8_t Code)
{
    // While updates are held, even TDataSeries::Changed is deferred. The base bookkeeping happens
    // only at the release.
    if (FHoldUpdates) {
        FChangePending = true;
        return;
    }
    TDataSeries::Changed(Code);
    // After the base has been told, painting is skipped when the series is being destroyed, when
    // the graph is not plotting, or when it is not showing values.
    if (Code == ccDestroyed || !FGraph.GetPlotting() || !FGraph.GetShowValue())
        return;
    // This fast path applies only to an added point that fits inside the current axes. Every other
    // change, or a point that falls outside, goes to the full Paint below. FFullRedraw is set back
    // to true afterwards so that the next paint is complete.
    if (FGraph.GetAppearance()->PreventFlicker && Code == ccPointAdded && LastPointInRange()) {
        // Only the series are drawn again, over the cached picture.
        FGraph.FFullRedraw = false;
        FGraph.Paint();
        FGraph.FFullRedraw = true;
        return;
    }
    FGraph.Paint();
}

void TSeries::TooManyPoints()
{
    // The graph's handler hears about the overflow first. The base reaction follows.
    if (FGraph.OnTooManyPoints)
        FGraph.OnTooManyPoints(&FGraph, FSeriesNumber);
    TDataSeries::TooManyPoints();
}

void TSeries::ReloadFromSource()
{
    // The reload runs with updates held, so each point the base reload adds only marks a change as
    // pending. The guard releases the hold on every exit, exceptions included, which gives one
    // repaint. If the series was already held before this call, the guard still releases it.
    SetHoldUpdates(true);
    struct Release {
        TSeries& S;
        ~Release() { S.SetHoldUpdates(false); }
    } Guard { *this };
    TDataSeries::ReloadFromSource();
}

// --- The "Series" section

void TSeries::WriteSection(TPlotWriter& W, bool WithPoints)
{
    // Tags 1 to 24 must stay the same numbers as the cases in ReadFromStream. Tag 10 carries
    // FPointSize under the name "PointStyle".
    W.WriteSectionHeader("Series");
    W.WriteTaggedBoolean(1, "Active", FActive);
    W.WriteTaggedBoolean(2, "DrawLine", FDrawLine);
    W.WriteTaggedBoolean(3, "DrawPoints", FDrawPoints);
    W.WriteTaggedBoolean(4, "FillPoints", FFillPoints);
    W.WriteTaggedInteger(5, "LineColor", FLineColor);
    W.WriteTaggedInteger(6, "PointColor", FPointColor);
    W.WriteTaggedInteger(7, "BoundsColor", FBoundsColor);
    W.WriteTaggedInteger(8, "PointShape", FPointShape);
    W.WriteTaggedInteger(9, "LineStyle", FLineStyle);
    W.WriteTaggedInteger(10, "PointStyle", FPointSize);
    // Only "is this the first Y axis" is written. Any other axis is read back as the second Y
    // axis.
    W.WriteTaggedBoolean(11, "FirstAxis", FAxis == FGraph.GetYAxis());
    W.WriteTaggedReal(12, "UpperBound", FUpperBound);
    W.WriteTaggedReal(13, "LowerBound", FLowerBound);
    W.WriteTaggedInteger(14, "BoundsMode", FBoundsMode);
    W.WriteTaggedInteger(15, "BoundLineMode", FBoundLineMode);
    W.WriteTaggedInteger(16, "RegressionLineColor", FRegressionLineColor);
    W.WriteTaggedInteger(17, "RegressionLineStyle", FRegressionLineStyle);
    W.WriteTaggedInteger(18, "ShowInLegend", FShowInLegend);
    W.WriteTaggedReal(19, "BarWidth", FBarWidth);
    W.WriteTaggedReal(20, "BarOffset", FBarOffset);
    W.WriteTaggedBoolean(21, "ShowErrorBars", FShowErrorBars);
    W.WriteTaggedInteger(22, "ErrorLineColor", FErrorLineColor);
    W.WriteTaggedInteger(23, "ErrorLineStyle", FErrorLineStyle);
    W.WriteTaggedBoolean(24, "Highlighted", FHighlighted);
    W.WriteSectionEnd();
    // The base series data follows the closed section, so the reader reaches it after tag 0.
    WriteToStream(W, WithPoints);
}

void TSeries::ReadFromStream(TPlotReader& R)
{
    // Byte keeps only the low 8 bits of the integer that was read; 300 becomes 44.
    auto Byte = [&R] { return static_cast<uint8_t>(R.ReadAsInteger()); };
    // Tag 0 ends the section. Each value passes through its setter, so equal values are ignored,
    // symbol sizes are evened and redraws are requested as they would be in code.
    for (int Index = R.ReadTag(); Index != 0; Index = R.ReadTag()) {
        switch (Index) {
        case 1: SetActive(R.ReadAsBoolean()); break;
        case 2: SetDrawLine(R.ReadAsBoolean()); break;
        case 3: SetDrawPoints(R.ReadAsBoolean()); break;
        case 4: SetFillPoints(R.ReadAsBoolean()); break;
        case 5: SetLineColor(R.ReadAsInteger()); break;
        case 6: SetPointColor(R.ReadAsInteger()); break;
        case 7: SetBoundsColor(R.ReadAsInteger()); break;
        case 8: SetPointShape(Byte()); break;
        case 9: SetLineStyle(Byte()); break;
        case 10: SetPointSize(static_cast<uint16_t>(R.ReadAsInteger())); break;
        case 11: SetAxis(R.ReadAsBoolean() ? FGraph.GetYAxis() : FGraph.GetYAxis_Second()); break;
        case 12: SetUpperBound(R.ReadAsReal()); break;
        case 13: SetLowerBound(R.ReadAsReal()); break;
        case 14: SetBoundsMode(Byte()); break;
        case 15: SetBoundLineMode(Byte()); break;
        case 16: SetRegressionLineColor(R.ReadAsInteger()); break;
        case 17: SetRegressionLineStyle(Byte()); break;
        case 18: SetShowInLegend(Byte()); break;
        case 19: SetBarWidth(R.ReadAsReal()); break;
        case 20: SetBarOffset(R.ReadAsReal()); break;
        case 21: SetShowErrorBars(R.ReadAsBoolean()); break;
        case 22: SetErrorLineColor(R.ReadAsInteger()); break;
        case 23: SetErrorLineStyle(Byte()); break;
        case 24: SetHighlighted(R.ReadAsBoolean()); break;
        // An unknown tag has its value skipped, so a section with extra tags still loads its known
        // ones.
        default: R.Skip(); break;
        }
    }
    TDataSeries::ReadFromStream(R);
}
