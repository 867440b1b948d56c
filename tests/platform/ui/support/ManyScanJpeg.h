//===- ManyScanJpeg.h - Progressive grey JPEG files of a chosen number of scans -*- C++ -*-===//
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace uitest {

/// A progressive grey JPEG of Width x Height pixels (a soft diagonal ramp) in Scans scans, 1 to 694:
/// the DC scan, then each AC coefficient alone, its bits sent from the eleventh down one scan at a
/// time. libjpeg's own errors end the program.
inline std::vector<uint8_t> manyScanJpeg(int Width, int Height, int Scans)
{
    std::vector<jpeg_scan_info> Script;
    Script.push_back(jpeg_scan_info { 1, { 0 }, 0, 0, 0, 0 });
    for (int K = 1; K < 64; ++K)
        for (int Al = 10; Al >= 0; --Al)
            Script.push_back(jpeg_scan_info { 1, { 0 }, K, K, Al == 10 ? 0 : Al + 1, Al });
    Script.resize(size_t(Scans));

    jpeg_compress_struct Info {};
    jpeg_error_mgr Errors {};
    Info.err = jpeg_std_error(&Errors);
    jpeg_create_compress(&Info);
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &Buffer, &Size);
    Info.image_width = JDIMENSION(Width);
    Info.image_height = JDIMENSION(Height);
    Info.input_components = 1;
    Info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&Info);
    Info.scan_info = Script.data();
    Info.num_scans = Scans;
    jpeg_start_compress(&Info, TRUE);
    std::vector<JSAMPLE> Row(size_t(Width), 0);
    while (Info.next_scanline < Info.image_height) {
        for (int X = 0; X < Width; ++X)
            Row[size_t(X)] = JSAMPLE(((unsigned(X) + Info.next_scanline) >> 6) & 0xFF);
        JSAMPROW Rows = Row.data();
        jpeg_write_scanlines(&Info, &Rows, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::vector<uint8_t> Bytes(Buffer, Buffer + Size);
    std::free(Buffer);
    return Bytes;
}

} // namespace uitest
