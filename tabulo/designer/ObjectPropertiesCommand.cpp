// The area window's Properties command (F4, menu 166) on the workspace: the
// reference object's sheet, then its changes handed to the other selected
// objects, objects refitted to a changed font, and the area grown to hold
// them. Cancel puts the reference back as it was.
#include "tabulo/designer/CAreaDesignWnd.h"
#include "tabulo/designer/CGraphicPropertiesDlg.h"
#include "tabulo/designer/CObjectPropertiesDlg.h"
#include "tabulo/designer/DesignerPane.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include "platform/print/DeviceContext.h"

namespace tabulo {

namespace {

// The text properties that differ between two states of one object.
quint32 changedTextProperties(const TextProperties& before, const TextProperties& after)
{
    // Each AM_ bit stands for one property, so a change of FontSize alone gives just AM_FontSize.
    // The mask goes to ApplyFrom, which lets the other objects keep their own values for
    // everything the user left alone.
    quint32 mask = 0;
    const auto differs = [&](bool changed, quint32 bit) { mask |= changed ? bit : 0; };
    differs(before.BackColor != after.BackColor, AM_BackColor);
    differs(before.FontColor != after.FontColor, AM_FontColor);
    differs(before.FontName != after.FontName, AM_FontName);
    differs(before.FontWeight != after.FontWeight, AM_FontWeight);
    differs(before.FontSize != after.FontSize, AM_FontSize);
    differs(before.HorizontalAlignment != after.HorizontalAlignment, AM_HorizontalAlignment);
    differs(before.FontItalic != after.FontItalic, AM_FontItalic);
    differs(before.FontUnderline != after.FontUnderline, AM_FontUnderline);
    differs(before.BackStyle != after.BackStyle, AM_BackStyle);
    differs(before.NumberFormat() != after.NumberFormat(), AM_NumberFormat);
    differs(before.SignFormat() != after.SignFormat(), AM_SignFormat);
    differs(before.DecimalPlaces != after.DecimalPlaces, AM_DecimalPlaces);
    differs(before.NegativeRed() != after.NegativeRed(), AM_NegativeRed);
    differs(before.NumberAlignment() != after.NumberAlignment(), AM_NumberAlignment);
    differs(before.TextFormat() != after.TextFormat(), AM_TextFormat);
    differs(before.DateFormat != after.DateFormat, AM_DateFormat);
    differs(before.CommaTrim != after.CommaTrim, AM_CommaTrim);
    differs(before.LineLeading != after.LineLeading, AM_LineLeading);
    differs(before.VerticalAlignment != after.VerticalAlignment, AM_VerticalAlignment);
    return mask;
}

// A square counts as flat: 100 by 0 and 50 by 50 are flat, 0 by 100 is not.
bool liesFlat(const ObjRect& r)
{
    return r.width() >= r.height();
}

} // namespace

void CDesignerWorkspace::OpenObjectProperties(int areaKey)
{
    // Area keys run one ahead of the window index, hence the minus one.
    CAreaDesignWnd* window = GetAreaWnd(areaKey - 1);
    CReportArea* area = CurrentReport ? CurrentReport->GetArea(areaKey) : nullptr;
    if (!window || !area || area->Objects.empty())
        return;
    // The reference is whichever object stands first in the area's list; its Selected flag is not
    // consulted.
    CReportObject* reference = area->Objects.front().get();
    if (reference->IsImage() || reference->IsDatabaseImage())
        return;
    reference = reference->GroupHeadOf();
    // Saved before the sheet opens, because the sheet works on the object itself. From here on,
    // leaving without OK has to drop this state again.
    SaveUndoState(false);
    // The copy serves twice: Cancel restores from it, and after OK it is the baseline that shows
    // what changed.
    const CReportObject before(*reference);
    const bool graphic = reference->IsLine() || reference->IsBoxOrCircle();
    bool refit = false;
    int result = 2;
    if (graphic) {
        CGraphicPropertiesDlg sheet(*CurrentReport, *reference, areaKey, this->window());
        result = sheet.Run();
    } else {
        CObjectPropertiesDlg sheet(*this, *reference, areaKey, this->window());
        result = sheet.Run();
        refit = sheet.Refit || sheet.TextChanged;
    }
    if (result != 1) {
        // Only the ReportObjectData part is put back; whatever CReportObject adds to that base
        // keeps its present value.
        static_cast<ReportObjectData&>(*reference) = before;
        DiscardLastUndo();
        window->update();
        return;
    }
    CReport& report = *CurrentReport;
    report.SetModified(true);
    // At most one object of an area carries FF_BreakField, so a reference that has it takes it
    // from the others.
    if (reference->HasFlag(FF_BreakField))
        for (auto& other : area->Objects)
            if (other.get() != reference)
                other->ClearFlags(FF_BreakField);
    const quint32 changed = changedTextProperties(before, *reference);
    const bool turned = reference->IsLine() && before.Rect.height() != reference->Rect.height();
    // These are the candidates for refitting: the reference, its linked members, then each text
    // object that receives the changes below.
    std::vector<CReportObject*> touched {reference};
    for (CReportObject* member = reference->NextLinked; member; member = member->NextLinked)
        touched.push_back(member);
    for (auto& other : area->Objects) {
        CReportObject& o = *other;
        // Followers are passed over even when selected. Those linked to the reference get their
        // changes in the loop after this one.
        if (&o == reference || !o.Selected || o.IsFollower())
            continue;
        if (!graphic) {
            if (o.IsGraphic())
                continue;
            o.ApplyFrom(*reference, changed, true, AlignCenter);
            touched.push_back(&o);
        } else if (o.IsLine() == reference->IsLine() && o.IsBoxOrCircle() == reference->IsBoxOrCircle()) {
            // Graphics take these values outright, not by the changed mask, so OK without an edit
            // still makes selected objects of the same sort alike.
            o.BackColor = reference->BackColor;
            o.FormatKey = reference->FormatKey;
            if (o.IsBoxOrCircle()) {
                o.BackStyle = reference->BackStyle;
                o.TextLength = reference->TextLength;
            }
            const ObjRect r = o.GetCurrentRect();
            // Only lines that now lie the other way are turned, about their left top corner and at
            // the same length. With an upright reference, (10, 20, 110, 20) becomes (10, 20, 10,
            // 120).
            if (turned && o.IsLine() && liesFlat(r) != liesFlat(reference->GetCurrentRect())) {
                o.SetCurrentRect({r.left, r.top, r.left + r.height(), r.top + r.width()});
                window->GrowToHold(o.GetCurrentRect());
            }
        }
    }
    // A group's members take what their head took.
    for (CReportObject* member = reference->NextLinked; member; member = member->NextLinked)
        member->ApplyFrom(*reference, changed, true, AlignCenter);
    if (graphic && before.Rect.height() != reference->Rect.height())
        window->GrowToHold(reference->GetCurrentRect());
    if (refit) {
        WithScreenDC(window, [&](kb::DeviceContext& dc) {
            for (CReportObject* o : touched) {
                // Objects with ResizeWithFont off keep their size whatever the font does.
                if (!o->ResizeWithFont || o->IsFollower())
                    continue;
                if (o->Kind == KindConstantText && o != reference)
                    o->WrapText(dc, true);
                else
                    o->FitToContent(dc);
                window->GrowToHold(o->GetCurrentRect());
            }
            // A text alone in its area may use the window's width less 5. In a window 600 wide, a
            // text at left 0 that wraps to 700 is narrowed to 595 and wrapped once more at that
            // width.
            if (area->Objects.size() == 1 && reference->Kind == KindConstantText) {
                reference->WrapText(dc, true);
                const int widest = window->width() - 5;
                const ObjRect r = reference->GetCurrentRect();
                if (r.width() > widest) {
                    reference->SetCurrentRect({r.left, r.top, r.left + widest, r.bottom});
                    reference->WrapText(dc, false);
                }
                window->GrowToHold(reference->GetCurrentRect(), 5);
            }
        });
    }
    window->update();
    InvalidateRulers();
}

} // namespace tabulo
