//===- make_large_inputs.cpp - Writes the regression inputs too large for a fuzzer to find ===//
//
//   make_large_inputs <regressions folder>
//
// Inputs made from their description rather than found: a clip region of 10000 one-pixel
// rectangles of a 100 x 200 checkerboard, listed column by column, with a rectangle over the
// whole picture (for each metafile target), and a progressive 8192 x 8192 grey JPEG of 694
// scans (for jpeg_file); metafiles of text whose advances run past the int range, a form
// resource integer at INT64_MIN, INI files of 20 000 keys or sections, and a text row of 1000
// fields of 100 digits; text of Arial 65524 units high; 214 ellipses of a box 2 * 10^7 units wide
// whose lowest row crosses the picture.
//
#include "tests/platform/ui/support/ManyScanJpeg.h"
#include "tests/support/LargeInputs.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

using Emf = testsupport::EmfBytes;

// A metafile of a 100 x 100 pixel picture with room for one object: the header, the records
// Draw adds (it answers how many), and EMR_EOF.
template <class F>
std::vector<uint8_t> pictureOf(F Draw)
{
    Emf E;
    E.u32(1).u32(108).rect(0, 0, 99, 99).rect(0, 0, 2645, 2645);
    E.u32(0x464D4520).u32(0x10000).u32(0).u32(0).u32(2).u32(0).u32(0).u32(0); // bytes, records set below
    E.u32(1920).u32(1080).u32(508).u32(286).u32(0).u32(0).u32(0).u32(0).u32(0);
    const uint32_t Records = Draw(E) + 2;
    E.u32(14).u32(20).u32(0).u32(16).u32(20); // EOF
    E.set(48, uint32_t(E.Bytes.size()));
    E.set(52, Records);
    return E.Bytes;
}

// EMR_EXTCREATEFONTINDIRECTW of Arial as handle 1, and EMR_SELECTOBJECT of it: two records.
void selectArial(Emf& E, int32_t Height, int32_t Escapement)
{
    E.u32(82).u32(104).u32(1);
    for (int32_t V : { Height, 0, Escapement, Escapement, 400, 0, 0 })
        E.u32(uint32_t(V));
    const char Face[32] = "Arial";
    for (int I = 0; I < 32; I += 2)
        E.u32(uint32_t(uint8_t(Face[I])) | uint32_t(uint8_t(Face[I + 1])) << 16);
    E.u32(37).u32(12).u32(1);
}

// EMR_EXTTEXTOUTA of Text at (10, 50), each character advancing by Advance (by default a billion:
// played onto the fuzz target's 48 x 32 bitmap, 4.8e8 pixels, so that the tenth glyph lies 4.3e9
// pixels along).
void textOut(Emf& E, const std::string& Text, uint32_t Advance = 1000000000)
{
    const uint32_t Chars = uint32_t(Text.size()), Padded = (Chars + 3) / 4 * 4;
    E.u32(83).u32(76 + Padded + 4 * Chars).rect(0, 0, 0, 0).u32(1).u32(0).u32(0);  // GM_COMPATIBLE, no scale
    E.u32(10).u32(50).u32(Chars).u32(76).u32(0).rect(0, 0, 0, 0).u32(76 + Padded); // characters, advances
    for (uint32_t I = 0; I < Padded; ++I)
        E.Bytes.push_back(I < Chars ? uint8_t(Text[I]) : 0);
    for (uint32_t I = 0; I < Chars; ++I)
        E.u32(Advance);
}

const std::string TenGlyphs = "AAAAAAAAAA";

std::vector<uint8_t> textPicture(uint32_t Align, int32_t Escapement)
{
    return pictureOf([&](Emf& E) {
        uint32_t Records = 1;
        if (Align)
            E.u32(22).u32(12).u32(Align), ++Records; // SETTEXTALIGN
        if (Escapement)
            selectArial(E, -12, Escapement), Records += 2;
        textOut(E, TenGlyphs);
        return Records;
    });
}

// Two runs of "AA" moving the current position by 2e9 each.
std::vector<uint8_t> updateCpText()
{
    return pictureOf([](Emf& E) {
        E.u32(22).u32(12).u32(1); // SETTEXTALIGN TA_UPDATECP
        textOut(E, "AA");
        textOut(E, "AA");
        return 3u;
    });
}

// Arial of 65524 units, too large to be hinted, so that its glyphs are filled from their outlines.
std::vector<uint8_t> largeText()
{
    return pictureOf([](Emf& E) {
        selectArial(E, 65524, 0);
        textOut(E, "Wg", 40000);
        return 3u;
    });
}

std::vector<uint8_t> bytesOf(const std::string& Text) { return std::vector<uint8_t>(Text.begin(), Text.end()); }

// The text supplier target's eight setting bytes (separated by ",", quoted by '"', columns 0
// and 1), then one row of 1000 fields of 100 digits.
std::string longFieldsRow()
{
    std::string Row(7, '\0');
    Row += '\x10';
    for (int I = 0; I < 1000; ++I)
        Row += (I ? "," : "") + std::string(100, char('0' + I % 10));
    return Row + "\n";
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
    const std::vector<uint8_t> Clip = testsupport::CheckerboardClipEmf(100, 200);
    bool Written = true;
    for (const char* Target : { "emf_to_bitmap", "emf_to_recording", "metafile_player" })
        Written &= writeFile(Folder + "/" + Target + "/clip-region-10000-rects-by-column.emf", Clip);
    Written &= writeFile(Folder + "/jpeg_file/progressive-grey-8192-squared-694-scans.jpg",
                         uitest::manyScanJpeg(8192, 8192, 694));
    const std::string Bitmap = Folder + "/emf_to_bitmap/";
    Written &= writeFile(Bitmap + "text-10-glyphs-advances-1e9.emf", textPicture(0, 0));
    Written &= writeFile(Bitmap + "text-centred-10-glyphs-advances-1e9.emf", textPicture(6, 0)); // TA_CENTER
    Written &= writeFile(Bitmap + "text-turned-450-10-glyphs-advances-1e9.emf", textPicture(0, 450));
    for (const char* Target : { "emf_to_bitmap", "emf_to_recording" })
        Written &= writeFile(Folder + "/" + Target + "/text-updatecp-advances-1e9-twice.emf", updateCpText());
    Written &= writeFile(Bitmap + "text-arial-height-65524.emf", largeText());
    Written &= writeFile(Bitmap + "ellipses-214-of-box-1e7-wide-default-pen.emf",
                         testsupport::EllipsesEmf(214, -10000000, -10000000, 10000000, 10));
    Written &= writeFile(Folder + "/form_resource/integer-minus-hex-8000000000000000.form",
                         bytesOf("object a: TForm\n  X = -$8000000000000000\nend\n"));
    Written &= writeFile(Folder + "/ini_file/one-section-of-20000-keys.ini",
                         bytesOf("[S]\n" + testsupport::Numbered("k%05d=v\n", 20000)));
    Written &= writeFile(Folder + "/ini_file/20000-sections-of-one-key.ini",
                         bytesOf(testsupport::Numbered("[s%05d]\nk=v\n", 20000)));
    Written &= writeFile(Folder + "/ini_file/20000-sections-of-one-name.ini",
                         bytesOf(testsupport::Numbered("[S]\nk%05d=v\n", 20000)));
    Written &= writeFile(Folder + "/text_supplier/one-row-of-1000-fields-of-100-digits.bin", bytesOf(longFieldsRow()));
    return Written ? 0 : 1;
}
