#pragma once

// Small surfaces the tests of this folder draw on: a recorded Letter
// printer and a picture whose dots can be read back.

#include "platform/print/PageImageTarget.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceRecording.h"

namespace kbtest {

// A Letter printer of 600 dots per inch with a quarter inch it cannot reach
// on every side, recorded.
struct RecordedPrinter {
    kb::SurfaceRecording* recording = new kb::SurfaceRecording(kb::letterPage(600, 0.25));
    kb::PrintSurface surface{std::unique_ptr<kb::SurfaceTarget>(recording)};
};

// A picture of `size` pixels at 96 dots per inch.
struct TestPicture {
    kb::PageImageTarget* image;
    kb::PrintSurface surface;
    explicit TestPicture(QSize size, QColor background = Qt::white)
        : image(new kb::PageImageTarget(size, 96, 96, background))
        , surface(std::unique_ptr<kb::SurfaceTarget>(image))
    {
    }
    // The colour of a dot, 0xRRGGBB.
    QRgb at(int x, int y) const { return image->image().pixel(x, y) & 0xFFFFFF; }
};

constexpr QRgb white = 0xFFFFFF;
constexpr QRgb black = 0x000000;
constexpr QRgb red = 0xFF0000;
constexpr QRgb blue = 0x0000FF;
constexpr QRgb yellow = 0xFFFF00;

} // namespace kbtest
