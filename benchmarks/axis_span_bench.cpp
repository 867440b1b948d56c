//===- axis_span_bench.cpp - A time axis of no tick type over spans of dates that double ===//
//
// A graph's x axis shows the five days that end N days after day 1 (31 December 1899), with a
// tick mode that is no type: once read from a stored axis section, once set by a caller. The
// graph is drawn into a metafile for N = 2048 to 16384. What an axis costs should follow its
// length on the page, not the span of dates before it: the ratios of each doubling are printed
// at the end, and the program fails when one exceeds 1.5.
//
#include "plot/TAxis.h"
#include "plot/TPlotGraph.h"
#include "plot/TPlotReader.h"
#include "plot/TPlotWriter.h"
#include "platform/rtl/TStream.h"
#include "platform/ui/graphics/TMetafile.h"

#include "growth_report.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int32_t NoType = -3;

// The x axis as a stored section holding the range and the tick mode sets it.
void ReadStoredAxis(TAxis& X, double Min, double Max)
{
    TMemoryStream S;
    {
        TPlotWriter W(S, 256);
        W.WriteSectionHeader("Axis");
        W.WriteTaggedReal(6, "Max", Max);
        W.WriteTaggedReal(7, "Min", Min);
        W.WriteTaggedBoolean(10, "ShowAsTime", true);
        W.WriteTaggedInteger(12, "TimeTickMode", NoType);
        W.WriteSectionEnd();
    }
    S.SetPosition(0);
    TPlotReader R(S, 256);
    R.ReadTag();
    R.ReadAsString();
    X.ReadSection(R);
}

template <class Set>
void DrawAxisEnding(benchmark::State& State, Set SetAxis)
{
    TPlotGraph G(nullptr);
    G.SetPlotting(false);
    const double End = double(State.range(0));
    SetAxis(*G.GetXAxis(), End - 5, End);
    for (auto _ : State) {
        TMetafile Picture;
        G.DrawToMetafile(Picture);
        benchmark::DoNotOptimize(Picture.GetHandle());
    }
}

void BM_StoredTimeAxisOfNoTickType(benchmark::State& State) { DrawAxisEnding(State, ReadStoredAxis); }
BENCHMARK(BM_StoredTimeAxisOfNoTickType)->RangeMultiplier(2)->Range(2048, 16384)->Unit(benchmark::kMillisecond);

void BM_CallersTimeAxisOfNoTickType(benchmark::State& State)
{
    DrawAxisEnding(State, [](TAxis& X, double Min, double Max) {
        X.SetShowAsTime(true);
        X.SetDateTickType(static_cast<Dateticks>(NoType));
        X.SetMax(Max);
        X.SetMin(Min);
    });
}
BENCHMARK(BM_CallersTimeAxisOfNoTickType)->RangeMultiplier(2)->Range(2048, 16384)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWithGrowthReport(argc, argv, 1.5); }
