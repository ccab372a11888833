// The member CSV file: the value of each chosen caption for a record, its
// encoding in a line, and the file itself (Windows-1252, one byte a
// character, every line ended by CR LF). The file is written beside its
// target and takes the target's place only when it is complete.

#include "query/ExportCSV.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QCheckBox>
#include <QFileInfo>

namespace kb {

namespace {

// ZIP codes: a +4 of zeros goes, 00000 and 99999 are none.
void zipRules(QString& value)
{
    if (value.endsWith(QLatin1String("0000")))
        value = value.left(5);
    if (value.endsWith(QLatin1String("00000")) || value.endsWith(QLatin1String("99999")))
        value.clear();
}

void writeLine(WholeFile& file, const QString& line)
{
    file.put(encodeWindows1252(line + QStringLiteral("\r\n")));
}

} // namespace

ExportCSV::ExportColumn ExportCSV::ResolveField(const QString& caption)
{
    ExportColumn column;
    try {
        if (!fieldRS_)
            fieldRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Fieldnames"));
        fieldRS_->FindFirst(QStringLiteral("UserFieldName = ?"), {caption});
        if (fieldRS_->NoMatch())
            return column;
        column.inDictionary = true;
        const QString name = FieldText(fieldRS_, QStringLiteral("MyFieldName"));
        column.phone = FieldText(fieldRS_, QStringLiteral("BDUType")) == QLatin1String("N");
        column.zip = name.compare(QLatin1String("Zip"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("SB_Zip"), Qt::CaseInsensitive) == 0;
        if (caption == QLatin1String("Type / Status Desc."))
            column.lookup = ExportColumn::Lookup::StatusDescription;
        else if (caption == QLatin1String("Squad. Name"))
            column.lookup = ExportColumn::Lookup::SquadName;
        else if (caption == QLatin1String("Squad. Code"))
            column.lookup = ExportColumn::Lookup::SquadCode;
        const jet::Field& field = gRS->Fields(name);
        column.field = field.OrdinalPosition();
        column.isNumber = field.Type() == jet::dbLong || field.Type() == jet::dbInteger;
    } catch (const Error&) {
        // A caption whose column the set lacks exports empty.
        column.field = -1;
    }
    return column;
}

QString ExportCSV::FieldValue(const ExportColumn& column)
{
    if (column.field < 0)
        return {};
    QString value;
    try {
        value = TrimBlanks(CsvValueText(gRS->Fields(column.field).Value()));
    } catch (const Error&) {
        return {};
    }
    if (column.phone)
        CsvPhoneRules(value);
    if (column.zip)
        zipRules(value);
    if (column.lookup != ExportColumn::Lookup::None)
        value = lookUp(column.lookup, value);
    return value;
}

QString ExportCSV::lookUp(ExportColumn::Lookup lookup, const QString& value)
{
    const QString key = QString::number(int(lookup)) + u'\n' + value;
    const auto known = lookups_.constFind(key);
    if (known != lookups_.constEnd())
        return *known;
    QString result = value;
    try {
        if (lookup == ExportColumn::Lookup::StatusDescription) {
            if (!statusRS_)
                statusRS_ = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM MemberType"));
            statusRS_->FindFirst(QStringLiteral("Status = ?"), {value});
            if (!statusRS_->NoMatch())
                result = FieldText(statusRS_, QStringLiteral("Description"));
        } else {
            if (!squadRS_)
                squadRS_ = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM AllSquadrons"));
            squadRS_->FindFirst(QStringLiteral("Squad_No = ?"), {QVariant::fromValue(static_cast<long>(Val(value)))});
            if (!squadRS_->NoMatch())
                result = FieldText(squadRS_,
                    lookup == ExportColumn::Lookup::SquadName ? QStringLiteral("Squad_Name") : QStringLiteral("Squad_Code"));
        }
    } catch (const Error&) {
        result.clear();
    }
    lookups_.insert(key, result);
    return result;
}

void ExportCSV::GetField(QString& caption, bool& isNumber)
{
    const ExportColumn column = ResolveField(caption);
    caption = FieldValue(column);
    if (column.inDictionary)
        isNumber = column.isNumber;
}

void ExportCSV::AddStringField(const QString& value, bool isNumber)
{
    if (value.isEmpty()) {
        ExportLine += u',';
    } else if (isNumber) {
        ExportLine += value + u',';
    } else {
        QString text = value;
        ExportLine += u'"' + FixQuotes(text) + QStringLiteral("\",");
    }
}

bool ExportCSV::exportRowsReady()
{
    bool ready = false;
    skipErrors([&] { ready = gRS && !IsEmptyRS(gRS); });
    return ready;
}

void ExportCSV::MakeFile()
{
    if (!exportRowsReady()) {
        MsgBox(QStringLiteral("There are no records to write, so no file is made."), vbExclamation);
        return;
    }
    try {
        COMdilog.CancelError = true;
        COMdilog.Filter = QStringLiteral("Excel Files (*.csv)|*.csv|Text files (*.txt)|*.txt|All Files (*.*)|*.*");
        COMdilog.FilterIndex = 1;
        COMdilog.InitDir = gDataFolder;
        try {
            COMdilog.ShowSave();
        } catch (const Error& error) {
            if (error.Number() == cdlCancel)
                return;
            throw;
        }
        const QString path = COMdilog.FileName;
        if (QFileInfo::exists(path)
            && MsgBox(QStringLiteral("File already exists, overwrite it?"), vbYesNo | vbQuestion) != vbYes)
            return;
        WholeFile file(path);
        file.create();
        setHourglass(true);
        if (ChkHeaders->isChecked()) {
            ExportLine.clear();
            for (const QString& caption : ExportFields)
                AddStringField(caption.trimmed(), false);
            ExportLine.chop(1);
            writeLine(file, ExportLine);
        }
        if (fieldRS_)
            skipErrors([this] { fieldRS_->Close(); });
        fieldRS_ = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Fieldnames"));
        std::vector<ExportColumn> columns;
        for (const QString& caption : ExportFields)
            columns.push_back(ResolveField(caption.trimmed()));
        for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
            ExportLine.clear();
            for (const ExportColumn& column : columns)
                AddStringField(FieldValue(column), column.isNumber);
            ExportLine.chop(1);
            writeLine(file, ExportLine);
        }
        file.commit();
        setHourglass(false);
        MsgBox(QStringLiteral("File saved"), vbInformation);
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(QStringLiteral("ExportCSV, Makefile"));
    }
}

} // namespace kb
