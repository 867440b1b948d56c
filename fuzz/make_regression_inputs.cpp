//===- make_regression_inputs.cpp - Writes the regression inputs that were built, not found ===//
//
//   make_regression_inputs <folder>
//
// Some regression inputs are too long or too regular to keep by hand: metafiles of text with
// advances past the int range, a form resource integer at INT64_MIN, INI files of 20 000 keys
// or sections, a text row of 1000 long fields. Each is written to <folder>/<target>/<name>, as
// it is kept in regressions/.
//
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Metafile records, little-endian, as the players read them.
class Metafile {
public:
    void put(uint32_t V)
    {
        for (int I = 0; I < 4; ++I)
            Bytes.push_back(uint8_t(V >> (8 * I)));
    }
    void record(uint32_t Type, std::initializer_list<uint32_t> Fields)
    {
        put(Type);
        put(uint32_t(8 + 4 * Fields.size()));
        for (uint32_t F : Fields)
            put(F);
        ++Count;
    }
    /// EMR_EXTCREATEFONTINDIRECTW of Arial, selected.
    void font(int32_t Height, int32_t Escapement)
    {
        put(82);
        put(104);
        put(1); // handle
        for (int32_t V : { Height, 0, Escapement, Escapement, 400, 0, 0 })
            put(uint32_t(V));
        const char Face[32] = "Arial";
        for (int I = 0; I < 32; I += 2)
            put(uint32_t(uint8_t(Face[I])) | uint32_t(uint8_t(Face[I + 1])) << 16);
        ++Count;
        record(37, { 1 }); // SELECTOBJECT
    }
    /// EMR_EXTTEXTOUTA of Text at (X, Y), each advance Advance.
    void text(const std::string& Text, int32_t X, int32_t Y, int32_t Advance)
    {
        const uint32_t Chars = uint32_t(Text.size()), Padded = (Chars + 3) / 4 * 4;
        put(83);
        put(76 + Padded + 4 * Chars);
        for (int I = 0; I < 4; ++I)
            put(0); // bounds
        put(1);     // GM_COMPATIBLE
        put(0), put(0);
        put(uint32_t(X)), put(uint32_t(Y));
        put(Chars);
        put(76); // the characters
        put(0);  // options
        for (int I = 0; I < 4; ++I)
            put(0);
        put(76 + Padded); // the advances
        for (uint32_t I = 0; I < Padded; ++I)
            Bytes.push_back(I < Chars ? uint8_t(Text[I]) : 0);
        for (uint32_t I = 0; I < Chars; ++I)
            put(uint32_t(Advance));
        ++Count;
    }
    /// The whole file: a header of a 100 x 100 pixel picture, the records, EMR_EOF.
    std::vector<uint8_t> file()
    {
        record(14, { 0, 16, 20 });
        std::vector<uint8_t> All(108, 0);
        auto at = [&](size_t Offset, uint32_t V) { std::memcpy(&All[Offset], &V, 4); };
        at(0, 1), at(4, 108), at(16, 99), at(20, 99), at(32, 2645), at(36, 2645), at(40, 0x464D4520);
        at(44, 0x10000), at(52, Count + 1), at(56, 2), at(72, 1920), at(76, 1080), at(80, 508), at(84, 286);
        All.insert(All.end(), Bytes.begin(), Bytes.end());
        at(48, uint32_t(All.size()));
        return All;
    }

private:
    std::vector<uint8_t> Bytes;
    uint32_t Count = 0;
};

// Played onto the fuzz target's 48 x 32 bitmap, each advance is 4.8e8 pixels: the tenth glyph
// lies 4.3e9 pixels along.
constexpr int32_t Billion = 1000000000;
const std::string Run = "AAAAAAAAAA";

std::vector<uint8_t> centredText()
{
    Metafile M;
    M.record(22, { 6 }); // SETTEXTALIGN TA_CENTER
    M.text(Run, 10, 50, Billion);
    return M.file();
}

std::vector<uint8_t> uprightText()
{
    Metafile M;
    M.text(Run, 10, 50, Billion);
    return M.file();
}

std::vector<uint8_t> turnedText()
{
    Metafile M;
    M.font(-12, 450);
    M.text(Run, 10, 50, Billion);
    return M.file();
}

std::vector<uint8_t> updateCpText()
{
    Metafile M;
    M.record(22, { 1 }); // SETTEXTALIGN TA_UPDATECP
    M.text("AA", 10, 50, Billion);
    M.text("AA", 10, 50, Billion);
    return M.file();
}

std::string numbered(const char* Format, int Count)
{
    std::string Text;
    char Line[64];
    for (int I = 0; I < Count; ++I) {
        std::snprintf(Line, sizeof Line, Format, I);
        Text += Line;
    }
    return Text;
}

// The text supplier's header bytes: separated by ",", quoted by '"', columns 0 and 1.
std::string longFieldsRow()
{
    std::string Row(7, '\0');
    Row += '\x10';
    for (int I = 0; I < 1000; ++I)
        Row += (I ? "," : "") + std::string(100, char('0' + I % 10));
    return Row + "\n";
}

void write(const std::filesystem::path& Path, const void* Data, size_t Size)
{
    std::filesystem::create_directories(Path.parent_path());
    FILE* File = std::fopen(Path.c_str(), "wb");
    if (!File || std::fwrite(Data, 1, Size, File) != Size || std::fclose(File) != 0) {
        std::fprintf(stderr, "cannot write %s\n", Path.c_str());
        std::exit(1);
    }
}

void write(const std::filesystem::path& Path, const std::vector<uint8_t>& Bytes)
{
    write(Path, Bytes.data(), Bytes.size());
}

void write(const std::filesystem::path& Path, const std::string& Text) { write(Path, Text.data(), Text.size()); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_regression_inputs <folder>\n");
        return 2;
    }
    const std::filesystem::path Folder = argv[1];
    write(Folder / "emf_to_bitmap/text-centred-10-glyphs-advances-1e9.emf", centredText());
    write(Folder / "emf_to_bitmap/text-10-glyphs-advances-1e9.emf", uprightText());
    write(Folder / "emf_to_bitmap/text-turned-450-10-glyphs-advances-1e9.emf", turnedText());
    write(Folder / "emf_to_bitmap/text-updatecp-advances-1e9-twice.emf", updateCpText());
    write(Folder / "emf_to_recording/text-updatecp-advances-1e9-twice.emf", updateCpText());
    write(Folder / "form_resource/integer-minus-hex-8000000000000000.form",
          std::string("object a: TForm\n  X = -$8000000000000000\nend\n"));
    write(Folder / "ini_file/one-section-of-20000-keys.ini", "[S]\n" + numbered("k%05d=v\n", 20000));
    write(Folder / "ini_file/20000-sections-of-one-key.ini", numbered("[s%05d]\nk=v\n", 20000));
    write(Folder / "ini_file/20000-sections-of-one-name.ini", numbered("[S]\nk%05d=v\n", 20000));
    write(Folder / "text_supplier/one-row-of-1000-fields-of-100-digits.bin", longFieldsRow());
    return 0;
}
