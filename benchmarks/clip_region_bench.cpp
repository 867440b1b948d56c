//===- clip_region_bench.cpp - Clip regions of many rectangles played from a metafile ===//
//
// A metafile selects a clip region of N one-pixel rectangles of a checkerboard 100 pixels wide,
// listed column by column, and fills a rectangle over the whole picture through it. It is played
// onto a bitmap, and into a PDF page by TPDFPage::PlayMetaFile, for N = 10000, 20000 and 40000.
// Building the region should cost about N log N: the ratios of each doubling are printed at the
// end, and the program fails when one exceeds 2.5.
//
#include "pdf/TPDFDocument.h"
#include "pdf/TPDFPage.h"

#include "platform/gdi/bitmaps/Dib.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/TStream.h"
#include "platform/ui/graphics/TMetafile.h"

#include "growth_report.h"

#include "tests/support/LargeInputs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 100;

/// The checkerboard of Rects one-pixel rectangles, Width pixels wide, as a metafile's bytes.
std::vector<uint8_t> checkerboardClip(int Rects) { return testsupport::CheckerboardClipEmf(Width, 2 * Rects / Width); }

void BM_ClipRegionOntoBitmap(benchmark::State& State)
{
    const std::vector<uint8_t> Bytes = checkerboardClip(int(State.range(0)));
    HENHMETAFILE Picture = SetEnhMetaFileBits(Bytes);
    if (!Picture) {
        State.SkipWithError("metafile refused");
        return;
    }
    const RECT Bounds = Picture->Bounds();
    for (auto _ : State) {
        Dib Target(Width, Bounds.bottom + 1, 32);
        HDC Dc = CreateDibDC(Target);
        PlayEnhMetaFile(Dc, *Picture, RECT { 0, 0, Width, Bounds.bottom + 1 });
        DeleteDC(Dc);
        benchmark::DoNotOptimize(Target.GetPixel(1, 0));
    }
}
BENCHMARK(BM_ClipRegionOntoBitmap)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ClipRegionIntoPdfPage(benchmark::State& State)
{
    const std::vector<uint8_t> Bytes = checkerboardClip(int(State.range(0)));
    TMemoryStream In;
    In.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
    In.SetPosition(0);
    TMetafile Picture;
    Picture.LoadFromStream(In);
    for (auto _ : State) {
        TPDFDocument Doc(nullptr);
        TMemoryStream Out;
        Doc.OutputStream = &Out;
        Doc.BeginDoc();
        Doc.CurrentPage->PlayMetaFile(Picture, 0, 0, 1, 1);
        Doc.EndDoc();
        benchmark::DoNotOptimize(Out.GetSize());
    }
}
BENCHMARK(BM_ClipRegionIntoPdfPage)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWithGrowthReport(argc, argv, 2.5); }
