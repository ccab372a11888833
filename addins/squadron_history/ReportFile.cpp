// The squadron report's upload file: its records in order, built in memory
// and written in one piece.
#include "addins/squadron_history/ReportFile.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/FormSubs.h"
#include "addins/common/ReportCommon.h"
#include "addins/common/UploadRecords.h"
#include "addins/squadron_history/ReportData.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/jet/RecordsetChecks.h"

namespace kbaddin {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A column's value: its text without the blanks at its ends.
QString value(const jet::RecordsetPtr& rs, const char* column)
{
    const QVariant v = rs->Fields(QLatin1String(column)).Value();
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return TrimSpaces(v.toString());
}

QString dateField(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QDate date = ReadDate(text);
    return date.isValid() ? date.toString(QStringLiteral("MMddyyyy")) : text;
}

QString closingText(const QString& text)
{
    return u'"' + text + u'"';
}

jet::RecordsetPtr open(const QString& sql)
{
    return gReportDB->OpenRecordset(sql);
}

class Writer {
public:
    QString out;

    void record(const QString& codes)
    {
        out += codes + gUploadRecord + CRLF;
        gUploadRecord.clear();
    }
    void text(const jet::RecordsetPtr& rs, const char* column)
    {
        QString v = value(rs, column);
        AddField(v, false);
    }
    void number(QString v) { AddField(v, true); }
    void close(const jet::RecordsetPtr& rs, const char* column) { gUploadRecord += closingText(value(rs, column)); }

    void head(const jet::RecordsetPtr& rs)
    {
        text(rs, "Squadron");
        number(gSquadNoText);
        number(value(rs, "District"));
        for (const char* column : {"Sub_Date", "From_Date", "To_Date"}) {
            QString date = dateField(value(rs, column));
            AddField(date, false);
        }
        close(rs, "Incorp");
        record(RecordCodes(QStringLiteral("I"), QStringLiteral("S")));
    }

    void officer(const jet::RecordsetPtr& rs, const QString& codes)
    {
        for (const char* column : {"Office", "Cert", "Last", "First", "Rank"})
            text(rs, column);
        close(rs, "Grade");
        record(codes);
    }

    // Officers in Forder order: the first pass writes sections I A and I B
    // up to the appointed officers, the second III A and IV A from there on.
    void officers(bool firstPass)
    {
        jet::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM Officers ORDER BY Forder"));
        QString codes;
        bool started = firstPass;
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString office = value(rs, "Office");
            gUploadRecord.clear();
            if (firstPass) {
                if (office == QLatin1String("ELECTED OFFICERS:"))
                    codes = RecordCodes(QStringLiteral("I"), QStringLiteral("A"));
                else if (office == QLatin1String("EXEC & GENERAL:"))
                    codes = RecordCodes(QStringLiteral("I"), QStringLiteral("B"));
                else if (office == QLatin1String("APPOINTED OFFICERS"))
                    break;
                else
                    officer(rs, codes);
                continue;
            }
            if (office == QLatin1String("APPOINTED OFFICERS")) {
                started = true;
                codes = RecordCodes(QStringLiteral("III"), QStringLiteral("A"));
            } else if (started && office == QLatin1String("EDUCATION DEPT:")) {
                codes = RecordCodes(QStringLiteral("IV"), QStringLiteral("A"));
            } else if (started) {
                officer(rs, codes);
            }
        }
        rs->Close();
    }

    void recognized(int category, const QString& section, const QString& part, bool withOffice)
    {
        jet::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM Recognized WHERE Category = %1 AND Last IS NOT "
                                                   "NULL ORDER BY Last, First")
                                        .arg(category));
        for (; !rs->EOF_(); rs->MoveNext()) {
            gUploadRecord.clear();
            if (withOffice)
                text(rs, "Office");
            for (const char* column : {"Cert", "Last", "First", "Rank"})
                text(rs, column);
            close(rs, "Grade");
            record(RecordCodes(section, part));
        }
        rs->Close();
    }

    template<size_t N> void counts(const std::array<long, N>& group, const QString& part)
    {
        gUploadRecord.clear();
        for (long count : group)
            number(count < 0 ? QString::number(count) : u' ' + QString::number(count));
        gUploadRecord.chop(1);
        record(RecordCodes(QStringLiteral("V"), part));
    }

    void bareCounts(const jet::RecordsetPtr& rs)
    {
        out += RecordCodes(QStringLiteral("VI"), QStringLiteral("E")) + value(rs, "No_Senior") + CRLF;
        out += RecordCodes(QStringLiteral("VI"), QStringLiteral("F")) + value(rs, "No_MM") + CRLF;
        QString active = value(rs, "No_Active");
        AddField(active, true);
        gUploadRecord.clear();
        out += RecordCodes(QStringLiteral("VI"), QStringLiteral("G")) + active + CRLF;
    }

    void freeTexts(const jet::RecordsetPtr& rs)
    {
        struct Text {
            const char* section;
            const char* part;
            const char* column;
        };
        static const Text texts[] = {{"VII", "A", "Meetings"}, {"VII", "B", "Cruise"}, {"VII", "C", "CoopChart"},
            {"VII", "D", "District"}, {"VII", "E", "National"}, {"VII", "F", "Community"}, {"VII", "G", "VSC"},
            {"VIII", "A", "Award_S"}, {"VIII", "B", "Award_D"}, {"VIII", "C", "Award_N"}, {"VIII", "D", "Award_C"},
            {"VIII", "E", "Award_O"}, {"IX", "A", "OtherPart"}};
        for (const Text& t : texts) {
            QString text = value(rs, t.column);
            if (text.isEmpty())
                continue;
            FixQuotes(text);
            out += RecordCodes(QLatin1String(t.section), QLatin1String(t.part))
                + QString::number(kb::encodeWindows1252(text).size()) + QStringLiteral(",\"") + text + u'"' + CRLF;
        }
    }

    void closing(const jet::RecordsetPtr& rs)
    {
        gUploadRecord.clear();
        for (const char* column : {"PubName", "SubO_Title", "SubO_Cert", "SubO_Last", "SubO_First", "SubO_Grade",
                 "SubO_Rank", "SubO_Address", "SubO_City", "SubO_State", "SubO_Zip", "SubO_Phone"})
            text(rs, column);
        close(rs, "SubO_Email");
        record(RecordCodes(QStringLiteral("X"), QStringLiteral("A")));
    }

    // A table's first row, when it has one.
    void firstRow(const QString& table, const std::function<void(const jet::RecordsetPtr&)>& write)
    {
        jet::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM ") + table);
        if (!jet::IsEmptyRS(rs))
            write(rs);
        rs->Close();
    }
};

} // namespace

bool WriteUploadFile()
{
    Writer w;
    gUploadRecord.clear();
    try {
        OpenReportDB();
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) { w.head(rs); });
        w.officers(true);
        w.recognized(1, QStringLiteral("II"), QStringLiteral("A"), true);
        w.recognized(2, QStringLiteral("II"), QStringLiteral("B"), true);
        w.officers(false);
        w.counts(AG, QStringLiteral("A"));
        w.counts(EG, QStringLiteral("B"));
        w.counts(PB, QStringLiteral("C"));
        w.counts(OC, QStringLiteral("D"));
        const char* parts[] = {"A", "B", "C", "D"};
        for (int c = 3; c <= 6; ++c)
            w.recognized(c, QStringLiteral("VI"), QLatin1String(parts[c - 3]), false);
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) { w.bareCounts(rs); });
        w.firstRow(QStringLiteral("Activities"), [&](const jet::RecordsetPtr& rs) { w.freeTexts(rs); });
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) { w.closing(rs); });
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
