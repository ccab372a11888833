#pragma once

// Drawing one report object on a device context (the preview page at the
// screen's resolution or the printer): fonts, aligned and clipped text,
// number, sign, date and text formats, run-time variables, linked runs,
// totals, lines, boxes, circles and pictures. Design pixels go 1:1 to the
// screen and are scaled by printer dots over screen dots on the printer.

#include "tabulo/report/CReportObject.h"

#include <QRect>

namespace jet {
class Recordset;
}

namespace kb {
class DeviceContext;
}

namespace tabulo {

class CReport;

struct RenderContext {
    bool Printing = false;
    double RatioX = 1;
    double RatioY = 1;
    int OriginX = 0;
    int OriginY = 0;
    int ScrollX = 0;
    int ScrollY = 0;
    int PageLeft = 0;
    int PrintableWidth = 0;
    // The page's right edge on the target, before scrolling: no text is
    // drawn past it, a text reaching it is cut there with the mark. 0: the
    // target is no page (the designer's area windows).
    int PageRight = 0;
    jet::Recordset* Recordset = nullptr;
    int CurrentPage = 1;
    int CoverPages = 0;
    int BodyPages = 1;
    bool CompressMode = false;
    bool PaintSuppressed = false;
    // What the drawing reads of the report and the workspace.
    CReport* Report = nullptr;
    bool FontDiagnosticOn = false;
    // The property sheet's live preview: values come from the record (never
    // from a remembered value text), totals keep adding up, page numbers show
    // as typed, a database picture only as its background, and each text
    // object learns its font's width.
    bool PropertyPreview = false;
};

class ObjectRenderer {
public:
    ObjectRenderer(kb::DeviceContext& dc, RenderContext& context);

    void DrawObject(CReportObject& object, int areaTop, int areaLeft);
    // Every object of an area, the last of its list first.
    void DrawArea(int type, int areaTop, int areaLeft);
    // A band's background: the area's BackColor (white without the area)
    // over `width` x `height`, `areaLeft` right of the origin and `areaTop`
    // below it. Every preview fills its bands here.
    void FillBand(int type, int areaTop, int areaLeft, int width, int height);
    // A band: its background, then its objects.
    void DrawBand(int type, int areaTop, int areaLeft, int width, int height);
    ObjRect MapRect(const ObjRect& rect, int areaTop, int areaLeft) const;

    void DrawBox(const CReportObject& object, int areaTop, int areaLeft);
    void DrawCircle(const CReportObject& object, int areaTop, int areaLeft);
    void DrawLine(const CReportObject& object, int areaTop, int areaLeft);
    void DrawImage(const CReportObject& object, int areaTop, int areaLeft);
    void DrawDatabaseImage(const CReportObject& object, int areaTop, int areaLeft);
    void DrawTextObject(CReportObject& object, int areaTop, int areaLeft);
    // The text of a linked run, made the head's text.
    bool BuildLinkedText(CReportObject& head);

private:
    QString valueText(CReportObject& object, bool& red, QVariant* valueOut);
    QString paginationText(const CReportObject& object) const;
    void selectObjectFont(const CReportObject& object);
    void drawMultiLine(const CReportObject& object, QString text, const ObjRect& rect, int flags, int lineHeight);
    // The right edge of what may be drawn on the target: the page's,
    // scrolled as the page is.
    int pageRight() const;

    kb::DeviceContext& dc_;
    RenderContext& ctx_;
    int area_ = -1; // the area DrawArea is drawing
};

} // namespace tabulo
