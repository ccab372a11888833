// A recorded print job drawn again with plain QPainter into a PDF file: the
// printing benchmarks' raw side. Each text at its baseline origin in its
// font, each rule and filled box, each line, page after page, on a Letter
// sheet whose printable corner is where the recording's origin was. The
// writer is made once and kept for every file, as the program keeps its
// printer: a pass starts a new document on it.
#pragma once

#include "platform/print/PrintFonts.h"
#include "platform/print/SurfaceRecording.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace benchprogram {

// A text as drawn: its page, its words and its place in dots from the
// printable corner (the top left corner of its cell, or where a drawing
// gives none, its origin on the baseline; the same on both sides compared).
struct PlacedText {
    int page = 0;
    QString text;
    QPointF at;
};

// What a replay drew: its pages, and its texts on their pages of the file
// at their origins on the baseline.
struct ReplayCount {
    int pages = 0;
    std::vector<PlacedText> texts;
};

// A writer of `pdf` on Letter sheets at `dpi`, their printable corner a
// quarter inch in, as the recordings and the program's printer have them.
inline std::unique_ptr<QPdfWriter> letterWriter(const QString& pdf, int dpi)
{
    auto writer = std::make_unique<QPdfWriter>(pdf);
    writer->setResolution(dpi);
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    return writer;
}

// Paints recorded texts, lines and boxes with a plain QPainter, each text at
// its baseline origin in its font, the font set only when it changes.
class PlainPainter {
public:
    explicit PlainPainter(QPainter& painter)
        : painter_(painter)
    {
    }

    // Whether `op` is a text, a line or a box, which it paints.
    static bool paints(const kb::RecordedOp& op)
    {
        return op.What == kb::Drawn::Text || op.What == kb::Drawn::Line || op.What == kb::Drawn::Rect;
    }

    void paint(const kb::RecordedOp& op)
    {
        switch (op.What) {
        case kb::Drawn::Text:
            if (!styled_ || !(op.Font == style_)) {
                QFont font(kb::resolveFontFamily(op.Font.Name));
                font.setPointSizeF(op.Font.Size);
                font.setBold(op.Font.Bold());
                font.setItalic(op.Font.Italic);
                painter_.setFont(font);
                style_ = op.Font;
                styled_ = true;
            }
            painter_.setPen(op.Color);
            painter_.drawText(op.From, op.Text);
            if (kept_)
                kept_->push_back({keptPage_, op.Text, op.From});
            break;
        case kb::Drawn::Line:
            painter_.setPen(op.Color);
            painter_.drawLine(op.From, op.To);
            break;
        case kb::Drawn::Rect:
            if (op.Brush.Style == kb::BrushSpec::Solid)
                painter_.fillRect(op.Box, op.Brush.Color);
            else {
                painter_.setPen(op.Color);
                painter_.setBrush(Qt::NoBrush);
                painter_.drawRect(op.Box);
            }
            break;
        default:
            break;
        }
    }

    // Keeps each text painted from now on in `into`, on `page`, at its
    // origin on the baseline: what this side drew, to be held to what the
    // program drew.
    void keepTexts(std::vector<PlacedText>& into, int page)
    {
        kept_ = &into;
        keptPage_ = page;
    }

private:
    QPainter& painter_;
    std::vector<PlacedText>* kept_ = nullptr;
    int keptPage_ = 0;
    kb::TextStyle style_;
    bool styled_ = false;
};

template<typename Ops>
ReplayCount replayWithQPainter(const Ops& ops, QPdfWriter& writer)
{
    QPainter painter(&writer);
    PlainPainter plain(painter);
    ReplayCount count {1, {}};
    plain.keepTexts(count.texts, count.pages);
    int page = -1;
    for (const kb::RecordedOp& op : ops) {
        if (!PlainPainter::paints(op))
            continue;
        if (page >= 0 && op.Page != page) {
            writer.newPage();
            plain.keepTexts(count.texts, ++count.pages);
        }
        page = op.Page;
        plain.paint(op);
    }
    painter.end();
    return count;
}

// The texts of a recording of one document on their pages, at their
// origins on the baseline: what a replay of it is to draw.
template<typename Ops>
std::vector<PlacedText> textOrigins(const Ops& ops)
{
    std::vector<PlacedText> texts;
    for (const kb::RecordedOp& op : ops)
        if (op.What == kb::Drawn::Text)
            texts.push_back({op.Page, op.Text, op.From});
    return texts;
}

// The texts of a recording as placed texts.
template<typename Ops>
std::vector<PlacedText> placedTexts(const Ops& ops)
{
    std::vector<PlacedText> texts;
    for (const kb::RecordedOp& op : ops)
        if (op.What == kb::Drawn::Text)
            texts.push_back({op.Page, op.Text, op.Box.topLeft()});
    return texts;
}

// The first difference between the texts a program drew and those drawn
// straight, in the order of their pages and places (the order they were
// drawn in is no part of the output): the same pages and words, each at
// most `tolerance` dots from its place. Empty when there is none.
inline QString firstDifference(
    std::vector<PlacedText> program, std::vector<PlacedText> straight, double tolerance = 0)
{
    const auto byPlace = [](const PlacedText& a, const PlacedText& b) {
        return std::tuple(a.page, std::lround(a.at.y()), std::lround(a.at.x()), a.text)
            < std::tuple(b.page, std::lround(b.at.y()), std::lround(b.at.x()), b.text);
    };
    std::stable_sort(program.begin(), program.end(), byPlace);
    std::stable_sort(straight.begin(), straight.end(), byPlace);
    const auto describe = [](const std::vector<PlacedText>& texts, size_t i) {
        return i < texts.size() ? QStringLiteral("\"%1\" on page %2 at %3,%4")
                                      .arg(texts[i].text)
                                      .arg(texts[i].page)
                                      .arg(texts[i].at.x())
                                      .arg(texts[i].at.y())
                                : QStringLiteral("nothing");
    };
    for (size_t i = 0; i < std::max(program.size(), straight.size()); ++i) {
        if (i < program.size() && i < straight.size() && program[i].page == straight[i].page
            && program[i].text == straight[i].text
            && std::abs(program[i].at.x() - straight[i].at.x()) <= tolerance
            && std::abs(program[i].at.y() - straight[i].at.y()) <= tolerance)
            continue;
        return QStringLiteral("text %1 of %2: the program drew %3, the straight drawing %4")
            .arg(i)
            .arg(program.size())
            .arg(describe(program, i), describe(straight, i));
    }
    return {};
}

} // namespace benchprogram
