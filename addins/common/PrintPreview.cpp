// The print preview frame: controls, paging, the two print commands, and the
// drawing procedures the page procedures call.
#include "addins/common/PrintPreview.h"

#include "addins/common/AddinErrors.h"
#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinHelp.h"
#include "addins/common/FormPaint.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "platform/Error.h"
#include "platform/print/BlankTarget.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintFonts.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/print/TextFit.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kbaddin {

namespace {

constexpr int kHelpTopic = 4;
// A block starting after this line moves whole to the next page when it
// does not fit.
constexpr int kBlockThreshold = 41;

QPushButton* button(QWidget* parent, const char* caption, int left, int top, int width, int height)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setGeometry(kb::toPixelsX(left), kb::toPixelsY(top), kb::toPixelsX(width), kb::toPixelsY(height));
    b->setAutoDefault(false);
    return b;
}

// A text's width on the printer in the flowing text's font (10-point
// Arial), in inches, as the printer's TextWidth gives it: the font and the
// scale are looked up once for a whole text rather than for every line.
class TextMeasure {
public:
    TextMeasure()
        : printer_(kb::Printer())
    {
        printer_.setScaleMode(kb::vbInches);
        printer_.FontName = QStringLiteral("Arial");
        printer_.FontSize = 10;
        printer_.FontBold = false;
        font_ = &printer_.currentFont();
        perInch_ = printer_.toDeviceWidth(1.0);
        letter = (*this)(u"Aeiou.") / 6;
    }
    double operator()(QStringView text) const
    {
        // Measured where it stands, without a copy.
        const QString raw = QString::fromRawData(text.data(), text.size());
        // A text with line breaks of its own is as wide as its widest line.
        if (text.contains(u'\n') || text.contains(u'\r'))
            return printer_.TextWidth(raw);
        return font_->width(raw) / perInch_;
    }
    // The width of an average letter: the first guess at a line's length.
    double letter = 0;

private:
    kb::PrintSurface& printer_;
    const kb::FontMetrics* font_ = nullptr;
    double perInch_ = 1;
};

// The characters of the first line of a trimmed paragraph that does not
// fit: up to and including the last blank that keeps it inside the line.
int lineLength(QStringView para, double avail, const TextMeasure& measured)
{
    // The average letter gives only the first guess; the line itself is
    // measured, so wide letters and digits stay inside the page.
    const auto fits = [&](qsizetype k) { return measured(para.left(k)) <= avail; };
    // A line ends with a blank: the last line end within k characters, and
    // the first one past k (0: none).
    const auto endWithin = [&](int k) { return k < 1 ? 0 : int(para.lastIndexOf(u' ', k - 1)) + 1; };
    const auto endPast = [&](int k) { return int(para.indexOf(u' ', k)) + 1; };
    const int guess = std::clamp(int(avail / measured.letter), 1, int(para.size()));
    int k = endWithin(guess);
    if (k > 0 && fits(k)) {
        for (int next = endPast(k); next > 0 && fits(next); next = endPast(next))
            k = next;
        return k;
    }
    while (k > 0 && !fits(k))
        k = endWithin(k - 1);
    if (k > 0)
        return k;
    // A first word wider than the line is cut at the most letters that fit.
    int n = guess;
    while (n > 1 && !fits(n))
        --n;
    while (n < para.size() && fits(n + 1))
        ++n;
    return n;
}

// Whether a text fits a line of width avail.
bool fitsLine(QStringView text, double avail, const TextMeasure& measured)
{
    // A text is never narrower than its head, so a head wider than the line
    // settles a long paragraph's rest without measuring it whole: a line and
    // a quarter's worth of average letters first, then twice as many.
    for (qsizetype head = qsizetype(1.25 * avail / measured.letter) + 2; head < text.size(); head *= 2)
        if (measured(text.left(head)) > avail)
            return false;
    return measured(text) <= avail;
}

// A paragraph cut into the lines it prints on.
QList<QStringView> cutParagraph(QStringView para, double avail, const TextMeasure& measured)
{
    QList<QStringView> lines;
    while (!fitsLine(para, avail, measured)) {
        const QStringView trimmed = para.trimmed();
        if (trimmed.size() != para.size()) {
            para = trimmed;
            if (para.isEmpty() || fitsLine(para, avail, measured))
                break;
        }
        const int k = lineLength(para, avail, measured);
        lines << para.left(k);
        para = para.sliced(k);
    }
    if (!para.isEmpty() || lines.isEmpty())
        lines << para;
    return lines;
}

// Whether two printers measure text and place lines alike.
bool samePage(const kb::PageGeometry& a, const kb::PageGeometry& b)
{
    return a.DpiX == b.DpiX && a.DpiY == b.DpiY && a.Page == b.Page && a.Printable == b.Printable;
}


} // namespace

PrintPreview::PrintPreview(const QString& footerText, QWidget* parent)
    : QDialog(parent)
    , FooterText(footerText)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    buildControls();
    Form_Load();
}

PrintPreview::~PrintPreview() = default;

kb::DrawingBox* PrintPreview::PicPage() const
{
    return Picture1->PicPage;
}

double PrintPreview::PreviewScale() const
{
    return Picture1->PreviewScale;
}

void PrintPreview::buildControls()
{
    Frame1 = new QGroupBox(this);
    Frame1->setGeometry(kb::toPixelsX(120), kb::toPixelsY(120), kb::toPixelsX(4800), kb::toPixelsY(2700));
    cmdPrev = button(Frame1, "Previous Page", 240, 300, 2040, 420);
    cmdNext = button(Frame1, "Next Page", 2520, 300, 2040, 420);
    cmdPrintPage = button(Frame1, "Print Page", 240, 900, 2040, 420);
    cmdPrintAll = button(Frame1, "Print All", 2520, 900, 2040, 420);
    cmdClose = button(Frame1, "Close", 1380, 1500, 2040, 420);
    lblPageNo = new kb::PageCounter(QStringLiteral(" Page %1 of %2 pages "), Frame1);
    lblPageNo->setGeometry(kb::toPixelsX(240), kb::toPixelsY(2100), kb::toPixelsX(4320), kb::toPixelsY(360));
    lblPageNo->setAlignment(Qt::AlignCenter);
    lblPageNo->setAutoFillBackground(true);
    Picture1 = new kb::PreviewPane(this);
    Picture1->move(kb::toPixelsX(5200), kb::toPixelsY(30));

    connect(cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrintPage, &QPushButton::clicked, this, [this] { cmdPrintPage_Click(); });
    connect(cmdPrintAll, &QPushButton::clicked, this, [this] { cmdPrintAll_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    Picture1->onScaleSwitched = [this] {
        TargetFlag = QStringLiteral("S");
        DrawPage(PicPage()->surface(), CurPage);
    };
}

void PrintPreview::Form_Load()
{
    setFixedSize(kb::toPixelsX(12000), kb::toPixelsY(9000));
    PicPage()->hide();
    // The page shows the sheet the forms print on from the start, on a
    // system whose paper is another too.
    useLetterPaper();
    Picture1->ScaleToPrinter(1.0);
    Picture1->ScaleToPrinter(0);
    if (gColorScheme != QLatin1String("mono"))
        PaintControls();
}

void PrintPreview::PaintControls()
{
    const QColor back(133, 213, 222);
    for (QWidget* w : std::initializer_list<QWidget*> {this, Frame1, cmdNext, cmdPrintPage, cmdPrintAll, cmdPrev, cmdClose})
        Back(w, back);
    Back(lblPageNo, QColor(192, 255, 255));
}

void PrintPreview::Form_Activate()
{
    Flyby();
    cmdNext->setFocus();
}

void PrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void PrintPreview::Form_KeyDown(int KeyCode)
{
    if (KeyCode == 112)
        ShowHelpTopic(this, kHelpTopic);
}

void PrintPreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Form_KeyDown(112);
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- targets and lines

kb::PrintSurface& PrintPreview::CurrentTarget()
{
    return TargetFlag == QLatin1String("P") ? kb::Printer() : PicPage()->surface();
}

double PrintPreview::PageX(double x) const
{
    return TargetFlag == QLatin1String("P") ? x - LeftMargin : x;
}

void PrintPreview::SetTarget(kb::PrintSurface& target)
{
    kb::TargetSetup setup;
    setup.PreviewScale = PreviewScale();
    const kb::PrinterMargins m = kb::SetTarget(target, setup);
    LeftMargin = m.Left;
    RightMargin = m.Right;
    TopMargin = m.Top;
    BottomMargin = m.Bottom;
    PrintWidth = m.Width;
    PrintHeight = m.Height;
}

bool PrintPreview::PrintLine(
    kb::PrintSurface& target, const QString& txt, double X, double Y, double F, bool c, bool E, int& L, bool B)
{
    target.FontSize = target.IsPrinter() ? F : F * PreviewScale();
    target.FontBold = B;
    if (Y > 0)
        target.CurrentY = Y;
    // The plan needs only which lines are refused: nothing is drawn on its
    // page, nor measured to be placed.
    const bool drawn = &target != planPage_.get();
    if (drawn)
        target.CurrentX = c ? (target.ScaleWidth() - target.TextWidth(txt)) / 2 : X;
    if (E) {
        if (drawn)
            target.Print(txt, kb::Stay);
        return false;
    }
    ++L;
    if (L > MaxLine)
        return true;
    if (drawn)
        target.Print(txt);
    return false;
}

bool PrintPreview::PrintFitted(kb::PrintSurface& target, const QString& txt, double X, double end, double Y,
    double F, bool E, int& L, bool B)
{
    QString fitted = txt;
    double size = F;
    // The plan only counts lines: nothing is measured for it.
    if (&target != planPage_.get()) {
        kb::PrintSurface& printer = kb::Printer();
        printer.FontName = QStringLiteral("Arial");
        printer.FontBold = B;
        printer.FontSize = F;
        kb::FitToRoom(fitted, end - X, printer, size);
        // On the page canvas within the room too, at its scale.
        if (!target.IsPrinter()) {
            target.FontBold = B;
            size = kb::SizeOnTarget(target, fitted, size * PreviewScale(), end - X) / PreviewScale();
        }
    }
    return PrintLine(target, fitted, X, Y, size, false, E, L, B);
}

double PrintPreview::lineEnd() const
{
    return LeftMargin + PrintWidth - RightMargin;
}

double PrintPreview::columnEnd(double x) const
{
    if (x < ColX2)
        return ColX2 - ColumnGap;
    if (x < ColX3)
        return ColX3 - ColumnGap;
    return PageX(lineEnd());
}

// --- flowing text

double PrintPreview::available(double lTab) const
{
    // lTab is a page position on the preview and one less the left margin
    // on paper, so both cut their lines alike.
    const double pageTab = TargetFlag == QLatin1String("P") ? lTab + LeftMargin : lTab;
    return lineEnd() - pageTab;
}

QList<PrintPreview::CutLine> PrintPreview::cutText(const QString& txt, double avail)
{
    // A width a hair off the last one is the same line: on paper the indent
    // is the preview's less the left margin, and the margin is added back.
    if (std::abs(avail - cutsAvail_) > 1e-9) {
        cuts_.clear();
        cutsAvail_ = avail;
    }
    const auto known = cuts_.constFind(txt);
    if (known != cuts_.cend())
        return *known;
    const TextMeasure measured;
    QList<CutLine> lines;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype p = txt.indexOf(QStringLiteral("\r\n"), pos);
        const QStringView para = QStringView(txt).sliced(pos, (p >= 0 ? p : txt.size()) - pos);
        for (const QStringView line : cutParagraph(para, avail, measured))
            lines.append({line.toString(), p});
        if (p < 0)
            break;
        pos = p + 2;
    }
    cuts_.insert(txt, lines);
    return lines;
}

long PrintPreview::CountLines(kb::PrintSurface&, const QString& txt, double lTab)
{
    return long(cutText(txt, available(lTab)).size());
}

bool PrintPreview::ParseText(
    kb::PrintSurface& target, QString& txt, double lTab, int& Lcount, double Lspace, double Ytop)
{
    const QList<CutLine> lines = cutText(txt, available(lTab));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (PrintLine(target, lines[i].text, lTab, Lcount * Lspace + Ytop, 10, false, false, Lcount, false)) {
            // The unprinted lines of the paragraph, then the text from its
            // CR LF on.
            const qsizetype paraEnd = lines[i].paraEnd;
            QString carried;
            for (qsizetype j = i; j < lines.size() && lines[j].paraEnd == paraEnd; ++j)
                carried += lines[j].text;
            if (paraEnd >= 0)
                carried += QStringView(txt).sliced(paraEnd);
            txt = carried;
            return true;
        }
    }
    txt.clear();
    return false;
}

bool PrintPreview::SetSkip(kb::PrintSurface& target, QString& txt, double lTab, int max, int& Count, int page, int Sect)
{
    if (InFlyby && Count > kBlockThreshold) {
        if (max - Count < CountLines(target, txt, lTab)) {
            SkipTable.insert({page, Sect});
            txt.clear();
            return true;
        }
        return false;
    }
    if (SkipTable.count({page, Sect}) && Count > kBlockThreshold) {
        txt.clear();
        return true;
    }
    return false;
}

void PrintPreview::PrintFooter(kb::PrintSurface& target, double, double iTab)
{
    target.FontBold = false;
    target.FontSize = target.IsPrinter() ? 8 : 8 * PreviewScale();
    const double y = TopMargin + PrintHeight - 3 * target.TextHeight(QStringLiteral("Help"));
    const auto at = [&](double x, const QString& text) {
        target.CurrentX = x;
        target.CurrentY = y;
        target.Print(text, kb::Stay);
    };
    at(iTab, FooterText);
    at(3.5, QStringLiteral("Page ") + QString::number(CurPage) + QStringLiteral(" of ") + QString::number(PageCount)
            + QStringLiteral(" pages"));
    at(6.75, Sub_Date);
}

QString PrintPreview::FormatName(int i, bool O, bool N) const
{
    // A list shorter than the pages name reads as empty rows.
    const OfficerRow& row = std::as_const(gOfficerList)(i);
    QString prefix;
    QString s;
    if (O && !row.Office.isEmpty()) {
        s = row.Office + QStringLiteral(":  ");
        prefix = s;
    }
    if (!row.Rank.isEmpty())
        s += row.Rank + u' ';
    s += row.First + u' ' + row.Last;
    if (!row.Grade.isEmpty())
        s += QStringLiteral(", ") + row.Grade;
    if (s.trimmed() == prefix.trimmed() && !N)
        s = prefix + QStringLiteral("None");
    return s;
}

// --- paging

void PrintPreview::DrawPage(kb::PrintSurface& target, int page)
{
    kb::DrawPreviewPage(page,
        {[&] { Page1(target); }, [&] { Page2(target); }, [&] { Page3(target); }, [&] { Page4(target, 0); }},
        [&](int continued) { Page4(target, continued); });
}

void PrintPreview::Flyby()
{
    InFlyby = true;
    TargetFlag = QStringLiteral("S");
    ContText.clear();
    ResumeBlock.clear();
    SkipTable.clear();
    cuts_.clear();
    blockTexts_.clear();
    plannedFor_ = kb::Printer().Geometry();
    PicPage()->hide();
    // Only page 4 and the pages it flows onto make the plan, and only where
    // their lines fall counts: they are laid out on a page that keeps
    // nothing. Pages 1 to 3 have nothing to plan.
    kb::PrintSurface& plan = planningPage();
    CurPage = 4;
    Page4(plan, 0);
    while (ResumeBlock[CurPage + 1] >= 1) {
        ++CurPage;
        Page4(plan, CurPage);
    }
    InFlyby = false;
    PageCount = CurPage;
    CurPage = 1;
    cmdPrev->setEnabled(false);
    Page1(PicPage()->surface());
    PicPage()->show();
    showPageLabel();
}

kb::PrintSurface& PrintPreview::planningPage()
{
    const kb::PrintSurface& shown = PicPage()->surface();
    if (!planPage_)
        planPage_ = std::make_unique<kb::PrintSurface>(
            std::make_unique<kb::BlankTarget>([&shown] { return shown.Geometry(); }));
    planPage_->Scale(shown.ScaleLeft(), shown.ScaleTop(), shown.ScaleLeft() + shown.ScaleWidth(),
        shown.ScaleTop() + shown.ScaleHeight());
    return *planPage_;
}

void PrintPreview::showPageLabel()
{
    lblPageNo->setPage(CurPage, PageCount);
}

void PrintPreview::cmdNext_Click()
{
    if (CurPage + 1 > PageCount)
        CurPage = 0;
    TargetFlag = QStringLiteral("S");
    ++CurPage;
    cmdPrev->setEnabled(CurPage > 1);
    DrawPage(PicPage()->surface(), CurPage);
    showPageLabel();
}

void PrintPreview::cmdPrev_Click()
{
    // Next from the page before the one wanted: only that page is drawn.
    CurPage = std::max(1, CurPage - 1) - 1;
    cmdNext_Click();
}

void PrintPreview::PicPage_DblClick()
{
    Picture1->SwitchScale();
}

// --- printing

bool PrintPreview::choosePrinter()
{
    kb::PrintDialog CommDi;
    CommDi.CancelError = true;
    CommDi.PrinterDefault = true;
    CommDi.Copies = 1;
    CommDi.Flags = kb::cdlPDHidePrintToFile | kb::cdlPDUseDevModeCopies | kb::cdlPDNoPageNums | kb::cdlPDNoSelection;
    useLetterPaper();
    try {
        CommDi.ShowPrinter();
    } catch (const kb::Error&) {
        return false;
    }
    kb::setHourglass(true);
    QCoreApplication::processEvents();
    kb::programPrinter().setCopyCount(1);
    return true;
}

void PrintPreview::printFailed(const QString& procedure)
{
    kb::skipErrors([] { kb::Printer().KillDoc(); });
    TargetFlag = QStringLiteral("S");
    kb::setHourglass(false);
    GeneralError(procedure);
}

void PrintPreview::useLetterPaper()
{
    kb::programPrinter().setPageSize(QPageSize(QPageSize::Letter));
}

bool PrintPreview::afterJob()
{
    TargetFlag = QStringLiteral("S");
    useLetterPaper();
    return planForPrinter();
}

bool PrintPreview::planForPrinter()
{
    if (samePage(kb::Printer().Geometry(), plannedFor_))
        return false;
    const int page = CurPage;
    Flyby();
    CurPage = std::min(std::max(page, 1), PageCount);
    return true;
}

void PrintPreview::cmdPrintPage_Click()
{
    if (!choosePrinter())
        return;
    const bool planned = planForPrinter();
    try {
        TargetFlag = QStringLiteral("P");
        DrawPage(kb::Printer(), CurPage);
        kb::Printer().EndDoc();
    } catch (const kb::Error&) {
        printFailed(QStringLiteral("PrintPreview, Print Page"));
    }
    if (afterJob() || planned) {
        // The new plan showed page 1: the page printed comes back.
        DrawPage(PicPage()->surface(), CurPage);
        cmdPrev->setEnabled(CurPage > 1);
        showPageLabel();
    }
    kb::setHourglass(false);
}

void PrintPreview::cmdPrintAll_Click()
{
    if (!choosePrinter())
        return;
    planForPrinter();
    try {
        TargetFlag = QStringLiteral("P");
        kb::PrintSurface& printer = kb::Printer();
        for (CurPage = 1; CurPage <= 3; ++CurPage) {
            DrawPage(printer, CurPage);
            printer.NewPage();
        }
        CurPage = 4;
        Page4(printer, 0);
        for (int k = 5; k <= PageCount; ++k) {
            if (ResumeBlock[k] > 0) {
                printer.NewPage();
                CurPage = k;
                Page4(printer, k);
            }
        }
        printer.EndDoc();
    } catch (const kb::Error&) {
        printFailed(QStringLiteral("PrintPreview, Print All"));
    }
    afterJob();
    CurPage = 0;
    cmdNext_Click();
    kb::setHourglass(false);
}

void PrintPreview::cmdClose_Click()
{
    hide();
}

// --- what the pages share

void PrintPreview::beginPage(kb::PrintSurface& target, double divisor, int maxLine)
{
    SetTarget(target);
    LineHeight = PrintHeight / divisor;
    MaxLine = maxLine;
    PageTop = TargetFlag == QLatin1String("P") ? 0.5 - TopMargin : 0.5;
    Count = 0;
}

bool PrintPreview::line(
    kb::PrintSurface& target, const QString& text, double x, double points, bool bold, bool E, double end)
{
    return PrintFitted(
        target, text, PageX(x), PageX(end > 0 ? end : lineEnd()), lineY(), points, E, Count, bold);
}

bool PrintPreview::centred(kb::PrintSurface& target, const QString& text, double points)
{
    return PrintLine(target, text, 0, lineY(), points, true, false, Count, true);
}

QString PrintPreview::placeLine()
{
    // The comma stands only between a city and a state or ZIP, so an officer
    // without them leaves the line empty rather than a lone ",".
    const QString city = SubO_City.trimmed();
    const QString stateZip = (SubO_State.trimmed() + u' ' + SubO_Zip.trimmed()).trimmed();
    if (city.isEmpty() || stateZip.isEmpty())
        return city + stateZip;
    return city + QStringLiteral(", ") + stateZip;
}

bool PrintPreview::signature(kb::PrintSurface& target, double x)
{
    const QString name = MakeFullName(SubO_Last, SubO_First, SubO_Grade, SubO_Rank);
    const std::pair<int, QString> lines[] = {{43, QStringLiteral("Submitting Officer: ") + name},
        {44, SubO_Address}, {45, placeLine()},
        {46, SubO_Phone + QStringLiteral("    ") + SubO_Email}, {49, QString(42, u'_')}, {50, name}, {51, SubO_Title}};
    for (const auto& [n, text] : lines) {
        Count = n;
        if (line(target, text, x, 10, false))
            return false;
    }
    const char* directions[] = {
        "DIRECTIONS: The Historian's Report is to be completed within 30 days following the end of your watch year.",
        "This report, made with Keelbook, is intended for submission via the KORV web site.",
        "Directions for a paper submission can be obtained by downloading the paper version from the KORV web site."};
    Count = 53;
    for (const char* text : directions)
        if (line(target, QLatin1String(text), x, 8, false))
            return false;
    return true;
}

bool PrintPreview::flowBlock(
    kb::PrintSurface& target, int b, bool blankBefore, bool skipTest, int& Block, QString& carried)
{
    auto known = blockTexts_.find(b);
    if (known == blockTexts_.end())
        known = blockTexts_.emplace(b, blockText(b)).first;
    QString text = known->second;
    const double x = PageX(0.7);
    if (blankBefore)
        ++Count;
    if (skipTest && SetSkip(target, text, x, MaxLine, Count, CurPage, b)) {
        carried.clear();
        return false;
    }
    Block = b;
    if (ParseText(target, text, x, Count, LineHeight, PageTop)) {
        carried = text;
        return false;
    }
    return true;
}

void PrintPreview::Page4(kb::PrintSurface& target, int page)
{
    beginPage(target, 63, 58);
    const double x = PageX(0.7);
    int Block = 0;
    QString carried;
    bool complete = false;
    const int resume = page >= 5 ? ResumeBlock[page] : 0;
    if (resume == 0) {
        complete = flow(target, 1, Block, carried);
    } else {
        Block = resume;
        bool stopped = false;
        if (!ContText[CurPage].isEmpty()) {
            line(target, QStringLiteral("Continued:"), 0.7, 10, false);
            carried = ContText[CurPage];
            stopped = ParseText(target, carried, x, Count, LineHeight, PageTop);
            ++Count;
        }
        complete = !stopped && flow(target, Block + 1, Block, carried);
    }
    if (InFlyby) {
        ResumeBlock[CurPage + 1] = complete ? 0 : Block;
        ContText[CurPage + 1] = complete ? QString() : carried;
    }
    PrintFooter(target, LineHeight, x);
}

} // namespace kbaddin
