#pragma once

// A recording target for tests: keeps every text with its position and font,
// every line, box, circle and picture, and every page break and document
// end, in the dots of a page it pretends to be; and can fail on a chosen call
// to try the error paths. PrinterRecorder puts one in place of the program's
// printer, and of every printer chosen in a printer dialog, for as long as
// it lives.
//
//     kb::PrinterRecorder printed;                 // Printer() now records
//     PrintReport();                               // code under test
//     const auto& rec = printed.recording();
//     EXPECT_EQ(rec.pagesPrinted(), 3);
//     EXPECT_EQ(rec.texts(1).front().Text, "MERIT MARK RECOMMENDATIONS");
//     EXPECT_NEAR(rec.inchesX(rec.texts(1).front().Box.left()), 0.5 - 0.25, 1e-3);

#include "platform/Error.h"
#include "platform/print/PrinterTarget.h"
#include "platform/print/SurfaceTarget.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace kb {

class PrintSurface;

// What a recorded call did.
enum class Drawn { StartDoc, NewPage, EndDoc, KillDoc, Text, Line, Rect, Ellipse, Arc, Pixel, Picture, FloodFill, Clear };

struct RecordedOp {
    Drawn What = Drawn::Text;
    int Document = 0; // 1-based count of documents started
    int Page = 0; // 1-based page of that document
    QString Text; // the text, or the document's title
    TextStyle Font;
    QColor Color; // text, outline, line, pixel or fill colour
    QRectF Box; // text cell, rectangle, ellipse or picture box, in dots
    QRectF Clip; // what a clipped text is cut to (null: not clipped)
    QPointF From; // text origin on the baseline, line start, pixel, seed
    QPointF To; // line end
    std::optional<PenSpec> Pen; // outline (none: filled only)
    BrushSpec Brush;
    double Start = 0, Span = 0; // arc, degrees
    QColor Border; // flood fill
};

class SurfaceRecording : public SurfaceTarget {
public:
    // A printer (documents and pages) or a picture (cleared instead) of the
    // given page; by default a Letter sheet at 600 dots per inch with a
    // quarter inch the printer cannot reach on each side; simplex until a
    // duplex mode is set.
    explicit SurfaceRecording(PageGeometry page = letterPageForRecording(), bool printer = true);

    // Call n (1-based, counting every drawing and document call) throws
    // `error` instead of being recorded; later calls work again.
    void failOnCall(int n, Error error = Error(482, QStringLiteral("Printer error"), QStringLiteral("Printer")));
    int calls() const { return calls_; }

    const std::deque<RecordedOp>& ops() const { return ops_; }
    // The texts drawn, all of them or those of one page of the last
    // document (or of a picture, page 0).
    std::vector<RecordedOp> texts() const;
    std::vector<RecordedOp> texts(int page) const;
    QStringList textStrings() const;
    std::vector<RecordedOp> of(Drawn kind) const;
    // Documents ended (sent) and abandoned, and the pages of the ended ones.
    int documentsEnded() const { return ended_; }
    int documentsKilled() const { return killed_; }
    int pagesPrinted() const { return pagesPrinted_; }
    bool inDocument() const { return open_; }

    // Dots of this page to inches from its printable corner.
    double inchesX(double dots) const { return dots / page_.DpiX; }
    double inchesY(double dots) const { return dots / page_.DpiY; }

    bool isPrinter() const override { return printer_; }
    PageGeometry geometry() const override { return page_; }
    void startDoc(const QString& title) override;
    void newPage() override;
    void endDoc() override;
    void killDoc() override;
    void setOrientation(int orientation) override;
    int orientation() const override { return orientation_; }
    void setDuplex(int mode) override { duplex_ = mode; }
    int duplex() const override { return duplex_; }
    void text(const TextRun& run) override;
    void line(QPointF from, QPointF to, const PenSpec& pen) override;
    void rect(const QRectF& box, const PenSpec* pen, const BrushSpec& brush, QSizeF corner = {}) override;
    void ellipse(const QRectF& box, const PenSpec* pen, const BrushSpec& brush) override;
    void arc(const QRectF& box, double startDegrees, double spanDegrees, const PenSpec& pen) override;
    void pixel(QPoint at, QColor color) override;
    void picture(const QImage& picture, const QRectF& box) override;
    bool floodFill(QPoint seed, QColor border, QColor fill) override;
    void clear(QColor background) override;
    void refresh() override { }

    static PageGeometry letterPageForRecording();

private:
    RecordedOp& record(Drawn kind);

    PageGeometry page_;
    bool printer_;
    int orientation_ = 1;
    int duplex_ = DMDUP_SIMPLEX;
    int calls_ = 0;
    int failAt_ = 0;
    std::optional<Error> failure_;
    std::deque<RecordedOp> ops_;
    bool open_ = false;
    int document_ = 0;
    int pageNo_ = 0;
    int ended_ = 0;
    int killed_ = 0;
    int pagesPrinted_ = 0;
};

// Puts a recording in place of the program's printer (Printer()) while it
// lives, and the printer back afterwards. The surfaces made meanwhile on a
// printer chosen in a printer dialog (printerTarget()) draw into the same
// recording, on that printer's paper and orientation at the recording's dots
// per inch and margins, so that a choice of paper or orientation shows.
class PrinterRecorder {
public:
    explicit PrinterRecorder(PageGeometry page = SurfaceRecording::letterPageForRecording());
    ~PrinterRecorder();
    PrinterRecorder(const PrinterRecorder&) = delete;
    PrinterRecorder& operator=(const PrinterRecorder&) = delete;

    SurfaceRecording& recording() { return *recording_; }

private:
    // Shared with the surfaces drawing into it, which may outlive this.
    std::shared_ptr<SurfaceRecording> recording_;
    std::unique_ptr<SurfaceTarget> saved_;
    PrinterStandIn savedStandIn_;
};

} // namespace kb
