// The report procedures both add-ins share (see ReportCommon.h).
#include "addins/common/ReportCommon.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QFileInfo>

namespace kbaddin {

const OfficerRow& OfficerList::operator()(int i) const
{
    static const OfficerRow empty;
    return i >= 1 && i <= Count() ? rows_[size_t(i - 1)] : empty;
}

OfficerRow& OfficerList::operator()(int i)
{
    if (i < 1 || i > Count())
        throw kb::Error(9, QStringLiteral("Subscript out of range"));
    return rows_[size_t(i - 1)];
}

bool IsHeadingCode(const QString& code)
{
    return !code.isEmpty() && code.at(0).unicode() >= 65;
}

jet::DatabasePtr OpenReportDB()
{
    gReportDB = jet::OpenDatabase(gReportDBPath, true, false);
    return gReportDB;
}

void CloseReportDB()
{
    if (gReportDB)
        kb::skipErrors([] { gReportDB->Close(); });
    gReportDB.reset();
}

void PutTextField(const jet::RecordsetPtr& rs, QString& value, const QString& column)
{
    jet::Field& field = rs->Fields(column);
    if (value.isEmpty()) {
        field = QVariant();
        return;
    }
    const long size = field.Size();
    if (size > 0 && value.size() > size)
        value = value.left(size);
    field = value;
}

void PutMemoField(const jet::RecordsetPtr& rs, const QString& value, const QString& column)
{
    rs->Fields(column) = value.isEmpty() ? QVariant() : QVariant(value);
}

QDate ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"M/d/yyyy", "M/d/yy", "yyyy-MM-dd", "MMM d, yyyy", "MMMM d, yyyy"}) {
        QDate date = QDate::fromString(t, QLatin1String(format));
        if (date.isValid()) {
            if (QLatin1String(format) == QLatin1String("M/d/yy") && date.year() < 1950)
                date = date.addYears(100);
            return date;
        }
    }
    return {};
}

QString TrimSpaces(const QString& text)
{
    int start = 0;
    int end = int(text.size());
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

void SetReportYear()
{
    if (From_Date.isEmpty())
        return;
    const QDate from = ReadDate(From_Date);
    if (!from.isValid())
        return;
    Year = QString::number(from.month() > 8 ? from.year() + 1 : from.year());
}

void LoadOfficers()
{
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Officers ORDER BY Forder"));
    if (!jet::IsEmptyRS(rs)) {
        rs->MoveLast();
        const int count = int(rs->RecordCount());
        gOfficerList.resize(count);
        rs->MoveFirst();
        for (int i = 1; i <= count && !rs->EOF_(); ++i) {
            OfficerRow& row = gOfficerList(i);
            const auto text = [&](const char* column) { return TextOf(rs->Fields(QLatin1String(column)).Value()); };
            row.Forder = long(NumberOf(rs->Fields(QStringLiteral("Forder")).Value()));
            row.Office = text("Office");
            row.DBcode = text("DBcode");
            row.Heading = IsHeadingCode(row.DBcode);
            row.Cert = text("Cert");
            row.Last = text("Last");
            row.First = text("First");
            row.Rank = text("Rank");
            row.Grade = text("Grade");
            rs->MoveNext();
        }
    }
    rs->Close();
    CloseReportDB();
}

QString ArchiveFileName(int& letter, const QString& prefix)
{
    const QString from = From_Date.isEmpty() ? QStringLiteral("ff") : From_Date.right(2);
    const QString to = To_Date.isEmpty() ? QStringLiteral("tt") : To_Date.right(2);
    const QString stem = prefix + Home_Code.trimmed() + u'_' + from + to;
    for (letter = 65; letter <= 90; ++letter) {
        const QString name = stem + QChar(letter);
        if (!QFile::exists(gDataFolder + name + QStringLiteral(".mdb")))
            return name;
    }
    kb::MsgBox(QStringLiteral("Too many Archive files for this year.\nSuggest deleting some earlier ones."),
        kb::vbOKOnly | kb::vbExclamation, QStringLiteral("Name archive file"));
    return {};
}

bool CopyOver(const QString& source, const QString& target)
{
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

void CompactReportDB()
{
    const QString temp = QFileInfo(gReportDBPath).absolutePath() + QStringLiteral("/~~Temp.mdb");
    if (QFile::exists(temp) && !QFile::remove(temp))
        return;
    const bool compacted = kb::skipErrors([&] {
        jet::CompactDatabase(gReportDBPath, temp);
        jet::OpenDatabase(temp, true, false)->Close();
    });
    if (!compacted) {
        QFile::remove(temp);
        return;
    }
    const QString aside = gReportBakPath + QStringLiteral(".old");
    QFile::remove(aside);
    if (QFile::exists(gReportBakPath) && !QFile::rename(gReportBakPath, aside)) {
        QFile::remove(temp);
        return;
    }
    if (!QFile::rename(gReportDBPath, gReportBakPath)) {
        QFile::rename(aside, gReportBakPath);
        QFile::remove(temp);
        return;
    }
    if (!QFile::rename(temp, gReportDBPath)) {
        QFile::rename(gReportBakPath, gReportDBPath);
        QFile::rename(aside, gReportBakPath);
        QFile::remove(temp);
        return;
    }
    QFile::remove(aside);
}

void MakeOfficersTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    const std::pair<const char*, int> columns[] = {{"Cert", 7}, {"Last", 25}, {"First", 16}, {"Rank", 8},
        {"Grade", 2}, {"DBcode", 4}, {"Forder", 0}, {"Office", 75}};
    for (const auto& [name, size] : columns)
        table->Fields().Append(size > 0 ? table->CreateField(QLatin1String(name), jet::dbText, size)
                                        : table->CreateField(QLatin1String(name), jet::dbLong));
    db->TableDefs().Append(table);
}

void MakeActivitiesTable(const jet::DatabasePtr& db, const jet::TableDefPtr& table)
{
    for (const char* name : {"Meetings", "Cruise", "CoopChart", "District", "National", "Community", "OtherPart",
             "Award_S", "Award_D", "Award_N", "Award_C", "Award_O", "VSC"})
        table->Fields().Append(table->CreateField(QLatin1String(name), jet::dbMemo));
    db->TableDefs().Append(table);
}

void AddActivitiesRow()
{
    OpenReportDB();
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM Activities"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Meetings")) = QVariant();
    rs->Update();
    rs->Close();
    CloseReportDB();
}

} // namespace kbaddin
