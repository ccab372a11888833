// The roster printer's data: which rows each report kind prints (the record
// source), the unit's squadrons, the database fields a row can hold, and the
// printed text of one row item (formatted names, addresses, fixed texts and
// database fields with the formatting each field needs).
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "core/FieldNameList.h"
#include "core/OrgSetup.h"
#include "core/QuerySelection.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "userfields/ListUserField.h"

#include <QCheckBox>

namespace kb {

namespace {

// The number at the start of a text, blanks skipped, up to the first other
// character.
qint64 leadingDigits(const QString& text)
{
    // Digits gather across blanks, so "12 34-5" gives 1234, while a text that is empty or starts
    // with another character gives 0.
    qint64 value = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        // Stopping just above a million million keeps the next multiplication by ten far inside
        // the range of qint64, however long the run of digits is.
        if (value > 1'000'000'000'000LL)
            break;
    }
    return value;
}

// A stored zip as printed: five digits, or five, a hyphen and four.
QString zipText(const QString& stored)
{
    QString zip = stored;
    // This test looks at the text as stored, before any reformatting; a zip that starts with five
    // nines or five zeros counts as no zip and prints as nothing.
    if (zip.left(5) == QLatin1String("99999") || zip.left(5) == QLatin1String("00000"))
        return {};
    if (zip.isEmpty())
        return {};
    DigitsOnly(zip);
    FormatZip(zip);
    // An all-zero extension is dropped, so "12345-0000" prints as "12345". A plain five-digit zip
    // such as "10000" also ends in four zeros, but taking its first five characters leaves it
    // whole.
    if (zip.endsWith(QLatin1String("0000")))
        zip = zip.left(5);
    return zip;
}

// The names in this list and the next two are upper case because GetData compares them with the
// upper-cased key; an entry in mixed case would never match.
const QStringList PhoneFields = {QStringLiteral("PHONE"), QStringLiteral("CELLPHONE"), QStringLiteral("FAX"),
    QStringLiteral("BUSPHONE")};
const QStringList DateFields = {QStringLiteral("BIRTHDAY"), QStringLiteral("WEDDING"), QStringLiteral("CERTDATE")};
const QStringList GradeDateFields = {QStringLiteral("GH_S"), QStringLiteral("GH_P"), QStringLiteral("GH_AP"),
    QStringLiteral("GH_JN"), QStringLiteral("GH_N"), QStringLiteral("GH_OT"), QStringLiteral("GH_CP"),
    QStringLiteral("GH_EM"), QStringLiteral("GH_IQ"), QStringLiteral("GH_IT"), QStringLiteral("GH_IA"),
    QStringLiteral("GH_ME"), QStringLiteral("GH_SAIL"), QStringLiteral("GH_W"), QStringLiteral("GH_")};
// These four also stand in HiddenColumns: iFillcmbField adds them first, in this order, and its
// second pass then skips them, so none is listed twice. A column added here belongs in both lists.
const QStringList OrgColumns
    = {QStringLiteral("Dep_Title"), QStringLiteral("Com_Title"), QStringLiteral("Pos_Title"), QStringLiteral("SDN")};
// Columns a row definition never offers (matched exactly).
const QStringList HiddenColumns = {QStringLiteral("OS"), QStringLiteral("OD"), QStringLiteral("PS"),
    QStringLiteral("PD"), QStringLiteral("PCert"), QStringLiteral("PhoneTag"), QStringLiteral("LastBDU"),
    QStringLiteral("SBstatus"), QStringLiteral("SB_Where"), QStringLiteral("LastHQ"), QStringLiteral("MemTypeStat"),
    QStringLiteral("BDUchange"), QStringLiteral("Tag"), QStringLiteral("Partner"), QStringLiteral("Xcheck"),
    QStringLiteral("SB_BusOK"), QStringLiteral("Members.Mem_ID"), QStringLiteral("EmailOK"), QStringLiteral("NickOK"),
    QStringLiteral("PinAns"), QStringLiteral("PinNumber"), QStringLiteral("PinQuest"), QStringLiteral("Dep_Title"),
    QStringLiteral("Com_Title"), QStringLiteral("Pos_Title"), QStringLiteral("SDN")};

} // namespace

// Chooses the SQL by report kind and hands it to OpenSource. The previous record set is closed and
// released first, and an error while closing it does not stop the new report.
void PrintRoster::SetMainDB()
{
    if (MemberSet)
        skipErrors([&] { MemberSet->Close(); });
    MemberSet.reset();
    QString sql;
    if (ReportKind[KindOrgTable] || ReportKind[KindK622]) {
        // Level "S" with squadron 0 is the starting choice. In a District unit a filter of 12
        // gives "S" and 12; with no filter, the organization table switches to "D", while KindK622
        // stays at "S" and 0.
        QString level = QStringLiteral("S");
        long squadron = 0;
        if (gUnitName == QLatin1String("District")) {
            if (gSquadFilterNo != 0)
                squadron = gSquadFilterNo;
            else if (ReportKind[KindOrgTable])
                level = QStringLiteral("D");
        } else if (gUnitName == QLatin1String("MM Only")) {
            level = QStringLiteral("N");
        }
        sql = Set_Org_SQL(level, squadron);
    } else if (ReportKind[KindOrgList]) {
        // The dialog runs only while gOrgSQL is empty; later calls reuse the stored text.
        // gFormResult is shared, so it is lent to the dialog with SavedListSource in it and put
        // back afterwards. The inner block destroys the dialog before that restore.
        if (gOrgSQL.isEmpty()) {
            const QString listSource = gFormResult;
            gFormResult = SavedListSource;
            {
                OrgSetup options(this);
                showModal(&options);
            }
            gFormResult = listSource;
        }
        sql = gOrgSQL;
    } else {
        sql = gQuerySQL;
    }
    OpenSource(sql);
}

// Opens the kind's rows; an empty or unreadable source is told and marks
// SourceEmpty, so that no page is drawn from it.
void PrintRoster::OpenSource(const QString& sql)
{
    // The inner try reopens the database and repeats the query once, for error 3420 alone. Other
    // errors, and a failure of the second attempt, reach the outer handler, which leaves MemberSet
    // null.
    try {
        try {
            MemberSet = gDB->OpenRecordset(sql);
        } catch (const Error& error) {
            if (error.Number() != 3420)
                throw;
            bool unprotected = false;
            OpenCurrentDB(unprotected);
            MemberSet = gDB->OpenRecordset(sql);
        }
    } catch (const Error& error) {
        MemberSet.reset();
        MsgBox(QStringLiteral("The records of this report cannot be read:\n") + error.Description(), vbExclamation);
        SourceEmpty = true;
        return;
    }
    // Here MemberSet stays open although it has no rows, so SourceEmpty, not a null MemberSet,
    // tells the two outcomes apart from a usable source.
    if (IsEmptyRS(MemberSet)) {
        MsgBox(QStringLiteral("No qualifying records in data set"), vbInformation);
        SourceEmpty = true;
    }
}

// Hiding the box does not change its check state, and GetData reads that state, not whether the
// box can be seen.
void PrintRoster::SquadOnly()
{
    if (ReportKind[KindRosterTable] || ReportKind[KindLabel] || ReportKind[KindRosterList]) {
        if (Combo6->currentText() != QLatin1String("Squadron"))
            chkSquadonly->hide();
        else if (IsSquadronDB)
            chkSquadonly->show();
    } else {
        chkSquadonly->hide();
    }
}

// Fills three lists that run in parallel: the same index in SquadCodes, SquadNames and
// SquadNumbers means the same squadron. Any change must keep them equal in length and order.
void PrintRoster::FillSquadArray()
{
    QString sql = QStringLiteral("SELECT * FROM AllSquadrons WHERE Squad_District = ") + QString::number(gDistrict);
    if (gUnitName != QLatin1String("District"))
        sql += QStringLiteral(" AND Squad_No = ") + QString::number(gSquadNo);
    else if (gSquadFilterNo != 0)
        sql += QStringLiteral(" AND Squad_No = ") + QString::number(gSquadFilterNo);
    sql += QStringLiteral(" AND Squad_Disbanded = FALSE ORDER BY Squad_Name");
    const jet::RecordsetPtr rs = gRefDB->OpenRecordset(sql);
    if (!IsEmptyRS(rs)) {
        // The lists are cleared only once rows are known to exist, so an empty result leaves the
        // earlier contents standing.
        SquadCodes.clear();
        SquadNames.clear();
        SquadNumbers.clear();
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QVariant code = rs->Fields(QStringLiteral("Squad_Code")).Value();
            // Codes are made exactly three characters wide: "AB" gains a blank, "ABCD" is cut to
            // "ABC", and a null becomes three blanks.
            SquadCodes << (code.isNull() ? QString() : code.toString()).leftJustified(3, QLatin1Char(' '), true);
            SquadNames << FieldText(rs, QStringLiteral("Squad_Name"));
            SquadNumbers << long(rs->Fields(QStringLiteral("Squad_No")).Value().toLongLong());
        }
    }
    rs->Close();
}

// Numbers are compared as text, so " 12 " finds squadron 12 but "012" does not. Without a match,
// name keeps what the caller put in it.
void PrintRoster::FindSquadName(const QString& number, QString& name)
{
    for (int i = 0; i < SquadNumbers.size(); ++i)
        if (QString::number(SquadNumbers[i]) == number.trimmed()) {
            name = SquadNames[i];
            return;
        }
}

void PrintRoster::iFillcmbField()
{
    QStringList names;
    ListFieldNames(names, ReportKind[KindOrgList], false);
    // The first name delivered is dropped; removeFirst needs a list that is not empty.
    names.removeFirst();
    // The flag is put back to its earlier value, not simply to false, so a caller that had already
    // raised it keeps it raised.
    const bool wasBusy = ControlsBusy;
    ControlsBusy = true;
    Combo6->clear();
    Combo6->addItem(QString());
    for (const QString& column : OrgColumns)
        if (names.contains(column))
            Combo6->addItem(column);
    for (const QString& name : names)
        if (!HiddenColumns.contains(name))
            Combo6->addItem(name);
    ControlsBusy = wasBusy;
}

void PrintRoster::Combo6_Click()
{
    SquadOnly();
}

// The key is tried in a fixed order: name format "0" to "10", then "A" and "S", then empty, then
// fixed text after "~!", and last a database column. The earlier forms match exactly, so "a" or
// "07" is read as a column name.
QString PrintRoster::GetData(const QString& key)
{
    static const QStringList formats = [] {
        QStringList keys;
        for (int i = 0; i <= 10; ++i)
            keys << QString::number(i);
        return keys;
    }();
    // An error while reading a column leaves the text empty, so an unknown column prints blank and
    // the report goes on.
    const auto field = [&](const QString& column) {
        QString text;
        skipErrors([&] { text = FieldText(MemberSet, column); });
        return text;
    };
    if (formats.contains(key))
        return GetNameFormat(key.toInt());
    if (key == QLatin1String("A"))
        return field(QStringLiteral("Address")) + QLatin1Char(' ') + field(QStringLiteral("Address2"));
    if (key == QLatin1String("S")) {
        const QString zip = zipText(field(QStringLiteral("Zip")));
        QString line = field(QStringLiteral("City"));
        // A city stored with its own trailing comma gets only a blank. Springfield, IL and
        // 62704-0000 give "Springfield, IL 62704"; with all three parts empty only the comma is
        // left, and the result is empty.
        line += line.endsWith(QLatin1Char(',')) ? QStringLiteral(" ") : QStringLiteral(", ");
        line += field(QStringLiteral("State"));
        if (!zip.isEmpty())
            line += QLatin1Char(' ') + zip;
        return line.trimmed() == QLatin1String(",") ? QString() : line;
    }
    if (key.isEmpty())
        return {};
    if (key.startsWith(QLatin1String("~!")))
        return key.mid(2);

    QString value = field(key);
    // The formatting rules ignore case, but the column itself was read with the key as given.
    const QString name = key.toUpper();
    if (PhoneFields.contains(name)) {
        // A number without a leading value prints as nothing. "000 555-1234" yields 555, so it is
        // kept, and its last eight characters, "555-1234", are printed.
        if (leadingDigits(value) == 0)
            value.clear();
        else if (value.startsWith(QLatin1String("000")))
            value = value.right(8);
    } else if (DateFields.contains(name)) {
        if (!value.trimmed().isEmpty())
            value = FormatDBDate(value);
    } else if (name == QLatin1String("ED_PRO") || name == QLatin1String("ED_ACH")) {
        // Keeps the third and fourth characters, so "1998" prints as "98".
        value = value.mid(2, 2);
    } else if (name == QLatin1String("GH_MERIT")) {
        if (value.isEmpty())
            value = QStringLiteral("0");
    } else if (GradeDateFields.contains(name)) {
        // Year and month change places: "199805" prints as "05/1998".
        if (!value.isEmpty())
            value = value.right(2) + QLatin1Char('/') + value.left(4);
    } else if (name == QLatin1String("ZIP")) {
        value = zipText(value);
    } else if (name == QLatin1String("SQUADRON") || name == QLatin1String("SQD_NO")) {
        skipErrors([&] {
            // The stored number is replaced by the squadron's name; without a match the number
            // itself is printed. The search moves the current row of the shared gSquadRS.
            gSquadRS->FindFirst(QStringLiteral("Squad_No = ?"), {leadingDigits(value)});
            if (gSquadRS->NoMatch())
                return;
            value = FieldText(gSquadRS, QStringLiteral("Squad_Name"));
            if (chkSquadonly->isChecked() && IsSquadronDB && value == gUnitName)
                value.clear();
        });
    }
    return value;
}

QString PrintRoster::GetNameFormat(int format)
{
    // 99 stands for the choice now shown in Combo3. If nothing is selected there the index is -1,
    // which the range test below turns into an empty text.
    if (format == 99)
        format = Combo3->currentIndex();
    const auto field = [&](const QString& column) {
        QString text;
        skipErrors([&] { text = FieldText(MemberSet, column); });
        return text;
    };
    if (format == 10)
        return FormatUserField.isEmpty() ? QString() : field(FormatUserField);
    if (format < 0 || format > 10)
        return {};
    return MemberName(format, field(QStringLiteral("Last")), field(QStringLiteral("First")),
        field(QStringLiteral("Grade")), field(RankField));
}

// Even formats put the last name first, odd ones the first name. For John Smith with grade AP and
// rank Lt, format 0 gives "Smith, John", 5 "John Smith, AP", 7 "Lt John Smith" and 9 "Lt John
// Smith, AP".
QString MemberName(int format, const QString& last, const QString& first, const QString& grade, const QString& rank)
{
    const QString name = format % 2 == 0 ? last + QStringLiteral(", ") + first : first + QLatin1Char(' ') + last;
    const QString withGrade = grade.isEmpty() ? name : name + QStringLiteral(", ") + grade;
    switch (format) {
    case 0:
    case 1:
        return name;
    case 2:
    case 3:
        if (rank.isEmpty())
            return withGrade;
        // Name, grade and rank share one comma: format 3 gives "John Smith, AP Lt", or "John
        // Smith, Lt" when there is no grade.
        return withGrade + (grade.isEmpty() ? QStringLiteral(", ") : QStringLiteral(" ")) + rank;
    case 4:
    case 5:
        return withGrade;
    case 6:
    case 7:
        return rank.isEmpty() ? name : rank + QLatin1Char(' ') + name;
    default: // 8, 9
        return rank.isEmpty() ? withGrade : rank + QLatin1Char(' ') + withGrade;
    }
}

// Acts only when entry 10, the user field format, is selected in the list concerned. Both lists
// share FormatUserField, so a field picked for one also applies to the other.
void PrintRoster::GetUserField(int list)
{
    DropDownCombo* combo = list == 2 ? Combo2 : Combo3;
    if (combo->currentIndex() != 10)
        return;
    // Cleared first, so that an empty text after the dialog can only mean that no field was
    // picked.
    gFormResult.clear();
    {
        ListUserField picker(this);
        showModal(&picker);
    }
    if (gFormResult.isEmpty()) {
        const bool wasBusy = ControlsBusy;
        ControlsBusy = true;
        // Without a picked field the list returns to its last format, with ControlsBusy raised
        // during the change; FormatUserField keeps its earlier value.
        combo->setCurrentIndex(list == 2 ? LastNameFormat : LastOrgFormat);
        ControlsBusy = wasBusy;
    } else {
        FormatUserField = gFormResult;
    }
}

} // namespace kb
