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

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 100;

class Emf {
public:
    Emf& u32(uint32_t V)
    {
        for (int I = 0; I < 4; ++I)
            Bytes.push_back(uint8_t(V >> (8 * I)));
        return *this;
    }
    Emf& rect(int Left, int Top, int Right, int Bottom)
    {
        return u32(uint32_t(Left)).u32(uint32_t(Top)).u32(uint32_t(Right)).u32(uint32_t(Bottom));
    }
    std::vector<uint8_t> Bytes;
};

/// The checkerboard of Rects one-pixel rectangles, Width pixels wide, as a metafile's bytes.
std::vector<uint8_t> checkerboardClip(int Rects)
{
    const int Height = 2 * Rects / Width;
    Emf E;
    E.u32(1).u32(108).rect(0, 0, Width - 1, Height - 1).rect(0, 0, Width * 2540 / 96, Height * 2540 / 96);
    E.u32(0x464D4520).u32(0x10000).u32(0).u32(4).u32(1).u32(0).u32(0).u32(0);
    E.u32(1920).u32(1080).u32(508).u32(286).u32(0).u32(0).u32(0).u32(508000).u32(286000);
    const uint32_t Count = uint32_t(Rects);
    E.u32(75).u32(16 + 32 + 16 * Count).u32(32 + 16 * Count).u32(5); // EXTSELECTCLIPRGN, RGN_COPY
    E.u32(32).u32(1).u32(Count).u32(16 * Count).rect(0, 0, Width, Height);
    for (int X = 0; X < Width; ++X)
        for (int Y = X % 2; Y < Height; Y += 2)
            E.rect(X, Y, X + 1, Y + 1);
    E.u32(43).u32(24).rect(0, 0, Width, Height); // RECTANGLE
    E.u32(14).u32(20).u32(0).u32(16).u32(20);    // EOF
    const uint32_t Size = uint32_t(E.Bytes.size());
    for (int I = 0; I < 4; ++I)
        E.Bytes[size_t(48 + I)] = uint8_t(Size >> (8 * I));
    return E.Bytes;
}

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
