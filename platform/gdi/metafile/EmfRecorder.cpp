//===- EmfRecorder.cpp - Drawing calls as enhanced metafile records --------===//
#include "platform/gdi/metafile/EmfRecorder_p.h"

#include "platform/gdi/bitmaps/Dib.h"
#include "platform/gdi/metafile/EmfRecords_p.h"
#include "platform/gdi/fonts/FontEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/dc/DeviceContext_p.h"
#include "platform/gdi/dc/GdiObjects_p.h"
#include "platform/gdi/raster/PixelSurface_p.h"
#include "platform/gdi/raster/RasterBackend_p.h"
#include "platform/gdi/dc/TextPlacement_p.h"
#include "platform/rtl/AnsiString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace gdi_private;
using Box = EmfRecorder::Box;

namespace {

// System colours are resolved when recorded: readers know nothing of this machine's table.
// Palette-index colours stay, as the format carries them.
COLORREF recordedColour(COLORREF C)
{
    if (C & 0x80000000u)
        return ColorToRGB(C);
    if ((C >> 24) == 1)
        return C;
    return C & 0xFFFFFF;
}

Box boxOf(double X0, double Y0, double X1, double Y1)
{
    // The box is inclusive of its last pixel: a lower edge is floored and an upper edge rounded
    // up, less one. For example, 2.3 to 5.2 becomes pixels 2 to 5, and 2.0 to 5.0 becomes 2 to 4,
    // since pixel 5 starts where the span ends.
    return Box { int(std::floor(X0)), int(std::floor(Y0)), int(std::ceil(X1)) - 1, int(std::ceil(Y1)) - 1 };
}

// Bounds the points once each is mapped to device pixels. With no points, the default Box comes
// back unchanged, which is the same value textBox uses when nothing is drawn.
Box pointsBox(const DcState& S, std::span<const POINT> Points)
{
    Box b;
    bool first = true;
    for (POINT p : Points) {
        QPoint d = S.device(p);
        // The first point seeds the box; the min and max below then leave it as it is.
        if (first)
            b = Box { d.x(), d.y(), d.x(), d.y() };
        b.x0 = std::min(b.x0, d.x()), b.y0 = std::min(b.y0, d.y());
        b.x1 = std::max(b.x1, d.x()), b.y1 = std::max(b.y1, d.y());
        first = false;
    }
    return b;
}

Box widened(Box B, int By)
{
    // An empty box stays empty, so a wide pen never turns "nothing drawn" into a box around the
    // origin.
    if (B.empty() || By <= 0)
        return B;
    return Box { B.x0 - By, B.y0 - By, B.x1 + By, B.y1 + By };
}

// Lines reach half the width of a wide pen beyond their points.
int penReach(const DcState& S)
{
    gdi_private::PenSpec pen = gdi_private::penOf(S);
    // Integer halving: a visible wide pen 5 pixels wide adds 2 on each side, and a thin or
    // invisible pen adds nothing.
    return pen.visible && pen.wide() ? pen.width / 2 : 0;
}

// A box shape covers its device box without the right and bottom edges; a wide pen reaches
// out by half its width unless it is PS_INSIDEFRAME, and without a pen the fill stops one
// pixel short on the right and at the bottom.
Box shapeBox(const DcState& S, const RECT& R)
{
    QRect d = gdi_private::deviceRect(S, R);
    // Converts the half-open device rectangle into inclusive edges. For example, left 3 and width
    // 10 give x0 = 3 and x1 = 12.
    Box b { d.left(), d.top(), d.left() + d.width() - 1, d.top() + d.height() - 1 };
    gdi_private::PenSpec pen = gdi_private::penOf(S);
    if (!pen.visible) {
        // Trims one more pixel from the right and bottom, so a 10-wide rectangle with no pen ends
        // at x1 = 11.
        b.x1 -= 1, b.y1 -= 1;
    } else if (pen.wide() && S.effectivePen().lopnStyle != PS_INSIDEFRAME) {
        b = widened(b, pen.width / 2);
    }
    return b;
}

// The device box of a text run: its cell along the baseline, turned by the escapement, placed
// by the alignment, as the raster backend places its glyphs.
Box textBox(const DcState& S, const TextRun& Run)
{
    const double sx = gdi_private::scaleX(S), sy = gdi_private::scaleY(S);
    // A scale within 1e-9 of one is taken as exactly 1.0 when realizing the font. Any other scale
    // realizes the font at the vertical scale.
    auto font = S.font->realize(std::abs(sy - 1) < 1e-9 ? 1.0 : sy);
    const TEXTMETRICA& tm = font->TextMetrics();
    // Only characters that have both a text entry and an advance count toward the length, so
    // advances beyond the text are ignored.
    long long sum = 0;
    for (size_t i = 0; i < Run.text.size() && i < Run.dx.size(); ++i)
        sum += Run.dx[i];
    // The run's length along the baseline in device units, rounded to whole pixels.
    const double length = std::round(double(sum) * sx);
    // placeText supplies the device origin and the along and down directions, with escapement and
    // alignment already applied.
    const gdi_private::TextFrame frame = gdi_private::placeText(S, S.deviceF(Run.reference), length, tm);
    const QPointF along = frame.along, down = frame.down, origin = frame.origin;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // Takes the four corners of the cell, from the start to the end of the baseline and from the
    // ascent above it to the descent below it. The box of these corners covers the cell at any
    // rotation.
    for (double u : { 0.0, length })
        for (double v : { double(-tm.tmAscent), double(tm.tmDescent) }) {
            QPointF c = origin + along * u + down * v;
            x0 = std::min(x0, c.x()), y0 = std::min(y0, c.y()), x1 = std::max(x1, c.x()), y1 = std::max(y1, c.y());
        }
    // Clamps the corners to ±deviceLimit before they are converted to int.
    auto cut = [&](double V) { return std::clamp(V, -deviceLimit, deviceLimit); };
    // A run whose length is zero or negative draws no glyphs, so its box starts empty.
    Box b = length > 0 ? boxOf(cut(x0), cut(y0), cut(x1), cut(y1)) : Box {};
    if (Run.options & (ETO_OPAQUE | ETO_CLIPPED)) {
        QRect r = gdi_private::deviceRect(S, Run.rect);
        Box rect { r.left(), r.top(), r.left() + r.width() - 1, r.top() + r.height() - 1 };
        // ETO_CLIPPED limits the glyph box to the option rectangle by intersecting the two.
        if (Run.options & ETO_CLIPPED)
            b = Box { std::max(b.x0, rect.x0), std::max(b.y0, rect.y0), std::min(b.x1, rect.x1),
                      std::min(b.y1, rect.y1) };
        // ETO_OPAQUE paints the rectangle even when no glyphs are drawn, so the rectangle is added
        // to the box, or becomes the box if it was empty.
        if ((Run.options & ETO_OPAQUE) && !rect.empty()) {
            if (b.empty())
                b = rect;
            else
                b = Box { std::min(b.x0, rect.x0), std::min(b.y0, rect.y0), std::max(b.x1, rect.x1),
                          std::max(b.y1, rect.y1) };
        }
    }
    return b;
}

// An extent as records carry it: 32 bits, even for rectangles spanning more.
int32_t extent(int32_t From, int32_t To)
{
    // Subtracts in 64 bits before clamping. For example, From = INT32_MIN and To = INT32_MAX would
    // give 2^32 - 1, which is clamped to INT32_MAX instead of wrapping around.
    return int32_t(std::clamp<int64_t>(int64_t(To) - From, INT32_MIN, INT32_MAX));
}

// {0, 0, -1, -1} is the empty bounds that records and the header carry when nothing was drawn.
RECT boundsRect(const Box& B) { return B.empty() ? RECT { 0, 0, -1, -1 } : RECT { B.x0, B.y0, B.x1, B.y1 }; }

bool fits16(std::span<const POINT> Points)
{
    // Decides whether the 16-bit record forms can hold every point. An empty span counts as
    // fitting.
    return std::all_of(Points.begin(), Points.end(), [](POINT p) {
        return p.x >= INT16_MIN && p.x <= INT16_MAX && p.y >= INT16_MIN && p.y <= INT16_MAX;
    });
}

void writePoints(RecordWriter& W, std::span<const POINT> Points, bool Short)
{
    for (POINT p : Points) {
        // Callers pass Short only after fits16 has passed, so the int16_t casts keep their values.
        if (Short)
            W.i16(int16_t(p.x)).i16(int16_t(p.y));
        else
            W.point(p);
    }
}

// The rectangle Area of Picture (rows from the top) as a bottom-up bitmap of the same depth
// and colour table: records carry just the pixels they draw, with the source at (0, 0).
Dib cropped(const Dib& Picture, const QRect& Area)
{
    // A picture that is wanted whole and is already bottom-up is returned as it is, with no pixel
    // copy.
    if (Area == QRect(0, 0, Picture.Width(), Picture.Height()) && !Picture.TopDown())
        return Picture;
    Dib out(Area.width(), Area.height(), Picture.Bits());
    // The colour table is copied, so the indices copied below keep their meaning.
    out.Palette() = Picture.Palette();
    for (int y = 0; y < Area.height(); ++y)
        for (int x = 0; x < Area.width(); ++x)
            out.SetIndex(x, y, Picture.GetIndex(Area.left() + x, Area.top() + y));
    return out;
}

// The pixels of a surface that is no bitmap (an image target) as a 32-bit picture.
Dib surfacePixels(const PixelSurface& Surface, const QRect& Area)
{
    Dib out(Area.width(), Area.height(), 32);
    // One row buffer is reused for every line of the area. Each read fills Area.width() words,
    // which colorOfWord then turns into pixels.
    std::vector<uint32_t> row(size_t(Area.width()));
    for (int y = 0; y < Area.height(); ++y) {
        Surface.read(Area.left(), Area.top() + y, Area.width(), row.data());
        for (int x = 0; x < Area.width(); ++x)
            out.SetPixel(x, y, colorOfWord(row[size_t(x)]));
    }
    return out;
}

// The common part of two rectangles. QRect's own intersection steps past INT_MIN and takes a
// source that starts there for one that reaches everywhere.
QRect overlap(const QRect& A, const QRect& B)
{
    // Right and bottom edges are exclusive and computed in 64 bits. For example, (0, 0, 10, 10)
    // and (5, 5, 10, 10) give left 5 and right min(10, 15) = 10, a width of 5.
    const int64_t left = std::max(A.left(), B.left()), top = std::max(A.top(), B.top());
    const int64_t right = std::min(int64_t(A.left()) + A.width(), int64_t(B.left()) + B.width());
    const int64_t bottom = std::min(int64_t(A.top()) + A.height(), int64_t(B.top()) + B.height());
    // When the rectangles do not overlap, an empty QRect is returned; clipSource then reports that
    // there is nothing to draw.
    if (right <= left || bottom <= top)
        return QRect();
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// Shrinks the source rectangle to the picture and the destination with it, in proportion.
bool clipSource(QRect& Source, RECT& Dest, const QRect& Picture)
{
    QRect inside = overlap(Source, Picture);
    // A source wholly outside the picture returns false, and callers write no record for it.
    if (inside.isEmpty())
        return false;
    if (inside != Source) {
        // fx and fy are destination units per source pixel. They are negative when the destination
        // is mirrored, so a trimmed edge moves the right way.
        const double fx = (double(Dest.right) - Dest.left) / Source.width();
        const double fy = (double(Dest.bottom) - Dest.top) / Source.height();
        // Worked example: a source x range of -2..8 (width 10) on an 8-wide picture becomes 0..8.
        // With a destination of 0..20 and fx = 2, the destination becomes 4..20.
        RECT d { Dest.left + int(std::lround((inside.left() - Source.left()) * fx)),
                 Dest.top + int(std::lround((inside.top() - Source.top()) * fy)), 0, 0 };
        d.right = d.left + int(std::lround(inside.width() * fx));
        d.bottom = d.top + int(std::lround(inside.height() * fy));
        Dest = d;
        Source = inside;
    }
    return true;
}

// Reversed source edges mirror the picture; the record says so with the destination's signs.
QRect normalizedSource(const RECT& Source, RECT& Dest)
{
    RECT s = Source;
    // Swaps each reversed source pair together with the destination's matching edges. A mirrored
    // source then becomes a positive source rectangle with a reversed destination, which playback
    // draws mirrored.
    if (s.right < s.left)
        std::swap(s.left, s.right), std::swap(Dest.left, Dest.right);
    if (s.bottom < s.top)
        std::swap(s.top, s.bottom), std::swap(Dest.top, Dest.bottom);
    // The extents go through extent(), so a rectangle that spans more than 32 bits is clamped
    // rather than wrapped.
    return QRect(s.left, s.top, extent(s.left, s.right), extent(s.top, s.bottom));
}

RecordWriter penRecord(uint32_t Index, const LOGPEN& P)
{
    RecordWriter w(EMR_CREATEPEN);
    // The fields are index, style, width, a zero second width and the resolved colour.
    w.u32(Index).u32(P.lopnStyle).i32(P.lopnWidth.x).i32(0).u32(recordedColour(P.lopnColor));
    return w;
}

RecordWriter extPenRecord(uint32_t Index, const EXTLOGPEN& P)
{
    RecordWriter w(EMR_EXTCREATEPEN);
    // No pattern bitmap: its offsets and sizes are 0, and there are no style entries.
    w.u32(Index).u32(0).u32(0).u32(0).u32(0);
    // The style, width, brush style, colour and hatch follow. The last zero is the count of style
    // entries.
    w.u32(P.elpPenStyle).u32(P.elpWidth).u32(P.elpBrushStyle).u32(recordedColour(P.elpColor));
    w.u32(uint32_t(P.elpHatch)).u32(0);
    return w;
}

RecordWriter brushRecord(uint32_t Index, const BrushObject& Brush)
{
    const LOGBRUSH& b = Brush.logBrush;
    // Only a BS_PATTERN brush that really has a pattern bitmap takes the bitmap record. Any other
    // brush takes the indirect record below.
    if (b.lbStyle == BS_PATTERN && Brush.pattern) {
        // Monochrome patterns paint in the text and background colours, which the mono brush
        // record keeps; others carry their colours.
        const Dib& tile = *Brush.pattern;
        const std::vector<uint8_t> info = tile.PackedInfo();
        RecordWriter w(tile.Bits() == 1 ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT);
        // The info starts at byte 32, after the record's type and size and the six fields written
        // here. The bits follow right after the info.
        const uint32_t offBmi = 32, offBits = offBmi + uint32_t(info.size());
        w.u32(Index).u32(DIB_RGB_COLORS).u32(offBmi).u32(uint32_t(info.size())).u32(offBits);
        w.u32(uint32_t(tile.Bytes().size())).bytes(info).bytes(tile.Bytes());
        return w;
    }
    RecordWriter w(EMR_CREATEBRUSHINDIRECT);
    // A BS_PATTERN brush with no pattern bitmap is recorded as BS_NULL, so it paints nothing.
    const UINT style = b.lbStyle == BS_PATTERN ? BS_NULL : b.lbStyle;
    w.u32(Index).u32(style).u32(recordedColour(b.lbColor)).u32(uint32_t(b.lbHatch));
    return w;
}

// The LOGFONTW without the longer forms' full name and style: readers take the record's size
// to tell which form it holds.
RecordWriter fontRecord(uint32_t Index, const LOGFONTA& F)
{
    RecordWriter w(EMR_EXTCREATEFONTINDIRECTW);
    w.u32(Index).i32(F.lfHeight).i32(F.lfWidth).i32(F.lfEscapement).i32(F.lfOrientation).i32(F.lfWeight);
    w.u8(F.lfItalic).u8(F.lfUnderline).u8(F.lfStrikeOut).u8(F.lfCharSet).u8(F.lfOutPrecision);
    w.u8(F.lfClipPrecision).u8(F.lfQuality).u8(F.lfPitchAndFamily);
    size_t n = 0;
    // Widens the face name one byte at a time up to its first NUL, then pads with zeros to
    // LF_FACESIZE wide characters.
    for (; n < size_t(LF_FACESIZE) && F.lfFaceName[n]; ++n)
        w.u16(uint16_t(AnsiCharToUnicode(static_cast<unsigned char>(F.lfFaceName[n]))));
    for (; n < size_t(LF_FACESIZE); ++n)
        w.u16(0);
    return w;
}

} // namespace

// Slot 0 is reserved and never handed out, so index 0 can mean "no object" both in return values
// and in deleteIndex.
EmfRecorder::EmfRecorder(const DeviceCaps& Reference, std::optional<RECT> Frame)
    : caps_(Reference), frame_(Frame), slots_(1)
{
}

EmfRecorder::~EmfRecorder() = default;

void EmfRecorder::append(RecordWriter& Record)
{
    // Once finish has run, records are dropped silently, so the written file and its counts stay
    // as they are.
    if (finished_)
        return;
    const auto& bytes = Record.bytes();
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    // count_ counts records rather than bytes; finish adds one to it for the header.
    ++count_;
}

void EmfRecorder::grow(const Box& B)
{
    // Empty boxes are ignored, so a drawing call that covers no pixels leaves the total bounds
    // unchanged.
    if (finished_ || B.empty())
        return;
    if (bounds_.empty()) {
        bounds_ = B;
        return;
    }
    bounds_ = Box { std::min(bounds_.x0, B.x0), std::min(bounds_.y0, B.y0), std::max(bounds_.x1, B.x1),
                    std::max(bounds_.y1, B.y1) };
}

// ---- Objects

uint32_t EmfRecorder::lowestFreeIndex()
{
    // Reuses the lowest freed index so the player's handle table stays small. A new slot is added
    // only when every slot from 1 up is taken.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (!slots_[i])
            return i;
    slots_.emplace_back();
    return uint32_t(slots_.size() - 1);
}

std::shared_ptr<const GdiObject> EmfRecorder::heldObject(const DcState& S, const GdiObject& O)
{
    // The DC's pen or brush is held by shared pointer, which keeps it alive while its slot refers
    // to it.
    if (&O == S.pen.get()) {
        if (O.stockIndex() == DC_PEN)
            return std::make_shared<PenObject>(S.effectivePen());
        return S.pen;
    }
    if (&O == S.brush.get()) {
        if (O.stockIndex() == DC_BRUSH)
            return std::make_shared<BrushObject>(S.effectiveBrush());
        return S.brush;
    }
    if (&O == S.font.get())
        return S.font;
    // Returns null for an object that is not the context's current pen, brush or font;
    // objectSelected then records nothing.
    return nullptr;
}

uint32_t EmfRecorder::createObject(std::shared_ptr<const GdiObject> Object)
{
    const uint32_t index = lowestFreeIndex();
    // Pens that carry an extended form take EMR_EXTCREATEPEN; all other pens take EMR_CREATEPEN.
    switch (Object->type()) {
    case OBJ_PEN: {
        const PenObject& pen = static_cast<const PenObject&>(*Object);
        append(pen.extPen ? extPenRecord(index, *pen.extPen) : penRecord(index, pen.logPen));
        break;
    }
    case OBJ_BRUSH: append(brushRecord(index, static_cast<const BrushObject&>(*Object))); break;
    case OBJ_FONT: append(fontRecord(index, static_cast<const FontObject&>(*Object).logFont)); break;
    // Any other object type writes nothing and returns 0, which callers treat as "no index".
    default: return 0;
    }
    // The slot owns the object, and indexOf_ maps its address back to the index so reselections
    // and deletions can find it.
    slots_[index] = Object;
    indexOf_[Object.get()] = index;
    // highest_ later sizes the header's handle count.
    highest_ = std::max(highest_, index);
    return index;
}

void EmfRecorder::deleteIndex(uint32_t Index)
{
    // Index 0, an index outside the table or an index already freed writes no record, so a double
    // delete is harmless.
    if (Index == 0 || Index >= slots_.size() || !slots_[Index])
        return;
    RecordWriter w(EMR_DELETEOBJECT);
    w.u32(Index);
    append(w);
    indexOf_.erase(slots_[Index].get());
    if (dcPen_ == slots_[Index])
        dcPen_.reset();
    if (dcBrush_ == slots_[Index])
        dcBrush_.reset();
    slots_[Index].reset();
}

void EmfRecorder::selectIndex(uint32_t Index)
{
    RecordWriter w(EMR_SELECTOBJECT);
    w.u32(Index);
    append(w);
}

void EmfRecorder::objectSelected(const DcState& S, const GdiObject& O)
{
    // Only pens, brushes and fonts are recorded; any other object type is ignored.
    if (finished_ || (O.type() != OBJ_PEN && O.type() != OBJ_BRUSH && O.type() != OBJ_FONT))
        return;
    // The stand-in of DC_PEN or DC_BRUSH goes when another pen or brush (or a new stand-in) comes.
    std::shared_ptr<const GdiObject> oldStandIn = O.type() == OBJ_PEN     ? dcPen_
                                                  : O.type() == OBJ_BRUSH ? dcBrush_
                                                                          : nullptr;
    // DC_PEN and DC_BRUSH are stock objects, but their colour changes, so they are recorded as
    // created objects rather than stock references.
    const bool dcObject = O.stockIndex() == DC_PEN || O.stockIndex() == DC_BRUSH;
    if (O.isStock() && !dcObject) {
        // Every other stock object is selected by its stock index with the ENHMETA_STOCK_OBJECT
        // flag set, and no create record is written for it.
        selectIndex(ENHMETA_STOCK_OBJECT | uint32_t(O.stockIndex()));
    } else {
        std::shared_ptr<const GdiObject> held = heldObject(S, O);
        if (!held)
            return;
        auto known = indexOf_.find(held.get());
        // An object that already has a record is selected again by its existing index instead of
        // being created anew.
        uint32_t index = known != indexOf_.end() ? known->second : createObject(held);
        if (index == 0)
            return;
        selectIndex(index);
        if (dcObject)
            (O.type() == OBJ_PEN ? dcPen_ : dcBrush_) = held;
    }
    if (oldStandIn) {
        auto known = indexOf_.find(oldStandIn.get());
        if (known != indexOf_.end())
            deleteIndex(known->second);
    }
}

void EmfRecorder::objectDeleted(const GdiObject& O)
{
    // Only objects that were given a record have anything to delete.
    auto known = indexOf_.find(&O);
    if (known != indexOf_.end())
        deleteIndex(known->second);
}

// ---- State

void EmfRecorder::attributeChanged(const DcState& S, DcAttribute A)
{
    auto one = [&](uint32_t Type, uint32_t Value) {
        RecordWriter w(Type);
        w.u32(Value);
        append(w);
    };
    auto pair = [&](uint32_t Type, int32_t X, int32_t Y) {
        RecordWriter w(Type);
        w.i32(X).i32(Y);
        append(w);
    };
    switch (A) {
    case DcAttribute::TextColor: return one(EMR_SETTEXTCOLOR, recordedColour(S.textColor));
    case DcAttribute::BkColor: return one(EMR_SETBKCOLOR, recordedColour(S.bkColor));
    case DcAttribute::BkMode: return one(EMR_SETBKMODE, uint32_t(S.bkMode));
    case DcAttribute::TextAlign: return one(EMR_SETTEXTALIGN, S.textAlign);
    case DcAttribute::Rop2: return one(EMR_SETROP2, uint32_t(S.rop2));
    case DcAttribute::PolyFillMode: return one(EMR_SETPOLYFILLMODE, uint32_t(S.polyFillMode));
    case DcAttribute::StretchBltMode: return one(EMR_SETSTRETCHBLTMODE, uint32_t(S.stretchBltMode));
    case DcAttribute::ArcDirection: return one(EMR_SETARCDIRECTION, uint32_t(S.arcDirection));
    case DcAttribute::MapMode: return one(EMR_SETMAPMODE, uint32_t(S.mapMode));
    case DcAttribute::WindowOrg: return pair(EMR_SETWINDOWORGEX, S.windowOrg.x, S.windowOrg.y);
    case DcAttribute::WindowExt: return pair(EMR_SETWINDOWEXTEX, S.windowExt.cx, S.windowExt.cy);
    case DcAttribute::ViewportOrg: return pair(EMR_SETVIEWPORTORGEX, S.viewportOrg.x, S.viewportOrg.y);
    case DcAttribute::ViewportExt: return pair(EMR_SETVIEWPORTEXTEX, S.viewportExt.cx, S.viewportExt.cy);
    // The format has no record for these colours: a new stand-in object carries them.
    case DcAttribute::DcPenColor:
        // A colour change on an unselected DC pen writes nothing now. heldObject reads the
        // effective colour when DC_PEN is selected later.
        if (S.pen->stockIndex() == DC_PEN)
            objectSelected(S, *S.pen);
        return;
    case DcAttribute::DcBrushColor:
        if (S.brush->stockIndex() == DC_BRUSH)
            objectSelected(S, *S.brush);
        return;
    // Every metafile context transforms as in GM_ADVANCED on playback; the mode has no record.
    case DcAttribute::GraphicsMode: return;
    }
}

void EmfRecorder::worldTransformChanged(const DcState&, const XFORM& X, int Mode)
{
    // Mode 0 replaces the transform. Any other mode is recorded as EMR_MODIFYWORLDTRANSFORM with
    // the mode appended after the matrix.
    RecordWriter w(Mode == 0 ? EMR_SETWORLDTRANSFORM : EMR_MODIFYWORLDTRANSFORM);
    w.xform(X);
    if (Mode != 0)
        w.u32(uint32_t(Mode));
    append(w);
}

void EmfRecorder::positionMoved(const DcState& S)
{
    RecordWriter w(EMR_MOVETOEX);
    // The position is recorded in logical units, as the context holds it.
    w.point(S.position);
    append(w);
}

void EmfRecorder::saved(const DcState&)
{
    RecordWriter w(EMR_SAVEDC);
    append(w);
}

void EmfRecorder::restored(const DcState&, int Relative)
{
    RecordWriter w(EMR_RESTOREDC);
    // Relative is passed through unchanged; it names the saved level to return to.
    w.i32(Relative);
    append(w);
}

void EmfRecorder::clipIntersected(const DcState&, const RECT& Logical)
{
    RecordWriter w(EMR_INTERSECTCLIPRECT);
    // The rectangle stays in logical units, and playback maps it through the transform in effect
    // at that point.
    w.rect(Logical);
    append(w);
}

void EmfRecorder::clipExcluded(const DcState&, const RECT& Logical)
{
    RecordWriter w(EMR_EXCLUDECLIPRECT);
    w.rect(Logical);
    append(w);
}

void EmfRecorder::clipRegionSelected(const DcState&, const QRegion* Region, int Mode)
{
    RecordWriter w(EMR_EXTSELECTCLIPRGN);
    if (!Region) {
        // A null region writes a zero data size with RGN_COPY, which returns the clip to its
        // default.
        w.u32(0).u32(RGN_COPY);
        append(w);
        return;
    }
    const int n = Region->rectCount();
    const RECT box = winRect(Region->boundingRect());
    // The region data size is the header plus 16 bytes per rectangle; for example, 3 rectangles
    // add 48 bytes.
    w.u32(uint32_t(EmfLayout::RgnDataHeaderSize + 16 * size_t(n))).u32(uint32_t(Mode));
    // The region header holds its own size, type 1, the rectangle count and the rectangles' byte
    // size.
    w.u32(uint32_t(EmfLayout::RgnDataHeaderSize)).u32(1).u32(uint32_t(n)).u32(uint32_t(16 * n));
    // A region with no rectangles carries a zero bounding rectangle.
    w.rect(n ? box : RECT {});
    for (const QRect& r : *Region)
        w.rect(winRect(r));
    append(w);
}

// ---- Drawing

void EmfRecorder::lineTo(const DcState& S, POINT From, POINT To)
{
    RecordWriter w(EMR_LINETO);
    // Only the end point is recorded, because playback starts the line at the current position.
    // The bounds still take both points.
    w.point(To);
    append(w);
    const POINT both[2] = { From, To };
    grow(widened(pointsBox(S, both), penReach(S)));
}

void EmfRecorder::pointsRecord(uint32_t Type16, uint32_t Type32, const DcState& S, std::span<const POINT> Points)
{
    // All points must fit in 16 bits for the short record form to be chosen, which halves the
    // bytes written per point.
    const bool small = fits16(Points);
    Box b = widened(pointsBox(S, Points), penReach(S));
    RecordWriter w(small ? Type16 : Type32);
    // The record carries the same device bounds it adds to the total through grow.
    w.rect(boundsRect(b)).u32(uint32_t(Points.size()));
    writePoints(w, Points, small);
    append(w);
    grow(b);
}

void EmfRecorder::polyline(const DcState& S, std::span<const POINT> Points)
{
    pointsRecord(EMR_POLYLINE16, EMR_POLYLINE, S, Points);
}

void EmfRecorder::polygon(const DcState& S, std::span<const POINT> Points)
{
    pointsRecord(EMR_POLYGON16, EMR_POLYGON, S, Points);
}

void EmfRecorder::polyPolygon(const DcState& S, std::span<const POINT> Points, std::span<const int> Counts)
{
    const bool small = fits16(Points);
    Box b = widened(pointsBox(S, Points), penReach(S));
    RecordWriter w(small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON);
    // The polygon count and the total point count come first, then each polygon's point count,
    // then all the points.
    w.rect(boundsRect(b)).u32(uint32_t(Counts.size())).u32(uint32_t(Points.size()));
    for (int c : Counts)
        w.u32(uint32_t(c));
    writePoints(w, Points, small);
    append(w);
    grow(b);
}

void EmfRecorder::boxShape(uint32_t Type, const DcState& S, const RECT& R, std::span<const int32_t> Extra)
{
    RecordWriter w(Type);
    // The rectangle is recorded in logical units; its device bounds come from shapeBox.
    w.rect(R);
    for (int32_t v : Extra)
        w.i32(v);
    append(w);
    grow(shapeBox(S, R));
}

void EmfRecorder::rectangle(const DcState& S, const RECT& R) { boxShape(EMR_RECTANGLE, S, R, {}); }

void EmfRecorder::ellipse(const DcState& S, const RECT& R) { boxShape(EMR_ELLIPSE, S, R, {}); }

void EmfRecorder::roundRect(const DcState& S, const RECT& R, SIZE Corner)
{
    const int32_t corner[2] = { Corner.cx, Corner.cy };
    // The corner's width and height follow the rectangle.
    boxShape(EMR_ROUNDRECT, S, R, corner);
}

void EmfRecorder::arc(const DcState& S, ArcKind Kind, const RECT& Rect, POINT Start, POINT End)
{
    const uint32_t type = Kind == ArcKind::Arc ? EMR_ARC : Kind == ArcKind::Chord ? EMR_CHORD : EMR_PIE;
    // The start and end radials follow the rectangle, in logical units.
    const int32_t radials[4] = { Start.x, Start.y, End.x, End.y };
    // The whole ellipse's box: a bound, if not the tightest one.
    boxShape(type, S, Rect, radials);
}

COLORREF EmfRecorder::setPixel(const DcState& S, POINT P, COLORREF Colour)
{
    RecordWriter w(EMR_SETPIXELV);
    w.point(P).u32(recordedColour(Colour));
    append(w);
    QPoint d = S.device(P);
    grow(Box { d.x(), d.y(), d.x(), d.y() });
    // Returns the requested colour passed through ColorToRGB, since no pixel is read back.
    return ColorToRGB(Colour);
}

void EmfRecorder::textOut(const DcState& S, const TextRun& Run)
{
    const Box b = textBox(S, Run);
    const uint32_t n = uint32_t(Run.text.size());
    // The string starts at EXTTEXTOUT_STRING, and the advances follow it on a 4-byte boundary. For
    // example, 3 characters take 6 bytes, which round up to 8.
    const uint32_t offDx = uint32_t(EXTTEXTOUT_STRING + (2 * size_t(n) + 3) / 4 * 4);
    // The scales say how page units relate to 0.01 mm; they mean something only in
    // GM_COMPATIBLE, and readers of GM_ADVANCED records expect zero.
    float exScale = 0, eyScale = 0;
    if (S.graphicsMode == GM_COMPATIBLE) {
        // The page scale is the viewport extent divided by the window extent; MM_TEXT is taken as
        // 1.
        const double page = S.mapMode == MM_TEXT ? 1.0 : std::abs(double(S.viewportExt.cx) / S.windowExt.cx);
        const double pageY = S.mapMode == MM_TEXT ? 1.0 : std::abs(double(S.viewportExt.cy) / S.windowExt.cy);
        // 2540 / dpi is hundredths of a millimetre per device pixel, about 26.46 at 96 dpi, and is
        // then divided by the page scale.
        exScale = float(2540.0 / caps_.logPixelsX / page);
        eyScale = float(2540.0 / caps_.logPixelsY / pageY);
    }
    RecordWriter w(EMR_EXTTEXTOUTW);
    w.rect(boundsRect(b)).u32(uint32_t(S.graphicsMode)).f32(exScale).f32(eyScale);
    w.point(Run.reference).u32(n).u32(uint32_t(EXTTEXTOUT_STRING)).u32(Run.options);
    // The option rectangle is recorded only when ETO_OPAQUE or ETO_CLIPPED uses it; otherwise the
    // empty form is written.
    w.rect((Run.options & (ETO_OPAQUE | ETO_CLIPPED)) ? Run.rect : RECT { 0, 0, -1, -1 }).u32(offDx);
    for (char c : Run.text)
        w.u16(uint16_t(AnsiCharToUnicode(static_cast<unsigned char>(c))));
    // Padding after the string puts the first advance at offDx.
    w.pad4();
    for (uint32_t i = 0; i < n; ++i)
        w.i32(i < Run.dx.size() ? Run.dx[i] : 0);
    append(w);
    grow(b);
}

void EmfRecorder::patBlt(const DcState& S, const RECT& R, uint32_t Rop)
{
    QRect d = gdi_private::deviceRect(S, R);
    Box b { d.left(), d.top(), d.left() + d.width() - 1, d.top() + d.height() - 1 };
    RecordWriter w(EMR_BITBLT);
    // The destination is recorded in logical units as an origin plus extents, followed by the ROP.
    w.rect(boundsRect(b)).i32(R.left).i32(R.top).i32(extent(R.left, R.right)).i32(extent(R.top, R.bottom)).u32(Rop);
    // A pattern blit has no source, so its origin, transform, colour, usage field and bitmap
    // offsets and sizes are all written as zero.
    w.i32(0).i32(0).xform(XFORM {}).u32(0).u32(DIB_RGB_COLORS).u32(0).u32(0).u32(0).u32(0);
    append(w);
    grow(b);
}

void EmfRecorder::bitmapRecord(const DcState& S, const RECT& Dest, const Dib& Picture, uint32_t Rop)
{
    QRect d = gdi_private::deviceRect(S, Dest);
    Box b { d.left(), d.top(), d.left() + d.width() - 1, d.top() + d.height() - 1 };
    const std::vector<uint8_t> info = Picture.PackedInfo();
    const auto bits = Picture.Bytes();
    // The bitmap info starts right after the fixed fields, and the bits follow right after the
    // info.
    const uint32_t offBmi = uint32_t(STRETCHDIBITS_SIZE), offBits = offBmi + uint32_t(info.size());
    RecordWriter w(EMR_STRETCHDIBITS);
    // The source is always the whole picture from (0, 0), because callers hand in a picture
    // already cropped to the source area.
    w.rect(boundsRect(b)).i32(Dest.left).i32(Dest.top).i32(0).i32(0).i32(Picture.Width()).i32(Picture.Height());
    w.u32(offBmi).u32(uint32_t(info.size())).u32(offBits).u32(uint32_t(bits.size())).u32(DIB_RGB_COLORS).u32(Rop);
    // The destination extents keep their sign, so edges swapped by normalizedSource still mirror
    // the picture.
    w.i32(extent(Dest.left, Dest.right)).i32(extent(Dest.top, Dest.bottom)).bytes(info).bytes(bits);
    append(w);
    grow(b);
}

void EmfRecorder::stretchBlt(const DcState& S, const RECT& Dest, const BlitSource& Source, uint32_t Rop)
{
    // A blit that has no source context records nothing.
    if (finished_ || !Source.dc)
        return;
    const DcState& from = Source.dc->state();
    RECT dest = Dest;
    RECT logical = Source.rect;
    // After this, area is positive, and any mirroring has moved into dest.
    QRect area = normalizedSource(logical, dest);
    // The source rectangle in the source's device pixels.
    QRect device = gdi_private::deviceRect(from, RECT { area.left(), area.top(), area.right() + 1, area.bottom() + 1 });
    // A bitmap selected into the source context is preferred; a surface is asked for only when
    // there is no bitmap.
    const Dib* bitmap = from.bitmap ? from.bitmap->picture() : nullptr;
    std::unique_ptr<PixelSurface> surface = bitmap ? nullptr : Source.dc->backend().surface(from);
    if (!bitmap && !surface)
        return; // a source without pixels (a metafile) gives nothing
    const QRect all = bitmap ? QRect(0, 0, bitmap->Width(), bitmap->Height()) : surface->rect();
    // Clipping happens in the source's device pixels, against the whole bitmap or surface.
    if (!clipSource(device, dest, all))
        return;
    Dib picture = bitmap ? cropped(*bitmap, device) : surfacePixels(*surface, device);
    // For a monochrome picture, palette entry 0 takes the destination's text colour and entry 1
    // its background colour. Both are resolved and stored in blue, green, red order.
    if (picture.Bits() == 1) {
        // A monochrome source paints in the destination's text and background colours.
        auto quad = [](COLORREF C) {
            C = ColorToRGB(C);
            return RGBQUAD { GetBValue(C), GetGValue(C), GetRValue(C), 0 };
        };
        picture.Palette() = { quad(S.textColor), quad(S.bkColor) };
    }
    bitmapRecord(S, dest, picture, Rop);
}

void EmfRecorder::stretchDib(const DcState& S, const RECT& Dest, const Dib& Picture, const RECT& Source, uint32_t Rop)
{
    if (finished_)
        return;
    RECT dest = Dest;
    // Here the source rectangle is already in the picture's pixels, so no device mapping is needed
    // before clipping.
    QRect area = normalizedSource(Source, dest);
    if (!clipSource(area, dest, QRect(0, 0, Picture.Width(), Picture.Height())))
        return;
    bitmapRecord(S, dest, cropped(Picture, area), Rop);
}

// ---- End

std::vector<uint8_t> EmfRecorder::finish()
{
    if (finished_)
        return {};
    // Deletes every object still held, so playback frees each handle before the end record.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        deleteIndex(i);
    RecordWriter eof(EMR_EOF);
    eof.u32(0).u32(16).u32(20); // no palette; nSizeLast repeats the record's size
    append(eof);
    // The flag is set only after the deletions and the end record have been appended, because
    // append drops anything once finished_ is set.
    finished_ = true;

    Header h {};
    h.iType = EMR_HEADER;
    h.nSize = sizeof(Header);
    const RECT bounds = boundsRect(bounds_);
    std::memcpy(h.rclBounds, &bounds, sizeof h.rclBounds);
    // The frame stays empty when none was given and nothing was drawn.
    RECT frame { 0, 0, -1, -1 };
    if (frame_) {
        frame = *frame_;
    } else if (!bounds_.empty()) {
        // Converts pixels to hundredths of a millimetre. The +1 turns the inclusive bounds into
        // edges, so pixels 0..95 at 96 dpi give 0..2540.
        auto mm100 = [](int Pixels, int Dpi) { return int32_t(std::lround(Pixels * 2540.0 / Dpi)); };
        frame = RECT { mm100(bounds_.x0, caps_.logPixelsX), mm100(bounds_.y0, caps_.logPixelsY),
                       mm100(bounds_.x1 + 1, caps_.logPixelsX), mm100(bounds_.y1 + 1, caps_.logPixelsY) };
    }
    std::memcpy(h.rclFrame, &frame, sizeof h.rclFrame);
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = VERSION;
    // The byte count is the header plus every record, including the end record.
    h.nBytes = uint32_t(sizeof(Header) + records_.size());
    // The header is itself a record, hence the extra one.
    h.nRecords = count_ + 1;
    // The handle count includes the reserved slot 0.
    h.nHandles = uint16_t(highest_ + 1);
    h.szlDevice = SizeL { caps_.horzRes, caps_.vertRes };
    // Converts the device size in pixels to millimetres; for example, 1920 pixels at 96 dpi gives
    // 508 mm.
    h.szlMillimeters = SizeL { int32_t(std::lround(caps_.horzRes * 25.4 / caps_.logPixelsX)),
                               int32_t(std::lround(caps_.vertRes * 25.4 / caps_.logPixelsY)) };
    // The same size in micrometres, 508000 in that example.
    h.szlMicrometers = SizeL { int32_t(std::lround(caps_.horzRes * 25400.0 / caps_.logPixelsX)),
                               int32_t(std::lround(caps_.vertRes * 25400.0 / caps_.logPixelsY)) };

    std::vector<uint8_t> file(sizeof(Header));
    std::memcpy(file.data(), &h, sizeof h);
    file.insert(file.end(), records_.begin(), records_.end());
    // Clears the records and the object tables after writing, so a second call to finish returns
    // an empty vector.
    records_.clear();
    slots_.assign(1, nullptr);
    indexOf_.clear();
    return file;
}
