// The upload files' shared records (see UploadWriter.h).
#include "addins/common/UploadWriter.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/UploadRecords.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"

namespace kbaddin {

namespace {

// Builds an upload file's text from the report database and writes it out. Fields collect in the
// global gUploadRecord until record() puts the codes before them, adds the line to `out` and
// empties the buffer. A record's last field goes through close(), which adds no comma.
// WriteUploadWith opens the database, runs the caller's steps on a fresh writer, and writes `out`
// only when they end without a kb::Error.
const QString CRLF = QStringLiteral("\r\n");

// A column's value: its text without the blanks at its ends.
QString value(const jet::RecordsetPtr& rs, const char* column)
{
    const QVariant v = rs->Fields(QLatin1String(column)).Value();
    // A null column reads as empty text, so it goes out as "" through text() and as 0 through
    // number().
    if (v.isNull())
        return {};
    // QVariant's own text for a Boolean is lower-case; the records carry it capitalised.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return TrimSpaces(v.toString());
}

QString dateField(const QString& text)
{
    if (text.isEmpty())
        return {};
    // September 1, 2016 becomes "09012016"; text that ReadDate makes no valid date of goes out
    // unchanged.
    const QDate date = ReadDate(text);
    return date.isValid() ? date.toString(QStringLiteral("MMddyyyy")) : text;
}

} // namespace

void UploadWriter::record(const QString& codes)
{
    out += codes + gUploadRecord + CRLF;
    gUploadRecord.clear();
}

void UploadWriter::text(const jet::RecordsetPtr& rs, const char* column)
{
    QString v = value(rs, column);
    AddField(v, false);
}

// Taken by value because AddField writes "0" into an empty argument; the caller's text stays as it
// was.
void UploadWriter::number(QString v)
{
    AddField(v, true);
}

void UploadWriter::close(const jet::RecordsetPtr& rs, const char* column)
{
    gUploadRecord += u'"' + value(rs, column) + u'"';
}

void UploadWriter::head(const jet::RecordsetPtr& rs, const QString& unitNumber, const QString& part)
{
    gUploadRecord.clear();
    text(rs, "Squadron");
    number(unitNumber);
    number(value(rs, "District"));
    for (const char* column : {"Sub_Date", "From_Date", "To_Date"}) {
        QString date = dateField(value(rs, column));
        AddField(date, false);
    }
    close(rs, "Incorp");
    record(RecordCodes(QStringLiteral("I"), part));
}

void UploadWriter::officers(std::initializer_list<Heading> headings, const QString& from, const QString& to)
{
    // Kept outside the row callback: the codes a heading sets hold for the officer rows after it,
    // until the next heading.
    QString codes;
    bool started = from.isEmpty();
    bool done = false;
    eachRow(QStringLiteral("SELECT * FROM Officers ORDER BY Forder"), [&](const jet::RecordsetPtr& rs) {
        const QString office = value(rs, "Office");
        gUploadRecord.clear();
        // The `from` row goes on to the heading lookup below, so it must be among `headings` to
        // set its codes and not be written as an officer.
        if (!from.isEmpty() && office == from)
            started = true;
        else if (started && !to.isEmpty() && office == to)
            done = true;
        // Leaves this row only; eachRow still reads the rest.
        if (!started || done)
            return;
        for (const Heading& h : headings) {
            if (office == QLatin1String(h.Office)) {
                codes = RecordCodes(QLatin1String(h.Section), QLatin1String(h.Part));
                return;
            }
        }
        for (const char* column : {"Office", "Cert", "Last", "First", "Rank"})
            text(rs, column);
        close(rs, "Grade");
        record(codes);
    });
}

void UploadWriter::freeTexts(const jet::RecordsetPtr& rs, std::initializer_list<FreeText> texts)
{
    for (const FreeText& t : texts) {
        QString text = value(rs, t.Column);
        if (text.isEmpty())
            continue;
        // Done before the length is taken; a double quote inside would look like the field's end.
        FixQuotes(text);
        // The length counts encoded bytes without the enclosing quotes: "Café" gives 4, where
        // UTF-8 would give 5.
        out += RecordCodes(QLatin1String(t.Section), QLatin1String(t.Part))
            + QString::number(kb::encodeWindows1252(text).size()) + QStringLiteral(",\"") + text + u'"' + CRLF;
    }
}

void UploadWriter::closing(const jet::RecordsetPtr& rs, const QString& section)
{
    gUploadRecord.clear();
    for (const char* column : {"PubName", "SubO_Title", "SubO_Cert", "SubO_Last", "SubO_First", "SubO_Grade",
             "SubO_Rank", "SubO_Address", "SubO_City", "SubO_State", "SubO_Zip", "SubO_Phone"})
        text(rs, column);
    close(rs, "SubO_Email");
    record(RecordCodes(section, QStringLiteral("A")));
}

void UploadWriter::firstRow(const QString& table, const std::function<void(const jet::RecordsetPtr&)>& write)
{
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(QStringLiteral("SELECT * FROM ") + table);
    if (!jet::IsEmptyRS(rs))
        write(rs);
    rs->Close();
}

void UploadWriter::eachRow(const QString& sql, const std::function<void(const jet::RecordsetPtr&)>& write)
{
    jet::RecordsetPtr rs = gReportDB->OpenRecordset(sql);
    for (; !rs->EOF_(); rs->MoveNext())
        write(rs);
    rs->Close();
}

bool WriteUploadWith(const std::function<void(UploadWriter&)>& steps)
{
    UploadWriter w;
    // The buffer outlives a run, so leftovers would otherwise start this file's first record.
    gUploadRecord.clear();
    try {
        OpenReportDB();
        steps(w);
    } catch (const kb::Error&) {
        CloseReportDB();
        gUploadRecord.clear();
        return false;
    }
    CloseReportDB();
    gUploadRecord.clear();
    return WriteUploadText(gUploadPath, w.out);
}

} // namespace kbaddin
