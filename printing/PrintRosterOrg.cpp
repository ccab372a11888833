// The roster printer's organization table: who holds which office in the
// current watch, department by department, each committee with its chair
// and, on request, its other members. The table is laid out once into pages
// of one to three columns (MakeOrgArrays, with its look-ahead that keeps a
// committee in one column) and drawn a page at a time (PrintOrg).
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/print/PrintSurface.h"
#include "platform/ui/DropDownCombo.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>

namespace kb {

namespace {

constexpr double OrgFirstLine = 0.9;
constexpr double OrgLinePitch = 0.1435;

// The bridge committees of the first department, in the order printed.
const QStringList BridgePrefixes = {QStringLiteral("Comm"), QStringLiteral("Exec"), QStringLiteral("Educ"),
    QStringLiteral("Admi"), QStringLiteral("Secr"), QStringLiteral("Trea")};

// Cuts `text` to `part`, a view of it, in the room it has. A text with
// nothing to cut is left as it is (a null one has no characters to view).
void cutTo(QString& text, QStringView part)
{
    if (part.size() == text.size())
        return;
    const qsizetype from = part.data() - text.constData();
    text.truncate(from + part.size());
    text.remove(0, from);
}

// A column's value as a whole number, as FieldText(field).trimmed() reads
// as one: 0 for Null or a text that is not a number. The table reads two
// for every office, into `read`, whose room serves them all, and plain
// digits are read without the locale's parser.
long numberOf(const jet::Field& field, QString& read)
{
    field.TextInto(read);
    const QStringView number = TrimBlanks(QStringView(read)).trimmed();
    if (number.isEmpty() || number.size() > 18)
        return long(number.toLongLong());
    long n = 0;
    for (const QChar digit : number) {
        if (digit < u'0' || digit > u'9')
            return long(number.toLongLong());
        n = n * 10 + (digit.unicode() - u'0');
    }
    return n;
}

// A column of the set a name line reads, looked up once for the whole
// table and read into the same string for every office; a column the set
// lacks, or a value that cannot be read, reads as empty, as GetNameFormat
// reads it.
class NamePart {
public:
    NamePart(const jet::RecordsetPtr& rs, const QString& column)
    {
        skipErrors([&] { field_ = &rs->Fields(column); });
    }

    // The current office's value, as FieldText reads it.
    const QString& text()
    {
        try {
            if (field_) {
                field_->TextInto(read_);
                cutTo(read_, TrimBlanks(QStringView(read_)));
                return read_;
            }
        } catch (const Error&) {
        }
        read_.truncate(0);
        return read_;
    }

private:
    const jet::Field* field_ = nullptr;
    QString read_;
};

} // namespace

// The offices of the current watch at a level, with their committee,
// department, position and holder. Both arguments come from the program.
QString PrintRoster::Set_Org_SQL(const QString& level, long squadron)
{
    // The joins nest to the left (the same inner joins in another order), so
    // that the database layer can keep every row's tables.
    QString sql = QStringLiteral(
        "SELECT DISTINCTROW * FROM ((((Members INNER JOIN MemberCom ON Members.Mem_ID = MemberCom.Mem_ID) INNER JOIN "
        "CommDesc ON CommDesc.Com_Code = MemberCom.Committee) INNER JOIN CommDept ON CommDept.Dep_Code = "
        "MemberCom.Department) INNER JOIN CommPos ON CommPos.Pos_Code = MemberCom.Position) INNER JOIN UserFields ON "
        "Members.Mem_ID = UserFields.Mem_ID ");
    sql += QStringLiteral("WHERE (((MemberCom.SDN)= '") + level;
    if (squadron != 0)
        sql += QStringLiteral("') AND ((MemberCom.NewOD)=False) AND ((MemberCom.Sqd_No) = ") + QString::number(squadron)
            + QStringLiteral(")) ");
    else
        sql += QStringLiteral("') AND ((MemberCom.NewOD)=False))");
    sql += QStringLiteral(
        "ORDER BY MemberCom.Department, CommDesc.Com_Title, MemberCom.Position, Members.Last, Members.First;");
    return sql;
}

OrgLine& PrintRoster::OrgAt(int page, int column, int line)
{
    while (int(OrgTable.size()) < page)
        OrgTable.emplace_back();
    return OrgTable[size_t(page - 1)][size_t(column)][size_t(std::clamp(line, 0, 64))];
}

void PrintRoster::MakeOrgArrays()
{
    if (LayoutLoading)
        return;
    const int L = HalfLetter() ? 46 : 62;
    if (!MemberSet || IsEmptyRS(MemberSet))
        return;
    OrgTable.clear();
    MemberSet->MoveLast();
    MemberSet->MoveFirst();

    // The table reads every office: the options and the set's columns are
    // taken once.
    const auto ticked = [](QCheckBox* box) { return box->checkState() != Qt::Unchecked; };
    std::array<bool, 8> org {};
    for (size_t b = 0; b < org.size(); ++b)
        org[b] = ticked(chkorg[b]);
    std::array<bool, 10> included {};
    for (size_t b = 1; b < included.size(); ++b)
        included[b] = ticked(chkT3[b]);
    const auto department = [&](OrgLine& l, const QString& text) {
        l.OrgText = text;
        l.OrgLarger = org[5];
        l.OrgBold = org[4];
        l.OrgUnderline = org[1];
    };
    const auto committeeLine = [&](OrgLine& l, const QString& text) {
        l.OrgText = text;
        l.OrgBold = org[6];
        l.OrgUnderline = org[2];
    };

    const jet::Field& departments = MemberSet->Fields(QStringLiteral("Department"));
    const jet::Field& committees = MemberSet->Fields(QStringLiteral("Committee"));
    const jet::Field& positions = MemberSet->Fields(QStringLiteral("Position"));
    long d = 0;
    QString c;
    long k = 0;
    long p = 0;
    // The committees the look-ahead read, of the rows after the current
    // one: the walk takes them rather than reading them again.
    QStringList ahead;
    qsizetype nextAhead = 0;
    QString number;
    const auto readRow = [&] {
        d = numberOf(departments, number);
        if (nextAhead < ahead.size()) {
            c = ahead[nextAhead++];
        } else {
            committees.TextInto(c);
            cutTo(c, QStringView(c).trimmed());
        }
        k = long(c.toLongLong());
        p = numberOf(positions, number);
    };
    QString D;
    QString T;
    const auto readTitles = [&] {
        D = FieldText(MemberSet, QStringLiteral("Dep_Title")).trimmed().toUpper();
        T = FieldText(MemberSet, QStringLiteral("Com_Title")).trimmed();
    };
    readRow();

    const int nameFormat = Combo3->currentIndex();
    NamePart lastName(MemberSet, QStringLiteral("Last"));
    NamePart firstName(MemberSet, QStringLiteral("First"));
    NamePart grade(MemberSet, QStringLiteral("Grade"));
    NamePart rank(MemberSet, RankField);
    NamePart userField(MemberSet, FormatUserField);
    const auto memberName = [&] {
        if (nameFormat == 10)
            return FormatUserField.isEmpty() ? QString() : userField.text();
        if (nameFormat < 0 || nameFormat > 10)
            return QString();
        return MemberName(nameFormat, lastName.text(), firstName.text(), grade.text(), rank.text());
    };

    int page = 1;
    int column = 1;
    int line = 1;
    const auto memberLine = [&](bool chairMarks) {
        OrgLine& l = OrgAt(page, column, line);
        l.OrgText = memberName();
        if (p == 4)
            l.OrgText += QStringLiteral(", 2ndYr.");
        else if (p == 5)
            l.OrgText += QStringLiteral(", 3rdYr.");
        l.OrgMemberLine = true;
        if (chairMarks) {
            l.OrgBold = org[7];
            l.OrgUnderline = org[3];
        }
    };

    // Where the first department's committees begin on page 1, column 1,
    // for the bridge order below.
    long firstDepartment = 0;
    std::vector<int> bridgeLines;
    const auto committeeAt = [&](const QString& title) {
        committeeLine(OrgAt(page, column, line), title);
        if (page == 1 && column == 1 && d == firstDepartment)
            bridgeLines.push_back(line);
    };

    long previousDepartment = 0;
    long previousCommittee = 0;
    bool first = true;
    bool continued = false;
    bool found = true;
    bool finished = false;
    while (!finished) {
        if (!first)
            continued = true;
        column = 1;
        while (!finished && column <= ColumnCount) {
            line = 1;
            while (!finished && line <= L) {
                bool full = false;
                if (d != previousDepartment) {
                    continued = false;
                    if (first) {
                        first = false;
                    } else if (org[0]) {
                        ++page;
                        column = 1;
                        line = 1;
                    }
                    while (!(d >= 1 && d <= 8 && included[size_t(d)]) || !found) {
                        ++d;
                        if (d > 8) {
                            finished = true;
                            break;
                        }
                        const QVariant mark = MemberSet->Bookmark();
                        ahead.clear();
                        MemberSet->FindFirst(QStringLiteral("Department = ?"), {QString::number(d)});
                        found = !MemberSet->NoMatch();
                        if (found) {
                            const long wanted = d;
                            readRow();
                            d = wanted;
                        } else {
                            MemberSet->setBookmark(mark);
                        }
                    }
                    if (finished)
                        break;
                    if (line > 1) {
                        line += 2;
                        full = line > L - 3;
                    }
                    if (!full) {
                        readTitles();
                        ahead = ScanOrgForward(page, column, line, c, continued, L);
                        nextAhead = 0;
                        if (firstDepartment == 0)
                            firstDepartment = d;
                        department(OrgAt(page, column, line), D);
                        line += 2;
                        committeeAt(T);
                        line += 1;
                        memberLine(p == 0 || p == 1);
                    }
                } else if (k != previousCommittee) {
                    if (line > 1) {
                        line += 1;
                        full = line > L - 2;
                    }
                    if (!full) {
                        readTitles();
                        ahead = ScanOrgForward(page, column, line, c, continued, L);
                        nextAhead = 0;
                        if (continued) {
                            department(OrgAt(page, column, line), D + QStringLiteral(" Cont."));
                            continued = false;
                            line += 2;
                        }
                        committeeAt(T);
                        line += 1;
                        memberLine(p == 0 || p == 1);
                    }
                } else if (p == 1) {
                    memberLine(true);
                } else if (included[9]) {
                    memberLine(false);
                } else {
                    --line;
                }
                if (full)
                    break;
                MemberSet->MoveNext();
                if (MemberSet->EOF_()) {
                    finished = true;
                    break;
                }
                previousDepartment = d;
                previousCommittee = k;
                readRow();
                ++line;
            }
            if (!finished)
                ++column;
        }
        if (!finished)
            ++page;
    }
    OrgCount = page;
    PageCount = page;

    BridgeOrder(bridgeLines, L);
}

// The bridge committees of the first department go in the order of the
// bridge, not of their titles: each with its members and their marks, into
// the places the bridge committees hold among the department's committees
// on page 1, column 1; every other committee keeps its place. `titles` are
// the lines where the department's committees begin there.
void PrintRoster::BridgeOrder(const std::vector<int>& titles, int lines)
{
    if (titles.empty())
        return;
    // A committee is its title and the member lines under it.
    std::vector<std::vector<OrgLine>> committees;
    for (const int title : titles) {
        int end = title + 1;
        while (end + 1 <= lines && OrgAt(1, 1, end + 1).OrgMemberLine)
            ++end;
        std::vector<OrgLine> block;
        for (int l = title; l <= end; ++l)
            block.push_back(OrgAt(1, 1, l));
        committees.push_back(block);
    }
    // One that runs on to the next column stays where it begins.
    const int last = titles.back() + int(committees.back().size()) - 1;
    const auto rank = [&](size_t i) {
        if (i + 1 == committees.size() && last >= lines)
            return qsizetype(-1);
        return BridgePrefixes.indexOf(committees[i].front().OrgText.left(4));
    };
    std::vector<size_t> places;
    for (size_t i = 0; i < committees.size(); ++i)
        if (rank(i) >= 0)
            places.push_back(i);
    std::vector<size_t> order = places;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rank(a) < rank(b); });
    std::vector<std::vector<OrgLine>> ordered = committees;
    for (size_t k = 0; k < places.size(); ++k)
        ordered[places[k]] = committees[order[k]];
    // Written back one under another, a line apart, as they were.
    int l = titles.front();
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (i > 0)
            OrgAt(1, 1, l++) = OrgLine {};
        for (const OrgLine& entry : ordered[i])
            OrgAt(1, 1, l++) = entry;
    }
}

// Keeps a committee together in one column where it fits in one: when its
// further members would run past the column's end, it starts at the top of
// the next column (or page). Gives the committees it read, of the rows
// after the current one in their order.
QStringList PrintRoster::ScanOrgForward(
    int& page, int& column, int& line, const QString& committee, bool& continued, int lines)
{
    const QVariant mark = MemberSet->Bookmark();
    const jet::Field& committees = MemberSet->Fields(QStringLiteral("Committee"));
    QStringList read;
    int count = 0;
    for (;;) {
        MemberSet->MoveNext();
        if (MemberSet->EOF_())
            break;
        read << FieldText(committees).trimmed();
        if (read.last() != committee)
            break;
        ++count;
        if (count > lines - 2)
            break;
    }
    if (count <= lines - 2 && line + count >= lines) {
        if (column == ColumnCount) {
            continued = true;
            ++page;
            column = 1;
        } else {
            ++column;
        }
        line = 1;
    }
    MemberSet->setBookmark(mark);
    return read;
}

bool PrintRoster::PrintOrg(PrintSurface& target)
{
    if (LayoutLoading)
        return true;
    try {
        if (!SetTarget(target))
            return renderFailed(QString());
        const bool onPrinter = PrintTarget == QLatin1String("P");
        const double scale = onPrinter ? 1.0 : PreviewScale();
        const double indent = HS_5->value() / 20.0;
        const bool half = HalfLetter();
        const int L = half ? 46 : 62;
        FitPaper(target);
        PageTop(target);
        SetTruncationVal();

        int s = 0;
        for (int column = 1; column <= ColumnCount; ++column) {
            double x = 0;
            SetTab1(x, s);
            x -= TableShift;
            s += half ? 6 : 9;
            double y = OrgFirstLine;
            target.CurrentY = y;
            bool hadText = false;
            for (int line = 1; line <= L; ++line) {
                const OrgLine entry = OrgPos >= 1 && OrgPos <= long(OrgTable.size())
                    ? OrgTable[size_t(OrgPos - 1)][size_t(column)][size_t(line)]
                    : OrgLine {};
                const double allowance = entry.OrgMemberLine ? HS_5->value() / 10.0 : 0.0;
                target.CurrentX = entry.OrgMemberLine ? x + indent : x;
                target.FontUnderline = entry.OrgUnderline;
                target.FontBold = entry.OrgBold || PageFontBold;
                Printer().FontBold = target.FontBold;
                const double size = double(PageFontSize + (entry.OrgLarger ? 2 : 0));
                Printer().FontSize = size;
                target.FontSize = size * scale;
                QString text = entry.OrgText;
                hadText = hadText || !text.isEmpty();
                double fitted = 0;
                TruncationTest(text, column, allowance, fitted);
                PrintFitted(target, text, fitted, ColumnRoom(column, allowance));
                PicPage().ForeColor = 0;
                y = OrgFirstLine + line * OrgLinePitch;
                target.CurrentY = y;
            }
            target.FontUnderline = false;
            target.FontBold = PageFontBold;
            target.FontSize = double(PageFontSize) * scale;
            Printer().FontBold = PageFontBold;
            Printer().FontSize = double(PageFontSize);
            if (chkColSep->checkState() == Qt::Checked && column > 1 && hadText)
                LinesV(target, x);
        }
        PrintFooter(target);
        if (onPrinter && OrgPos == OrgCount)
            ReportEnd = true;
        return true;
    } catch (const Error&) {
        return renderFailed(QStringLiteral("PrintRoster PrintOrg, printing problem."));
    }
}

} // namespace kb
