//===- make_large_inputs.cpp - Writes the regression inputs too large for a fuzzer to find ===//
//
//   make_large_inputs <regressions folder>
//
// Inputs made from their description rather than found: a clip region of 10000 one-pixel
// rectangles of a 100 x 200 checkerboard, listed column by column, with a rectangle over the
// whole picture (for each metafile target), and a progressive 8192 x 8192 grey JPEG of 694
// scans (for jpeg_file).
//
#include "tests/platform/ui/support/ManyScanJpeg.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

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
    void set(size_t At, uint32_t V)
    {
        for (int I = 0; I < 4; ++I)
            Bytes[At + size_t(I)] = uint8_t(V >> (8 * I));
    }
    std::vector<uint8_t> Bytes;
};

std::vector<uint8_t> checkerboardClip(int Width, int Height)
{
    auto hundredthsOfMm = [](int Pixels) { return Pixels * 2540 / 96; };
    Emf E;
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

bool writeFile(const std::string& Path, std::span<const uint8_t> Bytes)
{
    FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File)
        return false;
    const bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
    const bool Closed = std::fclose(File) == 0;
    if (!Written || !Closed)
        std::fprintf(stderr, "make_large_inputs: cannot write %s\n", Path.c_str());
    return Written && Closed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_large_inputs <regressions folder>\n");
        return 2;
    }
    const std::string Folder = argv[1];
    const std::vector<uint8_t> Clip = checkerboardClip(100, 200);
    bool Written = true;
    for (const char* Target : { "emf_to_bitmap", "emf_to_recording", "metafile_player" })
        Written &= writeFile(Folder + "/" + Target + "/clip-region-10000-rects-by-column.emf", Clip);
    Written &= writeFile(Folder + "/jpeg_file/progressive-grey-8192-squared-694-scans.jpg",
                         uitest::manyScanJpeg(8192, 8192, 694));
    return Written ? 0 : 1;
}
