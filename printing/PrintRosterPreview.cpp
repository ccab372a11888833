// The roster printer's print target and page run: preparing the preview page
// or the printer for a page, stepping through the pages, counting them, and
// the print job that sends the shown page, or every page from it to the end,
// to the printer. Also the window's colours and the font-style read-out.
#include "printing/PrintRoster.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/print/BlankTarget.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// Page run constants of the two papers.
constexpr int LetterSlotsPerColumn = 9;
constexpr int HalfSlotsPerColumn = 6;

void paintBack(QWidget* widget, long back)
{
    QPalette pal = widget->palette();
    const QColor color = colorFromNumber(back);
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Button, color);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void paintText(QWidget* widget, long text)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colorFromNumber(text));
    widget->setPalette(pal);
}

// The slots the roster table's members and their separators take, from the
// first row to the last: a separator takes a slot of its own where the
// group (LastNameLetter) changes, and never the last slot of a column. The
// walk reads every member, so the field is looked up once, each name is
// read into the same string, and the group is worked out again only when a
// name's first character changes.
long SlotsWithSeparators(const jet::RecordsetPtr& rs, int perColumn)
{
    const jet::Field& last = rs->Fields(QStringLiteral("Last"));
    long slotCount = 0;
    int position = 0;
    QString previous;
    int previousFirst = -1; // of an empty name, whose group is ""
    const auto advance = [&] {
        ++slotCount;
        position = position % perColumn + 1;
    };
    QString read;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        last.TextInto(read);
        const QStringView name = TrimBlanks(QStringView(read));
        const int first = name.isEmpty() ? -1 : int(name.front().unicode());
        if (first != previousFirst) {
            previousFirst = first;
            const QString letter = name.left(1).toString().toUpper();
            if (letter != previous) {
                previous = letter;
                if (position == perColumn - 1)
                    advance();
                advance();
            }
        }
        advance();
    }
    return slotCount;
}

} // namespace

PrintSurface& PrintRoster::PicPage()
{
    return Picture1->PicPage->surface();
}

PrintSurface& PrintRoster::ShownPage()
{
    if (!Stepping)
        return PicPage();
    if (!stepPage_)
        stepPage_ = std::make_unique<PrintSurface>(
            std::make_unique<BlankTarget>([this] { return PicPage().target().geometry(); }));
    // The preview's scale now (the user may have switched it).
    const PrintSurface& shown = PicPage();
    stepPage_->setScaleMode(vbInches);
    stepPage_->Scale(shown.ScaleLeft(), shown.ScaleTop(), shown.ScaleLeft() + shown.ScaleWidth(),
        shown.ScaleTop() + shown.ScaleHeight());
    return *stepPage_;
}

double PrintRoster::PreviewScale() const
{
    return Picture1->PreviewScale;
}

// The shared preview fills its viewport whatever the sheet, which would
// show an A4 page stretched to a Letter sheet's shape. The roster printer's
// page keeps the shape of the sheet it prints on: the whole sheet within the
// viewport at the reduced scale, an inch for an inch at full size.
void PrintRoster::ScalePreview(double requested)
{
    Picture1->ScaleToPrinter(requested);
    const double width = Printer().Width() / TwipsPerInch;
    const double height = Printer().Height() / TwipsPerInch;
    const double twips = Picture1->FullScale()
        ? double(TwipsPerInch)
        : std::min(PreviewReducedWidth / width, PreviewReducedHeight / height);
    DrawingBox& page = *Picture1->PicPage;
    const QSize sheet(toPixelsX(width * twips), toPixelsY(height * twips));
    if (page.size() == sheet)
        return;
    page.resize(sheet);
    page.surface().Scale(0, 0, width, height);
    page.surface().Cls();
    Picture1->PreviewScale = twips / TwipsPerInch;
    Picture1->PanMaxX = std::max(0.0, double(page.width() - Picture1->width()) * TwipsPerPixelX() / TwipsPerInch);
    Picture1->PanMaxY = std::max(0.0, double(page.height() - Picture1->height()) * TwipsPerPixelY() / TwipsPerInch);
}

bool PrintRoster::ShowsPrinterSheet()
{
    const PrintSurface& shown = PicPage();
    return std::abs(shown.ScaleWidth() - Printer().Width() / TwipsPerInch) < 0.001
        && std::abs(shown.ScaleHeight() - Printer().Height() / TwipsPerInch) < 0.001;
}

bool PrintRoster::SetTarget(PrintSurface& target)
{
    TargetSetup setup;
    setup.FontName = PageFontName;
    setup.FontSize = double(PageFontSize);
    setup.FontBold = PageFontBold;
    setup.FontItalic = PageFontItalic;
    setup.PreviewScale = PreviewScale();
    try {
        const PrinterMargins margins = kb::SetTarget(target, setup);
        PrintOffsetX = margins.Left;
        PrintOffsetY = margins.Top;
        return true;
    } catch (const Error& error) {
        if (error.Number() == 380)
            return true;
        GeneralError(QStringLiteral("Print roster, set target"));
        return false;
    }
}

bool PrintRoster::RenderPage(PrintSurface& target)
{
    if (ReportKind[KindRosterTable])
        return PrintRost(target);
    if (ReportKind[KindOrgTable])
        return PrintOrg(target);
    if (ReportKind[KindLabel])
        return PrintLabel(target);
    if (ReportKind[KindRosterList] || ReportKind[KindOrgList])
        return PrintList(target);
    return Print_K622(target);
}

// A renderer that failed: the printer's document is abandoned and the one
// message told (none when the target's set-up told it already); the caller
// stops.
bool PrintRoster::renderFailed(const QString& context)
{
    if (PrintTarget == QLatin1String("P"))
        skipErrors([] { Printer().KillDoc(); });
    if (!context.isEmpty())
        GeneralError(context);
    return false;
}

void PrintRoster::ShowPage()
{
    PrintTarget = QStringLiteral("S");
    PrintSurface& page = ShownPage();
    if (ReportKind[KindOrgTable]) {
        if (OrgCount == 0)
            MakeOrgArrays();
        if (OrgCount == 0)
            return;
        for (;;) {
            if (RestartPages) {
                CurPage = 0;
                OrgPos = 0;
                RestartPages = false;
            }
            if (OrgPos < OrgCount)
                break;
            ReportEnd = true;
            RestartPages = true;
        }
        ++CurPage;
        ++OrgPos;
        PrintButCaption();
        PrintOrg(page);
    } else if (ReportKind[KindRosterTable] || ReportKind[KindRosterList] || ReportKind[KindOrgList]
        || ReportKind[KindLabel]) {
        if (!MemberSet || IsEmptyRS(MemberSet))
            return;
        for (;;) {
            if (RestartPages)
                SetPage1();
            if (!MemberSet->EOF_())
                break;
            // Past the end: page 1 comes next.
            ReportEnd = true;
            RestartPages = true;
        }
        if (ReportKind[KindLabel]) {
            SheetFree = 0;
            for (QLabel* box : Label12)
                SheetFree += box->palette().color(QPalette::Window) == colorFromNumber(LabelFree);
            ++LabelSheet;
            LabelCapacity += SheetFree;
            const long remaining = MemberSet->RecordCount() - LabelCapacity;
            PageCount = LabelSheet + (remaining > 0 ? (remaining + 29) / 30 : 0);
            CurPage = LabelSheet;
            PrintButCaption();
            PrintLabel(page);
        } else {
            ++CurPage;
            PrintButCaption();
            if (ReportKind[KindRosterTable])
                PrintRost(page);
            else
                PrintList(page);
        }
    } else {
        if (K622Pages == 0 || !MemberSet || IsEmptyRS(MemberSet))
            return;
        for (;;) {
            PageCount = K622Pages;
            if (RestartPages)
                SetPage1();
            if (CurPage >= K622Pages) {
                ReportEnd = true;
                RestartPages = true;
                continue;
            }
            ++CurPage;
            PageSquads.fill(QString());
            const QStringList& row = K622Table[int(CurPage - 1)];
            const int columns = HalfLetter() ? (ColumnCount == 3 ? 0 : ColumnCount) : 2 * ColumnCount;
            for (int i = 0; i < columns && i < row.size() && i < 6; ++i)
                PageSquads[i] = row[i].trimmed();
            if (MemberSet && !IsEmptyRS(MemberSet))
                break;
        }
        PrintButCaption();
        Print_K622(page);
    }
    setHourglass(false);
}

void PrintRoster::SetPage1()
{
    if (MemberSet && !IsEmptyRS(MemberSet))
        MemberSet->MoveFirst();
    AlphaLetter.clear();
    RestartPages = false;
    CurPage = 0;
    PrintButCaption();
    SheetFree = 0;
    LabelCapacity = 0;
    LabelSheet = 0;
    CountPages();
}

void PrintRoster::CountPages()
{
    if (ReportKind[KindK622] || !MemberSet)
        return;
    const bool half = HalfLetter();
    const bool list = ReportKind[KindRosterList] || ReportKind[KindOrgList];
    long capacity = half ? ColumnCount * HalfSlotsPerColumn
                         : (ReportKind[KindLabel] ? 30 : ColumnCount * LetterSlotsPerColumn);
    long entries = 0;
    if (!IsEmptyRS(MemberSet)) {
        MemberSet->MoveLast();
        entries = MemberSet->RecordCount();
    }
    if (list) {
        ListFitsPage = false;
        const bool single = chkSS->isChecked();
        capacity = half ? (single ? 40 : 22) : (single ? 54 : 30);
        if (single && entries <= (half ? 30 : 54) && entries > 0) {
            capacity = entries;
            ListFitsPage = true;
        }
    }
    // Separators take slots of their own, and never the last slot of a
    // column; only the roster table draws them.
    if (CKalpha->isChecked() && ReportKind[KindRosterTable] && entries > 0)
        entries = SlotsWithSeparators(MemberSet, half ? HalfSlotsPerColumn : LetterSlotsPerColumn);
    PageCount = capacity > 0 ? (entries + capacity - 1) / capacity : 0;
    if (!IsEmptyRS(MemberSet))
        MemberSet->MoveFirst();
}

void PrintRoster::PrintButCaption()
{
    const long s = UpDown1->value();
    Label4->setText(QStringLiteral("Pg. ") + QString::number(s + CurPage - 1) + QStringLiteral(" of ")
        + QString::number(s + PageCount - 1));
    if (!Stepping)
        Label4->repaint();
}

void PrintRoster::ShowPage1()
{
    if (LayoutLoading || ControlsBusy)
        return;
    RestartPages = true;
    ShowPage();
}

void PrintRoster::RepaintPage()
{
    if (ControlsBusy)
        return;
    Repainting = true;
    PicPage().Cls();
    RenderPage(PicPage());
    Repainting = false;
}

void PrintRoster::cmdNext_Click()
{
    ShowPage();
}

void PrintRoster::cmdP1_Click()
{
    ShowPage1();
}

// Pages are built in sequence only: the previous page is reached by starting
// again, with the page hidden meanwhile.
void PrintRoster::cmdPrev_Click()
{
    const long n = CurPage - 2;
    ShowPage1();
    Picture1->PicPage->hide();
    for (long i = 0; i < n; ++i)
        ShowPage();
    Picture1->PicPage->show();
}

void PrintRoster::PrintBut_Click(int Index)
{
    PrintJob(Index == 1);
}

void PrintRoster::PrintJob(bool ToEnd)
{
    const long startPage = CurPage;
    PrintDialog ComDi;
    ComDi.CancelError = true;
    ComDi.Flags = cdlPDNoSelection | cdlPDNoPageNums | cdlPDUseDevModeCopies | cdlPDHidePrintToFile;
    ComDi.Copies = 1;
    try {
        ComDi.ShowPrinter();
    } catch (const Error&) {
        PrintTarget = QStringLiteral("S");
        return;
    }
    gPrintCopies = std::max(1, ComDi.Copies);
    // Label stock keeps its own paper, whatever the dialog chose.
    UseStockPaper();
    // Labels whose address does not fit are told of before any prints.
    bool goOn = true;
    try {
        goOn = !ReportKind[KindLabel] || LabelsFitOrGoOn(ToEnd);
    } catch (const Error&) {
        goOn = false;
        GeneralError(QStringLiteral("PrintRoster PrintJob, printing problem."));
    }
    if (!goOn) {
        PrintTarget = QStringLiteral("S");
        return;
    }
    // Another paper chosen in the dialog: the preview shows it, and the
    // page shown is drawn on it again once the job is done.
    const bool newSheet = !ShowsPrinterSheet();
    if (newSheet)
        ScalePreview(Picture1->FullScale() ? 1.0 : 0);
    setHourglass(true);
    QCoreApplication::processEvents();
    bool failed = false;
    try {
        const FlagScope stepping(Stepping);
        // The job prints each copy itself.
        programPrinter().setCopyCount(1);
        Printer().setOrientation(chkLSP->isChecked() ? vbPRORLandscape : vbPRORPortrait);
        for (int c = 1; c <= gPrintCopies && !failed; ++c) {
            if (ToEnd) {
                ReportEnd = false;
                for (;;) {
                    PrintTarget = QStringLiteral("P");
                    if (!RenderPage(Printer())) {
                        failed = true;
                        break;
                    }
                    ShowPage();
                    if (ReportEnd)
                        break;
                    Printer().NewPage();
                }
            } else {
                PrintTarget = QStringLiteral("P");
                failed = !RenderPage(Printer());
            }
            if (!failed && c < gPrintCopies) {
                Printer().NewPage();
                if (ToEnd) {
                    ShowPage1();
                    while (CurPage != startPage && CurPage < PageCount)
                        ShowPage();
                }
            }
        }
        if (!failed)
            Printer().EndDoc();
    } catch (const Error&) {
        failed = true;
        renderFailed(QStringLiteral("PrintRoster PrintJob, printing problem."));
    }
    if (failed)
        skipErrors([] { Printer().KillDoc(); });
    // The preview shows the page the job ended on, drawn once.
    if (failed || ToEnd || newSheet) {
        PrintTarget = QStringLiteral("S");
        RepaintPage();
    }
    QCoreApplication::processEvents();
    PrintTarget = QStringLiteral("S");
    setHourglass(false);
}

void PrintRoster::FontStuff()
{
    QString style;
    if (PageFontBold && PageFontItalic)
        style = QStringLiteral("B Ital");
    else if (PageFontBold)
        style = QStringLiteral("B");
    else if (PageFontItalic)
        style = QStringLiteral("Ital");
    Label21->setText(style);
    Label25->setText(style);
}

void PrintRoster::Paintcontrols()
{
    try {
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button != cmdPLdelete)
                paintBack(button, gColorControlBack);
        for (QCheckBox* box : findChildren<QCheckBox*>())
            paintBack(box, gColorControlBack);
        for (QRadioButton* option : findChildren<QRadioButton*>())
            paintBack(option, gColorControlBack);
        for (QWidget* w : std::initializer_list<QWidget*> {txtDummy, Label1, Label4})
            paintBack(w, gColorControlBack);
        for (QGroupBox* frame : findChildren<QGroupBox*>()) {
            paintBack(frame, gColorControlBack);
            paintText(frame, gColorText);
        }
        for (QLabel* label : {Label8, Label9, Label10, Label14}) {
            paintBack(label, gColorText);
            paintText(label, 0xFFFFFF);
        }
        for (QLabel* label : {Label11, Label16, AveryStuff})
            paintText(label, gColorText);
    } catch (const Error&) {
        GeneralError(QStringLiteral("Print roster PaintControls "));
    }
}

} // namespace kb
