// A recorded print job drawn again with plain QPainter into a PDF file: the
// printing benchmarks' raw side. Each text at its baseline origin in its
// font, each rule and filled box, each line, page after page, on a Letter
// sheet whose printable corner is where the recording's origin was.
#pragma once

#include "platform/print/PrintFonts.h"
#include "platform/print/SurfaceRecording.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace benchprogram {

struct ReplayCount {
    int pages = 0;
    long texts = 0;
};

template<typename Ops>
ReplayCount replayWithQPainter(const Ops& ops, int dpi, const QString& pdf)
{
    QPdfWriter writer(pdf);
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
        QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    QPainter painter(&writer);
    ReplayCount count {1, 0};
    int page = -1;
    kb::TextStyle style;
    bool styled = false;
    for (const kb::RecordedOp& op : ops) {
        if (op.What != kb::Drawn::Text && op.What != kb::Drawn::Line && op.What != kb::Drawn::Rect)
            continue;
        if (page >= 0 && op.Page != page) {
            writer.newPage();
            ++count.pages;
        }
        page = op.Page;
        switch (op.What) {
        case kb::Drawn::Text:
            if (!styled || !(op.Font == style)) {
                QFont font(kb::resolveFontFamily(op.Font.Name));
                font.setPointSizeF(op.Font.Size);
                font.setBold(op.Font.Bold());
                font.setItalic(op.Font.Italic);
                painter.setFont(font);
                style = op.Font;
                styled = true;
            }
            painter.setPen(op.Color);
            painter.drawText(op.From, op.Text);
            ++count.texts;
            break;
        case kb::Drawn::Line:
            painter.setPen(op.Color);
            painter.drawLine(op.From, op.To);
            break;
        default:
            if (op.Brush.Style == kb::BrushSpec::Solid)
                painter.fillRect(op.Box, op.Brush.Color);
            else {
                painter.setPen(op.Color);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(op.Box);
            }
            break;
        }
    }
    painter.end();
    return count;
}

// The texts a recording holds.
template<typename Ops>
long recordedTexts(const Ops& ops)
{
    return long(std::count_if(ops.begin(), ops.end(), [](const kb::RecordedOp& op) { return op.What == kb::Drawn::Text; }));
}

} // namespace benchprogram
