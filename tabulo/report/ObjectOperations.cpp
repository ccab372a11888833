// The designer's operations on the objects of one area: selection, aligning,
// sizing, abutting, linked groups, fitting an object to its content,
// wrapping text, the text shown for an object, and a new object taking its
// area's properties.
#include "tabulo/report/CReport.h"

#include "platform/print/DeviceContext.h"

#include <algorithm>

namespace tabulo {

namespace {

using ObjectList = std::vector<std::unique_ptr<CReportObject>>;

// Works on the object list of one area, picked by its type, and mostly on the objects in it whose
// Selected is set. Geometry is read through GetCurrentRect and written through SetCurrentRect,
// which choose between an object's own Rect and its LinkedRect, so the state of the links decides
// which rectangle an operation changes. Linking saves places, aligns, chains the members from left
// to right and builds the head's caption and run; unlinking undoes this from the saved rectangles
// and the head's companion. Fitting and wrapping measure with a device context whose state they
// save and restore.
const ObjectList empty;

// An area without a list gives the shared empty list, so callers can loop without a null test.
// Otherwise the reference is to the report's own list, not a copy.
const ObjectList& objectsOf(const CReport& report, int type)
{
    const ObjectList* list = report.GetAreaObjects(type);
    return list ? *list : empty;
}

// The pointers are in list order and own nothing; they hold only as long as the objects stay in
// the area.
std::vector<CReportObject*> selected(const CReport& report, int type)
{
    std::vector<CReportObject*> found;
    for (const auto& object : objectsOf(report, type))
        if (object->Selected)
            found.push_back(object.get());
    return found;
}

// The selected objects in the order an abut puts them: by the first key,
// ties by the second, earlier objects first among equals.
std::vector<CReportObject*> abutOrder(const CReport& report, int type, bool vertical)
{
    std::vector<CReportObject*> order = selected(report, type);
    std::stable_sort(order.begin(), order.end(), [vertical](CReportObject* a, CReportObject* b) {
        const ObjRect ra = a->GetCurrentRect();
        const ObjRect rb = b->GetCurrentRect();
        return vertical ? std::pair(ra.top, ra.left) < std::pair(rb.top, rb.left)
                        : std::pair(ra.left, ra.top) < std::pair(rb.left, rb.top);
    });
    return order;
}

} // namespace

// ---------------------------------------------------------------- selection

int CReport::CountSelected(int type, bool headsOnly) const
{
    // Without headsOnly, one selected linked object is enough to answer 2, since it stands for a
    // whole group. With headsOnly a group counts once, through its head, and followers are passed
    // over.
    int count = 0;
    for (const auto& object : objectsOf(*this, type)) {
        if (!object->Selected)
            continue;
        if (!headsOnly && object->Linked)
            return 2;
        if (!headsOnly || !object->IsFollower())
            ++count;
    }
    return count;
}

bool CReport::HasSelectedGroupMember(int type) const
{
    for (CReportObject* object : selected(*this, type))
        if (object->Linked)
            return true;
    return false;
}

// Linked objects are never returned, so a lone selected group member gives null. Without
// requireOne the first unlinked object among several selected ones is taken.
CReportObject* CReport::GetSingleSelection(int type, bool requireOne) const
{
    const std::vector<CReportObject*> chosen = selected(*this, type);
    if (chosen.empty() || (requireOne && chosen.size() > 1))
        return nullptr;
    for (CReportObject* object : chosen)
        if (!object->Linked)
            return object;
    return nullptr;
}

bool CReport::GetSelectionBounds(int type, ObjRect& rect) const
{
    bool any = false;
    for (CReportObject* object : selected(*this, type)) {
        // The head's current rectangle already spans the run of its group, so followers would add
        // nothing of their own. If no rectangle is found, rect is left as the caller passed it.
        if (object->IsFollower())
            continue;
        const ObjRect r = object->GetCurrentRect();
        if (!any) {
            rect = r;
            any = true;
            continue;
        }
        rect.left = std::min(rect.left, r.left);
        rect.top = std::min(rect.top, r.top);
        rect.right = std::max(rect.right, r.right);
        rect.bottom = std::max(rect.bottom, r.bottom);
    }
    return any;
}

void CReport::SelectAll(int type)
{
    for (const auto& object : objectsOf(*this, type))
        object->SetSelected(1);
}

void CReport::SelectNext(int type, CReportObject* current, bool forward)
{
    const ObjectList& list = objectsOf(*this, type);
    if (list.empty())
        return;
    if (!current) {
        // With no current object the walk starts at the front of the list. A group is entered
        // through its head, here and below.
        list.front()->GroupHeadOf()->SetSelected(1);
        return;
    }
    if (list.size() < 2)
        return;
    const int count = int(list.size());
    int at = 0;
    while (at < count && list[size_t(at)].get() != current)
        ++at;
    for (int step = 1; step <= count; ++step) {
        int i = forward ? at + step : at - step;
        // The remainder of a negative number is negative in C++, so count is added before the
        // second remainder. With 5 objects, at 1 and step 3 going backward, i is -2 and becomes 3.
        i = ((i % count) + count) % count;
        CReportObject* candidate = list[size_t(i)].get();
        // Members of the current object's own group are skipped, otherwise stepping from a group
        // would select the same head again.
        if (candidate != current && !candidate->InSameGroup(current)) {
            candidate->GroupHeadOf()->SetSelected(1);
            return;
        }
    }
}

// ---------------------------------------------------------------- aligning

void CReport::AlignSelected(int type, int edge)
{
    const ObjectList& list = objectsOf(*this, type);
    if (list.empty())
        return;
    // The reference is the first object of the list, whether selected or not. It never moves, as
    // the loop starts at 1.
    const ObjRect target = list.front()->GetCurrentRect();
    for (size_t i = 1; i < list.size(); ++i) {
        CReportObject& object = *list[i];
        if (!object.Selected)
            continue;
        // Keeps the place from before the move in SavedRect, which Restore puts back.
        object.SaveRect();
        ObjRect r = object.GetCurrentRect();
        const int width = r.width();
        const int height = r.height();
        switch (edge) {
        case 1:
            if (r.top != target.top) {
                r.bottom += target.top - r.top;
                r.top = target.top;
            }
            break;
        case 2:
            r.bottom = target.bottom;
            r.top = target.bottom - height;
            // An object taller than the space above the reference edge is held at 0 with its
            // height kept, so its bottom then misses the target: bottom 20 and height 30 give 0 to
            // 30, not -10 to 20. Case 8 does the same at the left.
            if (r.top < 0) {
                r.top = 0;
                r.bottom = height;
            }
            break;
        case 4:
            r.right += target.left - r.left;
            r.left = target.left;
            break;
        case 8:
            r.right = target.right;
            r.left = target.right - width;
            if (r.left < 0) {
                r.left = 0;
                r.right = width;
            }
            break;
        default:
            break;
        }
        object.SetCurrentRect(r);
    }
}

void CReport::SameWidth(int type)
{
    const ObjectList& list = objectsOf(*this, type);
    if (list.empty())
        return;
    const int width = list.front()->GetCurrentRect().width();
    for (size_t i = 1; i < list.size(); ++i) {
        ObjRect r = list[i]->GetCurrentRect();
        if (list[i]->Selected && r.width() != width) {
            r.right = r.left + width;
            // For a line, SetCurrentRect refuses a thickness outside 1..32 and the line keeps its
            // old rectangle. The result is not looked at, so the loop just goes on.
            list[i]->SetCurrentRect(r);
        }
    }
}

void CReport::SameHeight(int type)
{
    const ObjectList& list = objectsOf(*this, type);
    if (list.empty())
        return;
    const int height = list.front()->GetCurrentRect().height();
    for (size_t i = 1; i < list.size(); ++i) {
        ObjRect r = list[i]->GetCurrentRect();
        if (list[i]->Selected && r.height() != height) {
            r.bottom = r.top + height;
            list[i]->SetCurrentRect(r);
        }
    }
}

void CReport::AbutVertically(int type)
{
    const std::vector<CReportObject*> order = abutOrder(*this, type, true);
    for (size_t i = 1; i < order.size(); ++i) {
        ObjRect r = order[i]->GetCurrentRect();
        const int height = r.height();
        // Reads the rectangle the previous pass has just written, so the objects stack up without
        // gaps. Spans 0-20, 50-60 and 100-130 become 0-20, 20-30 and 30-60. The order was fixed
        // before the first move, and the first object stays where it is.
        r.top = order[i - 1]->GetCurrentRect().bottom;
        r.bottom = r.top + height;
        order[i]->SetCurrentRect(r);
    }
}

void CReport::AbutHorizontally(int type)
{
    const std::vector<CReportObject*> order = abutOrder(*this, type, false);
    for (size_t i = 1; i < order.size(); ++i) {
        ObjRect r = order[i]->GetCurrentRect();
        const int width = r.width();
        r.left = order[i - 1]->GetCurrentRect().right;
        r.right = r.left + width;
        order[i]->SetCurrentRect(r);
    }
}

// ---------------------------------------------------------------- linking

namespace {

// The companion copy, the caption and the run of a new group's head.
void buildGroup(CReportObject& head)
{
    // Taken before the caption and the run are written, so the copy holds the head's plain fields.
    // The copy constructor leaves out the links and clears Linked.
    head.Companion = std::make_unique<CReportObject>(head);
    // The head already has a NextLinked, so DisplayText returns its GroupCaption. LinkSelected
    // must have set that to the head's Text beforehand.
    QString caption = head.Text.isEmpty() ? head.FieldName : head.DisplayText();
    int width = head.Rect.width();
    CReportObject* previous = &head;
    for (CReportObject* member = head.NextLinked; member; member = member->NextLinked) {
        caption += QStringLiteral("->");
        caption += member->Kind == KindField || member->Kind == KindReportTitle ? member->FieldName
                                                                               : member->DisplayText();
        member->LinkedRect = member->Rect;
        // The first follower keeps its own place; each later one starts one unit past the right
        // edge of the one before. After a follower ending at 80, one of width 20 gets 81 to 101.
        if (previous != &head) {
            const int w = member->Rect.width();
            member->LinkedRect.left = previous->LinkedRect.right + 1;
            member->LinkedRect.right = member->LinkedRect.left + w;
        }
        width += member->Rect.width();
        previous = member;
    }
    head.LinkedRect = head.Rect;
    // The run is as wide as all members together, from the head's left edge: widths 40, 30 and 20
    // from left 10 give right 100.
    head.LinkedRect.right = head.Rect.left + width;
    head.GroupCaption = caption;
}

} // namespace

void CReport::LinkSelected(int type)
{
    const ObjectList& list = objectsOf(*this, type);
    // Graphics and objects already in a group cannot join, so they lose their selection first.
    // They stay unselected even when fewer than two members are left and nothing is linked.
    for (const auto& object : list)
        if (object->Selected && (object->IsGraphic() || object->Linked))
            object->SetSelected(0);
    std::vector<CReportObject*> members = selected(*this, type);
    if (members.size() < 2)
        return;
    // Every member keeps its place, the reference too, for the unlink.
    for (CReportObject* object : members)
        object->SaveRect();
    // Has to run while Linked is still 0, so that the members' Rect is moved and not their
    // LinkedRect.
    AlignSelected(type, 1);
    CReportObject* head = nullptr;
    for (CReportObject* object : members) {
        object->Linked = 1;
        object->GroupCaption = object->Text;
        // With Linked now set, this writes LinkedRect and gives it the aligned Rect as a start.
        object->SetCurrentRect(object->Rect);
        if (!head) {
            head = object;
        } else if (object->Rect.left < head->Rect.left) {
            object->NextLinked = head;
            head->PrevLinked = object;
            head = object;
        } else {
            CReportObject* after = head;
            // Keeps the chain sorted by left edge. Equal edges are passed over, so objects at the
            // same place stay in list order. Left edges 30, 10 and 20 arrive in turn: 10 becomes
            // the new head before 30, then 20 goes between them.
            while (after->NextLinked && after->NextLinked->Rect.left <= object->Rect.left)
                after = after->NextLinked;
            object->NextLinked = after->NextLinked;
            object->PrevLinked = after;
            if (after->NextLinked)
                after->NextLinked->PrevLinked = object;
            after->NextLinked = object;
        }
    }
    buildGroup(*head);
    // The walk reads NextLinked after each MoveObject call, so that call must leave the chain as
    // it is.
    for (CReportObject* member = head; member; member = member->NextLinked)
        MoveObject(type, member, true);
}

void CReport::UnlinkGroup(int type)
{
    CReportObject* head = nullptr;
    // Only a selected head starts an unlink, and only the first one found; a selected follower
    // alone does nothing.
    for (CReportObject* object : selected(*this, type))
        if (object->IsGroupHead()) {
            head = object;
            break;
        }
    if (!head)
        return;
    // The members are collected first because Restore clears NextLinked, which would end the walk
    // after the head.
    std::vector<CReportObject*> members;
    for (CReportObject* member = head; member; member = member->NextLinked)
        members.push_back(member);
    for (CReportObject* member : members)
        member->Restore();
    // Replaces the head's fields by those of the copy made at linking, so changes made to the head
    // while it was linked are dropped. Its place comes from SavedRect.
    head->RestoreFromCompanion();
}

// ---------------------------------------------------------------- fitting

void CReportObject::selectFont(kb::DeviceContext& dc) const
{
    kb::LogFont font;
    // A negative height asks for the character height without the internal leading. 12 points at
    // 96 dpi give -16.
    font.Height = -kb::MulDiv(FontSizePoints, dc.GetDeviceCaps(kb::LOGPIXELSY), 72);
    font.Width = 0;
    font.Weight = FontWeight;
    font.Italic = FontItalic != 0;
    font.Underline = FontUnderline != 0;
    font.CharSet = FontCharSet;
    font.OutPrecision = kb::OUT_TT_PRECIS;
    font.Quality = kb::DRAFT_QUALITY;
    font.PitchAndFamily = 4;
    font.FaceName = FontName;
    dc.SelectFont(font);
    // Changes the measured extents too, so text has to be measured after this call. The font and
    // the spacing stay in dc until the caller's RestoreDC.
    dc.SetTextCharacterExtra(CharSpacing);
}

void CReportObject::FitToContent(kb::DeviceContext& dc)
{
    if (IsLine() || IsBoxOrCircle())
        return;
    ObjRect r = GetCurrentRect();
    if (IsImage() || IsDatabaseImage()) {
        if (IsImage() && !HasPicture())
            return;
        // 2540 HIMETRIC units are one inch, so a database image with no picture loaded gets one
        // inch square, 96 by 96 pixels at 96 dpi. A plain image without a picture has returned
        // above.
        const QSize himetric = HasPicture() ? PictureHimetric : QSize(2540, 2540);
        const int width = kb::MulDiv(himetric.width(), dc.GetDeviceCaps(kb::LOGPIXELSX), 2540);
        const int height = kb::MulDiv(himetric.height(), dc.GetDeviceCaps(kb::LOGPIXELSY), 2540);
        if (AspectWidth == 0 && AspectHeight == 0 && width > 0 && height > 0) {
            AspectHeight = double(height) / width;
            AspectWidth = double(width) / height;
        }
        r.right = r.left + width;
        r.bottom = r.top + height;
        SetCurrentRect(r);
        return;
    }
    dc.SaveDC();
    selectFont(dc);
    const QSize extent = dc.GetTextExtent(Text);
    int width = 0;
    if (Kind == KindField) {
        if (MeasuredWidth != 0) {
            width = MeasuredWidth;
            // The measured width serves one fit only; the next one estimates from TextLength
            // again.
            MeasuredWidth = 0;
        } else {
            const int average = dc.GetTextMetrics().AveCharWidth;
            // Room for the characters at average width plus one "W". With an average of 7 and a
            // "W" of 11, a length of 12 gives 95. A length of 2 is counted as one character and
            // gives 18.
            width = (TextLength == 2 ? average : TextLength * average) + dc.GetTextExtent(QStringLiteral("W")).width();
        }
    } else {
        width = extent.width() + 5;
    }
    dc.RestoreDC(-1);
    // A head's rectangle spans the whole run, so its width is kept and only the height follows the
    // text.
    if (!IsGroupHead())
        r.right = r.left + width;
    r.bottom = r.top + extent.height();
    SetCurrentRect(r);
}

void CReportObject::WrapText(kb::DeviceContext& dc, bool fitWidth)
{
    dc.SaveDC();
    selectFont(dc);
    const ObjRect r0 = GetCurrentRect();
    const int limit = r0.width();
    QString text = Text;
    // A "\r" is a break put in by an earlier wrap and a "\n" is one that belongs to the text.
    // Turning the first kind back into blanks lets the text wrap afresh at the present width.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QStringList lines = text.left(text.size() - 1).split(QLatin1Char('\n'));
    int widest = 0;
    bool tooWide = false;
    for (const QString& line : lines) {
        const int w = dc.GetTextExtent(line).width() + 5;
        widest = std::max(widest, w);
        if (!fitWidth && w > limit) {
            tooWide = true;
            break;
        }
    }
    // Kept so that a wrap that fails can put back both the text and its line count.
    const QString savedText = Text;
    const int savedCount = LineCount;
    const bool countChanged = int(lines.size()) != LineCount;
    if (countChanged)
        LineCount = int(lines.size());
    if (countChanged || tooWide || fitWidth)
        Text = text;
    if (!fitWidth && (countChanged || tooWide)) {
        // Break again: a line too wide breaks after the last blank seen.
        qsizetype lineStart = 0;
        qsizetype lastBlank = -1;
        int count = 1;
        bool failed = false;
        for (qsizetype i = 0; i < Text.size(); ++i) {
            const QChar c = Text.at(i);
            if (c == QLatin1Char('\n')) {
                // The closing "\n" starts no further line, so it is not counted.
                if (i + 1 < Text.size())
                    ++count;
                lineStart = i + 1;
                lastBlank = -1;
                continue;
            }
            if (c == QLatin1Char(' '))
                lastBlank = i;
            if (dc.GetTextExtent(Text.mid(lineStart, i - lineStart + 1)).width() + 5 > limit) {
                // With no blank in the line, or only one at its very start, a break would leave a
                // word too wide or an empty line. The whole wrap is then given up.
                if (lastBlank < 0 || lastBlank == lineStart) {
                    failed = true;
                    break;
                }
                // Replacing the blank in place keeps the length, so i stays valid. If seven
                // characters fit, "aaa bbb ccc" overflows at the second blank, which becomes the
                // break, and the count goes to 2.
                Text[lastBlank] = QLatin1Char('\r');
                ++count;
                lineStart = lastBlank + 1;
                lastBlank = -1;
            }
        }
        if (failed) {
            Text = savedText;
            LineCount = savedCount;
        } else {
            LineCount = count;
        }
    }
    ObjRect r = r0;
    // Uses the old line count if the wrap was given up. The measuring here and below needs the
    // object's font, so RestoreDC comes after it.
    r.bottom = r.top + LineCount * dc.GetTextExtent(QStringLiteral("M")).height();
    if (fitWidth) {
        const QString shown = DisplayText();
        r.right = r.left + (shown != Text ? dc.GetTextExtent(shown).width() : widest);
    }
    dc.RestoreDC(-1);
    SetCurrentRect(r);
}

QString CReportObject::DisplayText() const
{
    QString text = IsGroupHead() ? GroupCaption : Text;
    // Wrapping leaves a closing "\n" in Text. It goes first, so that a single blank followed by a
    // line break is still shown as "<sp>".
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.size() == 1) {
        switch (text.at(0).unicode()) {
        case ' ': return QStringLiteral("<sp>");
        case '\'': return QStringLiteral("<'>");
        case ',': return QStringLiteral("<,>");
        case '.': return QStringLiteral("<.>");
        case ':': return QStringLiteral("<:>");
        case ';': return QStringLiteral("<;>");
        default: break;
        }
    }
    return text;
}

void CReportObject::InheritFromArea(CReport& report, int type)
{
    if (IsDatabaseImage()) {
        // A database image takes nothing from the area: its picture and aspect are cleared and its
        // rectangle goes back to the default of its kind.
        applyKindDefaults();
        return;
    }
    const CReportArea* area = report.GetArea(type);
    if (!area)
        return;
    // Copied one by one, since assigning the TextProperties whole would also replace the object's
    // own marks, such as FF_BreakField or the total flags, by those of the area.
    BackColor = area->BackColor;
    FontColor = area->FontColor;
    FontName = area->FontName;
    FontWeight = area->FontWeight;
    CommaTrim = area->CommaTrim;
    FontItalic = area->FontItalic;
    BackStyle = area->BackStyle;
    FontUnderline = area->FontUnderline;
    SetFontSize(area->FontSizePoints);
    HorizontalAlignment = area->HorizontalAlignment;
    SetTextFormat(area->TextFormat());
    DecimalPlaces = area->DecimalPlaces;
    SetNumberFormat(area->NumberFormat());
    SetSignFormat(area->SignFormat());
    SetFlag(FF_SuppressZeroNumbers, area->SuppressZeroNumbers());
    SetFlag(FF_NegativeRed, area->NegativeRed());
    SetNumberAlignment(area->NumberAlignment());
    DateFormat = area->DateFormat;
    SetFlag(FF_SuppressZeroDates, area->SuppressZeroDates());
    LineLeading = area->LineLeading;
    VerticalAlignment = area->VerticalAlignment;
    ResizeWithFont = area->ResizeWithFont;
}

} // namespace tabulo
