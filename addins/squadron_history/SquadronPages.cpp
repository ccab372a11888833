// The four pages of the squadron history report and its recognition lists,
// drawn through the preview frame on the page canvas or the printer.
#include "addins/squadron_history/SquadronPreview.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/squadron_history/ReportData.h"
#include "platform/print/PrintSurface.h"

namespace kbaddin {

namespace {

// A number with one leading blank when it is 0 or more.
QString numberText(long n)
{
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

// One text of page 4. The label stands on its own line above the text, and a null label means that
// the text is printed alone.
struct FlowBlock {
    const char* label;
    // Is passed to Activity(), so it has to be one of kActivityColumns; any other name raises an
    // error while the page is drawn.
    const char* column;
};

// Blocks 1 to 13 of page 4.
const FlowBlock kBlocks[] = {{"A. Meetings:", "Meetings"}, {"B. Boating Activities:", "Cruise"},
    {"C. Cooperative Charting:", "CoopChart"}, {"D. Participation in District Affairs:", "District"},
    {"E. Participation in National Affairs:", "National"}, {"F. Participation in Community Affairs:", "Community"},
    {"G. Vessel Safety Checks:", "VSC"}, {"A. SQUADRON: ", "Award_S"}, {"B. DISTRICT: ", "Award_D"},
    {"C. NATIONAL: ", "Award_N"}, {"D. COMMUNITY: ", "Award_C"}, {"E. OTHER: ", "Award_O"}, {nullptr, "OtherPart"}};

// One more than the 13 text blocks, so the signature is handled as the last step of the same loop.
constexpr int kSignatureBlock = 14;
// Once Count is past this line, no further section heading and no signature is begun on the page.
constexpr int kLastFixedLine = 41;

} // namespace

// Blocks count from 1 and the table from 0, so only 1 to 13 may be asked for; the signature block
// has no entry.
QString SquadronPreview::blockText(int block) const
{
    const FlowBlock& b = kBlocks[block - 1];
    const QString text = Activity(b.column);
    // A text of blanks alone counts as empty. Block 1 without text gives "A. Meetings:", a line
    // break and "None".
    const QString body = text.trimmed().isEmpty() ? QStringLiteral("None") : CrLf(text);
    return b.label ? QLatin1String(b.label) + QStringLiteral("\r\n") + body : body;
}

SquadronPreview::SquadronPreview(QWidget* parent)
    : PrintPreview(QStringLiteral("Form K-518, Keelbook(9.6.9)"), parent)
{
}

// A form with fixed lines: Count is set outright before most items, so a heading keeps its place
// however much was printed above it. Officers are picked by fixed row numbers, so the page depends
// on the numbering of the office list.
void SquadronPreview::Page1(kb::PrintSurface& target)
{
    beginPage(target, 60, 55);
    const double tab[4] = {0.7, 4.7, 3.4, 6.1};
    // Prints two texts on one line. The left one keeps the line open and has to end a ColumnGap
    // before the right column; the right one ends the line.
    const auto pair = [&](int lineNo, const QString& left, const QString& right, bool bold) {
        Count = lineNo;
        line(target, left, tab[0], 10, bold, true, tab[1] - ColumnGap);
        line(target, right, tab[1], 10, bold);
    };
    centred(target, QStringLiteral("ANNUAL SQUADRON HISTORY REPORT FOR YEAR ") + Year, 12);
    Count = 3;
    line(target, QStringLiteral("SQUADRON ") + Home_Name, tab[0], 10, true, true, tab[3] - ColumnGap);
    line(target, QStringLiteral(" SQUADRON No. ") + gSquadNoText, tab[3], 10, true);
    Count = 5;
    line(target,
        QStringLiteral("DISTRICT D/") + QString::number(Home_Dist) + QStringLiteral("  DATE ") + PrintedDate(Sub_Date),
        tab[0], 10, true);
    Count = 7;
    line(target,
        QStringLiteral("PERIOD COVERED: CHANGE-OF-WATCH ") + PrintedDate(From_Date)
            + QStringLiteral(" TO CHANGE-OF-WATCH ") + PrintedDate(To_Date),
        tab[0], 10, true);
    Count = 9;
    line(target, QStringLiteral("IS SQUADRON INCORPORATED? ") + (Incorp ? QStringLiteral(" Yes.") : QStringLiteral(" No.")),
        tab[0], 10, true);
    Count = 13;
    centred(target, QStringLiteral("SECTION I - ELECTED OFFICERS"));
    centred(target, QStringLiteral("A. BRIDGE OFFICERS"));
    const int bridge[5][2] = {{2, 3}, {5, 11}, {4, 8}, {6, 9}, {7, 10}};
    for (int i = 0; i < 5; ++i)
        pair(17 + i, FormatName(bridge[i][0], true, false), FormatName(bridge[i][1], true, false), false);
    Count = 24;
    centred(target, QStringLiteral("B. GENERAL COMMITTEE MEMBERS"));
    pair(27, QStringLiteral("RULES COMMITTEE:"), QStringLiteral("AUDITING COMMITTEE:"), true);
    pair(28, QStringLiteral("CH/ ") + FormatName(13, false, false), QStringLiteral("Ch/ ") + FormatName(16, false, false),
        false);
    pair(29, FormatName(14, false, true), FormatName(17, false, true), false);
    pair(30, FormatName(15, false, true), FormatName(18, false, true), false);
    pair(32, QStringLiteral("EXECUTIVE COMMITTEE: Includes bridge officers"), QStringLiteral("NOMINATING COMMITTEE:"),
        true);
    pair(33, FormatName(19, false, false), QStringLiteral("Ch/ ") + FormatName(31, false, false), false);
    pair(34, FormatName(20, false, true), QStringLiteral("2 yr/ ") + FormatName(32, false, false), false);
    pair(35, FormatName(21, false, true), QStringLiteral("3 yr/ ") + FormatName(33, false, false), false);
    for (int j = 22; j <= 26; ++j)
        pair(36 + j - 22, FormatName(j, false, true), FormatName(j + 12, false, true), false);
    for (int k = 27; k <= 30; ++k) {
        Count = 41 + k - 27;
        line(target, FormatName(k, false, true), tab[0], 10, false);
    }
    PrintFooter(target, LineHeight, PageX(tab[0]));
}

// Unlike page 1 this page flows: Count moves on with the text, and printing stops where the page
// is full.
void SquadronPreview::Page2(kb::PrintSurface& target)
{
    beginPage(target, 60, 55);
    const double tab[3] = {0.7, 4.7, 3.4};
    // Prints name and office of each filled place on one line. Returns false once the page is
    // full, which tells the caller to print nothing more of the body.
    const auto assignments = [&](int category) {
        for (int k = 1; k <= kPlaces; ++k) {
            const RecognizedEntry& e = gRecognized[size_t(category)][size_t(k)];
            const QString name = MakeFullName(e.Last, e.First, e.Grade, e.Rank);
            // An empty place is passed over without using up a line.
            if (name.trimmed().isEmpty())
                continue;
            line(target, name, tab[0], 10, false, true, tab[2] - ColumnGap);
            if (line(target, e.Office, tab[2], 10, false))
                return false;
        }
        return true;
    };
    // The body is a lambda called on the spot, so that a return at a full page leaves only the
    // body and the footer below is still printed.
    [&] {
        centred(target, QStringLiteral("SECTION II - MEMBERS WITH DISTRICT OR NATIONAL ASSIGNMENTS"));
        ++Count;
        line(target, QStringLiteral("A. DISTRICT"), tab[0], 10, true);
        if (!assignments(1))
            return;
        ++Count;
        if (line(target, QStringLiteral("B. NATIONAL"), tab[0], 10, true) || !assignments(2))
            return;
        ++Count;
        if (centred(target, QStringLiteral("SECTION III - APPOINTED OFFICERS")))
            return;
        ++Count;
        if (line(target, FormatName(60, true, false), tab[0], 10, false))
            return;
        if (line(target, QStringLiteral("Publication Name: ") + PubName, tab[0], 10, true))
            return;
        ++Count;
        // Two columns of 19 rows, 40 to 58 on the left and 61 to 79 on the right. Row 60 was
        // printed above, and row 59 has no partner, so it follows alone.
        for (int j = 40, k = 61; j <= 58; ++j, ++k) {
            line(target, FormatName(j, true, false), tab[0], 10, false, true, tab[1] - ColumnGap);
            if (line(target, FormatName(k, true, false), tab[1], 10, false))
                return;
        }
        line(target, FormatName(59, true, false), tab[0], 10, false);
    }();
    PrintFooter(target, LineHeight, PageX(tab[0]));
}

// Prints a title and the names of one category in three columns. LC is the caller's line counter,
// taken by reference, so the next list goes on below this one. ColX1 to ColX3 must be set before
// the call, as Page3 does.
void SquadronPreview::Recognized(kb::PrintSurface& target, const QString& Title, int Cat, int& LC, double LS)
{
    // The height on the page is worked out from LC at each call, and E keeps the line open for the
    // next column. A full page is only noted in PageFull, which the caller has to test.
    const auto at = [&](const QString& text, double x, double end, bool bold, bool E) {
        if (PrintFitted(target, text, x, end, LC * LS + PageTop, 10, E, LC, bold))
            PageFull = true;
    };
    at(Title, ColX1, PageX(lineEnd()), true, false);
    bool any = false;
    bool lineOpen = false;
    for (int k = 1; k <= kPlaces; ++k) {
        const RecognizedEntry& e = gRecognized[size_t(Cat)][size_t(k)];
        const QString name = MakeFullName(e.Last, e.First, e.Grade, e.Rank);
        if (name.trimmed().isEmpty())
            continue;
        any = true;
        // The column follows from the place number: places 1, 2 and 3 give columns 0, 1 and 2, and
        // place 4 starts again at 0. LoadRecognized fills places without gaps, so the names run on
        // evenly.
        const int column = (k - 1) % 3;
        const double x = column == 0 ? ColX1 : column == 1 ? ColX2 : ColX3;
        at(name, x, columnEnd(x), false, column < 2);
        // Only a name in the third column ends its line, so after one in the first or second the
        // line still has to be closed below.
        lineOpen = column < 2;
    }
    if (!any) {
        at(QStringLiteral("None"), ColX1, columnEnd(ColX1), false, true);
        lineOpen = true;
    }
    // Closes an unfinished line; the step after it adds a blank one. Four names leave the fourth
    // alone on an open line, so LC goes up by 2 here; after three names it goes up by 1.
    if (lineOpen)
        ++LC;
    ++LC;
}

void SquadronPreview::Page3(kb::PrintSurface& target)
{
    beginPage(target, 65, 60);
    double tab[12] = {};
    tab[0] = 0.7;
    // Gives 1.45, 2.2, 2.95, 3.7 and 4.45, the places of the second to sixth count on a line.
    for (int k = 1; k <= 5; ++k)
        tab[k] = tab[k - 1] + 0.75;
    // Where the totals stand, and also the right limit of the sixth count. A group can therefore
    // have at most six labels.
    tab[6] = 5.6;
    tab[11] = 4.7;
    // These are members because Recognized reads them; they come to 0.7, 3.03 and 5.36 before
    // conversion, and must be set before the lists below.
    ColX1 = PageX(0.7);
    ColX2 = PageX(0.7 + 2.33);
    ColX3 = PageX(0.7 + 2.33 + 2.33);

    centred(target, QStringLiteral("SECTION IV - EDUCATION DEPARTMENT"));
    ++Count;
    // Where rows 81 to 100 stand: L left on the line, R right ending it,
    // E left ending it.
    const char places[] = "LRLRRLRLRLRLRLRLRLRE";
    // The letter for a row is at row - 81. Row 81 is L and row 82 is R on the same line, while row
    // 85 is R after another R and so has a line to itself on the right.
    for (int row = 81; row <= 100; ++row) {
        const char place = places[row - 81];
        line(target, FormatName(row, true, false), place == 'R' ? tab[11] : tab[0], 10, false, place == 'L',
            place == 'L' ? tab[11] - ColumnGap : 0);
        // Rows 89 and 93 are both R and have ended their line, so this adds one blank line after
        // each.
        if (row == 89 || row == 93)
            ++Count;
    }
    ++Count;
    centred(target, QStringLiteral("SECTION V - RESULTS OF EDUCATION CLASSES"));
    ++Count;
    long grand = 0;
    // Prints a heading, the labelled counts and their total on the next line, and adds the total
    // to grand. Labels and counts are paired by position, and the array must have at least as many
    // counts as there are labels.
    const auto group = [&](const QString& heading, const QStringList& labels, const long* counts) {
        line(target, heading, tab[0], 10, true);
        long sum = 0;
        for (int i = 0; i < labels.size(); ++i) {
            line(target, labels[i] + numberText(counts[i]), tab[i], 10, false, true, tab[i + 1] - ColumnGap);
            sum += counts[i];
        }
        line(target, QStringLiteral("Total ") + numberText(sum), tab[6], 10, false);
        grand += sum;
    };
    group(QStringLiteral("A. Number completing Advanced Grades:"),
        {QStringLiteral("S, "), QStringLiteral("P, "), QStringLiteral("AP, "), QStringLiteral("JN, "), QStringLiteral("N, ")},
        AG.data());
    group(QStringLiteral("B. Number completing Elective Courses:"),
        {QStringLiteral("EM, "), QStringLiteral("ME, "), QStringLiteral("SA, "), QStringLiteral("WE, "),
            QStringLiteral("ID, "), QStringLiteral("CP, ")},
        EG.data());
    group(QStringLiteral("C. Students completing Public Boating Courses:"),
        {QStringLiteral("SVC, "), QStringLiteral("HWR, "), QStringLiteral("SBC, ")}, PB.data());
    group(QStringLiteral("D. Number completing other courses:"),
        {QStringLiteral("TGC, "), QStringLiteral("OT, "), QStringLiteral("LD, "), QStringLiteral("SEM, ")}, OC.data());
    ++Count;
    // Keeps the line open, so that the grand total stands beside this text.
    line(target, QStringLiteral("Completions for All Classes and Programs:"), tab[0], 10, true, true,
        tab[6] - ColumnGap);
    line(target, QStringLiteral("Total ") + numberText(grand), tab[6], 10, true, true);
    Count += 2;
    centred(target, QStringLiteral("SECTION VI - RECOGNITION OF MEMBERSHIP"));
    ++Count;
    // Called on the spot for the same reason as on page 2: a full page ends the lists but not the
    // footer.
    [&] {
        const std::pair<const char*, int> lists[] = {{"A. Names of new 25 Year Members:", 3},
            {"B: Names of new Life Members", 4}, {"C: Names of new Senior Navigators", 5},
            {"D: Names of members deceased during year", 6}};
        for (const auto& [title, category] : lists) {
            // Count goes in by reference and comes back as the line below the list, where the next
            // list or the closing counts begin.
            Recognized(target, QLatin1String(title), category, Count, LineHeight);
            if (PageFull)
                return;
        }
        // Sets the three closing counts on one line, in the columns of the lists. Only the last
        // passes false for E and so ends the line.
        const auto at = [&](const QString& text, double x, bool E) {
            PrintFitted(target, text, x, columnEnd(x), lineY(), 10, E, Count, true);
        };
        at(QStringLiteral("E. New Senior Members: ") + numberText(No_Senior), ColX1, true);
        at(QStringLiteral("F. Merit Marks ") + numberText(No_MM), ColX2, true);
        at(QStringLiteral("G. Active Members ") + QString::number(No_Active), ColX3, false);
    }();
    // Reset here because Recognized only ever sets it; a list that filled this page would
    // otherwise still count as full in later printing.
    PageFull = false;
    PrintFooter(target, LineHeight, PageX(tab[0]));
}

// Prints page 4 from block next onward and returns true only when the signature has been printed
// too. On false, Block and carried hold what flowBlock left in them for going on with the text.
bool SquadronPreview::flow(kb::PrintSurface& target, int next, int& Block, QString& carried)
{
    const auto block = [&](int b, bool blankBefore) {
        return flowBlock(target, b, blankBefore, b != 1 && b != 13, Block, carried);
    };
    // A section heading after the blocks before it, unless the page is past
    // its last fixed line.
    const auto heading = [&](const QString& text) {
        // The blocks before a heading are finished, so text carried over from them must not run
        // into the new section.
        carried.clear();
        if (Count > kLastFixedLine)
            return false;
        ++Count;
        if (centred(target, text))
            return false;
        ++Count;
        return true;
    };
    // Starting at next lets a later call go on in the middle of the list: with next at 5, the
    // headings and texts of blocks 1 to 4 are not printed again.
    for (int b = next; b <= kSignatureBlock; ++b) {
        if (b == 1) {
            if (centred(target, QStringLiteral("SECTION VII - ACTIVITIES")) || !block(1, false))
                return false;
        } else if (b <= 7 || (b >= 9 && b <= 12)) {
            // Blocks inside a section get a blank line before them; the first block of a section
            // does not, as it follows its heading.
            if (!block(b, true))
                return false;
        } else if (b == 8) {
            if (!heading(QStringLiteral("SECTION VIII - AWARDS OR RECOGNITION MADE OR RECEIVED")) || !block(8, false))
                return false;
        } else if (b == 13) {
            if (!heading(QStringLiteral("SECTION IX - OTHER IMPORTANT INFORMATION")) || !block(13, false))
                return false;
        } else {
            carried.clear();
            if (Count > kLastFixedLine || !signature(target, 0.7))
                return false;
            Block = kSignatureBlock;
        }
    }
    return true;
}

} // namespace kbaddin
