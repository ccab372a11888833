// The query builder's FIND: composes the statement from the window, runs it
// into gRS, counts and lists the members and shows the statement clause by
// clause; and the reference rows (ranks, the district's squadrons) that the
// composition and the list read.

#include "query/QueryDB.h"

#include "core/DBcommon.h"
#include "core/QuerySelection.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "query/DataHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace kb {

namespace {

const QString ErrorLine = QStringLiteral("Error in query, cannot generate a result set.");

// The reference rank abbreviations in rank order, as far as they can be read.
QStringList rankAbbreviations(const jet::RecordsetPtr& ranks)
{
    QStringList abbreviations;
    if (!ranks)
        return abbreviations;
    skipErrors([&] {
        // Takes at most 24 ranks. A read error ends the loop and keeps the abbreviations collected
        // so far.
        for (ranks->MoveFirst(); !ranks->EOF_() && abbreviations.size() < 24; ranks->MoveNext())
            abbreviations << FieldText(ranks, QStringLiteral("Rank_Abr"));
    });
    return abbreviations;
}

} // namespace

QString QueryDB::mm() const
{
    // Row 0 gives "01" and row 11 gives "12", the form in which ListLine finds the month inside a
    // stored date. With no row selected the result is "00".
    return QStringLiteral("%1").arg(cmbDate->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

QString QueryDB::rankColumn() const
{
    return OptField[0]->isChecked() ? QStringLiteral("SquadRank") : QStringLiteral("Rank");
}

// On success gRS is left open and gQuerySQL holds the statement. With no matching records the
// statement is kept and NoRecords is set; after an error NoRecords is set and the statement is
// emptied. Composing happens outside the try block, so an error there goes to the caller.
void QueryDB::FindQuery()
{
    ResultText->clear();
    List1->clear();
    gQuerySQL.clear();
    NoRecords = false;
    CloseDBObjects();
    QueryState state = CurrentState();
    state.rankAbbreviations = rankAbbreviations(RefRS);
    const ComposedQuery composed = ComposeQuery(state);
    gQuerySQL = composed.sql;
    CriteriaClause = composed.criteria;
    QStringList lines;
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(gQuerySQL);
        if (IsEmptyRS(gRS)) {
            ResultText->setPlainText(QStringLiteral("No") + QStringLiteral(" records meet criteria.") + u'\n');
            NoRecords = true;
            ShowQuery();
            return;
        }
        // A DAO recordset may count only the records visited so far, so going to the last one
        // makes RecordCount complete. MoveFirst below returns to the start for the list.
        gRS->MoveLast();
        const long n = gRS->RecordCount();
        ResultText->setPlainText(QString::number(n)
            + (n == 1 ? QStringLiteral(" record meets criteria.") : QStringLiteral(" records meet criteria.")) + u'\n');
        ShowQuery();
        gRS->MoveFirst();
        List1->clear();
        for (; !gRS->EOF_(); gRS->MoveNext())
            lines << ListLine();
        List1->addItems(lines);
    } catch (const Error&) {
        // Lines built before the error are still shown, although the result counts as having no
        // records.
        List1->addItems(lines);
        NoRecords = true;
        ResultText->setPlainText(ErrorLine + u'\n');
        ShowQuery();
        // Emptied only after ShowQuery, which reads the statement from here to display what
        // failed.
        gQuerySQL.clear();
    }
}

// Describes the current record of gRS and moves only SquadRS. An error thrown here ends the whole
// listing in FindQuery's handler.
QString QueryDB::ListLine() const
{
    QString line;
    if (gSquadFilterSQL.isEmpty() && chkSquad->isChecked()) {
        if (!SquadRS)
            throw Error(91, QStringLiteral("Object variable or With block variable not set"));
        const long squadron = static_cast<long>(Val(FieldText(gRS, QStringLiteral("Squadron"))));
        SquadRS->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(squadron)});
        if (!SquadRS->NoMatch())
            line = FieldText(SquadRS, QStringLiteral("Squad_Name")) + QStringLiteral(": ");
    }
    line += FieldText(gRS, rankColumn());
    // Avoids a leading space when there is neither a squadron name nor a rank.
    if (!line.isEmpty())
        line += u' ';
    line += FieldText(gRS, QStringLiteral("Last")) + QStringLiteral(", ") + FieldText(gRS, QStringLiteral("First"));
    const QString grade = FieldText(gRS, QStringLiteral("Grade"));
    if (!grade.isEmpty())
        line += QStringLiteral(", ") + grade;
    if (CKboatY->isChecked())
        line += QStringLiteral(":  ") + FieldText(gRS, QStringLiteral("BoatName"));
    const QString month = mm();
    const auto addDate = [&](QCheckBox* box, const QString& column, const QString& label) {
        if (!box->isChecked())
            return;
        const QString date = FieldText(gRS, column);
        // Characters 5 and 6 of a ccyymmdd date are the month: "19700512" gives "05" and is added
        // when row 4 of cmbDate is selected. An empty date never matches.
        if (date.mid(4, 2) == month)
            line += label + FormatDBDate(date);
    };
    addDate(CKBday, QStringLiteral("Birthday"), QStringLiteral(": BDay "));
    addDate(CKWday, QStringLiteral("Wedding"), QStringLiteral(": WDay "));
    if (cmbOrder->currentIndex() == 5)
        line += QStringLiteral(": MM ") + FieldText(gRS, QStringLiteral("GH_Merit"));
    return line;
}

// The statement's SELECT, FROM, WHERE, criteria and ORDER BY clauses, one a
// line, after what the box holds. A statement without criteria or without
// an order still shows each clause it has.
void QueryDB::ShowQuery()
{
    const QString& q = gQuerySQL;
    QStringList pieces;
    const qsizetype from = q.indexOf(QLatin1String("FROM"));
    const qsizetype where = q.indexOf(QLatin1String("WHERE"), from + 2);
    // Without both keywords the text can't be split, and the box keeps what it had.
    if (from < 0 || where < 0)
        return;
    pieces << q.mid(q.indexOf(QLatin1String("SELECT")), from - q.indexOf(QLatin1String("SELECT")));
    pieces << q.mid(from, where - from - 1);
    const qsizetype andPos = q.indexOf(QLatin1String("AND"));
    const qsizetype order = q.indexOf(QLatin1String("ORDER BY"), andPos >= 0 ? andPos + 2 : 2);
    // Each length below subtracts 1 to drop the space before the next clause. When the clause runs
    // to the end there is no such space, so size + 1 cancels the subtraction. In "SELECT * FROM M
    // WHERE A=1" WHERE is at 16 and the size is 25, so 26 - 16 - 1 takes all 9 characters.
    const qsizetype whereEnd = andPos >= 0 ? andPos : (order >= 0 ? order : q.size() + 1);
    pieces << q.mid(where, whereEnd - where - 1);
    if (andPos >= 0)
        pieces << q.mid(andPos, (order >= 0 ? order : q.size() + 1) - andPos - 1);
    if (order >= 0)
        pieces << q.mid(order);
    ResultText->setPlainText(ResultText->toPlainText() + pieces.join(u'\n') + u'\n');
}

void QueryDB::SetupRefDB()
{
    closeRecordsets({&RefRS, &SquadRS});
    if (!gRefDB)
        return;
    // The two tables are opened separately, so a failure with the ranks doesn't prevent the
    // squadrons from opening. gDistrict must be set before this runs.
    skipErrors([this] { RefRS = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rank ORDER BY Rank_Order")); });
    skipErrors([this] {
        SquadRS = gRefDB->OpenRecordset(
            QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_District = ") + QString::number(gDistrict));
    });
}

} // namespace kb
