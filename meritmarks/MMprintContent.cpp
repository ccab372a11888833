// The merit-mark report's data: category counts, the submitting officer,
// the report rows of the ticked categories, the memo wrap and where every
// list and detail page begins.
#include "meritmarks/MMprint.h"

#include "core/DBcommon.h"
#include "core/MeritMarkGlobals.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>

namespace kb {

namespace {

// Also the limit in PageCount above which a memo is wrapped to find its height.
constexpr int kMemoWidth = 40;
// Must not exceed kDetailLines. PageCount relies on one record always fitting on an empty page; a
// longer memo would never be placed and its loop would not end.
constexpr int kMaxMemoLines = 40;
// A letter's position is its category's index in chkContent, CategoryCount, captions_ and the
// words of PrecTxt.
const QString kLetters = QStringLiteral("SRPVAX");

} // namespace

// Builds each line word by word, a word being taken together with the blank after it. Only blanks
// separate words, so a line break in the memo stays inside one. Text left after the 40th line is
// dropped.
QStringList WrapMemo(const QString& memo)
{
    QStringList lines;
    QString rest = TrimBlanks(memo);
    while (!rest.isEmpty() && lines.size() < kMaxMemoLines) {
        QString line;
        for (;;) {
            const qsizetype blank = rest.indexOf(u' ');
            if (blank < 0) {
                // The last word has no blank after it. If the line holds 36 characters and the
                // word has 5, 41 is too many, so the word stays in rest and starts the next line.
                if (line.size() + rest.size() <= kMemoWidth) {
                    line += rest;
                    rest.clear();
                } else if (line.isEmpty()) {
                    // A last word longer than a line is broken after 40.
                    line = rest.left(kMemoWidth);
                    rest = rest.mid(kMemoWidth);
                }
                break;
            }
            line += rest.left(blank + 1);
            rest = rest.mid(blank + 1);
            const qsizetype next = rest.indexOf(u' ');
            // The next word counts with its blank: after 35 characters, a word of 5 needs 6 and
            // goes to the next line. For the last word the piece is 0, which leaves the decision
            // to the branch above.
            const qsizetype piece = next < 0 ? 0 : next + 1;
            if (line.size() + piece > kMemoWidth)
                break;
        }
        lines << line;
    }
    return lines;
}

QString PrecTxt(const QString& letter)
{
    static const char* const words[] = {"Submit", "Resubmit", "Supplementary", "Retroactive", "Accepted", "Rejected"};
    // The length test matters because indexOf finds an empty string at 0, which would turn a
    // missing status into "Submit"; a text such as "RP" would match as well.
    const qsizetype at = letter.size() == 1 ? kLetters.indexOf(letter) : -1;
    return at < 0 ? QString() : QString::fromLatin1(words[at]);
}

// Counts the merit-mark rows per category and writes the counts beside the boxes, as in
// "Submit........1 record". Rows with a letter outside kLetters are not counted. With an empty
// table the captions stay bare and the counts 0.
void MMprint::CheckMTset()
{
    CategoryCount.fill(0);
    gMMRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Meritmarks"));
    if (IsEmptyRS(gMMRS)) {
        gMMRS->Close();
        return;
    }
    for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
        const QString letter = FieldText(gMMRS, QStringLiteral("MM_Prec"));
        const qsizetype at = letter.size() == 1 ? kLetters.indexOf(letter) : -1;
        if (at >= 0)
            ++CategoryCount[at];
    }
    for (int i = 0; i < kMMCategories; ++i) {
        QString caption = captions_[i];
        if (CategoryCount[i] != 0) {
            caption += QString::number(CategoryCount[i]) + QStringLiteral(" record")
                + (CategoryCount[i] >= 2 ? QStringLiteral("s") : QString());
        } else {
            // Unticking would otherwise emit toggled and run FillContent, which closes and
            // replaces gMMRS, in the middle of the load.
            chkContent[i]->blockSignals(true);
            chkContent[i]->setChecked(false);
            chkContent[i]->blockSignals(false);
            chkContent[i]->setEnabled(false);
            caption += QStringLiteral("no records");
        }
        chkContent[i]->setText(caption);
    }
    gMMRS->Close();
}

// Looks up the officer by Mem_ID. If there is no such member, the id is kept and rank, grade and
// name stay as they were. After a match gRS is left open, and FillContent or Form_Unload closes
// it.
void MMprint::SubOfficerData(long officerID)
{
    gRS = Opened(gDB).OpenRecordset(QStringLiteral("SELECT * FROM Members ") + QStringLiteral("ORDER BY Last, First "));
    SubOfficer.id = officerID;
    if (!IsEmptyRS(gRS))
        gRS->FindFirst(QStringLiteral("Mem_ID = ?"), {qlonglong(officerID)});
    if (IsEmptyRS(gRS) || gRS->NoMatch()) {
        gRS->Close();
        return;
    }
    SubOfficer.rank = FieldText(gRS, QStringLiteral("SquadRank"));
    SubOfficer.grade = FieldText(gRS, QStringLiteral("Grade"));
    SubOfficer.name = FieldText(gRS, QStringLiteral("First")) + u' ' + FieldText(gRS, QStringLiteral("Last"));
}

// Rebuilds the report from the ticked boxes: reads the joined rows into rows_, works out the page
// starts and shows the cover. Expects CheckMTset to have set the counts.
void MMprint::FillContent()
{
    try {
        if (gMMSubmitDate.isEmpty())
            gMMSubmitDate = Clock::today().toString(QStringLiteral("MM/dd/yy"));
        ReportYear = Clock::today().toString(QStringLiteral("yyyy"));
        for (jet::RecordsetPtr* rs : {&gMMRS, &gRS}) {
            if (*rs)
                skipErrors([&] { (*rs)->Close(); });
        }
        ReportSQL = QStringLiteral("SELECT DISTINCTROW * ") + QStringLiteral("FROM ")
            + QStringLiteral("Members INNER JOIN Meritmarks ") + QStringLiteral("ON Members.Mem_ID = Meritmarks.Mem_ID ");
        int total = 0;
        bool first = true;
        for (int i = 0; i < kMMCategories; ++i) {
            if (!chkContent[i]->isChecked() || CategoryCount[i] <= 0)
                continue;
            // The first category opens the WHERE clause and later ones are joined with OR: Submit
            // and Accepted give WHERE MM_Prec = 'S' OR MM_Prec = 'A'. With none chosen there is no
            // WHERE at all and the query returns every joined row; the test for a total below 1
            // then discards them.
            ReportSQL += (first ? QStringLiteral("WHERE MM_Prec = '") : QStringLiteral("OR MM_Prec = '")) + kLetters.at(i)
                + QStringLiteral("' ");
            first = false;
            total += static_cast<int>(CategoryCount[i]);
        }
        ReportSQL += QStringLiteral("ORDER BY Last, First ");
        gMMRS = Opened(gDB).OpenRecordset(ReportSQL);
        if (IsEmptyRS(gMMRS)) {
            MsgBox(QStringLiteral("There are no records to print."), vbExclamation);
            return;
        }
        gMMRS->MoveLast();
        rows_.clear();
        rowOf_.clear();
        // Must come before the loop, because CurMM2DB returns at once while ReportEmpty is true.
        ReportEmpty = false;
        // The rows are read once; the pages are drawn from them.
        for (gMMRS->MoveFirst(); !gMMRS->EOF_(); gMMRS->MoveNext()) {
            CurMM2DB();
            // Inserted before push_back, while the size is still the index that the new row will
            // get.
            rowOf_.insert(CurMM.Mem_ID, rows_.size());
            rows_.push_back({CurMM, CurName});
        }
        RecordTotal = total;
        DetailPages = 0;
        if (RecordTotal < 1) {
            ButEnable(false);
            PicPage->surface().Cls();
            rows_.clear();
            rowOf_.clear();
            return;
        }
        PageCount();
        ButEnable(true);
        // The Cover command also resets the page numbers, which may lie beyond the end of the new
        // report. It does nothing while RecordTotal is 0, so the total has to be set first.
        Button1_Click(3);
    } catch (const Error& error) {
        MsgBox(QString::number(error.Number()) + u' ' + error.Description());
    }
}

// Copies the current row of gMMRS into CurMM and CurName; nothing is written to the database. The
// columns are read in separate groups, so an unreadable one does not stop the groups after it.
void MMprint::CurMM2DB()
{
    if (ReportEmpty)
        return;
    const auto text = [](const char* column) { return FieldText(gMMRS, QString::fromLatin1(column)); };
    // Both joined tables have a Mem_ID, so the column has to be named with its table.
    skipErrors([&] { CurMM.Mem_ID = static_cast<long>(gMMRS->Fields(QStringLiteral("members.Mem_ID")).Value().toLongLong()); });
    skipErrors([&] { CurName = text("Last").trimmed() + QStringLiteral(", ") + text("First").trimmed(); });
    skipErrors([&] { CurMM.Cert = FixedWidth(text("Cert"), kMMCertWidth); });
    skipErrors([&] {
        const long squadron = static_cast<long>(Val(text("Squadron")));
        CurMM.MM_Squadron = FixedWidth(squadNames_.value(squadron), kMMSquadronWidth);
    });
    skipErrors([&] {
        CurMM.MM_C1name = FixedWidth(text("MM_C1name"), kMMCourseWidth);
        CurMM.MM_C2name = FixedWidth(text("MM_C2name"), kMMCourseWidth);
        CurMM.MM_C1taught = static_cast<long>(Val(text("MM_C1taught")));
        CurMM.MM_C2taught = static_cast<long>(Val(text("MM_C2taught")));
        CurMM.MM_C1proct = static_cast<long>(Val(text("MM_C1proct")));
        CurMM.MM_C2proct = static_cast<long>(Val(text("MM_C2proct")));
        CurMM.MM_Prec = FixedWidth(text("MM_Prec"), kMMStatusWidth);
        CurMM.MM_Memo = text("MM_Memo");
    });
}

// Loads the row at row_ without moving on; the caller advances with moveNext. At the end CurMM
// keeps its last value.
void MMprint::NextRecord()
{
    if (atEnd())
        return;
    CurMM = rows_[row_].Record;
    CurName = rows_[row_].Name;
}

// An unknown Mem_ID puts row_ at the end, so atEnd holds and no stale row is used.
bool MMprint::moveToRow(long memId)
{
    const auto at = rowOf_.constFind(memId);
    row_ = at == rowOf_.constEnd() ? rows_.size() : at.value();
    return !atEnd();
}

// The empty element in front lets the lines be counted from 1. Returns the number of lines, 0 for
// an empty memo.
int MMprint::ParseMemo()
{
    MemoLine = WrapMemo(CurMM.MM_Memo);
    MemoLine.prepend(QString());
    return static_cast<int>(MemoLine.size()) - 1;
}

void MMprint::ListCount()
{
    // Rounds up: 81 records give (81 + 39) / 40 = 3 pages, which start at rows 0, 40 and 80.
    ListPages = (RecordTotal + kListRows - 1) / kListRows;
    ListPageStart.assign(ListPages + 1, 0);
    if (ReportEmpty)
        return;
    row_ = 0;
    for (int p = 1; p <= ListPages && !atEnd(); ++p) {
        ListPageStart[p] = rows_[row_].Record.Mem_ID;
        row_ = std::min(rows_.size(), row_ + kListRows);
    }
}

// Lays out the detail pages without drawing them, noting the Mem_ID that each page starts with.
// Element 0 is a placeholder, so page p is found at index p.
void MMprint::PageCount()
{
    PicPage->hide();
    if (!ReportEmpty) {
        DetailPageStart.assign(1, 0);
        row_ = 0;
        while (!atEnd()) {
            DetailPageStart.push_back(rows_[row_].Record.Mem_ID);
            int used = 0;
            while (!atEnd()) {
                NextRecord();
                const int n = CurMM.MM_Memo.size() > kMemoWidth ? ParseMemo() : 2;
                // A record is never split: if it does not fit in the lines left, it opens the next
                // page. Records with short memos take 2 lines and a gap, so 13 of them use 39 and
                // the 14th no longer fits.
                if (n > kDetailLines - used)
                    break;
                // The extra line is the gap after the record. It may run past the page end: 20
                // lines and a gap leave 19, and a record of 19 still fits.
                used += n + 1;
                moveNext();
            }
        }
        DetailPages = static_cast<int>(DetailPageStart.size()) - 1;
    }
    ListCount();
    PicPage->surface().Cls();
    PicPage->show();
}

} // namespace kb
