// The report model: standard areas, format flag groups and their repair,
// sections and pages by type, pushing properties down, and the object
// operations of the designer (aligning, abutting, linking, fitting, texts).
#include "platform/print/DeviceContext.h"
#include "platform/print/PageImageTarget.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"

#include <gtest/gtest.h>

using namespace tabulo;

namespace {

// A field object at a rectangle.
std::unique_ptr<CReportObject> field(const QString& name, ObjRect rect)
{
    auto o = std::make_unique<CReportObject>(KindField, name);
    o->Rect = rect;
    return o;
}

// Keeps the order of Areas and does not sort, so that a comparison fails on a wrong order as well
// as on a wrong set.
std::vector<int> typesInOrder(const CReport& report)
{
    std::vector<int> types;
    for (const auto& area : report.Areas)
        types.push_back(area->Type);
    return types;
}

} // namespace

TEST(ReportModel, ANewReportHasTheSixStandardAreasInConstructionOrder)
{
    CReport report;
    EXPECT_EQ(typesInOrder(report), (std::vector<int>{5, 11, 7, 3, 13, 9}));
    for (const auto& area : report.Areas) {
        EXPECT_TRUE(area->Name.isEmpty());
        EXPECT_EQ(area->FormatFlags, 0x200840u); // the report's word has none of 0x1-0x10
        EXPECT_EQ(area->DecimalPlaces, 2);
    }
    // Stops the test on null, because two null pointers could otherwise pass the comparison that
    // follows.
    ASSERT_NE(report.GetArea(AreaControlTotal), nullptr);
    EXPECT_EQ(report.GetArea(AreaControlTotal), report.Areas[5].get());
    EXPECT_FALSE(report.HasExtraAreas());
}

// Each group of FormatFlags is meant to hold one bit. The setters must clear the old bit of their
// own group, leave the other groups alone and ignore a value out of range; RepairFormatFlags fills
// the groups a stored word left empty.
TEST(ReportModel, FormatGroupsHoldOneBitAndStoredWordsAreRepaired)
{
    CReportObject o;
    EXPECT_EQ(o.FormatFlags, 0x900u);
    EXPECT_EQ(o.NumberAlignment(), AlignCenter); // no alignment bit on an object
    o.FormatFlags = 0x40;
    o.SetNumberFormat(2);
    // The 0x40 set before has to go when 0x80 comes in; if both stayed, the masked word would be
    // 0xC0.
    EXPECT_EQ(o.FormatFlags & FF_NumberFormatGroup, 0x80u);
    o.FormatFlags = 0x20;
    EXPECT_EQ(o.NumberFormat(), NF_None);
    o.SetNumberFormat(9);
    // 9 names no number format, so the word keeps the 0x20 it had.
    EXPECT_EQ(o.FormatFlags & FF_NumberFormatGroup, 0x20u);

    o.FormatFlags = 0xFFFFFFFF;
    o.SetSignFormat(SF_MinusSuffix); // keeps bits 0..10 and 16..31
    // Only bits 11 to 15 belong to the sign group: 0xFFFFFFFF becomes 0xFFFF07FF once they are
    // cleared, and 0xFFFF27FF with the new bit.
    EXPECT_EQ(o.FormatFlags, (0xFFFFFFFFu & ~0xF800u) | 0x2000u);
    o.SetTextFormat(7); // out of range: nothing
    o.SetTextFormat(TF_Name);
    EXPECT_EQ(o.TextFormat(), TF_Name);
    EXPECT_EQ(o.FormatFlags & FF_TextFormatGroup, 0x8000000u);
    o.SetNumberAlignment(AlignDecimal);
    EXPECT_EQ(o.NumberAlignment(), AlignDecimal);

    CReport report;
    report.FormatFlags &= ~FF_NumberAlignmentGroup;
    // The fallback differs by type: with no alignment bit a report reads as left, where the object
    // above reads as centred.
    EXPECT_EQ(report.NumberAlignment(), AlignLeft);

    struct Repair {
        quint32 stored, repaired;
    };
    // An empty word gains 0x40, 0x800 and 0x200000, one for each empty group. 0x100 fills the same
    // group as 0x40, so only the other two are added and 0x200900 results. 0xCDCDCDCD is replaced
    // as a whole, and 0x101100 already has its three bits and stays.
    for (const Repair& r : {Repair{0, 0x200840}, Repair{0xCDCDCDCD, 0x200840}, Repair{0x1, 0x200841},
             Repair{0x100, 0x200900}, Repair{0x100100 | 0x1000, 0x101100}}) {
        quint32 word = r.stored;
        // The result tells whether the word was changed, so it must be false for the row whose two
        // values are equal.
        EXPECT_EQ(RepairFormatFlags(word), r.stored != r.repaired) << std::hex << r.stored;
        EXPECT_EQ(word, r.repaired) << std::hex << r.stored;
    }
    o.SetCommaTrim(4);
    EXPECT_EQ(o.CommaTrim, 0);
}

// Types 15 and 17 are the header and trailer of the first section, 19 and 21 those of the second.
// Names carry the section's number, so they have to follow when a section moves to other types.
TEST(ReportModel, SectionsAndPagesAreNamedAndRenumberedByType)
{
    CReport report;
    CReportArea* h1 = report.AddArea(15);
    h1->SetFlag(FF_SectionHeader);
    h1->ForceNewPage = 1;
    report.AddArea(17)->SetFlag(FF_SectionTrailer);
    report.AddArea(19)->SetFlag(FF_SectionHeader);
    report.AddArea(21)->SetFlag(FF_SectionTrailer);
    // Giving an area the type it already has still refreshes its name and its page break. Type 19
    // is left out here, so its area is first refreshed by the removal below.
    report.SetAreaType(15, 15);
    report.SetAreaType(17, 17);
    report.SetAreaType(21, 21);
    EXPECT_EQ(h1->Name, QStringLiteral("Section Header 1"));
    // The first section header may not force a new page, so the 1 set above is dropped.
    EXPECT_EQ(h1->ForceNewPage, 0);
    EXPECT_EQ(report.GetArea(17)->Name, QStringLiteral("Section Trailer 1"));
    EXPECT_EQ(report.GetArea(21)->Name, QStringLiteral("Section Trailer 2"));
    EXPECT_EQ(report.GetExtraAreaCount(), 4);

    // Deleting the first section moves the second into its place.
    CReportArea* h2 = report.GetArea(19);
    h2->ForceNewPage = 1;
    // The argument is one below the header's type: 14 takes out 15 and 17, and the areas of 19 and
    // 21 become 15 and 17.
    report.RemoveAreas(14, false);
    EXPECT_EQ(typesInOrder(report), (std::vector<int>{5, 11, 7, 3, 13, 9, 15, 17}));
    // The area itself is kept and only its type changes, so pointers to it taken before the
    // removal still hold.
    EXPECT_EQ(report.GetArea(15), h2);
    EXPECT_EQ(h2->Name, QStringLiteral("Section Header 1"));
    EXPECT_EQ(h2->ForceNewPage, 0);

    // A cover page after the section; then an area inserted by type.
    CReportArea* cover = report.AddArea(19);
    // The kind is set before SetAreaType runs, because the name comes from it: type 19 would
    // otherwise be a section's place.
    cover->PageKind = PK_CoverPage;
    report.CountCoverPage(1);
    report.SetAreaType(19, 19);
    EXPECT_EQ(cover->Name, QStringLiteral("Cover Page "));
    EXPECT_EQ(report.CoverPageType(1), 19);
    // The report now has nine areas, three beyond the standard six, but the cover page is not
    // counted among the extra ones: only 15 and 17 are.
    EXPECT_EQ(report.GetExtraAreaCount(), 2);
    report.RemoveAreas(18, true);
    EXPECT_EQ(report.GetAreaCount(), 8);
}

TEST(ReportModel, PushingAFaceDownSkipsGraphicsAndAreaSizesRoundAsDrawn)
{
    CReport report;
    report.AddObject(AreaDetail, field(QStringLiteral("Last"), {0, 0, 50, 16}));
    report.AddObject(AreaDetail, std::make_unique<CReportObject>(KindImage));
    report.FontName = QStringLiteral("Times New Roman");
    report.FontCharSet = 0;
    report.FontWeight = 700;
    // The mask selects what is pushed. Only the face name goes down, so the area keeps its weight
    // of 400 although the report has 700.
    report.ApplyToAreas(AM_FontName);
    EXPECT_EQ(report.GetArea(AreaDetail)->FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(report.GetArea(AreaDetail)->FontWeight, 400);
    EXPECT_EQ(report.GetObject(AreaDetail, 0)->FontName, QStringLiteral("Times New Roman"));
    // The image has no text to set in a face and keeps the name it was made with.
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->FontName, QStringLiteral("Arial"));

    report.GetArea(AreaDetail)->Height = 1.0;
    EXPECT_EQ(report.GetAreaHeightPixels(AreaDetail, 96), 96);
    report.GetArea(AreaDetail)->Height = 0.99;
    // 0.99 at 96 dots per inch is 95.04 pixels, which must not be rounded up to 96.
    EXPECT_EQ(report.GetAreaHeightPixels(AreaDetail, 96), 95);

    report.Columns = 2;
    report.ColumnOrientation = 1;
    EXPECT_TRUE(report.IsMultiColumn());
    EXPECT_FALSE(report.RulesOutCompress());
}

TEST(ReportModel, ColoursTitleSuffixAndBarCodeFont)
{
    CReport report;
    report.BackColor = 0x00FF00;
    auto o = field(QStringLiteral("Last"), {});
    o->BackColor = 0x0000FF;
    report.AddObject(AreaDetail, std::move(o));
    std::array<quint32, 16> colors{};
    // Each colour is listed once: the report's green, the white shared by the areas, then the
    // object's own colour. The array starts as zeros, so white in its last place shows that the
    // unused entries are filled too.
    EXPECT_EQ(report.CollectColors(-1, colors, true), 3);
    EXPECT_EQ(colors[0], 0x00FF00u);
    EXPECT_EQ(colors[1], 0xFFFFFFu);
    EXPECT_EQ(colors[2], 0x0000FFu);
    EXPECT_EQ(colors[15], 0xFFFFFFu);

    report.SetTitle(QStringLiteral("Roster"));
    // The title is carried by an object in the report header, which SetTitle creates when there is
    // none.
    ASSERT_EQ(report.GetObjectCount(AreaReportHeader), 1);
    EXPECT_EQ(report.GetObject(AreaReportHeader, 0)->Text, QStringLiteral("Roster"));
    EXPECT_EQ(report.GetObject(AreaReportHeader, 0)->TextLength, 6);

    struct Suffix {
        const char* path;
        const char* suffix;
    };
    // Digits after DB are taken without the prefix; another name gives its first four letters, or
    // all of them when it is shorter. A bare db has nothing after the prefix and is returned
    // whole, not as an empty text.
    for (const Suffix& s : {Suffix{"/home/u/DB0123.mdb", "0123"}, Suffix{"/home/u/Squadron.mdb", "Squa"},
             Suffix{"/home/u/abc.mdb", "abc"}, Suffix{"/home/u/db.mdb", "db"}}) {
        report.DatabasePath = QString::fromLatin1(s.path);
        EXPECT_EQ(report.DatabaseNameSuffix(), QString::fromLatin1(s.suffix)) << s.path;
    }
    EXPECT_FALSE(report.HasBarCodeFont());
    report.GetObject(AreaDetail, 0)->FontName = QStringLiteral("bar_code_font_name");
    EXPECT_TRUE(report.HasBarCodeFont());
}

TEST(ReportObjects, AligningSizingAndAbutting)
{
    CReport report;
    // The reference (first in the list) lies high: aligning bottoms would
    // push the other above the area's top.
    report.AddObject(AreaDetail, field(QStringLiteral("A"), {10, 0, 60, 10}));
    report.AddObject(AreaDetail, field(QStringLiteral("B"), {80, 30, 130, 60}));
    report.SelectAll(AreaDetail);
    report.AlignSelected(AreaDetail, 2);
    // B is 30 high, so a bottom at 10 would put its top at -20. The top is held at 0 and the
    // height kept, which leaves the bottom at 30.
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->Rect, (ObjRect{80, 0, 130, 30}));
    // SavedRect holds the place from before the move.
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->SavedRect, (ObjRect{80, 30, 130, 60}));
    report.SameWidth(AreaDetail);
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->Rect.width(), 50);

    CReport stack;
    stack.AddObject(AreaDetail, field(QStringLiteral("A"), {0, 10, 40, 20}));
    stack.AddObject(AreaDetail, field(QStringLiteral("B"), {0, 50, 40, 65}));
    stack.AddObject(AreaDetail, field(QStringLiteral("C"), {0, 30, 40, 42}));
    stack.SelectAll(AreaDetail);
    stack.AbutVertically(AreaDetail);
    // Objects close up in order of their tops, not of the list. A ends at 20, so C, 12 high, takes
    // 20 to 32, and B, 15 high, follows from 32 to 47.
    EXPECT_EQ(stack.GetObject(AreaDetail, 2)->Rect, (ObjRect{0, 20, 40, 32}));
    EXPECT_EQ(stack.GetObject(AreaDetail, 1)->Rect, (ObjRect{0, 32, 40, 47}));
}

// The group runs from left to right, so First heads it although Last was added before it. Last is
// the reference for the top because it comes first in the list, and the box is a graphic that
// linking leaves out and deselects.
TEST(ReportObjects, LinkingMakesAGroupAndUnlinkingPutsItBack)
{
    CReport report;
    report.AddObject(AreaDetail, field(QStringLiteral("Last"), {100, 12, 160, 28}));
    report.AddObject(AreaDetail, field(QStringLiteral("First"), {10, 10, 60, 26}));
    report.AddObject(AreaDetail, std::make_unique<CReportObject>(KindBox));
    report.SelectAll(AreaDetail);
    report.LinkSelected(AreaDetail);

    CReportObject* box = report.GetObject(AreaDetail, 2);
    EXPECT_EQ(box->Kind, KindBox);
    EXPECT_FALSE(box->Selected);
    EXPECT_FALSE(box->Linked);
    CReportObject* head = report.GetObject(AreaDetail, 1);
    CReportObject* follower = report.GetObject(AreaDetail, 0); // the last member ends first
    EXPECT_EQ(head->FieldName, QStringLiteral("First"));
    ASSERT_TRUE(head->IsGroupHead());
    EXPECT_EQ(head->NextLinked, follower);
    EXPECT_EQ(head->GroupCaption, QStringLiteral("First->Last"));
    // The widths 50 and 60 make 110, so the group starting at 10 ends at 120.
    EXPECT_EQ(head->LinkedRect, (ObjRect{10, 12, 120, 28})); // both widths, the reference's top
    ASSERT_TRUE(head->Companion);
    EXPECT_EQ(head->Companion->Rect, (ObjRect{10, 12, 60, 28}));
    // With false every member counts, with true a linked group counts as one.
    EXPECT_EQ(report.CountSelected(AreaDetail, false), 2);
    EXPECT_EQ(report.CountSelected(AreaDetail, true), 1);

    report.UnlinkGroup(AreaDetail);
    // The group stood at the reference's top of 12; unlinking returns First to its own top of 10.
    EXPECT_EQ(head->Rect, (ObjRect{10, 10, 60, 26}));
    EXPECT_EQ(follower->Rect, (ObjRect{100, 12, 160, 28}));
    EXPECT_FALSE(head->Linked || follower->Linked || head->NextLinked || follower->PrevLinked);
    EXPECT_FALSE(head->Companion);
}

TEST(ReportObjects, DisplayTextFittingAndWrapping)
{
    struct Shown {
        const char* text;
        const char* shown;
    };
    // A lone separator or blank would be hard to see, so it is shown in angle brackets. The same
    // comma inside a longer text stays plain, and a line end at the close is dropped.
    for (const Shown& s : {Shown{",", "<,>"}, Shown{" ", "<sp>"}, Shown{"Name,", "Name,"}, Shown{"x\r\n", "x"},
             Shown{";", "<;>"}}) {
        CReportObject o(KindConstantText, QString::fromLatin1(s.text));
        EXPECT_EQ(o.DisplayText(), QString::fromLatin1(s.shown)) << s.text;
    }

    kb::PrintSurface surface(std::make_unique<kb::PageImageTarget>(QSize(200, 200), 96, 96, Qt::white));
    kb::DeviceContext dc(surface);
    CReportObject f(KindField, QStringLiteral("St"));
    f.TextLength = 2;
    f.FitToContent(dc);
    kb::LogFont font;
    // 10 points at 96 dots per inch are 13.33 pixels, rounded to 13. The font is selected so that
    // the expected width is measured in the size the object used.
    font.Height = -kb::MulDiv(10, 96, 72);
    dc.SelectFont(font);
    // A TextLength of 2 is given room for one average character and one W.
    const int expected = dc.GetTextMetrics().AveCharWidth + dc.GetTextExtent(QStringLiteral("W")).width();
    EXPECT_EQ(f.Rect.width(), expected);
    f.MeasuredWidth = 77;
    f.FitToContent(dc);
    EXPECT_EQ(f.Rect.width(), 77);
    // A measured width takes precedence over the estimate, but for one fitting only: it is cleared
    // once used.
    EXPECT_EQ(f.MeasuredWidth, 0);

    CReportObject text(KindConstantText, QStringLiteral("Safe boating classes every spring"));
    text.Rect = {0, 0, 120, 16};
    text.WrapText(dc, false);
    EXPECT_GE(text.LineCount, 2);
    EXPECT_TRUE(text.Text.contains(QLatin1Char('\r')));
    EXPECT_EQ(text.Rect.height(), text.LineCount * dc.GetTextExtent(QStringLiteral("M")).height());

    // A line with no blank to break at stays as it was.
    CReportObject word(KindConstantText, QStringLiteral("Supercalifragilistic"));
    word.Rect = {0, 0, 30, 16};
    word.WrapText(dc, false);
    EXPECT_EQ(word.LineCount, 1);
    EXPECT_EQ(word.Text, QStringLiteral("Supercalifragilistic"));
}

// Stock numbers run from 1 to 68, and 0 or 69 gives null. Two numbers may share a display name, as
// 34 and 41 do, so a stock is identified by its number and not by its name.
TEST(LabelTypes, TheStockTableInItsFixedOrder)
{
    auto a = MakeLabelType(34);
    auto b = MakeLabelType(41);
    EXPECT_EQ(a->GetDisplayName(), QStringLiteral("Avery 5520"));
    EXPECT_EQ(b->GetDisplayName(), QStringLiteral("Avery 5520"));
    EXPECT_EQ(a->Index, 34);
    EXPECT_EQ(b->Index, 41);

    auto ls = MakeLabelType(56);
    EXPECT_EQ(ls->GetName(), QStringLiteral("LS3108"));
    EXPECT_EQ(ls->LabelsDown(), 4);
    EXPECT_EQ(ls->PaperSize, 9);
    for (int full : {59, 60}) {
        auto sheet = MakeLabelType(full);
        EXPECT_EQ(sheet->LabelsPerPage, 1);
        EXPECT_EQ(sheet->LeftMargin + sheet->TopMargin + sheet->HorizontalSpacing + sheet->VerticalSpacing, 0);
    }
    EXPECT_EQ(MakeLabelType(68)->GetDisplayName(), QStringLiteral("Avery 5095 Name Badge Labels"));
    EXPECT_EQ(MakeLabelType(57)->GetMaker(), QStringLiteral("Rank Xerox"));
    EXPECT_FALSE(MakeLabelType(0));
    EXPECT_FALSE(MakeLabelType(69));

    CReport report;
    // For labels, Columns holds the stock number and not a count of columns; it must be set before
    // the types are loaded and looked up.
    report.Columns = DefaultLabelStock;
    report.LoadLabelTypes();
    const CLabelType* first = report.LabelType();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDisplayName(), QStringLiteral("Avery 5160"));
    EXPECT_EQ(first->LabelsPerPage, 30);
    EXPECT_EQ(first->LabelsAcross, 3);
    EXPECT_EQ(first->LabelsDown(), 10);
    // Loading again must leave a type to be found, and the pointer is fetched anew instead of
    // relying on the earlier one.
    report.LoadLabelTypes();
    EXPECT_NE(report.LabelType(), nullptr);
}
