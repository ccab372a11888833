// The merit-mark report window: its controls, loading and first
// activation, the page commands and the print job.
#include "meritmarks/MMprint.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/MeritMarkGlobals.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "meritmarks/MMDialog.h"
#include "platform/Error.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

namespace kb {

namespace {

// Takes positions and sizes in twips, relative to the widget's parent, and converts them to pixels
// one by one.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
}

} // namespace

// The controls must exist before Form_Load, which writes counts and ticks into them. No page is
// drawn here: the report rows are read at the first show event.
MMprint::MMprint(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MMprint"));
    setWindowTitle(QStringLiteral("Print Merit Mark Submittal"));
    buildControls();
    Form_Load();
}

// Closing the window only hides it, so the recordsets and the database stay open until the object
// is destroyed.
MMprint::~MMprint()
{
    Form_Unload();
}

void MMprint::buildControls()
{
    cmdClose = new QPushButton(this);
    cmdClose->setToolTip(QStringLiteral("Return to main screen"));
    place(cmdClose, 150, 100, 900, 500);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("QLabel { background: #ff0000; color: white; font-weight: bold; }"));
    place(Label1, 1200, 100, 3800, 1100);

    Frame3 = new QGroupBox(QStringLiteral("Report Content"), this);
    place(Frame3, 150, 1350, 4850, 3050);
    Label2 = new QLabel(QStringLiteral("Select MM categories to be included."), Frame3);
    place(Label2, 150, 300, 4500, 300);
    // The captions are padded with dots to 14 characters, so in the fixed font the counts that
    // CheckMTset appends line up in a column. Their order must match the letters in kLetters,
    // because box, count and letter share one index.
    static const char* const captions[] = {
        "Submit........", "Re-Submit.....", "Supplemental..", "Retroactive...", "Accepted......", "Rejected......"};
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < kMMCategories; ++i) {
        // The bare caption is kept because CheckMTset builds the box's text from it and the count.
        captions_[i] = QString::fromLatin1(captions[i]);
        chkContent[i] = new QCheckBox(captions_[i], Frame3);
        chkContent[i]->setFont(fixed);
        // Ticked before the signal is connected; the other way round, this would call FillContent
        // before the database is open.
        chkContent[i]->setChecked(true);
        place(chkContent[i], 300, 700 + i * 380, 4400, 340);
        connect(chkContent[i], &QCheckBox::toggled, this, [this, i] { chkContent_Click(i); });
    }

    Frame5 = new QGroupBox(QStringLiteral("Page Select"), this);
    place(Frame5, 150, 4550, 4850, 4050);
    Label3 = new QLabel(Frame5);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setAutoFillBackground(true);
    QPalette white = Label3->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label3->setPalette(white);
    place(Label3, 1000, 330, 2850, 360);
    struct Command {
        int index;
        const char* caption;
        const char* tip;
    };
    // Listed in screen order, while the index is the command number that Button1_Click switches
    // on. A new order here changes only the layout; a new index must be changed there as well.
    // Element 0 of Button1 stays null.
    static const Command commands[] = {{3, "Cover", "Show cover sheet"}, {1, "Next", "View next page"},
        {4, "Previous", "View previous page"}, {5, "Last", "View last page"}, {2, "Print Page", "Print page showing"},
        {6, "Print All", "Print complete report"}};
    int top = 850;
    for (const Command& c : commands) {
        Button1[c.index] = new QPushButton(QString::fromLatin1(c.caption), Frame5);
        Button1[c.index]->setToolTip(QString::fromLatin1(c.tip));
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could set off
        // a paging or print command.
        Button1[c.index]->setAutoDefault(false);
        place(Button1[c.index], 1000, top, 2850, 420);
        top += 520;
        connect(Button1[c.index], &QPushButton::clicked, this, [this, i = c.index] { Button1_Click(i); });
    }

    // The page commands wait for content.
    ButEnable(false);

    Picture2 = new PreviewPane(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    PicPage = Picture2->PicPage;
    // The pane reports a change of scale but does not know which page it shows, so the window
    // draws that page again.
    Picture2->onScaleSwitched = [this] { redrawShown(); };
}

double MMprint::PreviewScale() const
{
    return Picture2->PreviewScale;
}

// Opens the database, loads the squadron names, sizes the window and fills in the category counts
// and the submitting officer. An error in any step skips the rest and is told to the user; the
// window itself still exists, with its page commands disabled.
void MMprint::Form_Load()
{
    setHourglass(false);
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        QString sql;
        BuildMemberSQL(3, sql, QString(), 0);
        gSquadRS = Opened(gRefDB).OpenRecordset(sql);
        // Maps squadron number to name, so that CurMM2DB can put the name into a report row
        // without a query for each record. If a number occurs twice, the later row's name stays.
        squadNames_.clear();
        if (!IsEmptyRS(gSquadRS)) {
            for (gSquadRS->MoveFirst(); !gSquadRS->EOF_(); gSquadRS->MoveNext())
                squadNames_.insert(static_cast<long>(Val(FieldText(gSquadRS, QStringLiteral("Squad_No")))),
                    FieldText(gSquadRS, QStringLiteral("Squad_Name")));
        }
        FirstActivation = true;
        resize(toPixelsX(12000), toPixelsY(9000));
        place(Picture2, 5200, 30, PreviewReducedWidth, PreviewReducedHeight);
        if (gColorScheme != QStringLiteral("mono"))
            Paintcontrols();
        PicPage->hide();
        PicPage->setToolTip(QStringLiteral("Double-Click to switch scale."));
        Picture2->ScaleToPrinter(0);
        PicPage->show();
        // Needs the open database and the controls. It must run before FillContent, which leaves
        // out categories whose count is 0.
        CheckMTset();
        SubOfficerData(gMMOfficerID);
        Label1->setText(QStringLiteral("! IMPORTANT !") + u'\n' + QStringLiteral("THIS REPORT IS NOT TO BE USED") + u'\n'
            + QStringLiteral("FOR MERIT MARK SUBMISSION") + u'\n' + QStringLiteral("TO THE AREA MONITOR"));
    } catch (const Error&) {
        GeneralError(QStringLiteral("MMprint load, Cannot load print module."));
    }
}

void MMprint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Show events can come more than once, for instance after the window was minimised. The flag lets
// only the first one fill the report, so later ones keep the page the user was on.
void MMprint::Form_Activate()
{
    if (!FirstActivation)
        return;
    FirstActivation = false;
    SetMainButton(cmdClose);
    cmdClose->move(toPixelsX(150), cmdClose->y());
    FillContent();
    setHourglass(false);
}

// Each close has its own skipErrors, because a recordset may already be closed (CheckMTset, for
// one, closes gMMRS itself) and that must not keep the others open. The database goes last, after
// the recordsets that depend on it.
void MMprint::Form_Unload()
{
    for (jet::RecordsetPtr* rs : {&gRS, &gMMRS, &gSquadRS}) {
        if (*rs)
            skipErrors([&] { (*rs)->Close(); });
    }
    if (gDB)
        skipErrors([] { gDB->Close(); });
}

void MMprint::Paintcontrols()
{
    QList<QWidget*> light {this, Frame3, Frame5, cmdClose};
    // Starts at 1 because element 0 of Button1 is null.
    for (int i = 1; i <= 6; ++i)
        light << Button1[i];
    for (QCheckBox* box : chkContent)
        light << box;
    for (QWidget* w : light)
        PaintLight({w});
}

void MMprint::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, kHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void MMprint::ButEnable(bool enabled)
{
    for (int i = 1; i <= 6; ++i)
        Button1[i]->setEnabled(enabled);
}

// A changed tick rebuilds the whole report: query, rows and page starts, then the cover is shown
// again.
void MMprint::chkContent_Click(int)
{
    FillContent();
}

void MMprint::cmdClose_Click()
{
    hide();
}

// Runs one page command. PageSection tells which part Next and Previous move through (1 lists, 2
// details), and PageKind what is showing (0 cover, 1 list, 2 detail). A move across the border
// between lists and details only sets the state, then calls the method once more through "again"
// to draw the page.
void MMprint::Button1_Click(int Index)
{
    if (RecordTotal == 0)
        return;
    PrintSurface& page = PicPage->surface();
    const double scale = PreviewScale();
    // The two print commands leave the preview as it is; the others draw a new page on it.
    if (Index != 2 && Index != 6)
        page.Cls();
    int again = 0;
    switch (Index) {
    case 1:
        if (PageSection == 1) {
            // With 2 list pages and page 2 showing, the number becomes 3, is put back to 2 and the
            // section changes to details. The second call then raises CurDetailPage from 0 to 1
            // and draws that page.
            ++CurListPage;
            if (CurListPage > ListPages) {
                CurListPage = ListPages;
                PageSection = PageKind = 2;
                again = 1;
            } else {
                PageKind = 1;
                PrintList(page, false, scale);
            }
        } else {
            CurDetailPage = std::min(CurDetailPage + 1, DetailPages);
            PrintMM(page, false, scale);
        }
        break;
    case 2:
    case 6:
        PrintMain(Index);
        break;
    case 3:
        CurDetailPage = CurListPage = PageKind = 0;
        PageSection = 1;
        PrintCover(page, false, scale);
        break;
    case 4:
        if (PageSection == 2) {
            --CurDetailPage;
            if (CurDetailPage != 0) {
                PrintMM(page, false, scale);
            } else {
                // One past the last list page, because the repeated Previous subtracts 1 before it
                // draws: with 2 list pages, 3 becomes 2.
                CurListPage = ListPages + 1;
                PageSection = 1;
                again = 4;
            }
        } else {
            PageKind = 1;
            // Previous stops at list page 1. From the cover, where the number is 0, it also leads
            // to list page 1.
            CurListPage = std::max(CurListPage - 1, 1);
            PrintList(page, false, scale);
        }
        break;
    case 5:
        PageSection = PageKind = 2;
        CurDetailPage = DetailPages;
        PrintMM(page, false, scale);
        break;
    default:
        break;
    }
    showIndicator();
    if (again != 0)
        Button1_Click(again);
}

// Sets the page label and also ShownPage, which redrawShown relies on, so it has to follow each
// change of page.
void MMprint::showIndicator()
{
    if (PageKind == 1) {
        Label3->setText(u' ' + QString::number(CurListPage) + QStringLiteral(" page of ") + QString::number(ListPages));
        ShownPage = 2;
    } else if (PageKind == 2) {
        Label3->setText(u' ' + QString::number(CurDetailPage) + QStringLiteral(" page of ") + QString::number(DetailPages));
        ShownPage = 3;
    } else {
        Label3->setText(QStringLiteral("Cover"));
        ShownPage = 1;
    }
}

// ShownPage is 0 until a first page has been shown, and then a change of scale draws nothing.
void MMprint::redrawShown()
{
    PrintSurface& page = PicPage->surface();
    if (ShownPage == 3)
        PrintMM(page, false, PreviewScale());
    else if (ShownPage == 2)
        PrintList(page, false, PreviewScale());
    else if (ShownPage == 1)
        PrintCover(page, false, PreviewScale());
}

void MMprint::PrintMain(int Index)
{
    PrintDialog CMDialog1;
    // Makes a cancelled dialog throw, so the handler below can leave quietly without starting a
    // job.
    CMDialog1.CancelError = true;
    CMDialog1.Copies = 1;
    CMDialog1.Flags = cdlPDNoSelection | cdlPDNoPageNums | cdlPDUseDevModeCopies | cdlPDHidePrintToFile;
    try {
        CMDialog1.ShowPrinter();
    } catch (const Error&) {
        return;
    }
    setHourglass(true);
    // Lets the window repaint where the print dialog stood before the printing keeps the thread
    // busy.
    QCoreApplication::processEvents();
    try {
        programPrinter().setCopyCount(1);
        Printer().setOrientation(vbPRORPortrait);
        // A page that failed has told the user and abandoned the document.
        if (PrintMaster(Index) && Printer().InDocument())
            Printer().EndDoc();
    } catch (const Error&) {
        // Abandons the half-built document. KillDoc may fail too, and that must not prevent the
        // message or leave the hourglass on.
        skipErrors([] { Printer().KillDoc(); });
        setHourglass(false);
        PrintingError(this, QStringLiteral("MM Print, PrintMain"));
    }
    QCoreApplication::processEvents();
    setHourglass(false);
}

// Index 2 prints the page kind now showing, 6 the cover, all list pages and all detail pages. It
// stops at the first page that fails and returns false, so that PrintMain does not end a document
// already abandoned.
bool MMprint::PrintMaster(int Index)
{
    PrintSurface& printer = Printer();
    if (Index == 2) {
        if (PageKind == 0)
            return PrintCover(printer, true, 1.0);
        if (PageKind == 1)
            return PrintList(printer, true, 1.0);
        return PrintMM(printer, true, 1.0);
    }
    if (Index != 6)
        return true;
    if (!PrintCover(printer, true, 1.0))
        return false;
    for (int p = 1; p <= ListPages; ++p) {
        // The page methods take no page number, so the loop sets it through the same member that
        // the preview uses.
        CurListPage = p;
        // Called before each further page and not after it, so the job has no blank last sheet: a
        // cover, 2 list pages and 3 detail pages make 6 sheets with 5 calls.
        printer.NewPage();
        if (!PrintList(printer, true, 1.0))
            return false;
    }
    for (int p = 1; p <= DetailPages; ++p) {
        CurDetailPage = p;
        printer.NewPage();
        if (!PrintMM(printer, true, 1.0))
            return false;
    }
    showIndicator();
    return true;
}

} // namespace kb
