//===- curve_sampling_test.cpp - Curves cost what they cover of the target, with the same pixels -===//
//
// Ellipses, arcs, chords, pies and rounded rectangles are sampled on a grid of up to 2^16
// angles. The sampler leaves out long runs of the grid that cannot reach the target; the
// sampler that made every point is kept here as the reference, and both draw through the same
// backend.
//
#include "platform/gdi/dc/DeviceContext_p.h"
#include "platform/gdi/metafile/EnhMetaFile.h"
#include "platform/gdi/raster/RasterBackend_p.h"
#include "platform/gdi/bitmaps/Dib.h"
#include "platform/gdi/Gdi.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

uint64_t everyPointMade = 0;

// Every point of the grid between the two ends, wherever it lies.
void sampleEveryPoint(std::vector<QPointF>& Out, QPointF C, QPointF R, double T0, double Span, const QRectF&, QPointF)
{
    const size_t before = Out.size();
    const double full = 2 * std::numbers::pi;
    const double perimeter = full * std::max(R.x(), R.y());
    const long long n = 4 * std::clamp((long long)std::ceil(perimeter / 2), 4LL, 1LL << 14);
    const double step = full / double(n);
    auto at = [&](double T) { return QPointF(C.x() + R.x() * std::cos(T), C.y() - R.y() * std::sin(T)); };
    auto grid = [&](long long K) { return at(double(((K % n) + n) % n) * step); };
    Out.push_back(at(T0));
    const double end = T0 + Span;
    if (Span > 0) {
        for (long long k = (long long)std::floor(T0 / step) + 1; k * step < end - 1e-9; ++k)
            Out.push_back(grid(k));
    } else {
        for (long long k = (long long)std::ceil(T0 / step) - 1; k * step > end + 1e-9; --k)
            Out.push_back(grid(k));
    }
    Out.push_back(at(end));
    everyPointMade += Out.size() - before;
}

// A white picture drawn through a raster backend with the given sampler.
struct Picture {
    QImage image;
    HDC dc;
    Picture(int Width, int Height, gdi_private::CurveSampler Sampler) : image(Width, Height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        dc = CreateDeviceContext(DeviceContext::Kind::Image, std::make_unique<RasterBackend>(image, Sampler),
                                 DeviceCaps());
    }
    ~Picture() { DeleteDC(dc); }
};

enum class Shape { Ellipse, Arc, Chord, Pie, RoundRect };

struct Trial {
    Shape shape;
    RECT box;
    POINT start, end;
    SIZE corner;
    bool clockwise;
    UINT penStyle; // PS_GEOMETRIC with a cap and a join for an extended pen
    int penWidth;
    int brush; // 0 none, 1 solid, 2 hatched
    bool opaque;
    RECT clip; // empty for none
};

void draw(HDC Dc, const Trial& T)
{
    HPEN pen = (T.penStyle & PS_TYPE_MASK) == PS_GEOMETRIC
                   ? ExtCreatePen(T.penStyle, UINT(T.penWidth), LOGBRUSH { BS_SOLID, RGB(200, 0, 0), 0 }, 0, nullptr)
                   : CreatePen(int(T.penStyle), T.penWidth, RGB(200, 0, 0));
    HBRUSH brush = T.brush == 1   ? CreateSolidBrush(RGB(0, 0, 200))
                   : T.brush == 2 ? CreateHatchBrush(HS_DIAGCROSS, RGB(0, 150, 0))
                                  : HBRUSH(GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(Dc, pen), oldBrush = SelectObject(Dc, brush);
    SetBkMode(Dc, T.opaque ? OPAQUE : TRANSPARENT);
    SetBkColor(Dc, RGB(250, 250, 0));
    SetArcDirection(Dc, T.clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
    if (T.clip.right > T.clip.left)
        IntersectClipRect(Dc, T.clip.left, T.clip.top, T.clip.right, T.clip.bottom);
    const RECT& b = T.box;
    switch (T.shape) {
    case Shape::Ellipse: Ellipse(Dc, b.left, b.top, b.right, b.bottom); break;
    case Shape::Arc: Arc(Dc, b.left, b.top, b.right, b.bottom, T.start.x, T.start.y, T.end.x, T.end.y); break;
    case Shape::Chord: Chord(Dc, b.left, b.top, b.right, b.bottom, T.start.x, T.start.y, T.end.x, T.end.y); break;
    case Shape::Pie: Pie(Dc, b.left, b.top, b.right, b.bottom, T.start.x, T.start.y, T.end.x, T.end.y); break;
    case Shape::RoundRect: RoundRect(Dc, b.left, b.top, b.right, b.bottom, T.corner.cx, T.corner.cy); break;
    }
    SelectObject(Dc, oldPen), SelectObject(Dc, oldBrush);
    DeleteObject(pen), DeleteObject(brush);
}

std::string describe(const Trial& T)
{
    auto text = [](const RECT& R) {
        return std::to_string(R.left) + "," + std::to_string(R.top) + "," + std::to_string(R.right) + ","
               + std::to_string(R.bottom);
    };
    return "shape " + std::to_string(int(T.shape)) + " box " + text(T.box) + " radials " + std::to_string(T.start.x)
           + "," + std::to_string(T.start.y) + " " + std::to_string(T.end.x) + "," + std::to_string(T.end.y) + " pen "
           + std::to_string(T.penStyle) + " width " + std::to_string(T.penWidth) + " brush " + std::to_string(T.brush)
           + " clip " + text(T.clip);
}

} // namespace

// Random curves that fit the picture, cross its edges, or are far larger than it, drawn with
// every pen the backend tells apart (styles, widths, geometric caps and joins) and each brush
// kind: the pixels are those of the sampler that makes every point. Dashed one-pixel pens are
// drawn only on curves that stay near the picture: past a left-out run their pattern may
// restart elsewhere.
TEST(CurveSampling, CurvesDrawThePixelsOfTheSamplerThatMakesEveryPoint)
{
    constexpr int width = 40, height = 30;
    std::mt19937 random(44);
    auto uniform = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(random); };
    auto integer = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(random); };
    const UINT styles[] = { PS_SOLID, PS_INSIDEFRAME, PS_NULL, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT };
    const UINT geometric[] = { PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                               PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL,
                               PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND };
    const int widths[] = { 0, 1, 2, 3, 6, 17 };
    uint64_t pointsMade = 0;
    everyPointMade = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Trial t {};
        t.shape = Shape(integer(0, 4));
        const int size = integer(0, 9); // 0-2 fit, 3-7 cross the edges, 8-9 are huge
        const bool geometricPen = integer(0, 4) == 0;
        t.penStyle = geometricPen ? geometric[integer(0, 2)] : styles[integer(0, 6)];
        t.penWidth = widths[integer(0, 5)];
        const bool dashed = !geometricPen && t.penStyle >= PS_DASH && t.penStyle <= PS_DASHDOTDOT && t.penWidth <= 1;
        const int sizeClass = dashed ? size % 3 : size;
        if (sizeClass < 3) {
            int x0 = integer(-2, width), y0 = integer(-2, height);
            t.box = RECT { x0, y0, x0 + integer(1, width + 2 - x0), y0 + integer(1, height + 2 - y0) };
        } else {
            // A box whose ellipse passes through a point near the picture.
            const double radius = sizeClass < 8 ? std::exp(uniform(std::log(20.0), std::log(4000.0)))
                                                : std::exp(uniform(std::log(1e5), std::log(1e8)));
            const double rx = radius * uniform(0.3, 1), ry = radius * uniform(0.3, 1), angle = uniform(0, 6.3);
            const double cx = uniform(-5, width + 5) - rx * std::cos(angle),
                         cy = uniform(-5, height + 5) + ry * std::sin(angle);
            t.box = RECT { int(cx - rx), int(cy - ry), int(cx + rx), int(cy + ry) };
        }
        const double cx = (double(t.box.left) + t.box.right) / 2, cy = (double(t.box.top) + t.box.bottom) / 2;
        const double a0 = uniform(0, 6.3), a1 = integer(0, 9) == 0 ? a0 : uniform(0, 6.3);
        t.start = POINT { int(cx + 1000 * std::cos(a0)), int(cy - 1000 * std::sin(a0)) };
        t.end = POINT { int(cx + 1000 * std::cos(a1)), int(cy - 1000 * std::sin(a1)) };
        const double boxWidth = double(t.box.right) - t.box.left, boxHeight = double(t.box.bottom) - t.box.top;
        t.corner = SIZE { int(boxWidth * uniform(0, 1.2)), int(boxHeight * uniform(0, 1.2)) };
        t.clockwise = integer(0, 1);
        t.brush = integer(0, 2);
        t.opaque = integer(0, 1);
        if (integer(0, 3) == 0) {
            const int l = integer(0, width - 1), top = integer(0, height - 1);
            t.clip = RECT { l, top, integer(l + 1, width), integer(top + 1, height) };
        }
        const uint64_t before = gdi_private::curveSamplesMade();
        Picture made(width, height, gdi_private::sampleCurve), every(width, height, sampleEveryPoint);
        draw(made.dc, t);
        draw(every.dc, t);
        pointsMade += gdi_private::curveSamplesMade() - before;
        ASSERT_EQ(made.image, every.image) << "trial " << trial << ": " << describe(t);
    }
    // The comparison covered curves whose runs were left out.
    EXPECT_LT(pointsMade * 4, everyPointMade);
}

// One-pixel lines drop a pixel where their neighbours touch anyway, which depends on the pixel
// kept before; along a staircase that runs from far away into the picture, that choice travels
// with it. Circles whose 45-degree point passes the middle of a 3 x 3 picture along such a
// staircase keep the pixels they had when every point was made.
TEST(CurveSampling, AStaircaseComingFromALeftOutRunKeepsItsPixels)
{
    const struct {
        int radius, offset;
    } rows[] = { { 858, 2 }, { 1285, 2 }, { 1628, 0 }, { 1698, 1 } };
    for (const auto& row : rows) {
        const int d = int(row.radius / std::sqrt(2.0)), cx = 1 - d + row.offset, cy = 1 + d;
        Picture made(3, 3, gdi_private::sampleCurve), every(3, 3, sampleEveryPoint);
        for (HDC dc : { made.dc, every.dc })
            Ellipse(dc, cx - row.radius, cy - row.radius, cx + row.radius, cy + row.radius);
        EXPECT_EQ(made.image, every.image) << "radius " << row.radius;
    }
}

// A curve far larger than the picture costs what it covers of the picture: the points made for
// it are bounded by the picture's size, not the curve's.
TEST(CurveSampling, AHugeCurveMakesPointsForThePictureOnly)
{
    const uint64_t before = gdi_private::curveSamplesMade();
    Picture p(48, 32, gdi_private::sampleCurve);
    Pie(p.dc, -30000, -100, 30000, 20, -50, 100, 50, 100);
    Ellipse(p.dc, -10000000, -10000000, 10000000, 10);
    const uint64_t made = gdi_private::curveSamplesMade() - before;
    EXPECT_GT(made, 0u);
    EXPECT_LT(made, 8u * (48 + 32));
    EXPECT_EQ(p.image.pixel(24, 9), qRgb(0, 0, 0)) << "the ellipse's lowest row crosses the picture";
}

// The metafile of 214 ellipses of a box ten million units wide, reaching just into the picture,
// played as the fuzz target plays it.
TEST(CurveSampling, AMetafileOfHugeEllipsesMakesPointsForThePictureOnly)
{
    std::ifstream file(std::string(FUZZ_REGRESSIONS) + "/emf_to_bitmap/ellipses-214-of-box-1e7-wide-default-pen.emf",
                       std::ios::binary);
    ASSERT_TRUE(file);
    const std::vector<uint8_t> bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    HENHMETAFILE picture = SetEnhMetaFileBits(bytes);
    ASSERT_TRUE(picture);
    Dib target(48, 32, 32);
    HDC dc = CreateDibDC(target);
    const uint64_t before = gdi_private::curveSamplesMade();
    PlayEnhMetaFile(dc, *picture, RECT { -4, -2, 44, 30 });
    const uint64_t made = gdi_private::curveSamplesMade() - before;
    DeleteDC(dc);
    EXPECT_GE(made, 214u * 2) << "every ellipse was drawn";
    EXPECT_LT(made, 214u * 4 * (48 + 32));
}
