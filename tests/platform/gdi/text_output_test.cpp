//===- text_output_test.cpp - Text draws where it measures, DrawText's layout -===//
#include "DcTestSupport.h"

#include "platform/gdi/fonts/FontEngine.h"
#include "platform/gdi/metafile/EnhMetaFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

using gditest::Canvas;
using gditest::Selected;

namespace {

// Colours compared against canvas pixels: black is the glyph ink these tests look for, and white
// is the untouched canvas, as the whole-canvas counts such as 300 * 200 assume.
constexpr COLORREF Black = 0, White = 0xFFFFFF;

// The fixture owns one 300 x 200 canvas, and its helpers read from that canvas's DC, so after
// useFont swaps the font, metrics() and extent() measure with the new font.
class Text : public ::testing::Test {
protected:
    // Arial of 16 pixels on a transparent background unless a test says otherwise.
    void SetUp() override { useFont(gditest::logFont("Arial", -16)); }
    // Deletes whatever font the new one displaces, so repeated calls keep only the newest font
    // alive. The transparent mode means only glyph pixels change colour.
    void useFont(const LOGFONTA& F)
    {
        HFONT font = CreateFontIndirect(F);
        DeleteObject(SelectObject(canvas.dc(), font));
        SetBkMode(canvas.dc(), TRANSPARENT);
    }
    TEXTMETRICA metrics()
    {
        TEXTMETRICA tm;
        GetTextMetrics(canvas.dc(), &tm);
        return tm;
    }
    // Extent of S in logical units under the current font and mapping; it stays {0, 0} if the call
    // fails.
    SIZE extent(std::string_view S)
    {
        SIZE size {};
        GetTextExtentPoint32(canvas.dc(), S, &size);
        return size;
    }

    Canvas canvas { 300, 200 };
};

} // namespace

// GDI's measurement must agree with the font engine's: the width is the plain sum of the
// per-character advances, and the height is tmHeight, even for the empty string, whose sum is 0.
TEST_F(Text, ExtentIsTheSumOfTheFontEnginesAdvances)
{
    auto font = RealizedFont::Realize(gditest::logFont("Arial", -16));
    for (std::string_view s : { "W", "Hamburg", "Energy 123.45 mJ", "\xB5s", "" }) {
        int sum = 0;
        for (int a : font->Advances(s))
            sum += a;
        SIZE size = extent(s);
        EXPECT_EQ(size.cx, sum) << s;
        EXPECT_EQ(size.cy, font->TextMetrics().tmHeight) << s;
    }
    // GetCharWidth32 over 'A'..'C' fills three slots in order, so widths[1] belongs to 'B'.
    int widths[3];
    ASSERT_TRUE(GetCharWidth32(canvas.dc(), 'A', 'C', widths));
    EXPECT_EQ(widths[1], font->Advance('B'));
    ABC abc[1];
    ASSERT_TRUE(GetCharABCWidths(canvas.dc(), 'H', 'H', abc));
    // abcB is unsigned, so it is cast before adding the signed A and C widths, which may be
    // negative; the three must add up to the engine's advance.
    EXPECT_EQ(abc[0].abcA + int(abc[0].abcB) + abc[0].abcC, font->Advance('H'));
}

// For each pixel height, the ink of TextOut at (20, 10) must lie inside the box given by the
// measured extent. The right edge must also come within 3 pixels of that box, so the extent is not
// padded.
TEST_F(Text, DrawnInkLiesWithinTheMeasuredCell)
{
    for (int height : { -11, -13, -16, -24 }) {
        // A fresh canvas for each height keeps earlier ink out of inkBounds.
        Canvas c(300, 60);
        HFONT font = CreateFontIndirect(gditest::logFont("Arial", height));
        SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
        const std::string_view s = "Energy 123.45 mJ";
        SIZE size;
        GetTextExtentPoint32(c.dc(), s, &size);
        ASSERT_TRUE(TextOut(c.dc(), 20, 10, s));
        RECT ink = c.inkBounds();
        EXPECT_GE(ink.left, 20) << height;
        EXPECT_LE(ink.right, 20 + size.cx) << height;
        EXPECT_GT(ink.right, 20 + size.cx - 3) << height << ": the last glyph ends near the extent";
        EXPECT_GE(ink.top, 10) << height;
        EXPECT_LE(ink.bottom, 10 + size.cy) << height;
        // The stock font goes back in before DeleteObject, so the DC never holds a deleted font.
        SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST_F(Text, AlignmentPlacesTheReferencePoint)
{
    const std::string_view s = "HHHH";
    const SIZE size = extent(s);
    const TEXTMETRICA tm = metrics();

    // TA_RIGHT | TA_BASELINE makes (200, 100) the right end of the baseline, so the ink lies left
    // of x and above y.
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_BASELINE);
    TextOut(canvas.dc(), 200, 100, s);
    RECT ink = canvas.inkBounds();
    EXPECT_LE(ink.right, 200);
    EXPECT_GE(ink.left, 200 - size.cx);
    EXPECT_EQ(ink.bottom, 100) << "capitals sit on the baseline, the row above y";
    EXPECT_GE(ink.top, 100 - tm.tmAscent);

    // A second canvas keeps the first picture's ink out of the bounds; it borrows the fixture's
    // font through GetCurrentObject.
    Canvas centred(300, 200);
    SelectObject(centred.dc(), GetCurrentObject(canvas.dc(), OBJ_FONT));
    SetBkMode(centred.dc(), TRANSPARENT);
    SetTextAlign(centred.dc(), TA_CENTER | TA_BOTTOM);
    TextOut(centred.dc(), 150, 100, s);
    ink = centred.inkBounds();
    // The tolerance of 2 covers integer halving and the glyphs' side bearings.
    EXPECT_LE(std::abs((ink.left + ink.right) / 2 - 150), 2);
    // With TA_BOTTOM, y is the cell's bottom, and capitals end tmDescent above it; with a descent
    // of 3, ink.bottom is 97.
    EXPECT_EQ(ink.bottom, 100 - tm.tmDescent);
    SelectObject(centred.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, OpaqueBackgroundFillsExactlyTheTextCell)
{
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    TextOut(canvas.dc(), 10, 20, "Wg");
    SIZE size = extent("Wg");
    // With OPAQUE, inkBounds covers the green fill as well as the glyphs, so the bounds are
    // exactly the text cell.
    RECT all = canvas.inkBounds();
    EXPECT_EQ(all.left, 10);
    EXPECT_EQ(all.top, 20);
    EXPECT_EQ(all.right, 10 + size.cx);
    EXPECT_EQ(all.bottom, 20 + size.cy);
    // Every pixel outside the cell stays white and none inside does; a 26 x 19 cell would leave
    // 60000 - 494 white pixels.
    EXPECT_EQ(canvas.count(White), 300 * 200 - size.cx * size.cy);
    EXPECT_GT(canvas.count(Black), 20);
}

TEST_F(Text, ExtTextOutFillsAndClipsToItsRectangle)
{
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    RECT r { 10, 10, 40, 30 };
    // ETO_OPAQUE fills r with blue, and ETO_CLIPPED cuts the overlong string at r's edges, so the
    // bounds equal r even though the text is wider.
    ASSERT_TRUE(ExtTextOut(canvas.dc(), 10, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "Wide text that overflows", nullptr));
    RECT ink = canvas.inkBounds();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 40);
    EXPECT_EQ(ink.bottom, 30);
    EXPECT_GT(canvas.count(Black), 10);
    // ETO_OPAQUE without a rectangle has nothing to fill, and the call must report failure.
    EXPECT_FALSE(ExtTextOut(canvas.dc(), 0, 0, ETO_OPAQUE, nullptr, "x", nullptr));
}

TEST_F(Text, GivenAdvancesPlaceEachCharacter)
{
    const int dx[3] = { 40, 40, 40 };
    // The dx array overrides the font's advances, so each 'I' starts 40 units after the previous
    // one, from x = 10.
    ExtTextOut(canvas.dc(), 10, 10, 0, nullptr, "III", dx);
    // Counts strokes from left to right: a column with black in the top 40 rows whose left
    // neighbour has none starts a new stroke.
    int runs = 0;
    for (int x = 0; x < 300; ++x) {
        bool ink = false;
        for (int y = 0; y < 40; ++y)
            ink |= canvas.at(x, y) == Black;
        // The x == 0 check short-circuits first, so the lambda never reads column -1.
        if (ink && (x == 0 || [&] {
                for (int y = 0; y < 40; ++y)
                    if (canvas.at(x - 1, y) == Black)
                        return false;
                return true;
            }())) {
            // Stroke k should start near 10 + 40k; the check accepts x from one pixel before to
            // three pixels after that cell start.
            EXPECT_LT(std::abs(x - (10 + 40 * runs) - 1), 3) << "stroke " << runs << " starts at " << x;
            ++runs;
        }
    }
    EXPECT_EQ(runs, 3);
}

TEST_F(Text, UpdateCpDrawsAtAndMovesTheCurrentPosition)
{
    // With TA_UPDATECP, TextOut ignores its x and y, draws at the current position and moves it
    // along by the string's extent, leaving y unchanged.
    SetTextAlign(canvas.dc(), TA_UPDATECP);
    MoveToEx(canvas.dc(), 30, 40, nullptr);
    TextOut(canvas.dc(), 0, 0, "Hi");
    TextOut(canvas.dc(), 0, 0, "Ho");
    POINT p;
    GetCurrentPositionEx(canvas.dc(), &p);
    EXPECT_EQ(p.x, 30 + extent("Hi").cx + extent("Ho").cx);
    EXPECT_EQ(p.y, 40);
    EXPECT_GE(canvas.inkBounds().left, 30);
}

// Advances of a billion pixels (a metafile may hold any) place every glyph but the first past
// the int range: the first draws as alone, the rest are skipped, a centred run draws nothing,
// and the current position stops at the end of the 32-bit range.
TEST_F(Text, AdvancesPastTheIntRangeDrawOnlyWhatIsNear)
{
    // One case: alignment, font height and escapement, and whether the lone first glyph is
    // expected to show.
    struct Row {
        UINT align;
        int height, escapement;
        bool drawsFirst;
    };
    const Row rows[] = {
        { TA_LEFT, -16, 0, true },      // hinted bitmaps
        { TA_LEFT, -16, 450, true },    // turned hinted bitmaps
        { TA_LEFT, -120, 0, true },     // outlines
        { TA_CENTER, -16, 0, false },   // the start lies 2.5e9 pixels to the left
        { TA_CENTER, -16, 450, false }, //
        { TA_UPDATECP, -16, 0, true },
    };
    // Five advances of 1e9 make the run 5e9 long, beyond what an int can hold; a centred run
    // therefore starts near 10 - 2.5e9.
    const int far[5] = { 1000000000, 1000000000, 1000000000, 1000000000, 1000000000 };
    for (const Row& r : rows) {
        const LOGFONTA font = gditest::logFont("Arial", r.height, FW_NORMAL, r.escapement);
        auto draw = [&](Canvas& C, std::string_view S, const int* Dx) {
            Selected chosen(C.dc(), CreateFontIndirect(font));
            SetBkMode(C.dc(), TRANSPARENT);
            SetTextAlign(C.dc(), r.align);
            MoveToEx(C.dc(), 10, 50, nullptr);
            // An ASSERT inside a lambda returns only from the lambda, so a failed draw stops that
            // row but not the loop.
            ASSERT_TRUE(ExtTextOut(C.dc(), 10, 50, 0, nullptr, S, Dx));
        };
        // When drawsFirst is false, alone stays blank, so the run must draw nothing at all.
        Canvas run(100, 100), alone(100, 100);
        draw(run, "AAAAA", far);
        if (r.drawsFirst)
            draw(alone, "A", nullptr);
        // The black-pixel pictures are compared, so the run must draw pixel for pixel what the
        // lone glyph draws.
        EXPECT_EQ(run.picture(Black), alone.picture(Black)) << r.align << " " << r.height << " " << r.escapement;
    }

    // The position moves along the run in 64 bits and stops at the range's end.
    SetTextAlign(canvas.dc(), TA_UPDATECP);
    MoveToEx(canvas.dc(), 10, 50, nullptr);
    // Each call advances by 2e9. The first call leaves x at 2,000,000,010, still below INT32_MAX;
    // the second would pass 4e9, so it stops at INT32_MAX.
    for (int i = 0; i < 2; ++i)
        ExtTextOut(canvas.dc(), 0, 0, 0, nullptr, "AA", far);
    POINT p;
    GetCurrentPositionEx(canvas.dc(), &p);
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, 50);
    // With TA_RIGHT the position moves leftwards. From INT32_MAX, three steps of 2e9 pass
    // 147,483,647 and -1,852,516,353, then would reach about -3.85e9, so x stops at INT32_MIN.
    SetTextAlign(canvas.dc(), TA_UPDATECP | TA_RIGHT);
    for (int i = 0; i < 3; ++i)
        ExtTextOut(canvas.dc(), 0, 0, 0, nullptr, "AA", far);
    GetCurrentPositionEx(canvas.dc(), &p);
    EXPECT_EQ(p.x, INT32_MIN);
}

// A mapping that shrinks the logical x axis to almost nothing measures each letter past the int
// range, on a bitmap and in a recording alike: the run's extent stops at the range's end.
TEST_F(Text, MeasuresPastTheIntRangeStopAtItsEnd)
{
    // With a null reference DC the recording is measured against the display. The loop gives it
    // the same mapping and font as the bitmap.
    HDC recording = CreateEnhMetaFile(nullptr, nullptr);
    for (HDC dc : { canvas.dc(), recording }) {
        // One logical x unit becomes 1e-9 pixel, so a glyph a few pixels wide measures billions of
        // units, and four of them pass INT32_MAX.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1000000000, 1, nullptr);
        SetViewportExtEx(dc, 1, 1, nullptr);
        Selected font(dc, CreateFontIndirect(gditest::logFont("Arial", -13)));
        SIZE extent {};
        ASSERT_TRUE(GetTextExtentPoint32(dc, "HHHH", &extent));
        EXPECT_EQ(extent.cx, INT32_MAX) << (dc == recording ? "recording" : "bitmap");
        // Drawing under this mapping must still succeed on both DCs.
        EXPECT_TRUE(TextOut(dc, 0, 0, "HHHH"));
    }
    // Closing the recording yields a metafile handle that must be deleted separately.
    EXPECT_TRUE(DeleteEnhMetaFile(CloseEnhMetaFile(recording)));
}

TEST_F(Text, EscapementOf900DrawsUpwards)
{
    // Escapement is in tenths of a degree, and 900 turns the baseline 90 degrees counterclockwise,
    // so the run rises from (100, 180).
    useFont(gditest::logFont("Arial", -16, FW_NORMAL, 900));
    const std::string_view s = "Pulse energy";
    TextOut(canvas.dc(), 100, 180, s);
    RECT ink = canvas.inkBounds();
    int width = ink.right - ink.left, height = ink.bottom - ink.top;
    // A rising run is much taller than wide: more than three times here.
    EXPECT_GT(height, 3 * width);
    EXPECT_LE(ink.bottom, 181) << "the text starts at the reference point and rises";
    // The run's length along its baseline is its extent, so its top lies about extent(s).cx above
    // y, with a margin of -1 to +4 pixels.
    EXPECT_GE(ink.top, 180 - extent(s).cx - 1);
    EXPECT_LT(ink.top, 180 - extent(s).cx + 5);
    EXPECT_GE(ink.left, 100) << "with top alignment the glyphs hang to the right of the rising baseline";
}

// Small turned text once lost its thin letters ("Deviation" drew as "Dev ation"). Each pixel
// of a turned run is taken back into the run's own frame (u along the baseline, v down from it,
// from the reference point): quarter turns must give exactly the upright ink, other angles at
// least 60 % of each letter's upright ink within the letter's advance (a pixel chain turned by
// 45 degrees keeps 71 % of its pixels).
TEST_F(Text, TurnedSmallTextKeepsEveryLetter)
{
    const std::string_view s = "Deviation lil";
    constexpr int ref = 100;
    // Draws s turned by Escapement, maps each black pixel back into the run's frame, and returns
    // the set of frame cells together with a picture for failure messages.
    auto inkInFrame = [&](int Escapement) {
        Canvas c(200, 200);
        HFONT font = CreateFontIndirect(gditest::logFont("Arial", -9, FW_NORMAL, Escapement));
        SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), TA_BASELINE);
        TextOut(c.dc(), ref, ref, s);
        SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        // The angle is converted from tenths of a degree to radians, so 450 gives pi / 4. Screen y
        // grows downwards, so the counterclockwise baseline direction has a negative y part; down
        // is perpendicular to it.
        const double a = Escapement * std::numbers::pi / 1800, along[2] = { std::cos(a), -std::sin(a) },
                     down[2] = { std::sin(a), std::cos(a) };
        // A set counts several pixels that land on the same frame cell only once.
        std::set<std::pair<int, int>> cells;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (c.at(x, y) == Black) {
                    // Pixel centres (+0.5) are taken relative to the reference point, projected
                    // onto both axes, and floored, so each pixel falls in exactly one integer
                    // cell.
                    const double dx = x + 0.5 - ref, dy = y + 0.5 - ref;
                    cells.emplace(int(std::floor(dx * along[0] + dy * along[1])),
                                  int(std::floor(dx * down[0] + dy * down[1])));
                }
        return std::pair(cells, c.picture(Black));
    };
    const auto upright = inkInFrame(0).first;
    // The engine's advances for the upright font give each letter's span along u.
    const auto advances = RealizedFont::Realize(gditest::logFont("Arial", -9))->Advances(s);
    for (int escapement : { 900, 1800, 2700, 300, 450, 3150 }) {
        const auto [turned, picture] = inkInFrame(escapement);
        // Quarter turns map the pixel grid onto itself, so the turned ink must match the upright
        // cells exactly.
        if (escapement % 900 == 0) {
            EXPECT_EQ(turned, upright) << escapement << "\n" << picture;
            continue;
        }
        int from = 0;
        // from sums the earlier advances, so letter i covers u from from up to, but not including,
        // from + advances[i].
        for (size_t i = 0; i < s.size(); from += advances[i++]) {
            auto inLetter = [&](const std::pair<int, int>& Cell) {
                return Cell.first >= from && Cell.first < from + advances[i];
            };
            const auto want = std::count_if(upright.begin(), upright.end(), inLetter);
            // Integer form of at least 60 %: with want = 12, 8 turned cells pass (80 >= 72) and 7
            // fail (70 < 72).
            EXPECT_GE(10 * std::count_if(turned.begin(), turned.end(), inLetter), 6 * want)
                << "'" << s[i] << "' at " << escapement << "\n"
                << picture;
        }
    }
}

TEST_F(Text, UnderlineAndStrikeOutDrawLinesAcrossTheText)
{
    LOGFONTA f = gditest::logFont("Arial", -16);
    f.lfUnderline = 1;
    useFont(f);
    TextOut(canvas.dc(), 10, 10, "ab");
    const TEXTMETRICA tm = metrics();
    SIZE size = extent("ab");
    int fullRows = 0;
    // Scans the rows from the baseline to the cell's bottom; a row that is black across the whole
    // extent can only be the underline.
    for (int y = 10 + tm.tmAscent; y < 10 + tm.tmHeight; ++y) {
        int n = 0;
        for (int x = 10; x < 10 + size.cx; ++x)
            n += canvas.at(x, y) == Black;
        fullRows += n == size.cx;
    }
    EXPECT_GE(fullRows, 1) << "an underline below the baseline spans the run";

    Canvas struck(100, 40);
    LOGFONTA s = gditest::logFont("Arial", -16);
    s.lfStrikeOut = 1;
    HFONT font = CreateFontIndirect(s);
    SelectObject(struck.dc(), font);
    TextOut(struck.dc(), 10, 10, "..");
    SIZE dots;
    GetTextExtentPoint32(struck.dc(), "..", &dots);
    bool line = false;
    // Rows at least two above the baseline: the dots sit on the baseline, so a fully black row
    // here is the strike-out line. tm comes from the same 16-pixel Arial.
    for (int y = 10; y < 10 + tm.tmAscent - 2; ++y) {
        int n = 0;
        for (int x = 10; x < 10 + dots.cx; ++x)
            n += struck.at(x, y) == Black;
        line |= n == dots.cx;
    }
    EXPECT_TRUE(line) << "a strike-out line above the dots";
    SelectObject(struck.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(Text, MetricsAndFontDataComeFromTheSelectedFont)
{
    auto font = RealizedFont::Realize(gditest::logFont("Arial", -16));
    TEXTMETRICA tm = metrics();
    EXPECT_EQ(tm.tmHeight, font->TextMetrics().tmHeight);
    EXPECT_EQ(tm.tmAscent, font->TextMetrics().tmAscent);
    EXPECT_EQ(tm.tmDescent, font->TextMetrics().tmDescent);

    const uint32_t head = 0x64616568; // 'head' as the original's tags read
    // With a null buffer, GetFontData returns the table's length, which sizes both copies.
    uint32_t size = GetFontData(canvas.dc(), head, 0, nullptr, 0);
    ASSERT_NE(size, GDI_ERROR);
    std::vector<uint8_t> mine(size), engine(size);
    EXPECT_EQ(GetFontData(canvas.dc(), head, 0, mine.data(), size), size);
    font->GetFontData(head, 0, engine.data(), size);
    // The table bytes from GDI and from the engine must be identical.
    EXPECT_EQ(mine, engine);
    // An unknown tag fails with GDI_ERROR rather than returning an empty table.
    EXPECT_EQ(GetFontData(canvas.dc(), 0x786F6F6E, 0, nullptr, 0), GDI_ERROR) << "no such table";

    OUTLINETEXTMETRICA otm;
    // The size query with no buffer and the full call must report the same byte count.
    EXPECT_EQ(GetOutlineTextMetrics(canvas.dc(), 0, nullptr), 212u);
    EXPECT_EQ(GetOutlineTextMetrics(canvas.dc(), sizeof otm, &otm), 212u);
    EXPECT_EQ(otm.otmTextMetrics.tmHeight, tm.tmHeight);
    char face[LF_FACESIZE];
    GetTextFace(canvas.dc(), sizeof face, face);
    EXPECT_STREQ(face, "Arial");
}

TEST_F(Text, ScaledMappingMeasuresInLogicalUnits)
{
    // Measured before the mapping changes, for comparison.
    const SIZE plain = extent("Hamburg");
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    // Window extent 1 to viewport extent 2 on both axes: one logical unit is two pixels.
    SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
    SetViewportExtEx(canvas.dc(), 2, 2, nullptr);
    // The font is created again under the new mapping, so its -16 logical height becomes 32
    // pixels.
    useFont(gditest::logFont("Arial", -16));
    SIZE scaled = extent("Hamburg");
    // The font grows with the mapping, the units with it: each advance is the 32-pixel font's,
    // hinted at that size, in logical units.
    auto big = RealizedFont::Realize(gditest::logFont("Arial", -32));
    int expected = 0;
    for (int a : big->Advances("Hamburg"))
        expected += int(std::lround(a / 2.0));
    EXPECT_EQ(scaled.cx, expected);
    // Seven letters, each off by at most one pixel, allow a difference of up to 7.
    EXPECT_NEAR(scaled.cx, plain.cx, 7) << "hinting moves each letter by a pixel at most";
    TextOut(canvas.dc(), 5, 5, "Hamburg");
    RECT ink = canvas.inkBounds();
    // Logical (5, 5) lands on device (10, 10).
    EXPECT_GE(ink.left, 10);
    EXPECT_GT(ink.right - ink.left, plain.cx + plain.cx / 2);
    EXPECT_LE(ink.right, 10 + 2 * scaled.cx);
}

TEST_F(Text, DrawTextCalcRectMeasuresWithoutDrawing)
{
    const TEXTMETRICA tm = metrics();
    // The rectangle has zero height. DT_CALCRECT grows right and bottom to fit the text and
    // returns its height without drawing, so the canvas stays white.
    RECT r { 10, 10, 300, 10 };
    EXPECT_EQ(DrawText(canvas.dc(), "Laser ready", &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(r.right, 10 + extent("Laser ready").cx);
    EXPECT_EQ(r.bottom, 10 + tm.tmHeight);
    EXPECT_EQ(canvas.count(White), 300 * 200);

    RECT two { 0, 0, 300, 0 };
    // "\r\n" splits the text into two lines; the width is taken from the wider line, "second
    // line".
    EXPECT_EQ(DrawText(canvas.dc(), "first\r\nsecond line", &two, DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(two.right, extent("second line").cx);
}

TEST_F(Text, WordBreakWrapsAtBlanksWithinTheWidth)
{
    const TEXTMETRICA tm = metrics();
    // The box is just wide enough for "pressure too", so no line can hold three of these words.
    const int width = extent("pressure too").cx + 2;
    RECT r { 0, 0, width, 0 };
    int height = DrawText(canvas.dc(), "pressure too low in the laser tube", &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(height, 3 * tm.tmHeight);
    // The height is a whole number of lines.
    EXPECT_EQ(height % tm.tmHeight, 0);
    // Every word fits, so DT_CALCRECT does not widen the box.
    EXPECT_LE(r.right, width);
    RECT draw { 0, 0, width, 200 };
    DrawText(canvas.dc(), "pressure too low in the laser tube", &draw, DT_WORDBREAK);
    RECT ink = canvas.inkBounds();
    EXPECT_LE(ink.right, width);
    EXPECT_GT(ink.bottom, 2 * tm.tmHeight);

    RECT narrow { 0, 0, 5, 0 };
    // A single word cannot break, so the rectangle widens to the word's own extent.
    DrawText(canvas.dc(), "unbreakable", &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(narrow.right, extent("unbreakable").cx) << "a word wider than the box keeps its line";
}

TEST_F(Text, DrawTextAlignsLinesInTheRectangleAndClipsToIt)
{
    const TEXTMETRICA tm = metrics();
    const SIZE size = extent("OK");
    RECT r { 100, 50, 200, 100 };
    // Integer centring in the 100 x 50 rectangle: with size.cx 22 and tmHeight 19, left = 139 and
    // top = 65, so DrawText returns 65 - 50 + 19 = 34.
    int left = 100 + (100 - size.cx) / 2, top = 50 + (50 - tm.tmHeight) / 2;
    EXPECT_EQ(DrawText(canvas.dc(), "OK", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), top - 50 + tm.tmHeight)
        << "centred, the answer reaches from the rectangle's top to the text's bottom";
    RECT ink = canvas.inkBounds();
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + size.cx);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + tm.tmHeight);

    Canvas right(300, 200);
    SelectObject(right.dc(), GetCurrentObject(canvas.dc(), OBJ_FONT));
    SetBkMode(right.dc(), TRANSPARENT);
    RECT box { 0, 0, 120, 40 };
    // In the 120 x 40 box the text ends at the right edge and sits on the bottom edge.
    DrawText(right.dc(), "OK", &box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    ink = right.inkBounds();
    EXPECT_LE(ink.right, 120);
    EXPECT_GE(ink.left, 120 - size.cx);
    EXPECT_GE(ink.top, 40 - tm.tmHeight);

    Canvas clipped(300, 200);
    SelectObject(clipped.dc(), GetCurrentObject(canvas.dc(), OBJ_FONT));
    SetBkMode(clipped.dc(), TRANSPARENT);
    RECT small { 0, 0, 20, 8 };
    // "Clipped" is wider than 20 and taller than 8; without DT_NOCLIP, DrawText cuts it at the
    // rectangle.
    DrawText(clipped.dc(), "Clipped", &small, DT_LEFT);
    ink = clipped.inkBounds();
    EXPECT_LE(ink.right, 20);
    EXPECT_LE(ink.bottom, 8);
    SelectObject(right.dc(), GetStockObject(SYSTEM_FONT));
    SelectObject(clipped.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, EndEllipsisShortensTheLineToFitWithThreeDots)
{
    const int width = extent("replacing").cx;
    RECT r { 0, 0, width, 0 };
    // The box is as wide as "replacing", so the full text cannot fit. DT_CALCRECT reports the
    // shortened line with its three dots, which must fit and stay within one "W..." of the box's
    // width.
    DrawText(canvas.dc(), "replacing nitrogen", &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(r.right, width);
    EXPECT_GT(r.right, width - extent("W...").cx);
    RECT fits { 0, 0, 300, 0 };
    // Text that already fits gets no dots, and its width is its plain extent.
    DrawText(canvas.dc(), "short", &fits, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(fits.right, extent("short").cx);
}

TEST_F(Text, PrefixAmpersandUnderlinesTheNextCharacter)
{
    const TEXTMETRICA tm = metrics();
    RECT r { 0, 0, 200, 0 };
    // The ampersand marks the next character and is neither drawn nor measured; "&&" stands for
    // one literal '&', and DT_NOPREFIX keeps '&' as text.
    DrawText(canvas.dc(), "&Start", &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, extent("Start").cx);
    RECT doubled { 0, 0, 200, 0 };
    DrawText(canvas.dc(), "A&&B", &doubled, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(doubled.right, extent("A&B").cx);
    RECT literal { 0, 0, 200, 0 };
    DrawText(canvas.dc(), "A&B", &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(literal.right, extent("A&B").cx);

    RECT box { 10, 10, 200, 60 };
    DrawText(canvas.dc(), "&Start", &box, DT_SINGLELINE);
    const int sWidth = extent("S").cx;
    int underlined = 0;
    // The row just below the baseline must be black under the whole 'S'; the rest of the word may
    // touch it in fewer than 3 pixels.
    for (int x = 10; x < 10 + sWidth; ++x)
        underlined += canvas.at(x, 10 + tm.tmAscent + 1) == Black;
    EXPECT_EQ(underlined, sWidth);
    int under = 0;
    for (int x = 10 + sWidth; x < 10 + extent("Start").cx; ++x)
        under += canvas.at(x, 10 + tm.tmAscent + 1) == Black;
    EXPECT_LT(under, 3) << "only the marked character is underlined";
}

#if defined(__x86_64__)
namespace {

// The target attribute allows VZEROUPPER in a file built without AVX; clearing first gives a known
// starting state.
__attribute__((target("avx"))) void clearUpperHalves() { _mm256_zeroupper(); }

// Whether the upper halves of the 256-bit vector registers are in use (bit 2 of XGETBV 1),
// which makes every later SSE instruction wait on them; nothing when the processor cannot say.
std::optional<bool> upperHalvesInUse()
{
    unsigned a, b, c, d;
    // CPUID leaf 0xD, sub-leaf 1, EAX bit 2 reports whether XGETBV accepts ECX = 1.
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || !(a & 4))
        return std::nullopt;
    unsigned low, high;
    // XGETBV with ECX = 1 reads which state components are in use; bit 2 is the upper vector
    // halves.
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 4) != 0;
}

} // namespace

// Text too large to be hinted is filled from its outlines through Qt's image code, which left
// the vector registers' upper halves in use: every sine and cosine drawn afterwards, in any
// later picture, ran several times slower. A picture of such text leaves them clear.
TEST(LargeText, APictureOfLargeTextLeavesTheVectorRegistersClear)
{
    const RECT frame { 0, 0, 1270, 847 }; // 48 x 32 pixels at 96 dots an inch, in 0.01 mm
    // Giving the frame fixes the picture's bounds instead of deriving them from what is drawn.
    HDC recording = CreateEnhMetaFile(nullptr, &frame);
    // A very large cell height, so the glyph is filled from outlines as described above.
    LOGFONTA huge = gditest::logFont("Arial", 65524);
    DeleteObject(SelectObject(recording, CreateFontIndirect(huge)));
    TextOut(recording, -2000, -14632, "H"); // the left stem of the H over the picture
    HENHMETAFILE picture = CloseEnhMetaFile(recording);
    ASSERT_TRUE(picture);
    Canvas canvas(48, 32);
    clearUpperHalves();
    // Reading the state right after clearing it ensures only the playback can set it.
    const std::optional<bool> before = upperHalvesInUse();
    // Without the XGETBV query the result cannot be observed, so the test is skipped instead of
    // failed.
    if (!before)
        GTEST_SKIP() << "the processor does not tell which vector state is in use";
    ASSERT_FALSE(*before);
    ASSERT_TRUE(PlayEnhMetaFile(canvas.dc(), *picture, RECT { 0, 0, 48, 32 }));
    // Comparing the optional with false also fails if the state can no longer be read.
    EXPECT_EQ(upperHalvesInUse(), false);
    // Some non-white pixels prove the glyph was actually filled during playback.
    EXPECT_LT(canvas.count(White), 48 * 32) << "the glyphs cover part of the picture";
}
#endif
