//===- AxisSection.cpp - The "Axis" section of the graph stream ===//
#include "plot/TAxis.h"

#include "plot/TPlotReader.h"
#include "plot/TPlotWriter.h"

// Writes tags 1 to 19 in ascending order and then the section end. ReadSection dispatches on the
// tag numbers only, so a tag must keep the same number on both sides; the quoted names go into the
// stream beside them.
void TAxis::WriteSection(TPlotWriter& W) const
{
    W.WriteSectionHeader("Axis");
    W.WriteTaggedString(1, "AxisTitle", FTitle);
    W.WriteTaggedInteger(2, "NumberOfDecimals", FLabelDecimals);
    W.WriteTaggedBoolean(3, "AdjustDecPlaces", AutoLabelDecimals);
    W.WriteTaggedInteger(4, "LogDivisions", FLogTicks.LogCycleDivisions);
    W.WriteTaggedBoolean(5, "useLogScale", FLogScale);
    W.WriteTaggedReal(6, "Max", FMax);
    W.WriteTaggedReal(7, "Min", FMin);
    W.WriteTaggedReal(8, "TickSpace", FStepSize);
    W.WriteTaggedReal(9, "MinimumScale", FMinScaleLength);
    W.WriteTaggedBoolean(10, "ShowAsTime", FShowAsTime);
    W.WriteTaggedString(11, "TimeFormat", FDateTimeFormat);
    // The tick type goes out as a plain integer, and ReadSection turns it back with DateticksOf.
    // The offset mode at tag 15 works the same way with a cast.
    W.WriteTaggedInteger(12, "TimeTickMode", static_cast<int32_t>(FDateTickType));
    W.WriteTaggedBoolean(13, "AxisVisible", FShowAxis);
    W.WriteTaggedBoolean(14, "FlipAxis", FReversed);
    W.WriteTaggedInteger(15, "OffsetMode", static_cast<int32_t>(FOffsetType));
    W.WriteTaggedReal(16, "OffSetValue", FOffset);
    W.WriteTaggedBoolean(17, "ShowGridlines", FGridlines);
    // Written last: reading Max, Min and TickSpace through their setters switches both off.
    W.WriteTaggedBoolean(18, "AllowAutoSize", FAutoSizing);
    W.WriteTaggedBoolean(19, "AllowTickRescale", FAutoStepping);
    W.WriteSectionEnd();
}

void TAxis::ReadSection(TPlotReader& R)
{
    // ReadTag answers 0 at the section end. Tags are handled in whatever order they arrive, a tag
    // that is absent leaves its field as it was, and Skip passes over any tag the switch does not
    // know.
    for (int Index = R.ReadTag(); Index != 0; Index = R.ReadTag()) {
        switch (Index) {
        case 1: SetTitle(R.ReadAsString()); break;
        case 2: SetLabelDecimals(R.ReadAsInteger()); break;
        // This is a plain field, so nothing repaints.
        case 3: AutoLabelDecimals = R.ReadAsBoolean(); break;
        // The cast keeps only the low 16 bits; for example, 65537 becomes 1. The setter then
        // rebuilds the log table.
        case 4: SetLogCycleDivisions(static_cast<uint16_t>(R.ReadAsInteger())); break;
        case 5: SetLogScale(R.ReadAsBoolean()); break;
        // SetMax and SetMin clear FAutoSizing, and SetStepSize clears FAutoStepping. Tags 18 and
        // 19 restore those flags only because they are read after tags 6 to 8; a stream that puts
        // them earlier loads with both switched off.
        case 6: SetMax(R.ReadAsReal()); break;
        case 7: SetMin(R.ReadAsReal()); break;
        case 8: SetStepSize(R.ReadAsReal()); break;
        case 9: SetMinScaleLength(R.ReadAsReal()); break;
        case 10: SetShowAsTime(R.ReadAsBoolean()); break;
        case 11: SetDateTimeFormat(R.ReadAsString()); break;
        // SetDateTickType also records the value as the caller's tick type.
        case 12: SetDateTickType(DateticksOf(R.ReadAsInteger())); break;
        case 13: SetShowAxis(R.ReadAsBoolean()); break;
        case 14: SetReversed(R.ReadAsBoolean()); break;
        case 15: SetOffsetType(static_cast<TAxisOffsetType>(R.ReadAsInteger())); break;
        case 16: SetOffset(R.ReadAsReal()); break;
        case 17: SetGridlines(R.ReadAsBoolean()); break;
        case 18: SetAutoSizing(R.ReadAsBoolean()); break;
        case 19: SetAutoStepping(R.ReadAsBoolean()); break;
        default: R.Skip(); break;
        }
    }
}
