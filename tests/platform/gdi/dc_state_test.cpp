//===- dc_state_test.cpp - Context state, the save stack, objects and their lifetime -===//
#include "DcTestSupport.h"

#include "platform/gdi/dc/GdiObjects_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using gditest::Canvas;
using gditest::Selected;

namespace {

// Everything SaveDC keeps that can be read back, in one comparable value.
struct Snapshot {
    // Colours, modes and alignment are compared as plain values; the points, sizes, transform and
    // clip box below are compared as raw bytes in operator==.
    COLORREF text, back;
    int bkMode, rop2, fillMode, mapMode, graphicsMode, arcDirection, stretchMode;
    UINT align;
    POINT windowOrg, viewportOrg, position;
    SIZE windowExt, viewportExt;
    XFORM world;
    HGDIOBJ pen, brush, font, bitmap;
    RECT clip;

    // Reads each field only through the public getters, so a snapshot holds what any caller can
    // observe. The clip is kept only as its bounding box from GetClipBox, so two clips with the
    // same box compare equal here.
    static Snapshot of(HDC Dc)
    {
        // Zero-initialised so that a field a failing getter leaves unwritten is 0 in both
        // snapshots and still compares equal.
        Snapshot s {};
        s.text = GetTextColor(Dc), s.back = GetBkColor(Dc);
        s.bkMode = GetBkMode(Dc), s.rop2 = GetROP2(Dc), s.fillMode = GetPolyFillMode(Dc);
        s.mapMode = GetMapMode(Dc), s.graphicsMode = GetGraphicsMode(Dc), s.arcDirection = GetArcDirection(Dc);
        s.stretchMode = GetStretchBltMode(Dc), s.align = GetTextAlign(Dc);
        GetWindowOrgEx(Dc, &s.windowOrg), GetViewportOrgEx(Dc, &s.viewportOrg), GetCurrentPositionEx(Dc, &s.position);
        GetWindowExtEx(Dc, &s.windowExt), GetViewportExtEx(Dc, &s.viewportExt), GetWorldTransform(Dc, &s.world);
        s.pen = GetCurrentObject(Dc, OBJ_PEN), s.brush = GetCurrentObject(Dc, OBJ_BRUSH);
        s.font = GetCurrentObject(Dc, OBJ_FONT), s.bitmap = GetCurrentObject(Dc, OBJ_BITMAP);
        GetClipBox(Dc, &s.clip);
        return s;
    }
    bool operator==(const Snapshot& O) const
    {
        // The structs are compared byte for byte. For the XFORM this means -0.0f and 0.0f count as
        // different, though they are equal as floats.
        auto same = [](const auto& A, const auto& B) { return std::memcmp(&A, &B, sizeof A) == 0; };
        return text == O.text && back == O.back && bkMode == O.bkMode && rop2 == O.rop2 && fillMode == O.fillMode
               && mapMode == O.mapMode && graphicsMode == O.graphicsMode && arcDirection == O.arcDirection
               && stretchMode == O.stretchMode && align == O.align && same(windowOrg, O.windowOrg)
               && same(viewportOrg, O.viewportOrg) && same(position, O.position) && same(windowExt, O.windowExt)
               && same(viewportExt, O.viewportExt) && same(world, O.world) && pen == O.pen && brush == O.brush
               && font == O.font && bitmap == O.bitmap && same(clip, O.clip);
    }
};

// Changes every piece of state (the mapping last, as it changes what the clip box reports).
void changeEverything(HDC Dc, HGDIOBJ Pen, HGDIOBJ Brush, HGDIOBJ Font)
{
    SetTextColor(Dc, RGB(1, 2, 3));
    SetBkColor(Dc, RGB(4, 5, 6));
    SetBkMode(Dc, TRANSPARENT);
    SetROP2(Dc, R2_XORPEN);
    SetPolyFillMode(Dc, WINDING);
    SetArcDirection(Dc, AD_CLOCKWISE);
    SetStretchBltMode(Dc, COLORONCOLOR);
    SetTextAlign(Dc, TA_RIGHT | TA_BASELINE | TA_UPDATECP);
    // Moves the current position to (7, 8), which the snapshot reads back through
    // GetCurrentPositionEx.
    MoveToEx(Dc, 7, 8, nullptr);
    SelectObject(Dc, Pen);
    SelectObject(Dc, Brush);
    SelectObject(Dc, Font);
    // The logical units here are still the starting ones, so this rectangle is taken as given; the
    // mapping set further down then changes what GetClipBox reports for it.
    IntersectClipRect(Dc, 2, 3, 9, 10);
    // GM_ADVANCED has to come before SetWorldTransform, which fails in GM_COMPATIBLE (see the
    // Mapping tests).
    SetGraphicsMode(Dc, GM_ADVANCED);
    // Scale by 2 and shift by (5, 6), so the transform differs from the identity in the scale and
    // offset terms.
    SetWorldTransform(Dc, XFORM { 2, 0, 0, 2, 5, 6 });
    // MM_ANISOTROPIC is set before the extents so the extent calls below take effect; in the
    // metric modes they are ignored.
    SetMapMode(Dc, MM_ANISOTROPIC);
    SetWindowOrgEx(Dc, 11, 12, nullptr);
    SetWindowExtEx(Dc, 100, 200, nullptr);
    SetViewportOrgEx(Dc, 13, 14, nullptr);
    SetViewportExtEx(Dc, 300, 400, nullptr);
}

} // namespace

TEST(SaveDC, RestoreBringsBackEveryPieceOfState)
{
    Canvas c(20, 20);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(9, 9, 9));
    HBRUSH brush = CreateSolidBrush(RGB(8, 8, 8));
    HFONT font = CreateFontIndirect(gditest::logFont("Arial", -12));
    // Taken before SaveDC, so the restore is measured against the state of a fresh canvas.
    Snapshot before = Snapshot::of(c.dc());
    // The first save on a fresh context returns level 1, and each further save counts up from
    // there.
    ASSERT_EQ(SaveDC(c.dc()), 1);
    changeEverything(c.dc(), pen, brush, font);
    Snapshot changed = Snapshot::of(c.dc());
    EXPECT_FALSE(changed == before);
    // The pen and the clip box are checked on their own as well, so the later equality after the
    // restore cannot pass only because nothing changed.
    EXPECT_NE(changed.pen, before.pen);
    EXPECT_NE(changed.clip.right, before.clip.right);
    // -1 restores the most recent save and pops it off the stack.
    ASSERT_TRUE(RestoreDC(c.dc(), -1));
    EXPECT_TRUE(Snapshot::of(c.dc()) == before);
    // The clip itself came back, not only its box: the whole picture can be filled again.
    RECT all { 0, 0, 20, 20 };
    // InvertRect turns white pixels black wherever the clip allows. All 400 pixels of the 20 by 20
    // picture turning black shows the clip again covers the whole picture. It also shows the
    // mapping is back, because the rectangle is given in logical units.
    InvertRect(c.dc(), all);
    EXPECT_EQ(c.count(0), 400);
    // These are deleted only after the restore, when none of them is selected any more.
    DeleteObject(pen), DeleteObject(brush), DeleteObject(font);
}

TEST(SaveDC, RestoreNegativePopsLevelsAndPositiveReturnsToThatLevel)
{
    Canvas c(4, 4);
    SetTextColor(c.dc(), 1);
    EXPECT_EQ(SaveDC(c.dc()), 1);
    SetTextColor(c.dc(), 2);
    EXPECT_EQ(SaveDC(c.dc()), 2);
    SetTextColor(c.dc(), 3);
    EXPECT_EQ(SaveDC(c.dc()), 3);
    SetTextColor(c.dc(), 4);

    // From depth 3, -2 pops two levels. The states saved at levels 3 and 2 are gone, and the
    // context takes the one saved at level 2, text colour 2.
    ASSERT_TRUE(RestoreDC(c.dc(), -2));
    EXPECT_EQ(GetTextColor(c.dc()), 2u) << "the state saved at level 2";
    EXPECT_EQ(SaveDC(c.dc()), 2) << "one level is left below";

    // A positive level restores exactly that level, then discards it together with every level
    // above it.
    ASSERT_TRUE(RestoreDC(c.dc(), 1));
    EXPECT_EQ(GetTextColor(c.dc()), 1u);
    EXPECT_EQ(SaveDC(c.dc()), 1) << "level 1 and all later ones are gone";
}

TEST(SaveDC, RestoreOutOfRangeFailsAndChangesNothing)
{
    Canvas c(4, 4);
    SetTextColor(c.dc(), 5);
    SaveDC(c.dc());
    SetTextColor(c.dc(), 6);
    // 0 is not a level at all. With one save on the stack, -2 and 2 are one past the end, and -100
    // and 100 are far past it. Each must fail without touching the state.
    for (int level : { 0, -2, 2, -100, 100 }) {
        EXPECT_FALSE(RestoreDC(c.dc(), level)) << level;
        EXPECT_EQ(GetTextColor(c.dc()), 6u) << level;
    }
    EXPECT_TRUE(RestoreDC(c.dc(), -1)) << "the stack is still there";
    EXPECT_EQ(GetTextColor(c.dc()), 5u);
    // After that restore the stack is empty, so even -1 fails.
    EXPECT_FALSE(RestoreDC(c.dc(), -1));
}

TEST(Objects, StockObjectsHaveTheOriginalsValues)
{
    struct Row {
        int index;
        UINT style;
        COLORREF colour;
    };
    // DC_BRUSH reports white. This is the same colour SetDCBrushColor hands back as the previous
    // one in the DC pen and brush test.
    const Row brushes[] = { { WHITE_BRUSH, BS_SOLID, 0xFFFFFF }, { LTGRAY_BRUSH, BS_SOLID, 0xC0C0C0 },
                            { GRAY_BRUSH, BS_SOLID, 0x808080 },  { DKGRAY_BRUSH, BS_SOLID, 0x404040 },
                            { BLACK_BRUSH, BS_SOLID, 0 },        { NULL_BRUSH, BS_NULL, 0 },
                            { DC_BRUSH, BS_SOLID, 0xFFFFFF } };
    for (const Row& r : brushes) {
        LOGBRUSH b;
        ASSERT_EQ(GetObject(GetStockObject(r.index), sizeof b, &b), int(sizeof b)) << r.index;
        EXPECT_EQ(b.lbStyle, r.style) << r.index;
        // Colour is compared only for solid brushes; the colour of NULL_BRUSH is not checked.
        if (r.style == BS_SOLID) {
            EXPECT_EQ(b.lbColor, r.colour) << r.index;
        }
        EXPECT_EQ(GetObjectType(GetStockObject(r.index)), OBJ_BRUSH);
    }
    // Every stock pen is expected to report width 0 in lopnWidth.x.
    const Row pens[] = {
        { WHITE_PEN, PS_SOLID, 0xFFFFFF }, { BLACK_PEN, PS_SOLID, 0 }, { NULL_PEN, PS_NULL, 0 }, { DC_PEN, PS_SOLID, 0 }
    };
    for (const Row& r : pens) {
        LOGPEN p;
        ASSERT_EQ(GetObject(GetStockObject(r.index), sizeof p, &p), int(sizeof p)) << r.index;
        EXPECT_EQ(p.lopnStyle, r.style) << r.index;
        EXPECT_EQ(p.lopnColor, r.colour) << r.index;
        EXPECT_EQ(p.lopnWidth.x, 0) << r.index;
    }
    for (int font : { OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                      SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT })
        EXPECT_EQ(GetObjectType(GetStockObject(font)), OBJ_FONT) << font;
    LOGFONTA system;
    // Read into a LOGFONTA, so the face name is compared as a narrow string.
    GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    EXPECT_STREQ(system.lfFaceName, "System");
    EXPECT_EQ(system.lfWeight, FW_BOLD);
    // Stock indexes that name no object return null.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(20), nullptr);
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), OBJ_PAL);
    PALETTEENTRY entries[20];
    // GetPaletteEntries returns the number of entries copied: all 20 of the default palette.
    EXPECT_EQ(GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 20, entries), 20u);
    EXPECT_EQ(entries[1].peRed, 0x80);
    EXPECT_EQ(entries[19].peBlue, 0xFF);
    // DeleteObject reports success on a stock object, yet the object is still valid afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN) << "stock objects survive DeleteObject";
}

TEST(Objects, NewContextsStartWithTheDefaultObjectsAndModes)
{
    Canvas c(2, 2);
    // A fresh canvas has the very handles GetStockObject returns already selected, so the check
    // can compare handles directly.
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetMapMode(c.dc()), MM_TEXT);
    EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
    EXPECT_EQ(GetBkColor(c.dc()), 0xFFFFFFu);
    EXPECT_EQ(GetTextColor(c.dc()), 0u);
    EXPECT_EQ(GetTextAlign(c.dc()), 0u);
    EXPECT_EQ(GetPolyFillMode(c.dc()), ALTERNATE);
    EXPECT_EQ(GetROP2(c.dc()), R2_COPYPEN);
    EXPECT_EQ(GetGraphicsMode(c.dc()), GM_COMPATIBLE);
}

TEST(Objects, ADeletedObjectThatIsStillSelectedKeepsDrawing)
{
    Canvas c(10, 10);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // SelectObject returns the previously selected handle, here the default black pen.
    HGDIOBJ previous = SelectObject(c.dc(), red);
    EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
    // Deleting a selected pen succeeds, but the pen keeps drawing until it is no longer selected.
    EXPECT_TRUE(DeleteObject(red));
    MoveToEx(c.dc(), 0, 5, nullptr);
    LineTo(c.dc(), 10, 5);
    // The line runs from x 0 to 10 on row 5 with its end pixel left out, giving 10 red pixels.
    EXPECT_EQ(c.count(RGB(255, 0, 0)), 10);
    LOGPEN still;
    EXPECT_EQ(GetObject(red, sizeof still, &still), int(sizeof still)) << "the handle lives while selected";
    // Selecting the earlier pen back returns the red handle. That drops the last reference to it,
    // so GetObject afterwards returns 0.
    EXPECT_EQ(SelectObject(c.dc(), previous), red);
    EXPECT_EQ(GetObject(red, sizeof still, &still), 0) << "freed with the last selection";
    // A freed handle can be neither selected nor deleted again.
    EXPECT_EQ(SelectObject(c.dc(), red), nullptr);
    EXPECT_FALSE(DeleteObject(red));
}

TEST(Objects, ASavedObjectLivesUntilTheSavedStateGoes)
{
    Canvas c(10, 10);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc(), blue);
    SaveDC(c.dc());
    // From here on, only the saved state refers to the blue brush.
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    // The saved state still holds the brush, so it stays usable after this delete.
    DeleteObject(blue);
    // The restore selects the deleted brush again, and it still paints all 100 pixels blue.
    RestoreDC(c.dc(), -1);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), blue);
    FillRect(c.dc(), RECT { 0, 0, 10, 10 }, blue);
    EXPECT_EQ(c.count(RGB(0, 0, 255)), 100);
    // Unselecting drops the last reference, and GetObjectType then returns 0 for the freed handle.
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(blue), 0u);
}

TEST(Objects, GetObjectCopiesWhatWasCreatedAndAsksTheSizeWithoutABuffer)
{
    HPEN pen = CreatePen(PS_DASHDOT, 3, RGB(1, 2, 3));
    // Size 0 with a null buffer asks only for the size of the object's record, which for a pen is
    // one LOGPEN.
    EXPECT_EQ(GetObject(pen, 0, nullptr), int(sizeof(LOGPEN)));
    LOGPEN p;
    GetObject(pen, sizeof p, &p);
    EXPECT_EQ(p.lopnStyle, PS_DASHDOT);
    EXPECT_EQ(p.lopnWidth.x, 3);
    EXPECT_EQ(p.lopnColor, RGB(1, 2, 3));
    DeleteObject(pen);

    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(4, 5, 6));
    LOGBRUSH b;
    GetObject(hatch, sizeof b, &b);
    EXPECT_EQ(b.lbStyle, BS_HATCHED);
    // lbHatch is pointer-sized, hence the cast on the expected value.
    EXPECT_EQ(b.lbHatch, uintptr_t(HS_DIAGCROSS));
    DeleteObject(hatch);

    LOGFONTA asked = gditest::logFont("Courier New", -17, FW_BOLD, 450);
    asked.lfItalic = 1;
    HFONT font = CreateFontIndirect(asked);
    LOGFONTA f;
    EXPECT_EQ(GetObject(font, sizeof f, &f), int(sizeof f));
    // The whole LOGFONTA, face name and any padding included, comes back byte for byte as it was
    // passed in, italic flag and all.
    EXPECT_EQ(std::memcmp(&f, &asked, sizeof f), 0);
    DeleteObject(font);

    // A pen style of 42 and a hatch style of 9 are rejected with null handles rather than mapped
    // to some default.
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_EQ(CreateHatchBrush(9, 0), nullptr);
    EXPECT_EQ(GetObject(nullptr, sizeof f, &f), 0);
}

TEST(Objects, SelectingSomethingInvalidChangesNothing)
{
    Canvas c(2, 2);
    HGDIOBJ pen = GetCurrentObject(c.dc(), OBJ_PEN);
    // A handle that names no object is refused with null, and the pen already selected stays
    // selected.
    EXPECT_EQ(SelectObject(c.dc(), reinterpret_cast<HGDIOBJ>(uintptr_t(0xDEAD0))), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(WHITE_PEN)), nullptr);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen);
    // Calls on a null context fail with each function's own error value: CLR_INVALID for a colour,
    // FALSE for drawing and for deletion.
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_FALSE(DeleteDC(nullptr));
}

TEST(Objects, DcPenAndBrushTakeTheContextsColours)
{
    Canvas c(10, 10);
    SelectObject(c.dc(), GetStockObject(DC_BRUSH));
    SelectObject(c.dc(), GetStockObject(DC_PEN));
    // SetDCBrushColor returns the previous DC brush colour, white on a fresh context.
    EXPECT_EQ(SetDCBrushColor(c.dc(), RGB(0, 200, 0)), 0xFFFFFFu);
    SetDCPenColor(c.dc(), RGB(200, 0, 0));
    // The frame takes the DC pen colour and the inside takes the DC brush colour, set after both
    // were selected.
    Rectangle(c.dc(), 0, 0, 10, 10);
    EXPECT_EQ(c.at(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(c.at(5, 5), RGB(0, 200, 0));
}

TEST(Mapping, AnisotropicScalesAndMovesAndIsotropicKeepsUnitsSquare)
{
    Canvas c(100, 100);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    // A window of 10 by 10 shown on a viewport of 40 by 20 scales x by 4 and y by 2. The viewport
    // origin (5, 6) then shifts the result.
    SetWindowExtEx(c.dc(), 10, 10, nullptr);
    SetViewportExtEx(c.dc(), 40, 20, nullptr);
    SetViewportOrgEx(c.dc(), 5, 6, nullptr);
    POINT p[2] = { { 0, 0 }, { 10, 10 } };
    ASSERT_TRUE(LPtoDP(c.dc(), p, 2));
    EXPECT_EQ(p[0].x, 5);
    EXPECT_EQ(p[0].y, 6);
    // (10, 10) maps to (5 + 10 × 4, 6 + 10 × 2) = (45, 26).
    EXPECT_EQ(p[1].x, 45);
    EXPECT_EQ(p[1].y, 26);
    // DPtoLP undoes the mapping exactly here, because both scales are whole numbers.
    DPtoLP(c.dc(), p, 2);
    EXPECT_EQ(p[1].x, 10);
    EXPECT_EQ(p[1].y, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The logical rectangle 0..5 maps to device columns 5..25 and rows 6..16. Both ends are
    // exclusive, as the ink bounds below show.
    FillRect(c.dc(), RECT { 0, 0, 5, 5 }, red);
    DeleteObject(red);
    RECT ink = c.inkBounds();
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 6);
    EXPECT_EQ(ink.right, 25);
    EXPECT_EQ(ink.bottom, 16);

    SetMapMode(c.dc(), MM_ISOTROPIC);
    SetWindowExtEx(c.dc(), 10, 10, nullptr);
    // The scales would be 40/10 across and 20/10 down. Isotropic mode brings the larger down to
    // the smaller, so cx becomes 20 and cy keeps its sign as -20.
    SetViewportExtEx(c.dc(), 40, -20, nullptr);
    SIZE viewport;
    GetViewportExtEx(c.dc(), &viewport);
    EXPECT_EQ(viewport.cx, 20) << "the larger scale shrinks to the smaller";
    EXPECT_EQ(viewport.cy, -20);
}

TEST(Mapping, MetricModesCountExactUnitsAtTheContextsResolutionWithYUp)
{
    Canvas c(10, 10);
    // MM_LOMETRIC counts tenths of a millimetre with y growing upward. 254 units are one inch,
    // which is 96 pixels at 96 dpi, and y = -254 lies 96 rows down.
    SetMapMode(c.dc(), MM_LOMETRIC);
    POINT p[2] = { { 254, -254 }, { 1000, 0 } };
    LPtoDP(c.dc(), p, 2);
    EXPECT_EQ(p[0].x, 96);
    EXPECT_EQ(p[0].y, 96);
    // 1000 units are 100 mm, and 100 / 25.4 × 96 ≈ 377.95, which rounds to 378.
    EXPECT_EQ(p[1].x, 378);
    SIZE before, after;
    GetWindowExtEx(c.dc(), &before);
    EXPECT_TRUE(SetWindowExtEx(c.dc(), 1, 1, nullptr)) << "ignored, but not a failure";
    GetWindowExtEx(c.dc(), &after);
    EXPECT_EQ(before.cx, after.cx);
    // MM_TWIPS counts 1440 units per inch, so (1440, -1440) also lands at (96, 96).
    SetMapMode(c.dc(), MM_TWIPS);
    POINT inch { 1440, -1440 };
    LPtoDP(c.dc(), &inch, 1);
    EXPECT_EQ(inch.x, 96);
    EXPECT_EQ(inch.y, 96);
}

TEST(Mapping, WorldTransformsNeedAdvancedModeAndComposeInOrder)
{
    Canvas c(10, 10);
    XFORM shift { 1, 0, 0, 1, 10, 0 }, twice { 2, 0, 0, 2, 0, 0 };
    // In GM_COMPATIBLE the world transform cannot be set, and the call fails.
    EXPECT_FALSE(SetWorldTransform(c.dc(), shift));
    EXPECT_EQ(SetGraphicsMode(c.dc(), GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(SetWorldTransform(c.dc(), shift));
    // With right multiply the shift comes first: (1, 1) becomes (11, 1) and then (22, 2).
    ASSERT_TRUE(ModifyWorldTransform(c.dc(), &twice, MWT_RIGHTMULTIPLY)); // shift, then double
    POINT p { 1, 1 };
    LPtoDP(c.dc(), &p, 1);
    EXPECT_EQ(p.x, 22);
    EXPECT_EQ(p.y, 2);
    SetWorldTransform(c.dc(), shift);
    // With left multiply the doubling comes first: (1, 1) becomes (2, 2) and then (12, 2).
    ModifyWorldTransform(c.dc(), &twice, MWT_LEFTMULTIPLY); // double, then shift
    p = POINT { 1, 1 };
    LPtoDP(c.dc(), &p, 1);
    EXPECT_EQ(p.x, 12);
    XFORM read;
    GetWorldTransform(c.dc(), &read);
    EXPECT_FLOAT_EQ(read.eM11, 2);
    EXPECT_FLOAT_EQ(read.eDx, 10);
    // Going back to GM_COMPATIBLE returns 0 while the transform is not the identity. After the
    // reset to the identity, it succeeds and returns the old mode.
    EXPECT_EQ(SetGraphicsMode(c.dc(), GM_COMPATIBLE), 0) << "not while the transform is not the identity";
    ModifyWorldTransform(c.dc(), nullptr, MWT_IDENTITY);
    EXPECT_EQ(SetGraphicsMode(c.dc(), GM_COMPATIBLE), GM_ADVANCED);
    XFORM flat { 0, 0, 0, 0, 0, 0 };
    SetGraphicsMode(c.dc(), GM_ADVANCED);
    // An all-zero matrix, with determinant 0, is refused even in GM_ADVANCED.
    EXPECT_FALSE(SetWorldTransform(c.dc(), flat));
}

// Each factor fits a float, their product does not: the transform stays as it was.
TEST(Mapping, AWorldTransformProductBeyondFloatIsRefused)
{
    Canvas c(10, 10);
    SetGraphicsMode(c.dc(), GM_ADVANCED);
    const XFORM huge { 1, 0, 0, 1e30f, 0, 0 };
    ASSERT_TRUE(SetWorldTransform(c.dc(), huge));
    // Left-multiplying by itself would need eM22 = 1e30 × 1e30 = 1e60, beyond the largest float of
    // about 3.4e38.
    EXPECT_FALSE(ModifyWorldTransform(c.dc(), &huge, MWT_LEFTMULTIPLY));
    XFORM read;
    GetWorldTransform(c.dc(), &read);
    // The refused call leaves the earlier transform in place.
    EXPECT_FLOAT_EQ(read.eM22, 1e30f);
}

TEST(Devices, ScreenAndMemoryContextsReportTheFixedScreen)
{
    HDC screen = GetDC(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1080);
    // HORZSIZE is in millimetres: 1920 pixels at 96 dpi are 20 inches, which is 508 mm.
    EXPECT_EQ(GetDeviceCaps(screen, HORZSIZE), 508);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    RECT box;
    EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 1920);
    EXPECT_EQ(GetPixel(screen, 5, 5), CLR_INVALID) << "the screen context keeps no picture";
    // A window handle of 42 yields no context.
    EXPECT_EQ(GetDC(42), nullptr);
    EXPECT_FALSE(DeleteDC(screen)) << "the screen's context is released, not deleted";
    // ReleaseDC returns 1 when it releases the screen's context.
    EXPECT_EQ(ReleaseDC(0, screen), 1);

    // A memory context made from a null source reports the same 96 dpi as the screen.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 96);
    EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
    EXPECT_TRUE(DeleteDC(memory));
    // After DeleteDC the handle is dead, and GetDeviceCaps on it returns 0.
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 0);
}

TEST(Colours, SystemColoursComeFromTheClassicTable)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), 0x808080u);
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0u);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0x800000u);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), 0xFFFFFFu);
    // An index outside the table gives 0.
    EXPECT_EQ(GetSysColor(999), 0u);
    // A colour with the top bit set is read as a system colour index held in its low bits.
    EXPECT_EQ(ColorToRGB(0x80000000u | COLOR_BTNFACE), 0xC0C0C0u);
    // PALETTEINDEX(13) is resolved through the default palette, to red.
    EXPECT_EQ(ColorToRGB(PALETTEINDEX(13)), RGB(255, 0, 0));
    // A top byte of 2 is dropped, leaving only the RGB part.
    EXPECT_EQ(ColorToRGB(0x02123456), 0x123456u);
    EXPECT_EQ(ColorToRGB(0x0000FF), 0x0000FFu);
}

TEST(Regions, CombineMeasureAndMove)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
    // The intersection of 0..10 and 5..15 is the single square 5..10.
    EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    // The union of the two overlapping squares needs more than one rectangle, so the result is
    // COMPLEXREGION.
    EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(r, 14, 14));
    EXPECT_FALSE(PtInRegion(r, 14, 2));
    EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
    // XOR removes the shared square, so (7, 7) lies outside.
    EXPECT_FALSE(PtInRegion(r, 7, 7));
    EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
    // RGN_DIFF keeps a minus b; (2, 7) lies in a only.
    EXPECT_TRUE(PtInRegion(r, 2, 7));
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_COPY), SIMPLEREGION);
    // A copy of a moved by (3, 4) gives the box 3..13 by 4..14.
    EXPECT_EQ(OffsetRgn(r, 3, 4), SIMPLEREGION);
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.bottom, 14);
    // RGN_AND with a null second region returns ERROR.
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_AND), ERROR);
    // Corners given in reverse are put in order, so the box runs 0..10.
    HRGN reversed = CreateRectRgn(10, 10, 0, 0);
    GetRgnBox(reversed, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    for (HRGN h : { a, b, r, reversed })
        DeleteObject(h);
}

TEST(Regions, AUnionOfManyRectsIsTheRegionJoinedOneByOneGives)
{
    // The same rectangles in the same order: a recording writes them out, so the order counts.
    auto joinedOneByOne = [](const std::vector<QRect>& Rects) {
        // Starts empty and unites each rectangle in turn; this is the reference result.
        QRegion region;
        for (const QRect& r : Rects)
            region = region.united(QRegion(r));
        return std::vector<QRect>(region.begin(), region.end());
    };
    auto unionOf = [](const std::vector<QRect>& Rects) {
        // unionOfRects must give the same rectangles in the same order as the one-by-one union,
        // not merely cover the same area.
        const QRegion region = unionOfRects(Rects);
        return std::vector<QRect>(region.begin(), region.end());
    };
    // Small coordinates, so that rectangles overlap, abut, repeat and lie inside each other.
    std::mt19937 random(39);
    // Widths and heights may be 0, so empty rectangles occur too, and a trial may hold anywhere
    // from 0 to 60 rectangles.
    std::uniform_int_distribution<int> coordinate(0, 24), size(0, 9), count(0, 60);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<QRect> rects(size_t(count(random)));
        for (QRect& r : rects)
            r = QRect(coordinate(random), coordinate(random), size(random), size(random));
        ASSERT_EQ(unionOf(rects), joinedOneByOne(rects)) << "trial " << trial;
    }
    // Cells added column by column touch each other only at corners, so no two of them can merge
    // into a larger rectangle.
    std::vector<QRect> checkerboardByColumns;
    for (int x = 0; x < 30; ++x)
        for (int y = x % 2; y < 40; y += 2)
            checkerboardByColumns.push_back(QRect(x, y, 1, 1));
    EXPECT_EQ(unionOf(checkerboardByColumns), joinedOneByOne(checkerboardByColumns));
    // 30 columns of 20 cells each make 600 separate one-pixel rectangles.
    EXPECT_EQ(unionOf(checkerboardByColumns).size(), 600u);
}

TEST(Regions, GetClipRgnCopiesTheClipOrReportsThereIsNone)
{
    Canvas c(10, 10);
    HRGN copy = CreateRectRgn(0, 0, 1, 1);
    // With no clip set, GetClipRgn returns 0.
    EXPECT_EQ(GetClipRgn(c.dc(), copy), 0);
    IntersectClipRect(c.dc(), 2, 2, 4, 4);
    // Once a clip exists, it returns 1 and copies the clip into the region passed in.
    EXPECT_EQ(GetClipRgn(c.dc(), copy), 1);
    RECT box;
    GetRgnBox(copy, &box);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 4);
    DeleteObject(copy);
}
