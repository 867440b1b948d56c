//===- jpeg_image_test.cpp - JPEG pictures, bitmap masks and bitmaps copied from other pictures ===//
#include "tests/platform/ui/support/ManyScanJpeg.h"

#include "platform/gdi/bitmaps/Dib.h"
#include "platform/rtl/TStream.h"
#include "platform/ui/graphics/TBitmap.h"
#include "platform/ui/graphics/TCanvas.h"
#include "platform/ui/graphics/JpegCodec_p.h"
#include "platform/ui/graphics/TJPEGImage.h"
#include "platform/ui/graphics/TMetafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

/// A picture with smooth gradients and a sharp block, which JPEG keeps only approximately.
void paintTestPicture(TBitmap& Bitmap, int W, int H)
{
    // Red grows with X, green with Y, and blue stays 128. For example, W = 64 and X = 32 give red
    // 32*255/64 = 127 after integer division.
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(W, H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Bitmap.GetCanvas()->SetPixels(X, Y,
                                          static_cast<TColor>(RGB(uint8_t(X * 255 / W), uint8_t(Y * 255 / H), 128)));
    Bitmap.GetCanvas()->GetBrush()->SetColor(clBlue);
    // The blue block spans from (W/4, H/4) up to (W/2, H/2), giving the sharp edges that JPEG only
    // approximates.
    Bitmap.GetCanvas()->FillRect(Rect(W / 4, H / 4, W / 2, H / 2));
}

std::vector<uint8_t> bytesOf(const TJPEGImage& Image)
{
    TMemoryStream Stream;
    // Saving encodes the picture; the stream's whole content, from Memory() for GetSize() bytes,
    // is copied out.
    Image.SaveToStream(Stream);
    return std::vector<uint8_t>(Stream.Memory(), Stream.Memory() + Stream.GetSize());
}

void loadBytes(TJPEGImage& Image, const std::vector<uint8_t>& Bytes)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    // The stream position is rewound so LoadFromStream reads from the first written byte rather
    // than from the end.
    Stream.SetPosition(0);
    Image.LoadFromStream(Stream);
}

/// The mean difference of the colour channels between the two pictures, and the largest one
/// away from the block's edges (where halved colour resolution blurs the sharp edge).
std::pair<double, int> difference(TBitmap& A, TBitmap& B)
{
    // The size is taken from A, so B must be at least as large.
    const int W = A.GetWidth(), H = A.GetHeight();
    // A pixel counts as near an edge within 2 pixels of any of the block's four edge lines; each
    // line runs across the whole picture, not only along the block.
    const auto nearEdge = [&](int X, int Y) {
        const auto near = [](int V, int Edge) { return std::abs(V - Edge) <= 2; };
        return near(X, W / 4) || near(X, W / 2) || near(Y, H / 4) || near(Y, H / 2);
    };
    int Max = 0;
    long Sum = 0;
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const COLORREF P = A.GetDib()->GetPixel(X, Y), Q = B.GetDib()->GetPixel(X, Y);
            // COLORREF keeps one channel per byte at bits 0, 8 and 16, and each byte is compared
            // separately.
            for (int Shift : { 0, 8, 16 }) {
                const int D = std::abs(int((P >> Shift) & 0xFF) - int((Q >> Shift) & 0xFF));
                // Only Max skips pixels near the edges; Sum counts every channel of every pixel.
                if (!nearEdge(X, Y))
                    Max = std::max(Max, D);
                Sum += D;
            }
        }
    // The mean is taken over three channels of every pixel.
    return { double(Sum) / (3.0 * W * H), Max };
}

TEST(JpegImageTest, ABitmapComesBackCloseAndTheQualityDecidesTheSize)
{
    TBitmap Original;
    paintTestPicture(Original, 64, 48);
    std::vector<size_t> Sizes;
    // The same picture is encoded at two qualities, and the sizes are kept so quality 20 can be
    // checked to give fewer bytes.
    for (int Quality : { 95, 20 }) {
        TJPEGImage Image;
        Image.Assign(Original);
        Image.SetCompressionQuality(Quality);
        const std::vector<uint8_t> Bytes = bytesOf(Image);
        Sizes.push_back(Bytes.size());

        TJPEGImage Loaded;
        loadBytes(Loaded, Bytes);
        EXPECT_EQ(Loaded.GetWidth(), 64);
        EXPECT_EQ(Loaded.GetHeight(), 48);
        EXPECT_FALSE(Loaded.GetGrayscale());
        TBitmap Back;
        Back.Assign(Loaded);
        EXPECT_EQ(Back.GetPixelFormat(), pf24bit);
        // Closeness is bounded only at quality 95; at quality 20 only the size and the round trip
        // of the bytes are checked.
        if (Quality == 95) {
            const auto [Mean, Max] = difference(Original, Back);
            EXPECT_LE(Mean, 3.0);
            EXPECT_LE(Max, 16);
        }
        // Unchanged, the loaded bytes are saved as they came.
        EXPECT_EQ(bytesOf(Loaded), Bytes);
    }
    EXPECT_LT(Sizes[1], Sizes[0]);
}

TEST(JpegImageTest, DamagedDataIsRefusedAndThePictureKept)
{
    TBitmap Original;
    paintTestPicture(Original, 32, 32);
    TJPEGImage Source;
    Source.Assign(Original);
    const std::vector<uint8_t> Whole = bytesOf(Source);

    std::vector<uint8_t> Flipped = Whole;
    // Index 2 is the byte right after the two-byte start marker.
    Flipped[2] ^= 0xFF; // the first marker after SOI
    const std::vector<std::vector<uint8_t>> Damaged = {
        std::vector<uint8_t>(Whole.begin(), Whole.begin() + Whole.size() / 2), // cut short
        std::vector<uint8_t>(Whole.begin(), Whole.begin() + 2),                // only SOI
        {},                                                                    // nothing
        { 'B', 'M', 0, 0 },                                                    // not a JPEG
        Flipped,
    };
    TJPEGImage Image;
    // The image first holds a good picture, so each failed load must leave its width and its saved
    // bytes untouched.
    loadBytes(Image, Whole);
    for (size_t I = 0; I < Damaged.size(); ++I) {
        EXPECT_THROW(loadBytes(Image, Damaged[I]), EInvalidGraphic) << "case " << I;
        EXPECT_EQ(Image.GetWidth(), 32) << "case " << I;
        EXPECT_EQ(bytesOf(Image), Whole) << "case " << I;
    }
    TJPEGImage Empty;
    // An image with no picture cannot be saved and throws the same exception.
    EXPECT_THROW(bytesOf(Empty), EInvalidGraphic);
}

TEST(JpegImageTest, ProgressiveFilesReadUpToAFewHundredScans)
{
    // What libjpeg's own progressive writer makes (ten scans of a colour picture).
    TBitmap Original;
    paintTestPicture(Original, 64, 48);
    TJPEGImage Progressive;
    // Progressive encoding is set before Assign so the picture is written progressively when
    // saved.
    Progressive.SetProgressiveEncoding(true);
    Progressive.Assign(Original);
    TJPEGImage Loaded;
    loadBytes(Loaded, bytesOf(Progressive));
    EXPECT_EQ(Loaded.GetWidth(), 64);

    const struct {
        int Scans;
        bool Reads;
    } Cases[] = { { 6, true }, { 256, true }, { 257, false }, { 694, false } };
    for (const auto& C : Cases) {
        TJPEGImage Image;
        // Each case starts from the 64-wide progressive picture, so a refused load still shows
        // width 64 and an accepted one shows 16.
        loadBytes(Image, bytesOf(Loaded));
        try {
            loadBytes(Image, uitest::manyScanJpeg(16, 8, C.Scans));
            EXPECT_TRUE(C.Reads) << C.Scans << " scans";
            EXPECT_EQ(Image.GetWidth(), 16) << C.Scans << " scans";
        } catch (const EInvalidGraphic& E) {
            EXPECT_FALSE(C.Reads) << C.Scans << " scans";
            // The message must begin with this prefix, checked by rfind at position 0.
            EXPECT_EQ(std::string(E.what()).rfind("JPEG image is not valid: Too many scans", 0), 0u) << E.what();
            EXPECT_EQ(Image.GetWidth(), 64) << C.Scans << " scans";
        }
    }
}

TEST(JpegImageTest, ScansOfTheLargestPictureAreBoundedToo)
{
    // Sixteen scans over the most pixels allowed read; the seventeenth would decode one more.
    const std::vector<uint8_t> Sixteen = uitest::manyScanJpeg(64, 32, 16), Seventeen = uitest::manyScanJpeg(64, 32, 17);
    // decodeJpeg returns true and fills Pixels on success, or false with a Reason; the third
    // argument is the pixel count that bounds the allowed scans.
    ui_private::JpegPixels Pixels;
    std::string Reason;
    EXPECT_TRUE(ui_private::decodeJpeg(Sixteen, false, 64 * 32, Pixels, Reason)) << Reason;
    EXPECT_EQ(Pixels.Width, 64);
    EXPECT_FALSE(ui_private::decodeJpeg(Seventeen, false, 64 * 32, Pixels, Reason));
    EXPECT_EQ(Reason, "Too many scans (17) for a picture of 64 x 32 pixels");
    // A refused decode leaves no pixel bytes behind, even though the earlier call in this test
    // filled Pixels.
    EXPECT_TRUE(Pixels.Bytes.empty());
    // Doubling the pixel bound lets the same 17-scan file through, so the scan limit scales with
    // that argument.
    EXPECT_TRUE(ui_private::decodeJpeg(Seventeen, false, 64 * 64, Pixels, Reason)) << Reason;
}

TEST(JpegImageTest, AGreyPictureStaysGrey)
{
    TBitmap Original;
    paintTestPicture(Original, 24, 16);
    TJPEGImage Grey;
    // Grayscale is set before Assign, so the picture is encoded with one component.
    Grey.SetGrayscale(true);
    Grey.Assign(Original);
    const std::vector<uint8_t> Bytes = bytesOf(Grey);

    TJPEGImage Loaded;
    loadBytes(Loaded, Bytes);
    EXPECT_TRUE(Loaded.GetGrayscale());
    TBitmap Back;
    Back.Assign(Loaded);
    // Each pixel read back must have equal red, green and blue.
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 24; ++X) {
            const COLORREF C = Back.GetDib()->GetPixel(X, Y);
            ASSERT_TRUE(GetRValue(C) == GetGValue(C) && GetGValue(C) == GetBValue(C)) << X << "," << Y;
        }
    // Saved again after a change of quality, it is still written with one component.
    Loaded.SetCompressionQuality(50);
    TJPEGImage Again;
    loadBytes(Again, bytesOf(Loaded));
    EXPECT_TRUE(Again.GetGrayscale());
    // And a colour picture made grey turns grey.
    TJPEGImage Colour;
    Colour.Assign(Original);
    Colour.SetGrayscale(true);
    TBitmap Turned;
    Turned.Assign(Colour);
    // At 24 x 16, pixel (20, 2) lies outside the block, and its source red is 20*255/24 = 212
    // while its green is 2*255/16 = 31. Equal channels there can come only from the grey
    // conversion.
    const COLORREF C = Turned.GetDib()->GetPixel(20, 2);
    EXPECT_TRUE(GetRValue(C) == GetGValue(C) && GetGValue(C) == GetBValue(C));
}

TEST(BitmapMaskTest, PixelsOfTheColourTurnWhiteAndAllOthersBlack)
{
    // The same mask must come out of both a 24-bit and an 8-bit bitmap.
    for (TPixelFormat Format : { pf24bit, pf8bit }) {
        TBitmap Bitmap;
        Bitmap.SetPixelFormat(Format);
        Bitmap.SetSize(3, 2);
        const TColor Colours[2][3] = { { clRed, clWhite, clBlack }, { clLime, clRed, clRed } };
        for (int Y = 0; Y < 2; ++Y)
            for (int X = 0; X < 3; ++X)
                Bitmap.GetCanvas()->SetPixels(X, Y, Colours[Y][X]);
        // Mask makes the bitmap monochrome: pixels exactly clRed turn white, and every other pixel
        // turns black, including the clWhite one at (1, 0).
        Bitmap.Mask(clRed);
        EXPECT_TRUE(Bitmap.GetMonochrome());
        for (int Y = 0; Y < 2; ++Y)
            for (int X = 0; X < 3; ++X)
                EXPECT_EQ(Bitmap.GetCanvas()->GetPixels(X, Y), Colours[Y][X] == clRed ? clWhite : clBlack)
                    << "format " << int(Format) << " at " << X << "," << Y;
    }
}

TEST(BitmapAssignTest, AMetafileIsDrawnIntoPixelsOfItsSizeOnWhite)
{
    TMetafile Picture;
    Picture.SetWidth(20);
    Picture.SetHeight(10);
    {
        TMetafileCanvas Canvas(Picture, nullptr);
        Canvas.GetBrush()->SetColor(clRed);
        Canvas.GetPen()->SetStyle(psClear);
        // With a clear pen, only the red fill is drawn; the 11-unit square covers the top-left
        // part and runs past the 10-unit height.
        Canvas.Rectangle(0, 0, 11, 11);
    }
    TBitmap Bitmap;
    // Assign renders the metafile at its own 20 x 10 size over white, so (2, 2) falls in the red
    // and (15, 5) is background.
    Bitmap.Assign(Picture);
    EXPECT_EQ(Bitmap.GetWidth(), 20);
    EXPECT_EQ(Bitmap.GetHeight(), 10);
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixels(2, 2), clRed);
    EXPECT_EQ(Bitmap.GetCanvas()->GetPixels(15, 5), clWhite);
}

} // namespace
