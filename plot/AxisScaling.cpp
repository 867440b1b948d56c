//===- AxisScaling.cpp - Automatic ranges: linear, logarithmic and time axes ===//
#include "plot/TAxis.h"

#include "plot/AxisSteps.h"
#include "plot/PlotConsts.h"
#include "plot/TDimensions.h"
#include "plot/TPlotGraph.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The division values of one decade by division count (0, 1, 2, 5, 7, 9).
struct DivisionRow {
    // How many of Values this row uses. BuildLogTable finds its row by comparing this with
    // LogCycleDivisions.
    uint16_t Count;
    double Values[9];
};
// Only these six counts have rows. UsableDivisions maps every other count onto one of them, so
// BuildLogTable always finds a row for the count it stores.
constexpr DivisionRow DivisionRows[] = {
    { 0, {} },
    { 1, { 5 } },
    { 2, { 2, 5 } },
    { 5, { 1.5, 2, 3, 5, 7 } },
    { 7, { 1.5, 2, 3, 4, 5, 6, 8 } },
    { 9, { 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 } },
};

// Clamps to 9, then rounds down to a count that has a row: 3 becomes 2, 4 and 6 become 5, and 8
// becomes 7. For example, 6 gives 5, so the decade is ticked at 1.5, 2, 3, 5 and 7.
uint16_t UsableDivisions(uint16_t N)
{
    N = std::min<uint16_t>(N, 9);
    switch (N) {
    case 3: return 2;
    case 4:
    case 6: return 5;
    case 8: return 7;
    default: return N;
    }
}

// The largest division <= X, else 1.
double Down(const TLogTicks& T, double X)
{
    // The divisions ascend, so the last one that is not above X is kept. With divisions {2, 5} and
    // X = 3.7 the result is 2; with X = 1.3 it stays 1.
    double R = 1;
    for (int I = 1; I <= T.LogCycleDivisions; ++I)
        if (T.LogDivisionValues[I] <= X)
            R = T.LogDivisionValues[I];
    return R;
}

// The first division >= X, else 10.
double Up(const TLogTicks& T, double X)
{
    // With divisions {2, 5}, X = 3.7 gives 5 and X = 6 gives 10, the top of the decade.
    for (int I = 1; I <= T.LogCycleDivisions; ++I)
        if (T.LogDivisionValues[I] >= X)
            return T.LogDivisionValues[I];
    return 10;
}

} // namespace

// --- Linear

void SetMinMax(TAxis& A)
{
    const uint16_t MinSteps = A.MinSteps();
    if (A.DataMin > A.DataMax)
        throw Exception(SSetMinMaxImpossible);
    // A single data value: 0 gets the range -1..1. A negative value runs from 1.2 times itself up
    // to 0, and a positive one from 0 up to 1.2 times itself. FMax is then raised past the next
    // whole step: with V = 5 and a step of 2, FMax goes from 6 to 8.
    if (A.DataMin == A.DataMax) {
        const double V = A.DataMin;
        if (V == 0) {
            A.FMin = -1;
            A.FMax = 1;
            A.FStepSize = GetStep(MinSteps, -1, 1);
            return;
        }
        if (V < 0) {
            A.FMin = V * 1.2;
            A.FMax = 0;
        } else if (A.FShowAsTime) {
            // The date step is taken from the limits as they stand before they are replaced. The
            // range then ends at the value and starts five steps before it.
            const double S = GetDateStep(A.FDateTickType, MinSteps, A.FMin, A.FMax);
            A.FMax = V;
            A.FMin = V - 5 * S;
        } else {
            A.FMin = 0;
            A.FMax = V * 1.2;
        }
        A.FStepSize = GetStep(MinSteps, A.FMin, A.FMax);
        A.FMax = (std::trunc(A.FMax / A.FStepSize) + 1) * A.FStepSize;
        return;
    }
    A.FMin = A.DataMin;
    A.FMax = A.DataMax;
    // A step that is not a positive finite number would never reach the end of the axis.
    if (A.FAutoStepping || !(A.FStepSize > 0) || !std::isfinite(A.FStepSize)
        || 1.0 / A.MaxSteps() > A.FStepSize / (A.DataMax - A.DataMin))
        A.FStepSize = GetStep(MinSteps, A.DataMin, A.DataMax);
    const double Step = A.FStepSize;

    // FMin is truncated toward zero onto a step multiple. It then goes one step lower for negative
    // data, and another when the data would sit within a hundredth of a step above it. With step
    // 1, DataMin 3.2 gives 3, but DataMin 3.0 gives 2.
    A.FMin = std::trunc(A.FMin / Step) * Step;
    if (A.DataMin < 0)
        A.FMin -= Step;
    if (A.DataMin - 0.01 * Step < A.FMin)
        A.FMin -= Step;

    // FMax goes one step past the truncated multiple, and back one step for negative data. Data
    // 3..20 with step 2 gives FMin 2 and FMax 22.
    A.FMax = (std::trunc(A.FMax / Step) + 1) * Step;
    if (A.DataMax < 0)
        A.FMax -= Step;
    if (A.DataMax + 0.01 * Step > A.FMax)
        A.FMax += Step;

    // Positive data that starts within a quarter of the span from 0 is drawn from 0: in the 3..20
    // case, 3/20 is 0.15, so FMin becomes 0. The same holds mirrored for negative data and FMax.
    if (A.DataMin > 0 && A.DataMin / (A.FMax - A.FMin) < 0.25)
        A.FMin = 0;
    else if (A.DataMax < 0 && -A.DataMax / (A.FMax - A.FMin) < 0.25)
        A.FMax = 0;

    // The negated test also catches a NaN limit.
    if (!(A.FMin < A.FMax))
        throw Exception(SSetMinMaxFailed);
}

bool TAxis::ScaleWithoutData()
{
    bool Changed = false;
    // On a log axis, a non-positive Min becomes a tenth of Max, and a non-positive Max resets the
    // range to 1..10.
    if (FLogScale) {
        if (FMin > FMax) {
            std::swap(FMin, FMax);
            Changed = true;
        }
        if (FMax > 0 && FMin <= 0) {
            FMin = FMax / 10;
        } else if (FMax <= 0) {
            FMin = 1;
            FMax = 10;
        }
        return Changed;
    }
    // A time axis without data always shows the latest five steps up to the present moment, and
    // reports a change.
    if (FShowAsTime) {
        const double S = GetDateStep(FDateTickType, MinSteps(), FMin, FMax);
        FMax = Now();
        FMin = FMax - 5 * S;
        return true;
    }
    if (FMin > FMax) {
        std::swap(FMin, FMax);
        Changed = true;
    } else if (FMin == FMax) {
        // Equal limits other than 0 take 0 as Min: equal negative limits are left upside down,
        // and the step search below refuses them with its error.
        if (FMin != 0)
            FMin = 0;
        else {
            FMin = -1;
            FMax = 1;
        }
        Changed = true;
    }
    FStepSize = GetStep(MinSteps(), FMin, FMax);
    return Changed;
}

bool TAxis::AutoScale()
{
    // A data span shorter than FMinScaleLength is widened upward before any scaling.
    if (DataMax - DataMin < FMinScaleLength)
        DataMax = DataMin + FMinScaleLength;
    if (!HasData()) {
        const bool Result = ScaleWithoutData();
        if (FLogScale)
            UpdateLogLabelling();
        return Result;
    }
    if (!FAutoSizing)
        return false;
    if (FLogScale) {
        // Log scaling needs positive data; otherwise the limits are left as they are.
        if (DataMin <= 0)
            return false;
        LogAutoRange();
        // The division count depends on the range that the first pass produced, so it is chosen
        // again and the range is rounded once more with it.
        if (FAutoStepping && DataMin < DataMax && !FLogTicks.LogLinearSteps) {
            ChooseLogDivisions();
            LogAutoRange();
        }
    } else if (FShowAsTime && FDateTickType != dt_custom) {
        if (DataMin < DataMax) {
            FMin = DataMin;
            FMax = DataMax;
        }
        DateAutoRange();
    } else {
        SetMinMax(*this);
        if (FAutoStepping && DataMin < DataMax) {
            FStepSize = GetStep(MinSteps(), FMin, FMax);
            SetMinMax(*this);
        }
    }
    // True when the limits no longer equal the data extremes.
    return FMin != DataMin || FMax != DataMax;
}

// --- Logarithmic

void TAxis::BuildLogTable()
{
    TLogTicks& T = FLogTicks;
    T.LabelAllLogTicks = true;
    T.LogCycleDivisions = UsableDivisions(T.LogCycleDivisions);
    std::fill(std::begin(T.LogDivisionValues), std::end(T.LogDivisionValues), 0.0);
    // Layout of the table: index 0 holds 1, indices 1..N hold the divisions, and N+1 holds 10. For
    // N = 2 it reads 1, 2, 5, 10.
    T.LogDivisionValues[0] = 1;
    for (const DivisionRow& Row : DivisionRows)
        if (Row.Count == T.LogCycleDivisions)
            std::copy(Row.Values, Row.Values + Row.Count, T.LogDivisionValues + 1);
    T.LogDivisionValues[T.LogCycleDivisions + 1] = 10;
}

void TAxis::ChooseLogDivisions()
{
    // R is the minimum step count per decade. Ten steps over 1..100, which is two decades, give R
    // = 5 and so 2 divisions.
    const long double R = MinSteps() / PlotLog10(static_cast<long double>(FMax) / FMin);
    uint16_t N = 0;
    if (R > 10)
        N = 9;
    else if (R > 8)
        N = 7;
    else if (R > 6)
        N = 5;
    else if (R > 3)
        N = 2;
    else if (R > 2)
        N = 1;
    FLogTicks.LogCycleDivisions = N;
    BuildLogTable();
}

void TAxis::UpdateLogLabelling()
{
    // Every tick is labelled on linear steps, or when the decades times the divisions stay under
    // 10. For example, 3 decades with 2 divisions give 6.
    FLogTicks.LabelAllLogTicks =
        FLogTicks.LogLinearSteps || PlotLog10(static_cast<long double>(FMax) / FMin) * FLogTicks.LogCycleDivisions < 10;
}

// The decade and mantissa of Min: 10^floor(log10 Min) and Min over it. An exact power of ten
// is its own decade with mantissa 1; by the plot's logarithm alone, 100 would fall in the decade
// of 10 with mantissa 9.99999999 and data from 100 would scale from 50.
void TAxis::DecadeOfMin(double& LowDecade, double& LowMantissa) const
{
    int Exponent = 0;
    if (IsPowerOfTen(FMin, Exponent)) {
        LowDecade = FMin;
        LowMantissa = 1;
        return;
    }
    // For example, Min = 250 gives X ≈ 2.398, decade 100 and mantissa 2.5.
    const long double X = PlotLog10(FMin);
    const long double G = std::floor(X);
    LowDecade = static_cast<double>(PlotPower10(G));
    LowMantissa = static_cast<double>(PlotPower10(X - G));
}

// The decade and mantissa of Max, the decade lowered for values below 1. An exact power of ten
// is the top of the decade below (mantissa 10), as Max = 1 is, so that it stays the top of the
// axis.
void TAxis::DecadeOfMax(double& HighDecade, double& HighMantissa) const
{
    int Exponent = 0;
    if (IsPowerOfTen(FMax, Exponent)) {
        HighDecade = FMax / 10;
        HighMantissa = 10;
        return;
    }
    const long double X = PlotLog10(FMax);
    long double F = std::trunc(X);
    // For negative non-integer logarithms, truncation rounds up, so one is taken off. For example,
    // Max = 0.03 gives X ≈ -1.52, F = -2, decade 0.01 and mantissa 3.
    if ((X < 0 && X != F) || X == 0)
        F -= 1;
    HighDecade = static_cast<double>(PlotPower10(F));
    HighMantissa = static_cast<double>(PlotPower10(X - F));
}

void TAxis::LogAutoRange()
{
    // A single value gets a range from half of it up to itself.
    FMin = DataMin == DataMax ? DataMax * 0.5 : DataMin;
    FMax = DataMax;
    double LowDecade, LowMantissa, HighDecade, HighMantissa;
    DecadeOfMin(LowDecade, LowMantissa);
    DecadeOfMax(HighDecade, HighMantissa);
    if (FAutoStepping)
        ChooseLogDivisions();
    // A ratio of 30 or more snaps both ends to whole decades. From 4 up to 30, the ends snap to
    // divisions. Below 4 the axis is stepped linearly. With divisions {2, 5}, data 3..70 becomes
    // 2..100.
    if (FMax / FMin >= 4) {
        FLogTicks.LogLinearSteps = false;
        if (FMax / FMin >= 30) {
            FMin = LowDecade;
            FMax = HighDecade * 10;
        } else {
            FMin = LowDecade * Down(FLogTicks, LowMantissa);
            FMax = HighDecade * Up(FLogTicks, HighMantissa);
        }
    } else {
        FLogTicks.LogLinearSteps = true;
        SetMinMax(*this);
    }
    UpdateLogLabelling();
}

// --- Checks and metrics

bool TAxis::CheckRange()
{
    // A time axis also needs Min to be at least 1.
    FRangeValid = std::isfinite(FMin) && std::isfinite(FMax) && FMin < FMax && (!FLogScale || FMin > 0)
                  && (!FShowAsTime || FMin >= 1);
    return FRangeValid;
}

void CalcMetrics(TAxis& A)
{
    if (!(A.FMin < A.FMax))
        throw Exception(A.FTitle + SCalcMetrics);
    // Log axes count their units in natural logarithms, so FPixelsPerUnit is pixels per factor of
    // e.
    const double Units = A.FLogScale ? std::log(A.FMax) - std::log(A.FMin) : A.FMax - A.FMin;
    A.FPixelsPerUnit = A.PixelLength() / Units;
}

double TAxis::PixelLength() const
{
    const TDimensions& D = *FGraph.GetDimensions();
    // The x axis spans the plot width between the side margins; any other axis spans the height
    // between the top and bottom margins.
    return this == FGraph.GetXAxis() ? double(FGraph.GetPlotWidth()) - D.GetLeftMargin() - D.GetRightMargin()
                                     : double(FGraph.GetPlotHeight()) - D.GetTopMargin() - D.GetBottomMargin();
}

// --- Label decimals

void TAxis::UpdateLabelDecimals()
{
    if (AutoLabelDecimals)
        FLabelDecimals = std::max(0, DecimalsFor(FStepSize * 1.01));
}

void TAxis::LogLabelDecimals(double V)
{
    // Five or more divisions per decade get one more decimal, and the count never goes below 0.
    const int D = DecimalsFor(V * 1.01) + (FLogTicks.LogCycleDivisions >= 5 ? 1 : 0);
    FLabelDecimals = std::max(0, D);
}
