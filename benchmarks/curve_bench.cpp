//===- curve_bench.cpp - Curves far larger than the bitmap they are drawn onto ===//
//
// An ellipse of the box (-N, -N)-(N, 10) and a chord of its lowest sliver, filled, each reaching
// just into a 48 x 32 bitmap, for N from 1000 to 16000 (the samples of a curve stop growing with
// its size at N = 5215). What a curve costs should follow what it covers of
// the bitmap, not its size: the ratios of each doubling are printed at the end, and the program
// fails when one exceeds 1.5.
//
#include "platform/gdi/bitmaps/Dib.h"
#include "platform/gdi/Gdi.h"

#include "growth_report.h"

#include <benchmark/benchmark.h>

namespace {

template <class Draw>
void onSmallBitmap(benchmark::State& State, Draw DrawCurve)
{
    const int N = int(State.range(0));
    Dib Target(48, 32, 32);
    HDC Dc = CreateDibDC(Target);
    for (auto _ : State)
        DrawCurve(Dc, N);
    DeleteDC(Dc);
    benchmark::DoNotOptimize(Target.GetPixel(24, 9));
}

void BM_HugeEllipse(benchmark::State& State)
{
    onSmallBitmap(State, [](HDC Dc, int N) { Ellipse(Dc, -N, -N, N, 10); });
}
BENCHMARK(BM_HugeEllipse)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000);

void BM_HugeChord(benchmark::State& State)
{
    onSmallBitmap(State, [](HDC Dc, int N) { Chord(Dc, -N, -N, N, 10, -N / 10, 100, N / 10, 100); });
}
BENCHMARK(BM_HugeChord)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000);

} // namespace

int main(int argc, char** argv) { return RunWithGrowthReport(argc, argv, 1.5); }
