// The four pages of the district history report, drawn through the preview
// frame on the page canvas or the printer.
#include "addins/district_history/DistrictPreview.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/district_history/DistrictData.h"
#include "platform/print/PrintSurface.h"

namespace kbaddin {

namespace {

// Draws the district report from values already in memory: FormatName supplies officer rows by
// position, gCouncilList the council and DistrictActivityText the free texts. Pages 1 to 3 have a
// fixed layout, with Count as the current line that the drawing helpers share and the code sets
// anew for its groups. Their bodies run in a lambda, so an early return leaves only the body and
// the footer is still printed. Page 4 differs: flow walks numbered blocks, whose text blockText
// composes, and can stop and be resumed on a continuation page.
struct FlowBlock {
    const char* label;
    int activity;
    // Whether a value of blanks alone prints as "None".
    bool blanksAreNone;
};

// Blocks 1 to 8 of page 4, with their activity text (index of
// kDistrictActivityColumns).
const FlowBlock kBlocks[] = {{"A. Meetings:", 0, true}, {"B. Boating Activities:", 1, true},
    {"C. Participation in National Affairs:", 2, true}, {"D. Participation in Community Affairs:", 3, true},
    {"A. COMMUNITY: ", 6, true}, {"B.  NATIONAL: ", 5, true}, {"C. DISTRICT: ", 4, false},
    {"D. ADDITIONAL INFORMATION: ", 7, false}};

// Follows the eight text blocks. It has no entry in kBlocks, so blockText must not be asked for
// it; flow gives it a branch of its own.
constexpr int kSignatureBlock = 9;
constexpr int kLastFixedLine = 41;


// A council row's commander: rank, first and last name, grade.
QString commander(const CouncilRow& r)
{
    // The blank belongs to the rank, so a row without one starts directly with the first name.
    // Rank R, first name F, last name L and grade G give "R F L, G"; a row with none of them gives
    // a single blank.
    QString name = r.Rank.isEmpty() ? QString() : r.Rank + u' ';
    name += r.First + u' ' + r.Last;
    if (!r.Grade.isEmpty())
        name += QStringLiteral(", ") + r.Grade;
    return name;
}

} // namespace

DistrictPreview::DistrictPreview(QWidget* parent)
    : PrintPreview(QStringLiteral("Form K-539, Keelbook(7.0.0)"), parent)
{
}

// Works with absolute line numbers, so a change in one group does not move the next. The officer
// numbers are positions in the default office list, headings included, which is why the Commander
// is 2 and not 1.
void DistrictPreview::Page1(kb::PrintSurface& target)
{
    beginPage(target, 60, 55);
    const double tab[2] = {0.7, 4.7};
    // Draws two texts on one line. The left call passes true to keep the line open and has to end
    // ColumnGap before the right column; the right call then ends the line. Count is set here, so
    // a call does not depend on what was drawn before it.
    const auto pair = [&](int lineNo, const QString& left, const QString& right, bool bold) {
        Count = lineNo;
        line(target, left, tab[0], 10, bold, true, tab[1] - ColumnGap);
        line(target, right, tab[1], 10, bold);
    };
    [&] {
        if (centred(target,
                QStringLiteral("DISTRICT ") + QString::number(Home_Dist) + QStringLiteral(" HISTORY REPORT FOR YEAR ")
                    + Year,
                12))
            return;
        Count = 3;
        line(target, QStringLiteral("DATE ") + PrintedDate(Sub_Date), tab[0], 10, true);
        Count = 5;
        line(target,
            QStringLiteral("PERIOD COVERED: CHANGE-OF-WATCH ") + PrintedDate(From_Date)
                + QStringLiteral(" TO CHANGE-OF-WATCH ") + PrintedDate(To_Date),
            tab[0], 10, true);
        Count = 7;
        line(target,
            QStringLiteral("IS DISTRICT INCORPORATED? ") + (Incorp ? QStringLiteral(" Yes.") : QStringLiteral(" No.")),
            tab[0], 10, true);
        Count = 11;
        centred(target, QStringLiteral("SECTION I - ELECTED OFFICERS"));
        centred(target, QStringLiteral("A. BRIDGE OFFICERS"));
        const int bridge[5][2] = {{2, 3}, {5, 11}, {4, 8}, {6, 9}, {7, 10}};
        for (int i = 0; i < 5; ++i)
            pair(15 + i, FormatName(bridge[i][0], true, false), FormatName(bridge[i][1], true, false), false);
        Count = 22;
        centred(target, QStringLiteral("B. GENERAL COMMITTEE MEMBERS"));
        pair(25, QStringLiteral("RULES COMMITTEE:"), QStringLiteral("AUDITING COMMITTEE:"), true);
        pair(26, QStringLiteral("CH/ ") + FormatName(13, false, false),
            QStringLiteral("Ch/ ") + FormatName(16, false, false), false);
        pair(27, FormatName(14, false, true), QStringLiteral("2 yr ") + FormatName(17, false, false), false);
        pair(28, FormatName(15, false, true), QStringLiteral("3 yr ") + FormatName(18, false, false), false);
        pair(30, QStringLiteral("PLANNING COMMITTEE: Includes bridge officers"), QStringLiteral("NOMINATING COMMITTEE:"),
            true);
        pair(31, QStringLiteral("Ch/ ") + FormatName(31, false, false),
            QStringLiteral("Ch/ ") + FormatName(19, false, false), false);
        pair(32, FormatName(32, false, true), QStringLiteral("2 yr/ ") + FormatName(20, false, false), false);
        pair(33, FormatName(33, false, true), QStringLiteral("3 yr/ ") + FormatName(21, false, false), false);
        for (int k = 0; k <= 5; ++k)
            pair(34 + k, FormatName(34 + k, false, true), FormatName(22 + k, false, true), false);
        for (int k = 0; k <= 2; ++k) {
            Count = 40 + k;
            line(target, FormatName(28 + k, false, true), tab[0], 10, false);
        }
    }();
    PrintFooter(target, LineHeight, PageX(tab[0]));
}

void DistrictPreview::Page2(kb::PrintSurface& target)
{
    beginPage(target, 60, 55);
    // Set before the first call of at, which takes one of them as the start of its text and passes
    // it to columnEnd for the limit.
    ColX1 = PageX(0.7);
    ColX2 = PageX(3.03);
    ColX3 = PageX(6.36);
    // Each column's text ends short of the next column, the last at the
    // line's end.
    const auto at = [&](const QString& text, double x, double points, bool bold, bool E) {
        return PrintFitted(target, text, x, columnEnd(x), lineY(), points, E, Count, bold);
    };
    [&] {
        centred(target, QStringLiteral("SECTION II - COUNCIL MEMBERS"), 12);
        ++Count;
        centred(target,
            QStringLiteral("The District Council consists of the district bridge officers and the following members"),
            8);
        Count += 2;
        target.FontUnderline = true;
        at(QStringLiteral("Squadron"), ColX1, 10, true, true);
        at(QStringLiteral("Commander"), ColX2, 10, true, true);
        at(QStringLiteral("Membership, Mar 1"), ColX3, 10, true, false);
        target.FontUnderline = false;
        // The list counts from 1 and must hold SquadCount rows. The first two columns pass true to
        // stay on the line and the third passes false to end it, so its result is the one that can
        // stop the list.
        for (int k = 1; k <= SquadCount; ++k) {
            const CouncilRow& r = gCouncilList(k);
            at(r.Squadron, ColX1, 10, false, true);
            at(commander(r), ColX2, 10, false, true);
            if (at(r.ActMem, ColX3, 10, false, false))
                return;
        }
    }();
    target.FontUnderline = false;
    PrintFooter(target, LineHeight, ColX1);
}

void DistrictPreview::Page3(kb::PrintSurface& target)
{
    beginPage(target, 70, 65);
    // The third tab is used for the right-hand education rows alone; the left rows beside them are
    // limited by it instead of by 4.7.
    const double tab[3] = {0.7, 4.7, 4.6};
    // A row on the left that another follows on its line ends short of
    // that one's tab `next`.
    const auto row = [&](int i, int tabIndex, bool E, int next = 0) {
        return line(
            target, FormatName(i, true, false), tab[tabIndex], 10, false, E, E ? tab[next] - ColumnGap : 0);
    };
    // Draws one line per pair from firstLine downward. False means that a right-hand row reported
    // the end of the page, and the caller must then leave the body.
    const auto pairs = [&](int firstLine, std::initializer_list<std::pair<int, int>> rows) {
        Count = firstLine;
        for (const auto& [left, right] : rows) {
            row(left, 0, true, 1);
            if (row(right, 1, false))
                return false;
        }
        return true;
    };
    [&] {
        centred(target, QStringLiteral("SECTION III - COMMITTEE CHAIRMEN"));
        Count = 2;
        centred(target, QStringLiteral("COMMANDER'S STAFF"));
        if (!pairs(4, {{42, 44}, {41, 45}, {46, 47}, {48, 49}, {43, 50}}))
            return;
        Count = 10;
        centred(target, QStringLiteral("STANDING COMMITTEES"));
        if (!pairs(12, {{55, 52}, {56, 53}, {57, 54}, {58, 61}, {59, 62}, {60, 63}}))
            return;
        Count = 19;
        centred(target, QStringLiteral("DEPARTMENT HEADS"));
        Count = 21;
        row(65, 0, false);
        line(target, QStringLiteral("Publication Name: ") + PubName, tab[0], 10, true);
        Count = 24;
        // Prints rows 66 to 99 in twos, 66 beside 67 up to 98 beside 99, which takes the 17 lines
        // from 24 to 40. Row 100 is the education heading of the office list; it is skipped, as
        // the section title below is drawn as text.
        for (int i = 66; i <= 98; i += 2) {
            row(i, 0, true, 1);
            if (row(i + 1, 1, false))
                return;
        }
        Count = 42;
        centred(target, QStringLiteral("SECTION IV - EDUCATION DEPARTMENT"));
        Count = 44;
        // Where rows 101 to 120 stand: A alone at the left, L left on the
        // line, R at the right ending it (then B: a blank line after it).
        const char places[] = "ALRRLRRLRRLRRLRRAAAA";
        for (int i = 101; i <= 120; ++i) {
            const char place = places[i - 101];
            if (row(i, place == 'R' ? 2 : 0, place == 'L', 2))
                return;
            if (i == 104 || i == 107 || i == 110 || i == 113)
                ++Count;
        }
    }();
    PrintFooter(target, LineHeight, PageX(tab[0]));
}

QString DistrictPreview::blockText(int block) const
{
    // Blocks count from 1, the table from 0. Block 5 reads entry 4, whose activity 6 is Award_C,
    // so the awards print in another order than they are stored.
    const FlowBlock& b = kBlocks[block - 1];
    const QString text = DistrictActivityText[size_t(b.activity)];
    // A text of two blanks prints "None" in block 1 but is kept as it stands in block 7; an empty
    // text prints "None" in both.
    const bool none = b.blanksAreNone ? text.trimmed().isEmpty() : text.isEmpty();
    return QLatin1String(b.label) + QStringLiteral("\r\n") + (none ? QStringLiteral("None") : CrLf(text));
}

// Starts at block next and returns false when the page has to end, true once the signature is
// drawn. The section headings belong to blocks 1 and 5, so a continuation page prints one only if
// the loop reaches that block on it.
bool DistrictPreview::flow(kb::PrintSurface& target, int next, int& Block, QString& carried)
{
    const auto block = [&](int b, bool blankBefore, bool skipTest) {
        return flowBlock(target, b, blankBefore, skipTest, Block, carried);
    };
    // The fixed line 41: past it the page ends and the next one goes on.
    const auto pastFixedLine = [&] {
        carried.clear();
        return Count > kLastFixedLine;
    };
    for (int b = next; b <= kSignatureBlock; ++b) {
        if (b == 1) {
            if (centred(target, QStringLiteral("SECTION V - BUSINESS & SOCIAL ACTIVITIES")))
                return false;
            ++Count;
            if (!block(1, false, false))
                return false;
        } else if (b == 5) {
            if (pastFixedLine())
                return false;
            ++Count;
            if (centred(target, QStringLiteral("SECTION VI - AWARDS OR RECOGNITION MADE OR RECEIVED")))
                return false;
            ++Count;
            if (!block(5, false, true))
                return false;
        } else if (b == 8) {
            if (pastFixedLine() || !block(8, true, true))
                return false;
        } else if (b < kSignatureBlock) {
            if (!block(b, true, true))
                return false;
        } else {
            if (pastFixedLine() || !signature(target, 0.7))
                return false;
            Block = kSignatureBlock;
        }
    }
    return true;
}

} // namespace kbaddin
