// The designer's rulers: scales in sixteenths or tenths of an inch or in
// centimetres, the vertical one restarting below every caption bar, and the
// red mark of the current selection's extent.
#include "tabulo/designer/CRulerWnd.h"

#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tabulo {

namespace {

const QColor kSelectionMark(240, 0, 40);

QFont rulerFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

// The corner picture that opens the report's properties: a small page.
const QPixmap& cornerIcon()
{
    // A QPixmap needs the running application object, so the picture is painted on the first call
    // and then kept for later paints.
    static const QPixmap map = [] {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setPen(Qt::black);
        g.setBrush(QColor(255, 255, 224));
        g.drawRect(2, 1, 11, 13);
        g.setPen(QColor(0, 0, 160));
        for (int y = 4; y < 13; y += 3)
            g.drawLine(4, y, 11, y);
        return p;
    }();
    return map;
}

// One tick of a scale: its length as a fraction of the dots per inch (0:
// the whole width) and whether a number goes with it, at offset `step` of
// `per` steps.
struct Tick {
    double length;
    bool number;
};

// Tests run from the coarsest division to the finest, because a step divisible by 8 is also
// divisible by 4 and 2 and must get the longest mark.
Tick tickAt(RulerUnits units, int step)
{
    if (units == RulerSixteenths) {
        if (step % 16 == 0)
            return {0, true};
        // At 96 dpi this gives 13 pixels for a half inch, 9 for a quarter, 8 for an eighth and 5
        // for a sixteenth.
        return {step % 8 == 0 ? 1.0 / 7 : step % 4 == 0 ? 1.0 / 10 : step % 2 == 0 ? 1.0 / 12 : 1.0 / 18, false};
    }
    if (units == RulerTenths) {
        if (step % 10 == 0)
            return {0, true};
        return {step % 5 == 0 ? 1.0 / 8 : step % 2 == 0 ? 1.0 / 12 : 1.0 / 18, false};
    }
    return {step % 10 == 0 ? 0.0 : -2.0, step % 10 == 0}; // millimetres: -2 means 2 mm
}

int stepsPerUnit(RulerUnits units)
{
    return units == RulerSixteenths ? 16 : 10;
}

// Offsets of the scale's steps (pixels) from 0 up to `extent`.
template<class Draw> void scale(RulerUnits units, int dpi, int extent, Draw draw)
{
    // The step stays fractional and each offset is cut to whole pixels separately, so rounding
    // does not add up along the ruler. At 96 dpi a millimetre is about 3.78 pixels, and the tenth
    // mark falls at 37, not at 30.
    const double step = units == RulerCentimetres ? dpi / 25.4 : double(dpi) / stepsPerUnit(units);
    // Starts at step 1, so no line or number is drawn at the zero point.
    for (int i = 1; i * step <= extent; ++i) {
        const Tick tick = tickAt(units, i);
        // Turns the tick into pixels for the painter: -1 asks for a line across the whole ruler,
        // and the 2 mm mark becomes 7 pixels at 96 dpi.
        const int length = tick.length == 0 ? -1 : tick.length < 0 ? int(dpi * 2 / 25.4) : int(dpi * tick.length);
        // The number counts whole units, so step 32 in sixteenths gives 2. A 0 tells the painter
        // that there is no number.
        draw(int(i * step), length, tick.number ? i / (units == RulerCentimetres ? 10 : stepsPerUnit(units)) : 0);
    }
}

} // namespace

CRulerWnd::CRulerWnd(CDesignerWorkspace& workspace)
    : Workspace(workspace)
{
    setObjectName(QStringLiteral("CRulerWnd"));
}

// Besides drawing, this rebuilds Bands, which OnClick needs to find the corner. PlacePanes moves
// this window with the vertical scroll offset, so the unscrolled pane rectangles serve directly as
// coordinates here.
void CRulerWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setFont(rulerFont());
    p.setPen(Qt::black);
    const int dpi = logicalDpiY();
    p.drawPixmap(2, 0, cornerIcon());
    p.drawLine(width() - 1, 0, width() - 1, height());
    if (CDesignerPane* top = Workspace.FindPane(1))
        p.drawLine(0, top->Rect.bottom - 1, width(), top->Rect.bottom - 1);
    Bands.clear();
    std::vector<const CDesignerPane*> bars;
    // Panes are held in column order, so the bars come out from top to bottom and each one's
    // successor ends its scale.
    for (const auto& pane : Workspace.Panes)
        if (pane->IsCaptionBar())
            bars.push_back(pane.get());
    for (size_t i = 0; i < bars.size(); ++i) {
        const ObjRect bar = bars[i]->Rect;
        Bands.push_back({bar.top, bar.bottom});
        // The last bar has no successor to measure to, so its scale gets a length of 0.
        const int end = i + 1 < bars.size() ? bars[i + 1]->Rect.top : bar.bottom;
        const int from = bar.bottom;
        scale(Workspace.RulerUnit, dpi, end - bar.bottom, [&](int y, int length, int number) {
            const int at = from + y;
            if (length < 0) {
                p.drawLine(0, at, width(), at);
                if (number)
                    p.drawText(Workspace.RulerUnit == RulerCentimetres ? 5 : 2, at - 1, QString::number(number));
            } else {
                p.drawLine(width() - length, at, width(), at);
            }
        });
    }
    // The closing entry is no bar. The loop below stops one short of it.
    Bands.push_back({height(), height()});
    // Bands are painted after the scales, so a tick that falls on the next bar's top is covered by
    // the grey.
    for (size_t i = 0; i + 1 < Bands.size(); ++i) {
        const QRect band(0, Bands[i].first, width(), Bands[i].second - Bands[i].first);
        p.fillRect(band, QColor(200, 200, 200));
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = band;
        frame.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
    }
    ObjRect extent;
    // Drawn last, so the mark lies over both scales and bands.
    if (Workspace.GetSelectionExtent(extent)) {
        p.setPen(kSelectionMark);
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, extent.top, width() - 2, extent.height());
    }
}

void CRulerWnd::mousePressEvent(QMouseEvent* event)
{
    OnClick(event->position().toPoint(), event->button() == Qt::LeftButton);
}

// Above the first bar either button opens the report's properties; further down only the left
// button acts and selects the area whose bar lies at that height.
void CRulerWnd::OnClick(QPoint point, bool left)
{
    const int y = point.y();
    // Before the first paint Bands is empty, and the height of a caption bar stands in for the top
    // of the first bar.
    const int firstBand = Bands.empty() ? CaptionBarHeight : Bands.front().first;
    if (y < firstBand && point.x() < width()) {
        Workspace.OpenReportProperties();
        return;
    }
    if (!left)
        return;
    for (const auto& pane : Workspace.Panes)
        if (pane->IsCaptionBar() && y >= pane->Rect.top && y < pane->Rect.bottom) {
            // The null area leaves no area window current. The key -1 matches no pane, so the
            // selection in every area is cleared.
            Workspace.SelectArea(pane->Key, nullptr);
            Workspace.DeselectOtherAreas(-1);
            return;
        }
}

CHorizontalRulerWnd::CHorizontalRulerWnd(CDesignerWorkspace& workspace)
    : Workspace(workspace)
{
    setObjectName(QStringLiteral("CHorizontalRulerWnd"));
}

void CHorizontalRulerWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setFont(rulerFont());
    p.setPen(Qt::black);
    p.drawLine(0, height() - 1, width(), height() - 1);
    // This ruler's pane starts at the same left edge as the areas and scrolls sideways with them,
    // so offset 0 stays over the areas' left edge.
    scale(Workspace.RulerUnit, logicalDpiX(), width(), [&](int x, int length, int number) {
        if (length < 0) {
            p.drawLine(x, 0, x, height());
            if (number) {
                const QString text = QString::number(number);
                // The box ends 2 pixels left of the line, and right alignment puts a number of any
                // width beside the line it belongs to.
                p.drawText(QRect(x - 40, 0, 38, height() - 2), Qt::AlignRight | Qt::AlignTop, text);
            }
        } else {
            p.drawLine(x, height() - 1 - length, x, height() - 1);
        }
    });
    // The horizontal extent is measured from the area's own left edge and needs no shift here.
    ObjRect extent;
    if (Workspace.GetSelectionExtent(extent)) {
        p.setPen(kSelectionMark);
        p.setBrush(Qt::NoBrush);
        p.drawRect(extent.left, 0, extent.width(), height() - 2);
    }
}

} // namespace tabulo
