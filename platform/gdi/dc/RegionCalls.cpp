//===- RegionCalls.cpp - Rectangular and combined regions, clipping --------===//
#include "platform/gdi/Gdi.h"

#include "platform/gdi/dc/DcBackend_p.h"
#include "platform/gdi/dc/DeviceContext_p.h"
#include "platform/gdi/dc/GdiObjects_p.h"

#include <algorithm>

namespace {

// Null for unknown or deleted handles, and for handles of any other object type.
std::shared_ptr<RegionObject> findRegion(HRGN Region)
{
    return ObjectTable::instance().findAs<RegionObject>(Region, OBJ_REGION);
}

// Unknown modes, RGN_COPY among them, answer A unchanged. The callers handle RGN_COPY themselves
// and reject out-of-range modes first.
QRegion combined(const QRegion& A, const QRegion& B, int Mode)
{
    switch (Mode) {
    case RGN_AND: return A.intersected(B);
    case RGN_OR: return A.united(B);
    case RGN_XOR: return A.xored(B);
    case RGN_DIFF: return A.subtracted(B);
    default: return A;
    }
}

// The device rectangle that a logical rectangle covers (its corners mapped, then ordered).
QRect deviceRect(const DcState& S, const RECT& R)
{
    // A mapping can reverse an axis, so the corners are ordered afterwards. Example: top mapped to
    // y 100 and bottom to y 40 give device rows 40..99.
    QPoint a = S.device(POINT { R.left, R.top }), b = S.device(POINT { R.right, R.bottom });
    return normalized(a.x(), a.y(), b.x(), b.y());
}

} // namespace

// Example: five rectangles split into 2 and 3, then 1 + 1 and 1 + 2, so each rectangle joins about
// log2 5 times.
QRegion unionOfRects(std::span<const QRect> Rects)
{
    // Halves of about equal size: each rectangle takes part in log N joins.
    if (Rects.size() <= 1)
        return Rects.empty() ? QRegion() : QRegion(Rects[0]);
    const size_t half = Rects.size() / 2;
    return unionOfRects(Rects.first(half)).united(unionOfRects(Rects.subspan(half)));
}

// Edges given in any order describe the same region. Equal left and right give an empty region,
// whose type is NULLREGION.
HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom)
{
    return ObjectTable::instance().add(std::make_shared<RegionObject>(QRegion(normalized(Left, Top, Right, Bottom))));
}

HRGN CreateRectRgnIndirect(const RECT& Rect) { return CreateRectRgn(Rect.left, Rect.top, Rect.right, Rect.bottom); }

int CombineRgn(HRGN Destination, HRGN Source1, HRGN Source2, int Mode)
{
    auto destination = findRegion(Destination);
    auto a = findRegion(Source1);
    // Source2 is looked up only for combining modes, so RGN_COPY accepts any Source2. The new
    // value is computed before it is assigned, so Destination may be the same handle as either
    // source.
    if (!destination || !a || Mode < RGN_AND || Mode > RGN_COPY)
        return ERROR;
    if (Mode == RGN_COPY) {
        destination->region = a->region;
    } else {
        auto b = findRegion(Source2);
        if (!b)
            return ERROR;
        destination->region = combined(a->region, b->region, Mode);
    }
    return regionType(destination->region);
}

int GetRgnBox(HRGN Region, RECT* Box)
{
    auto region = findRegion(Region);
    // An empty region has an empty bounding rectangle, so Box becomes all zeros and the answer is
    // NULLREGION.
    if (!region || !Box)
        return ERROR;
    *Box = winRect(region->region.boundingRect());
    return regionType(region->region);
}

bool PtInRegion(HRGN Region, int X, int Y)
{
    auto region = findRegion(Region);
    // The point is in device pixels, as the region is stored. An unknown handle answers false.
    return region && region->region.contains(QPoint(X, Y));
}

int OffsetRgn(HRGN Region, int X, int Y)
{
    auto region = findRegion(Region);
    if (!region)
        return ERROR;
    region->region.translate(X, Y);
    return regionType(region->region);
}

int SelectClipRgn(HDC Dc, HRGN Region) { return ExtSelectClipRgn(Dc, Region, RGN_COPY); }

// Combining modes start from the clip, or from the whole device when there is none. So the first
// RGN_AND only intersects with the device bounds.
int ExtSelectClipRgn(HDC Dc, HRGN Region, int Mode)
{
    DeviceContext* dc = FindDeviceContext(Dc);
    if (!dc || Mode < RGN_AND || Mode > RGN_COPY)
        return ERROR;
    DcState& s = dc->state();
    auto region = findRegion(Region);
    if (!region) {
        // Only RGN_COPY accepts no region: it removes the clip.
        if (Region || Mode != RGN_COPY)
            return ERROR;
        s.clip.reset();
        dc->backend().clipRegionSelected(s, nullptr, Mode);
        return SIMPLEREGION;
    }
    // The clip holds its own QRegion value, so a later OffsetRgn or CombineRgn on the handle
    // leaves the clip as it is.
    s.clip = Mode == RGN_COPY ? region->region : combined(dc->clipOrBounds(), region->region, Mode);
    dc->backend().clipRegionSelected(s, &region->region, Mode);
    return regionType(*s.clip);
}

int IntersectClipRect(HDC Dc, int Left, int Top, int Right, int Bottom)
{
    DeviceContext* dc = FindDeviceContext(Dc);
    if (!dc)
        return ERROR;
    DcState& s = dc->state();
    RECT logical { Left, Top, Right, Bottom };
    // With no clip this starts from the device bounds, and afterwards the context always has an
    // explicit clip. The backend is passed the logical rectangle, not the device one.
    s.clip = dc->clipOrBounds().intersected(deviceRect(s, logical));
    dc->backend().clipIntersected(s, logical);
    return regionType(*s.clip);
}

int ExcludeClipRect(HDC Dc, int Left, int Top, int Right, int Bottom)
{
    DeviceContext* dc = FindDeviceContext(Dc);
    if (!dc)
        return ERROR;
    DcState& s = dc->state();
    RECT logical { Left, Top, Right, Bottom };
    // Excluding a rectangle that covers the whole clip leaves an empty clip, and the answer is
    // NULLREGION.
    s.clip = dc->clipOrBounds().subtracted(deviceRect(s, logical));
    dc->backend().clipExcluded(s, logical);
    return regionType(*s.clip);
}

int GetClipBox(HDC Dc, RECT* Box)
{
    DeviceContext* dc = FindDeviceContext(Dc);
    if (!dc || !Box)
        return ERROR;
    QRegion visible = dc->clipOrBounds();
    RECT device = winRect(visible.boundingRect());
    POINT corners[2] = { { device.left, device.top }, { device.right, device.bottom } };
    // The two device corners go back through the mapping. A mapping that reverses an axis reverses
    // their order, which the min and max below undo.
    DPtoLP(Dc, corners, 2);
    *Box = RECT { std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                  std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y) };
    return regionType(visible);
}

int GetClipRgn(HDC Dc, HRGN Region)
{
    DeviceContext* dc = FindDeviceContext(Dc);
    auto region = findRegion(Region);
    // The answers are -1 for a bad context or region, 0 for no clip, and 1 when the clip was
    // copied. With no clip the region is left untouched.
    if (!dc || !region)
        return -1;
    if (!dc->state().clip)
        return 0;
    region->region = *dc->state().clip;
    return 1;
}
