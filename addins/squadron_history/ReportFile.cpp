// The squadron report's upload file: its records in order, built in memory
// and written in one piece.
#include "addins/squadron_history/ReportFile.h"

#include "addins/common/AddinGlobals.h"
#include "addins/common/UploadRecords.h"
#include "addins/common/UploadWriter.h"
#include "addins/squadron_history/ReportData.h"

namespace kbaddin {

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString value(const jet::RecordsetPtr& rs, const char* column)
{
    return rs->Fields(QLatin1String(column)).Value().toString().trimmed();
}

// Writes one record for each named row of the category: the office where asked for, then Cert,
// Last, First and Rank, with Grade as the closing field. Blank rows have no Last and give no
// record.
void recognized(UploadWriter& w, int category, const QString& section, const QString& part, bool withOffice)
{
    w.eachRow(QStringLiteral("SELECT * FROM Recognized WHERE Category = %1 AND Last IS NOT NULL ORDER BY Last, First")
                  .arg(category),
        [&](const jet::RecordsetPtr& rs) {
            // Empties the shared record for each row, or the fields of the previous person would
            // stand in front of this one.
            gUploadRecord.clear();
            if (withOffice)
                w.text(rs, "Office");
            for (const char* column : {"Cert", "Last", "First", "Rank"})
                w.text(rs, column);
            w.close(rs, "Grade");
            w.record(RecordCodes(section, part));
        });
}

template<size_t N> void counts(UploadWriter& w, const std::array<long, N>& group, const QString& part)
{
    gUploadRecord.clear();
    // A count of 0 or more gets one leading blank in the place of a sign: 3 becomes " 3" and -3
    // stays "-3".
    for (long count : group)
        w.number(count < 0 ? QString::number(count) : u' ' + QString::number(count));
    // Removes the one character left after the last count, so that the record does not end in it.
    gUploadRecord.chop(1);
    w.record(RecordCodes(QStringLiteral("V"), part));
}

// Adds its three lines straight to the output, without the shared record. Each is a record code
// followed by a bare value.
void bareCounts(UploadWriter& w, const jet::RecordsetPtr& rs)
{
    w.out += RecordCodes(QStringLiteral("VI"), QStringLiteral("E")) + value(rs, "No_Senior") + CRLF;
    w.out += RecordCodes(QStringLiteral("VI"), QStringLiteral("F")) + value(rs, "No_MM") + CRLF;
    QString active = value(rs, "No_Active");
    AddField(active, true);
    // The line is built from active, so whatever the shared record holds at this point is dropped
    // and cannot reach the next record.
    gUploadRecord.clear();
    w.out += RecordCodes(QStringLiteral("VI"), QStringLiteral("G")) + active + CRLF;
}

} // namespace

bool WriteUploadFile()
{
    return WriteUploadWith([](UploadWriter& w) {
        // Misc is read three times, for the head, the section VI counts and the closing, because
        // its values belong at three different points of the file.
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) { w.head(rs, gSquadNoText, QStringLiteral("S")); });
        w.officers({{"ELECTED OFFICERS:", "I", "A"}, {"EXEC & GENERAL:", "I", "B"}}, {},
            QStringLiteral("APPOINTED OFFICERS"));
        recognized(w, 1, QStringLiteral("II"), QStringLiteral("A"), true);
        recognized(w, 2, QStringLiteral("II"), QStringLiteral("B"), true);
        w.officers({{"APPOINTED OFFICERS", "III", "A"}, {"EDUCATION DEPT:", "IV", "A"}},
            QStringLiteral("APPOINTED OFFICERS"), {});
        // Taken from memory, unlike the sections around it, so counts changed since the last save
        // already show here.
        counts(w, AG, QStringLiteral("A"));
        counts(w, EG, QStringLiteral("B"));
        counts(w, PB, QStringLiteral("C"));
        counts(w, OC, QStringLiteral("D"));
        const char* parts[] = {"A", "B", "C", "D"};
        // Category 3 takes parts[0], which is A, and category 6 takes parts[3], which is D. Parts
        // E to G follow from bareCounts.
        for (int c = 3; c <= 6; ++c)
            recognized(w, c, QStringLiteral("VI"), QLatin1String(parts[c - 3]), false);
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) { bareCounts(w, rs); });
        w.firstRow(QStringLiteral("Activities"), [&](const jet::RecordsetPtr& rs) {
            // The columns are picked by name, since the file order differs from kActivityColumns:
            // OtherPart is seventh in memory but comes last here, in section IX.
            w.freeTexts(rs, {{"VII", "A", "Meetings"}, {"VII", "B", "Cruise"}, {"VII", "C", "CoopChart"},
                                {"VII", "D", "District"}, {"VII", "E", "National"}, {"VII", "F", "Community"},
                                {"VII", "G", "VSC"}, {"VIII", "A", "Award_S"}, {"VIII", "B", "Award_D"},
                                {"VIII", "C", "Award_N"}, {"VIII", "D", "Award_C"}, {"VIII", "E", "Award_O"},
                                {"IX", "A", "OtherPart"}});
        });
        w.firstRow(QStringLiteral("Misc"), [&](const jet::RecordsetPtr& rs) { w.closing(rs, QStringLiteral("X")); });
    });
}

} // namespace kbaddin
