//===- LargeInputs.h - Inputs built from their description, for benchmarks and regressions -*- C++ -*-===//
//
// Header-only: the fuzz tools and the benchmarks that use it link no test library.
//
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

/// The bytes of a metafile, little-endian, record by record.
class EmfBytes {
public:
    EmfBytes& u32(uint32_t V)
    {
        for (int I = 0; I < 4; ++I)
            Bytes.push_back(uint8_t(V >> (8 * I)));
        return *this;
    }
    EmfBytes& rect(int Left, int Top, int Right, int Bottom)
    {
        return u32(uint32_t(Left)).u32(uint32_t(Top)).u32(uint32_t(Right)).u32(uint32_t(Bottom));
    }
    void set(size_t At, uint32_t V)
    {
        for (int I = 0; I < 4; ++I)
            Bytes[At + size_t(I)] = uint8_t(V >> (8 * I));
    }
    std::vector<uint8_t> Bytes;
};

/// A Width x Height picture whose clip region is the one-pixel rectangles of a checkerboard,
/// listed column by column (the order that made joining them one by one slow), with a
/// rectangle over the whole picture drawn through it.
inline std::vector<uint8_t> CheckerboardClipEmf(int Width, int Height)
{
    auto hundredthsOfMm = [](int Pixels) { return Pixels * 2540 / 96; };
    EmfBytes E;
    E.u32(1).u32(108).rect(0, 0, Width - 1, Height - 1).rect(0, 0, hundredthsOfMm(Width), hundredthsOfMm(Height));
    E.u32(0x464D4520).u32(0x10000).u32(0).u32(4).u32(1).u32(0).u32(0).u32(0); // bytes, records set below
    E.u32(1920).u32(1080).u32(508).u32(286).u32(0).u32(0).u32(0).u32(508000).u32(286000);
    const uint32_t Count = uint32_t(Width) * uint32_t(Height) / 2;
    E.u32(75).u32(16 + 32 + 16 * Count).u32(32 + 16 * Count).u32(5); // EXTSELECTCLIPRGN, RGN_COPY
    E.u32(32).u32(1).u32(Count).u32(16 * Count).rect(0, 0, Width, Height);
    for (int X = 0; X < Width; ++X)
        for (int Y = X % 2; Y < Height; Y += 2)
            E.rect(X, Y, X + 1, Y + 1);
    E.u32(43).u32(24).rect(0, 0, Width, Height); // RECTANGLE
    E.u32(14).u32(20).u32(0).u32(16).u32(20);    // EOF
    E.set(48, uint32_t(E.Bytes.size()));
    return E.Bytes;
}

/// A 100 x 100 picture of Count EMR_ELLIPSE records of the box (Left, Top)-(Right, Bottom),
/// drawn with the default pen and brush.
inline std::vector<uint8_t> EllipsesEmf(int Count, int Left, int Top, int Right, int Bottom)
{
    EmfBytes E;
    E.u32(1).u32(108).rect(0, 0, 99, 99).rect(0, 0, 2645, 2645);
    E.u32(0x464D4520).u32(0x10000).u32(0).u32(uint32_t(Count) + 2).u32(1).u32(0).u32(0).u32(0); // bytes set below
    E.u32(1920).u32(1080).u32(508).u32(286).u32(0).u32(0).u32(0).u32(0).u32(0);
    for (int I = 0; I < Count; ++I)
        E.u32(42).u32(24).rect(Left, Top, Right, Bottom);
    E.u32(14).u32(20).u32(0).u32(16).u32(20); // EOF
    E.set(48, uint32_t(E.Bytes.size()));
    return E.Bytes;
}

/// Format (with one %d) filled with 0 to Count - 1, one after the other: lines of an INI file.
inline std::string Numbered(const char* Format, int Count)
{
    std::string Text;
    char Line[64];
    for (int I = 0; I < Count; ++I) {
        std::snprintf(Line, sizeof Line, Format, I);
        Text += Line;
    }
    return Text;
}

} // namespace testsupport
