//===- TBitmap.cpp - Bitmaps with a canvas, loaded from resources ------------===//
#include "platform/ui/graphics/TBitmap.h"

#include "platform/ui/components/FormReader.h"
#include "platform/ui/components/Published.h"
#include "platform/ui/graphics/TCanvas.h"
#include "platform/ui/components/UiConsts.h"

#include "platform/gdi/bitmaps/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/bitmaps/Resources.h"

#include "platform/kernel/SafeFileWriter.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Format.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

// TBitmap is registered by name with TGraphic as its base.
const PublishedClass& BitmapClass = PublishClass<TBitmap, TGraphic>("TBitmap");

// pfDevice and pf32bit both give 32 bits. Any other unlisted format throws EInvalidGraphic.
int bitsOf(TPixelFormat Format)
{
    switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    case pfDevice:
    case pf32bit: return 32;
    default: throw EInvalidGraphic(SInvalidPixelFormat);
    }
}

// Any depth other than 1, 4, 8 or 24 maps to pf32bit, so a 16-bit picture reports pf32bit.
TPixelFormat formatOf(int Bits)
{
    switch (Bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    default: return pf32bit;
    }
}

/// A memory context with Picture selected; both go with the object.
class PictureDc {
public:
    // The constructor selects the bitmap into a fresh memory context. The destructor puts the
    // previous object back before deleting the bitmap, because GDI must not delete a bitmap that
    // is still selected. Copying is deleted so the handles are freed only once.
    explicit PictureDc(std::unique_ptr<Dib> Picture)
        : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmapFromDib(std::move(Picture)))
    {
        old_ = SelectObject(dc_, bitmap_);
    }
    ~PictureDc()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    PictureDc(const PictureDc&) = delete;
    PictureDc& operator=(const PictureDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_ = nullptr;
};

} // namespace

TBitmap::TBitmap() = default;

// The canvas goes first, since it uses FDc. The stock bitmap is reselected before the context is
// deleted, so FBitmap is deleted only after it is no longer selected.
TBitmap::~TBitmap()
{
    FCanvas.reset();
    if (FDc) {
        if (FStockBitmap)
            SelectObject(FDc, FStockBitmap);
        DeleteDC(FDc);
    }
    if (FBitmap)
        DeleteObject(FBitmap);
}

// --- Size and depth

bool TBitmap::Empty() const { return !FBitmap; }

Dib* TBitmap::GetDib() const { return FBitmap ? GetBitmapDib(FBitmap) : nullptr; }

bool TBitmap::SavePictureFile(const std::string& FileName) const
{
    const Dib* Picture = GetDib();
    if (!Picture)
        return false;
    std::string Bytes;
    // Only a name ending in ".bmp", in any letter case, is written as BMP. Every other name gets
    // PNG bytes, so "a.jpg" receives a PNG.
    const bool Bmp = FileName.size() >= 4 && SameText(FileName.substr(FileName.size() - 4), ".bmp");
    if (Bmp) {
        const std::vector<uint8_t> File = Picture->SaveBmp();
        Bytes.assign(File.begin(), File.end());
    } else {
        // Each pixel is read through GetPixel, so a picture of any depth becomes plain RGB.
        QImage Image(Picture->Width(), Picture->Height(), QImage::Format_RGB32);
        for (int Y = 0; Y < Picture->Height(); ++Y)
            for (int X = 0; X < Picture->Width(); ++X) {
                const COLORREF C = Picture->GetPixel(X, Y);
                Image.setPixel(X, Y, qRgb(GetRValue(C), GetGValue(C), GetBValue(C)));
            }
        QByteArray Png;
        QBuffer Buffer(&Png);
        // When encoding fails, the function returns false before any file is written.
        if (!Buffer.open(QIODevice::WriteOnly) || !Image.save(&Buffer, "PNG"))
            return false;
        Bytes.assign(Png.constData(), size_t(Png.size()));
    }
    try {
        // Only ESafeFileError becomes false; any other exception passes to the caller.
        SafeWriteFile(FileName, Bytes);
        return true;
    } catch (const ESafeFileError&) {
        return false;
    }
}

// The context is created on first use. The bitmap it replaces is kept as FStockBitmap, to be
// selected back before deletion. An empty bitmap selects nothing here, and replacePicture does it
// later.
HDC TBitmap::memoryDc() const
{
    if (!FDc) {
        FDc = CreateCompatibleDC(nullptr);
        if (FBitmap)
            FStockBitmap = SelectObject(FDc, FBitmap);
    }
    return FDc;
}

void TBitmap::replacePicture(std::unique_ptr<Dib> Picture, TPixelFormat Format)
{
    // The new bitmap is selected before the old one is deleted, because the old one may be
    // selected in FDc. The first object displaced is recorded as the stock bitmap; later ones are
    // the previous FBitmap.
    HBITMAP New = Picture ? CreateBitmapFromDib(std::move(Picture)) : nullptr;
    if (FDc) {
        if (New) {
            HGDIOBJ Old = SelectObject(FDc, New);
            if (!FStockBitmap)
                FStockBitmap = Old;
        } else if (FStockBitmap) {
            // With no picture, the stock bitmap goes back into FDc, so the DeleteObject below does
            // not hit a selected bitmap.
            SelectObject(FDc, FStockBitmap);
            FStockBitmap = nullptr;
        }
    }
    if (FBitmap)
        DeleteObject(FBitmap);
    FBitmap = New;
    const Dib* Current = GetDib();
    // An empty picture sets the size to 0 x 0. Callers that keep a size such as 0 x 20 set FWidth
    // and FHeight afterwards.
    FWidth = Current ? Current->Width() : 0;
    FHeight = Current ? Current->Height() : 0;
    FPixelFormat = Format;
    if (FCanvas)
        FCanvas->SetHandle(memoryDc());
    Changed();
}

void TBitmap::resize(int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    // The resize is skipped when the size is unchanged and there is either a picture or an empty
    // side. For example, 0 x 5 with no bitmap stays as it is.
    if (AWidth == FWidth && AHeight == FHeight && (FBitmap || AWidth == 0 || AHeight == 0))
        return;
    if (AWidth == 0 || AHeight == 0) {
        replacePicture(nullptr, FPixelFormat);
        // The nonzero side is kept: resizing to 0 x 20 leaves FHeight 20 with no picture.
        FWidth = AWidth;
        FHeight = AHeight;
        return;
    }
    const Dib* Old = GetDib();
    // The old row order is kept. Indexed pictures also copy the palette, so the copied index
    // values keep their colours.
    auto Picture = std::make_unique<Dib>(AWidth, AHeight, bitsOf(FPixelFormat), Old ? Old->TopDown() : false);
    if (Old && Old->Bits() <= 8)
        Picture->Palette() = Old->Palette();
    // New area takes the brush colour; the old picture keeps its place at the top left.
    const COLORREF Fill = ColorToRGB(static_cast<uint32_t>(FCanvas ? FCanvas->GetBrush()->GetColor() : clWhite));
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X)
            Picture->SetPixel(X, Y, Fill);
    // Only the overlap is copied, as raw index values. Going from 100 x 50 to 60 x 80 copies 60 x
    // 50 and leaves the rest filled.
    if (Old) {
        const int W = std::min(AWidth, Old->Width()), H = std::min(AHeight, Old->Height());
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                Picture->SetIndex(X, Y, Old->GetIndex(X, Y));
    }
    replacePicture(std::move(Picture), FPixelFormat);
}

void TBitmap::SetWidth(int Value) { resize(Value, FHeight); }
void TBitmap::SetHeight(int Value) { resize(FWidth, Value); }
void TBitmap::SetSize(int AWidth, int AHeight) { resize(AWidth, AHeight); }

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    // The value is checked first, so an invalid format throws before anything changes. Because
    // pfDevice and pf32bit share 32 bits, switching between them only relabels the bitmap.
    const int Bits = bitsOf(Value);
    if (Value == FPixelFormat)
        return;
    if (const Dib* Current = GetDib(); Current && Current->Bits() != Bits)
        replacePicture(std::make_unique<Dib>(Current->Converted(Bits)), Value);
    else
        FPixelFormat = Value;
}

bool TBitmap::GetMonochrome() const
{
    const Dib* Current = GetDib();
    // The picture's real depth wins; with no picture, the stored format decides.
    return Current ? Current->Bits() == 1 : FPixelFormat == pf1bit;
}

void TBitmap::SetMonochrome(bool Value)
{
    if (Value == GetMonochrome())
        return;
    // Leaving monochrome goes to pfDevice, which is 32 bits.
    SetPixelFormat(Value ? pf1bit : pfDevice);
}

// --- Transparency

TColor TBitmap::GetTransparentColor() const
{
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    const Dib* Current = GetDib();
    // In automatic mode, the colour comes from the pixel at (0, Height - 1). An empty bitmap gives
    // clDefault.
    return Current ? static_cast<TColor>(Current->GetPixel(0, Current->Height() - 1)) : clDefault;
}

void TBitmap::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    // Setting clDefault switches back to automatic mode.
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value)
{
    // When leaving automatic mode, the current automatic colour is fixed first. It is read while
    // the mode is still tmAuto.
    if (Value == tmAuto)
        FTransparentColor = clDefault;
    else if (FTransparentMode == tmAuto)
        FTransparentColor = GetTransparentColor();
    FTransparentMode = Value;
    Changed();
}

// --- Canvas

TCanvas* TBitmap::GetCanvas()
{
    // The canvas is made on first use and bound to the memory context. Its changes are reported as
    // the bitmap's own Changed.
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->SetHandle(memoryDc());
        FCanvas->OnChange = [this](TObject* Sender) { canvasChanged(Sender); };
    }
    return FCanvas.get();
}

void TBitmap::canvasChanged(TObject*) { Changed(); }

// --- Loading and copying

void TBitmap::LoadFromResourceName(std::string_view ResName)
{
    // A missing resource throws EResNotFound, and bytes LoadBmp cannot read throw EInvalidGraphic.
    // The pixel format follows the file's depth.
    const std::span<const uint8_t> Bytes = FindResource(ResName);
    if (Bytes.empty())
        throw EResNotFound(Format(SResNotFound, { std::string(ResName) }));
    std::unique_ptr<Dib> Picture = Dib::LoadBmp(Bytes);
    if (!Picture)
        throw EInvalidGraphic(SInvalidBitmap);
    const TPixelFormat Format = formatOf(Picture->Bits());
    replacePicture(std::move(Picture), Format);
}

void TBitmap::Assign(const TPersistent& Source)
{
    const auto* Other = dynamic_cast<const TBitmap*>(&Source);
    // Other graphics are drawn onto a white 24-bit picture. Sources that are not graphics go to
    // the base Assign.
    if (!Other) {
        if (const auto* Graphic = dynamic_cast<const TGraphic*>(&Source))
            drawFrom(*Graphic);
        else
            TGraphic::Assign(Source);
        return;
    }
    if (Other == this)
        return;
    FTransparentColor = Other->FTransparentColor;
    FTransparentMode = Other->FTransparentMode;
    SetTransparent(Other->GetTransparent());
    const Dib* Picture = Other->GetDib();
    if (!Picture) {
        // The source's sizes are copied after replacePicture, so an empty picture of 0 x 20 keeps
        // its 20.
        replacePicture(nullptr, Other->FPixelFormat);
        FWidth = Other->FWidth;
        FHeight = Other->FHeight;
        return;
    }
    // The Dib is copied, so the two bitmaps never share pixels.
    replacePicture(std::make_unique<Dib>(*Picture), Other->FPixelFormat);
}

void TBitmap::drawFrom(const TGraphic& Graphic)
{
    const int W = Graphic.Empty() ? 0 : std::max(0, Graphic.GetWidth());
    const int H = Graphic.Empty() ? 0 : std::max(0, Graphic.GetHeight());
    if (W == 0 || H == 0) {
        replacePicture(nullptr, pf24bit);
        return;
    }
    auto Picture = std::make_unique<Dib>(W, H, 24);
    // Bytes of 0xFF make the background white before the graphic is stretched over it.
    std::fill(Picture->Bytes().begin(), Picture->Bytes().end(), uint8_t(0xFF));
    replacePicture(std::move(Picture), pf24bit);
    // The canvas is fetched after replacePicture, so it draws into the new picture.
    GetCanvas()->StretchDraw(Rect(0, 0, W, H), Graphic);
}

void TBitmap::Mask(TColor TransparentColor)
{
    const Dib* Current = GetDib();
    if (!Current)
        return;
    // Through 24 bits: an indexed picture converted straight to one bit would keep its indexes.
    const Dib Colours = Current->Bits() == 24 ? Dib(*Current) : Current->Converted(24);
    replacePicture(std::make_unique<Dib>(Colours.Converted(1, ColorToRGB(static_cast<uint32_t>(TransparentColor)))),
                   pf1bit);
}

// --- Drawing

void TBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) const
{
    if (Empty())
        return;
    HDC Dest = ACanvas.GetHandle();
    if (GetTransparent()) {
        drawTransparent(Dest, Rect);
        return;
    }
    // A monochrome picture shows its bits black on white, whatever the target's text colours.
    const bool Mono = GetMonochrome();
    COLORREF OldText = 0, OldBack = 0;
    if (Mono) {
        OldText = SetTextColor(Dest, 0x000000);
        OldBack = SetBkColor(Dest, 0xFFFFFF);
    }
    // The whole picture is stretched into Rect using the canvas's copy mode.
    StretchBlt(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), memoryDc(), 0, 0, FWidth, FHeight,
               ACanvas.GetCopyMode());
    if (Mono) {
        SetTextColor(Dest, OldText);
        SetBkColor(Dest, OldBack);
    }
}

void TBitmap::drawTransparent(HDC Dest, const TRect& Rect) const
{
    const Dib& Picture = *GetDib();
    // The top byte of the colour is dropped before conversion.
    const COLORREF Key = ColorToRGB(static_cast<uint32_t>(GetTransparentColor()) & 0x00FFFFFF);
    // The mask has 1 where the picture shows the transparent colour; the image is black there.
    PictureDc Mask(std::make_unique<Dib>(Picture.Converted(1, Key)));
    // Key pixels in the colour copy are made black, so the SRCPAINT OR below leaves the
    // destination unchanged there.
    auto Image = std::make_unique<Dib>(Picture.Converted(32));
    for (int Y = 0; Y < Image->Height(); ++Y)
        for (int X = 0; X < Image->Width(); ++X)
            if (Picture.GetPixel(X, Y) == Key)
                Image->SetPixel(X, Y, 0);
    PictureDc Colours(std::move(Image));
    const COLORREF OldText = SetTextColor(Dest, 0x000000);
    const COLORREF OldBack = SetBkColor(Dest, 0xFFFFFF);
    // The order matters. With black text and white background, mask 1 bits AND as white and keep
    // the destination, while 0 bits clear it to black for the OR pass that follows.
    StretchBlt(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Mask.dc(), 0, 0, FWidth, FHeight, SRCAND);
    StretchBlt(Dest, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Colours.dc(), 0, 0, FWidth, FHeight, SRCPAINT);
    SetTextColor(Dest, OldText);
    SetBkColor(Dest, OldBack);
}
