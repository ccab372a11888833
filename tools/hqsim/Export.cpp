/*
 * Turns a unit database into a folder the simulator can serve. exportUnit drives the work: it
 * loads the look-up tables from the reference database, reads the members into rows keyed by
 * column name, and builds the roster, module and job texts in memory before it touches the folder.
 * The texts are then saved, and the account with its new passwords is written last. When changes
 * are requested, only the roster is built from the altered rows; modules and jobs still follow the
 * database.
 */
#include "tools/hqsim/Export.h"

#include "platform/Error.h"
#include "platform/Installation.h"
#include "platform/jet/Dao.h"
#include "tools/hqsim/HqFolder.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

namespace hqsim {

namespace {

// The columns of one roster line after the first 18 values, in their order;
// "" marks a value the line builder fills itself.
const char* const kTail[] = {"GH_Senior", "GH_Life", "", "", "BusExt", "Phonetag", "", "Email", "PCert",
    "BoatType", "BoatName", "BoatPort", "PD", "PS", "OD", "OS", "TotYrs", "GH_Merit", "Spouse", "SpoCert", "Sposex",
    "", "Squad1", "Squad2", "GH_S", "GH_P", "GH_AP", "GH_JN", "GH_N", "GH_EM", "GH_IQ", "GH_ME", "GH_Sail", "GH_W",
    "GH_IT", "GH_IA", "GH_OT", "GH_CP", "LastBDU", "LastHQ", "EmailOK", "Nickname", "", "mmsinum", "CallSign", "",
    "PinNumber", "PinQuest", "PinAns", "Transfer", ""};

// Values that the import reads "0" as empty: headquarters writes "0".
const QStringList kZeroWhenEmpty = {QStringLiteral("GH_Senior"), QStringLiteral("GH_Life"), QStringLiteral("GH_S"),
    QStringLiteral("GH_P"), QStringLiteral("GH_AP"), QStringLiteral("GH_JN"), QStringLiteral("GH_N"),
    QStringLiteral("GH_EM"), QStringLiteral("GH_IQ"), QStringLiteral("GH_ME"), QStringLiteral("GH_Sail"),
    QStringLiteral("GH_W"), QStringLiteral("GH_IT"), QStringLiteral("GH_IA"), QStringLiteral("GH_OT"),
    QStringLiteral("GH_CP"), QStringLiteral("LastBDU"), QStringLiteral("LastHQ"), QStringLiteral("Transfer")};

using Row = QHash<QString, QString>;

// Trimmed at the source, so that the empty tests and table keys further on are not upset by blanks
// around a stored value.
QString text(jet::Recordset& rs, const QString& column)
{
    return rs.Fields(column).Value().toString().trimmed();
}

// A yes/no column (-1 or 0) as the download's "Y" or "N".
QString flag(const QString& value)
{
    return value == QLatin1String("-1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("Y")
        : QStringLiteral("N");
}

// Drops punctuation and blanks: "(555) 010-1234" becomes "5550101234", and a value without digits
// becomes empty.
QString digits(const QString& value)
{
    QString out;
    for (QChar c : value)
        if (c.isDigit())
            out += c;
    return out;
}

// Draws eight characters from 32; I, O, 0 and 1, which are easily confused, are not among them.
// Eight is the longest password HqFolder accepts, and a comma or blank in the alphabet would break
// the accounts line.
QString password()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString out;
    for (int i = 0; i < 8; ++i)
        out += alphabet[QRandomGenerator::system()->bounded(int(alphabet.size()))];
    return out;
}

bool save(const QString& path, const QByteArray& content)
{
    // QSaveFile replaces the target only on commit, so a failed save leaves an earlier file as it
    // was. The result of write needs no test of its own, because commit returns false after a
    // write error.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

// A look-up table from the reference database: the key columns joined, to
// the value column. Empty when there is no reference database.
QHash<QString, QString> referenceTable(const QString& reference, const QString& connect, const QString& sql,
    const QStringList& keys, const QString& value)
{
    // The joined key has no separator, so a look-up must join its parts in the same order, as
    // jobLines does with code and then level. When a key occurs twice, the later row wins.
    QHash<QString, QString> table;
    // Without the file the export still runs, but rank codes come out empty and jobLines drops
    // every job for lack of an office number.
    if (!QFile::exists(reference))
        return table;
    const jet::DatabasePtr db = jet::OpenDatabase(reference, false, true, connect);
    const jet::RecordsetPtr rs = db->OpenRecordset(sql);
    for (; !rs->EOF_(); rs->MoveNext()) {
        QString key;
        for (const QString& column : keys)
            key += text(*rs, column);
        table.insert(key, text(*rs, value));
    }
    db->Close();
    return table;
}

// Rank code by rank abbreviation.
QHash<QString, QString> rankCodes(const QString& reference, const QString& connect)
{
    // Keyed by abbreviation because rosterLine looks up what the Rank and SquadRank columns hold.
    // An abbreviation that is not in the table gives an empty code.
    return referenceTable(reference, connect, QStringLiteral("SELECT Rank_Code, Rank_Abr FROM Rank"),
        {QStringLiteral("Rank_Abr")}, QStringLiteral("Rank_Code"));
}

// Office number by the database's office code and level ("1701S").
QHash<QString, QString> officeNumbers(const QString& reference, const QString& connect)
{
    return referenceTable(reference, connect, QStringLiteral("SELECT OrgNum, DBCode, SDN FROM Rosetta"),
        {QStringLiteral("DBCode"), QStringLiteral("SDN")}, QStringLiteral("OrgNum"));
}

// Builds the 69 values of a line by position: 18 listed here, then one for each of the 51 entries
// of kTail. Adding or removing an entry shifts everything after it, so the fixed indexes at the
// end must then be moved too.
QString rosterLine(const Row& m, const QHash<QString, QString>& ranks)
{
    auto v = [&](const char* column) { return m.value(QString::fromLatin1(column)); };
    const QString type = v("MemTypeStat");
    // "12345-6789" fills two values; without a hyphen, value(1) gives an empty second one.
    const QStringList zip = v("Zip").split(u'-');
    // The squadron is padded to four digits (17 becomes "0017"), and MemTypeStat is split after
    // its second character.
    QStringList values {rosterValue(v("Cert"), true), rosterValue(v("Last")), rosterValue(v("First")),
        ranks.value(v("Rank")), v("Grade"), v("District"),
        QStringLiteral("%1").arg(v("Squadron").toInt(), 4, 10, QLatin1Char('0')), type.left(2), type.mid(2),
        v("Memsex"), rosterValue(v("Address")), rosterValue(v("Address2")), rosterValue(v("City")), v("State"),
        zip.value(0), zip.value(1), rosterDate(v("CertDate")), rosterDate(v("Birthday"))};
    // An empty name still adds a value, which keeps the positions right: kTail[2] becomes value 18
    // + 2 = 20, the place that the phone fills below.
    for (const char* column : kTail) {
        const QString name = QString::fromLatin1(column);
        QString value = m.value(name);
        if (value.isEmpty() && kZeroWhenEmpty.contains(name))
            value = QStringLiteral("0");
        values << rosterValue(value);
    }
    // The values the tail leaves to the builder: phones as digits, the
    // squadron rank as its code, the two flags.
    values[20] = digits(v("Phone"));
    values[21] = digits(v("BusPhone"));
    values[24] = digits(v("Fax"));
    values[39] = ranks.value(v("SquadRank"));
    values[60] = flag(v("NickOK"));
    values[63] = digits(v("CellPhone"));
    values[68] = flag(v("Seascout"));
    return values.join(u',');
}

// Rows come in certificate order, which matters to withChanges, since it picks members by
// position.
QList<Row> readMembers(jet::Database& db)
{
    // Built once, on the first call: the columns rosterLine names itself plus the named entries of
    // kTail. A column used there but missing here would read as empty without an error, because a
    // look-up in a Row gives an empty string for an unknown key.
    static const QStringList columns = [] {
        QStringList all {QStringLiteral("Cert"), QStringLiteral("Last"), QStringLiteral("First"),
            QStringLiteral("Rank"), QStringLiteral("Grade"), QStringLiteral("District"),
            QStringLiteral("Squadron"), QStringLiteral("MemTypeStat"), QStringLiteral("Memsex"),
            QStringLiteral("Address"), QStringLiteral("Address2"), QStringLiteral("City"), QStringLiteral("State"),
            QStringLiteral("Zip"), QStringLiteral("CertDate"), QStringLiteral("Birthday"), QStringLiteral("Phone"),
            QStringLiteral("BusPhone"), QStringLiteral("Fax"), QStringLiteral("SquadRank"),
            QStringLiteral("NickOK"), QStringLiteral("CellPhone"), QStringLiteral("Seascout"),
            QStringLiteral("Mem_ID")};
        for (const char* column : kTail)
            if (*column != '\0')
                all << QString::fromLatin1(column);
        return all;
    }();
    QList<Row> members;
    const jet::RecordsetPtr rs
        = db.OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE OtherMember IS NULL ORDER BY Cert"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        Row row;
        for (const QString& column : columns)
            row.insert(column, text(*rs, column));
        members << row;
    }
    rs->Close();
    return members;
}

// What a real download differs in: every tenth member one more year of
// membership, every fifteenth a new street, every twenty-fifth left out,
// and three new members.
QList<Row> withChanges(const QList<Row>& members)
{
    QList<Row> changed;
    // Positions count from 0, so the first ones affected are 3 (a year more), 7 ("17 Harbour View
    // Road") and 24 (left out). Divided by 5, the three kinds of position leave 3, 2 and 4, so no
    // member falls under two rules. With 50 members, 24 and 49 are left out and three are added,
    // which makes 51.
    for (qsizetype i = 0; i < members.size(); ++i) {
        Row m = members[i];
        if (i % 25 == 24)
            continue;
        // An empty TotYrs counts as 0 and becomes 1.
        if (i % 10 == 3)
            m[QStringLiteral("TotYrs")] = QString::number(m.value(QStringLiteral("TotYrs")).toInt() + 1);
        if (i % 15 == 7)
            m[QStringLiteral("Address")] = QStringLiteral("%1 Harbour View Road").arg(10 + i);
        changed << m;
    }
    const QStringList first {QStringLiteral("Morgan"), QStringLiteral("Avery"), QStringLiteral("Quinn")};
    const QStringList last {QStringLiteral("Fairwind"), QStringLiteral("Keel"), QStringLiteral("Mooring")};
    // Each new member starts as a copy of the first row and keeps only district, squadron and
    // member type, so that it fits the same unit. With no members there is nothing to copy and
    // none is added.
    for (int k = 0; k < 3 && !members.isEmpty(); ++k) {
        Row m = members.first();
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it.key() != QLatin1String("District") && it.key() != QLatin1String("Squadron")
                && it.key() != QLatin1String("MemTypeStat"))
                it.value().clear();
        // Gives N900001 to N900003, seven characters like the certificates jobLines accepts.
        m[QStringLiteral("Cert")] = QStringLiteral("N90000%1").arg(k + 1);
        m[QStringLiteral("First")] = first[k];
        m[QStringLiteral("Last")] = last[k];
        m[QStringLiteral("Grade")] = QStringLiteral("S");
        // Written in the stored form, because rosterDate turns it into mmddyy later.
        m[QStringLiteral("CertDate")] = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        changed << m;
    }
    return changed;
}

// Lines are grouped by module, in the order of GridOrder. The members argument serves only when
// the database yields no line at all.
QByteArray moduleLines(jet::Database& db, const QList<Row>& members)
{
    QStringList columns;
    const jet::RecordsetPtr names = db.OpenRecordset(QStringLiteral(
        "SELECT MyFieldName FROM FieldNames WHERE GridLocation = 'Grade' AND BDUType = 'T8' ORDER BY GridOrder"));
    // Two letters, an underscore and word characters, as in AP_104A. Names of another form are
    // dropped here, which matters because the name goes straight into the SQL text below.
    static const QRegularExpression module(QStringLiteral("^[A-Za-z]{2}_\\w+$"));
    for (; !names->EOF_(); names->MoveNext()) {
        const QString name = text(*names, QStringLiteral("MyFieldName"));
        if (module.match(name).hasMatch())
            columns << name;
    }
    names->Close();
    QByteArray out;
    // Certificate N900001, column AP_104A and value 202405 give "N900001","AP-104A",202405; the
    // value itself is not quoted.
    auto line = [&](const QString& cert, const QString& column, const QString& value) {
        out += (rosterValue(cert, true) + u',' + rosterValue(QString(column).replace(u'_', u'-'), true) + u','
                   + value + QStringLiteral("\r\n"))
                   .toLatin1();
    };
    for (const QString& column : columns) {
        const jet::RecordsetPtr rs = db.OpenRecordset(
            QStringLiteral("SELECT Cert, [%1] FROM Members WHERE OtherMember IS NULL AND [%1] IS NOT NULL").arg(column));
        // The query leaves out nulls; the test in this loop also leaves out values that hold only
        // blanks.
        for (; !rs->EOF_(); rs->MoveNext())
            if (!text(*rs, column).isEmpty())
                line(text(*rs, QStringLiteral("Cert")), column, text(*rs, column));
        rs->Close();
    }
    // Members 0, 6, 12 and so on get one made-up module, dated with the year and month of their
    // certificate date ("20240515" gives 202405).
    if (out.isEmpty()) {
        for (qsizetype i = 0; i < members.size(); i += 6)
            line(members[i].value(QStringLiteral("Cert")), QStringLiteral("AP_104A"),
                members[i].value(QStringLiteral("CertDate")).left(6));
    }
    return out;
}

QByteArray jobLines(jet::Database& db, const QHash<QString, QString>& offices, int unit)
{
    QByteArray out;
    const jet::RecordsetPtr rs = db.OpenRecordset(QStringLiteral(
        "SELECT Members.Cert, MemberCom.Department, MemberCom.Committee, MemberCom.Position, MemberCom.SDN, "
        "MemberCom.Sqd_No FROM MemberCom INNER JOIN Members ON MemberCom.Mem_ID = Members.Mem_ID "
        "WHERE MemberCom.NewOD = FALSE AND Members.OtherMember IS NULL"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString cert = text(*rs, QStringLiteral("Cert"));
        const QString level = text(*rs, QStringLiteral("SDN"));
        // Department, Position and Committee without its first character, in that order: "1", "7"
        // and "X01" would give "1701". With level "S" the key is then "1701S", the form
        // officeNumbers builds.
        const QString code = text(*rs, QStringLiteral("Department")) + text(*rs, QStringLiteral("Position"))
            + text(*rs, QStringLiteral("Committee")).mid(1);
        const QString number = offices.value(code + level);
        // An office missing from the table gives an empty number, so the length test drops unknown
        // offices as well as certificates of another length.
        if (cert.size() != 7 || number.size() != 5)
            continue;
        // Only a job at level "S" carries its own squadron number. Other levels, and an Sqd_No
        // that is empty, zero or not a number, get the exported unit's number.
        const int squadron = level == QLatin1String("S") ? text(*rs, QStringLiteral("Sqd_No")).toInt() : 0;
        out += (u'"' + number + QStringLiteral("\",\"") + cert + QStringLiteral("\",")
                   + QString::number(squadron > 0 ? squadron : unit) + QStringLiteral("\r\n"))
                   .toLatin1();
    }
    rs->Close();
    return out;
}

// The next change of watch, on 15 May: "COWDATE", mm/dd/yyyy, "|".
QByteArray changeOfWatch()
{
    const QDate today = QDate::currentDate();
    // On 15 May itself the date stays in this year; from 16 May on it moves to the next. On 16 May
    // 2025 the reply is COWDATE05/15/2026|.
    QDate date(today.year(), 5, 15);
    if (date < today)
        date = date.addYears(1);
    return "COWDATE" + date.toString(QStringLiteral("MM/dd/yyyy")).toLatin1() + "|";
}

// Takes the first member in list order whose type begins with "AC", else the first member of all,
// else an empty string.
QString activeMember(const QList<Row>& members)
{
    for (const Row& m : members)
        if (m.value(QStringLiteral("MemTypeStat")).startsWith(QLatin1String("AC")))
            return m.value(QStringLiteral("Cert"));
    return members.isEmpty() ? QString() : members.first().value(QStringLiteral("Cert"));
}

} // namespace

// Double quotes are replaced before the value is wrapped, since one inside would end the quoted
// value early: Gull "II", blue becomes "Gull 'II', blue".
QString rosterValue(const QString& value, bool quoted)
{
    QString v = value;
    v.replace(u'"', u'\'');
    if (quoted || v.contains(u','))
        return u'"' + v + u'"';
    return v;
}

// Only the length is tested. "20240515" gives "05", "15" and "24", so "051524"; the century is
// lost.
QString rosterDate(const QString& stored)
{
    if (stored.size() != 8)
        return QStringLiteral("999999");
    return stored.mid(4, 2) + stored.mid(6, 2) + stored.mid(2, 2);
}

// On failure ok stays false and error tells why; ok is set only after the last write. A kb::Error
// thrown inside the try block is turned into such a result too.
ExportResult exportUnit(const ExportRequest& request)
{
    ExportResult result;
    const QString connect = QStringLiteral(";pwd=") + kb::installSetting(QStringLiteral("DatabasePassword"));
    try {
        const QHash<QString, QString> ranks = rankCodes(request.reference, connect);
        const QHash<QString, QString> offices = officeNumbers(request.reference, connect);
        const jet::DatabasePtr db = jet::OpenDatabase(request.database, false, true, connect);
        const jet::RecordsetPtr home = db->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        if (home->EOF_()) {
            result.error = QStringLiteral("%1 holds no unit").arg(request.database);
            return result;
        }
        // Text that is not a number gives 0, which the range test below refuses.
        result.unit = text(*home, QStringLiteral("Home_No")).toInt();
        result.unitCode = text(*home, QStringLiteral("Home_Code"));
        home->Close();
        // The number must fit the four-digit folder name and the range 1 to 9999 that
        // HqFolder::accounts accepts.
        if (result.unit <= 0 || result.unit > 9999 || result.unitCode.isEmpty()) {
            result.error = QStringLiteral("%1 has no unit number and code").arg(request.database);
            return result;
        }

        const QList<Row> members = readMembers(*db);
        const QList<Row> roster = request.changes ? withChanges(members) : members;
        QByteArray rosterText;
        for (const Row& m : roster)
            rosterText += (rosterLine(m, ranks) + QStringLiteral("\r\n")).toLatin1();
        const QByteArray modules = moduleLines(*db, members);
        const QByteArray jobs = jobLines(*db, offices, result.unit);
        db->Close();

        HqFolder folder(request.folder);
        const QDir unitDir(folder.unitFolder(result.unit));
        QDir().mkpath(unitDir.path());
        // The chain stops at the first file that fails. Files saved before it stay in the folder,
        // while the accounts file has not been touched yet.
        if (!save(unitDir.filePath(QStringLiteral("roster.dat")), rosterText)
            || !save(unitDir.filePath(QStringLiteral("modules.cc")), modules)
            || !save(unitDir.filePath(QStringLiteral("jobcodes.dat")), jobs)
            || !save(unitDir.filePath(QStringLiteral("cow.txt")), changeOfWatch())) {
            result.error = QStringLiteral("%1: the unit's files cannot be written").arg(unitDir.path());
            return result;
        }
        // Drawn anew on each export, so this unit's earlier passwords stop working once the
        // accounts are written.
        result.password = password();
        result.updaterPassword = password();
        // An earlier entry of this unit has to go, because HqFolder::account returns the first
        // match and would find the old passwords.
        QList<Account> accounts;
        for (const Account& a : folder.accounts())
            if (a.unit != result.unit)
                accounts << a;
        accounts << Account{result.unit, result.unitCode, result.password, result.updaterPassword};
        if (!folder.writeAccounts(accounts)) {
            result.error = QStringLiteral("%1 cannot be written").arg(folder.accountsPath());
            return result;
        }
        result.userId = activeMember(members);
        result.rosterLines = int(roster.size());
        result.ok = true;
    } catch (const kb::Error& e) {
        result.error = QStringLiteral("%1: %2").arg(request.database, e.Description());
    }
    return result;
}

} // namespace hqsim
