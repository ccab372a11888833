#pragma once

// Reads a POSTNET bar code back from a picture of a printed or drawn page, so
// that a test checks what a scanner would read: a frame bar, five bars per
// digit, a frame bar, each full or half high, at an even pitch.

#include <QImage>
#include <QRectF>
#include <QString>

namespace kbtest {

// What the code's bars should measure, inches.
struct BarSizes {
    double Pitch = 0.0423; // from one bar's centre to the next
    double Full = 0.125;
    double Half = 0.05;
};

// The digits coded by the bar code standing in `region` (inches) of `page`
// drawn at `dpi`, or what is wrong with it ("no bars", "13 bars",
// "pitch 0.05", "pattern 11100", ...).
QString readBars(const QImage& page, const QRectF& region, int dpi, const BarSizes& sizes = {});

} // namespace kbtest
