// The Members update from a CSV file: a header of column names starting
// with "Cert", then one line per member changing that member's contact,
// address, boat and personal columns. No row is added or deleted.
#include "tabulo/app/WorkspaceWnd.h"

#include "platform/Error.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"

#include <QDir>

namespace tabulo {

using kb::MsgBox;

namespace {

constexpr qint64 kLineLimit = 8192;

const char* const kUpdatable[] = {"Cert", "SquadRank", "Address", "Address2", "City", "State", "ZIP", "Phone",
    "Fax", "Email", "Spouse", "SB_Address", "SB_Address2", "SB_City", "SB_State", "SB_ZIP", "SB_Fax", "SB_Phone",
    "SB_BusPhone", "SB_BusExt", "SB_BusOK", "SB_Email", "SB_Status", "SB_Where", "Birthday", "Memsex", "Sposex",
    "BusPhone", "BusExt", "PhoneTag", "Squad1", "Squad2", "BoatName", "BoatType", "BoatPort", "BoatOAL", "BoatBeam",
    "BoatDraft", "BoatPower", "BoatFuelCap", "BoatSpeed", "BoatRange", "BoatClearance", "BoatBerths", "OtherMember",
    "Tag", "Wedding", "CellPhone", "SB_CellPhone"};

QString countText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" update was") : QStringLiteral(" updates were"));
}

} // namespace

bool CWorkspaceWnd::IsUpdatableColumn(const QString& name)
{
    for (const char* column : kUpdatable)
        if (name == QLatin1String(column))
            return true;
    return false;
}

bool CWorkspaceWnd::ReadCsvLine(QByteArray& line, QFile& file, qint64& startPosition)
{
    startPosition = file.pos();
    const QByteArray bytes = file.read(kLineLimit);
    if (bytes.isEmpty()) {
        if (startPosition == 0)
            MsgBox(QStringLiteral("Error - Empty CSV file."), kb::vbCritical);
        return false;
    }
    qsizetype end = bytes.indexOf('\n');
    if (end < 0) {
        if (bytes.size() == kLineLimit) {
            MsgBox(QStringLiteral("Error -  No line feed within limits"), kb::vbCritical);
            return false;
        }
        end = bytes.size();
    }
    line = bytes.left(end);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = ' ';
    file.seek(startPosition + end + 1);
    while (line.endsWith(' '))
        line.chop(1);
    if (line.isEmpty()) {
        MsgBox(QStringLiteral("Error - Invalid CSV file format ( empty line )."), kb::vbCritical);
        return false;
    }
    return true;
}

// The position after the value, -1 at the end of the line, -2 for a format
// error. A quoted value ends at a quote that ends the line or is followed
// by a comma or another quote.
int CWorkspaceWnd::NextCsvField(const QByteArray& line, int position, QString& value)
{
    const int length = int(line.size());
    if (position >= length)
        return -1;
    if (position > 0) {
        if (line.at(position) != ',')
            return -2;
        ++position;
    }
    if (position == length)
        return -2;
    if (line.at(position) == '"') {
        const int start = position + 1;
        for (int i = start; i < length; ++i) {
            if (line.at(i) == '"' && (i + 1 == length || line.at(i + 1) == ',' || line.at(i + 1) == '"')) {
                value = QString::fromLatin1(line.mid(start, i - start));
                return i + 1;
            }
        }
        return -2;
    }
    const qsizetype comma = line.indexOf(',', position);
    const int end = comma < 0 ? length : int(comma);
    value = QString::fromLatin1(line.mid(position, end - position));
    return end;
}

bool CWorkspaceWnd::ParseCsvHeader(const QByteArray& line)
{
    CsvColumns.clear();
    QString name;
    bool first = true;
    for (int position = 0;;) {
        position = NextCsvField(line, position, name);
        if (position == -1)
            return true;
        if (position == -2) {
            MsgBox(QStringLiteral("Error - Invalid CSV file format"), kb::vbCritical);
            return false;
        }
        if (first) {
            first = false;
            if (name != QLatin1String("Cert")) {
                MsgBox(QStringLiteral("Error - 'Cert' must be the first field in each CSV record"), kb::vbCritical);
                return false;
            }
            continue;
        }
        if (!IsUpdatableColumn(name)) {
            MsgBox(QStringLiteral("Error - Field Name: ") + name + QStringLiteral("\nmay not be updated via CSV file."),
                kb::vbCritical);
            CsvColumns.clear();
            return false;
        }
        const int column = FindMembersColumn(name);
        if (column < 0) {
            MsgBox(QStringLiteral("Error - Field Name: ") + name + QStringLiteral("\ndoesn't exist in 'Members'"),
                kb::vbCritical);
            CsvColumns.clear();
            return false;
        }
        CsvColumns.emplace_back(name, column);
    }
}

bool CWorkspaceWnd::OpenMembersForUpdate()
{
    try {
        SourceTableDef = Database->TableDefs(QStringLiteral("Members"));
        ReportRecordset = SourceTableDef->OpenRecordset(jet::dbOpenDynaset);
        SourceTableDef.reset();
        return true;
    } catch (const kb::Error& e) {
        SourceTableDef.reset();
        ReportRecordset.reset();
        MsgBox(QStringLiteral("Unable to create record set from the 'Members' table.\n")
                + QStringLiteral("Database engine error message follows:\n") + e.Description(),
            kb::vbCritical);
        return false;
    }
}

// The key is bound as a value, never written into the criteria text, so no
// character of it can change which member is found.
bool CWorkspaceWnd::FindMemberByCert(const QString& cert)
{
    ReportRecordset->FindFirst(QStringLiteral("[Cert] = ?"), {cert});
    return !ReportRecordset->NoMatch();
}

int CWorkspaceWnd::FindMembersColumn(const QString& name) const
{
    jet::FieldCollection& fields = ReportRecordset->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (fields(i)->Name() == name)
            return i;
    return -1;
}

bool CWorkspaceWnd::ApplyCsvRecord(const QByteArray& line, int& skipped)
{
    QString value;
    int position = NextCsvField(line, 0, value);
    if (position == -2) {
        MsgBox(QStringLiteral("Error - Invalid CSV file format"), kb::vbCritical);
        return false;
    }
    if (value.isEmpty()) {
        MsgBox(QStringLiteral("Error - 'Cert' value must be in each CSV record - following record ignored\n")
                + QString::fromLatin1(line),
            kb::vbCritical);
        ++skipped;
        return true;
    }
    if (!FindMemberByCert(value)) {
        MsgBox(QStringLiteral("Error - No record matches 'Cert' key: ") + value + QStringLiteral("\nRecord will be ignored"),
            kb::vbCritical);
        ++skipped;
        return true;
    }
    try {
        ReportRecordset->Edit();
    } catch (const kb::Error& e) {
        MsgBox(QStringLiteral("Error entering Edit mode - Engine error follows:\n") + e.Description(), kb::vbCritical);
        return false;
    }
    // A record aborted after its edit began is not saved.
    const auto abandon = [this] {
        kb::skipErrors([this] { ReportRecordset->CancelUpdate(); });
        return false;
    };
    for (size_t k = 0;; ++k) {
        position = NextCsvField(line, position, value);
        if (position == -1)
            break;
        if (position == -2) {
            MsgBox(QStringLiteral("Error - Invalid CSV file format"), kb::vbCritical);
            return abandon();
        }
        if (k >= CsvColumns.size()) {
            MsgBox(QStringLiteral("Error - More CSV Values than column headings"), kb::vbCritical);
            return abandon();
        }
        try {
            ReportRecordset->Fields(CsvColumns[k].second).setValue(value);
        } catch (const kb::Error& e) {
            MsgBox(QStringLiteral("Error updating record - Engine reason follows:\n") + e.Description(), kb::vbCritical);
            return abandon();
        }
    }
    try {
        ReportRecordset->Update();
    } catch (const kb::Error& e) {
        MsgBox(QStringLiteral("Error updating record - Engine reason follows:\n") + e.Description(), kb::vbCritical);
        return abandon();
    }
    return true;
}

void CWorkspaceWnd::OnUpdateMembers()
{
    kb::FileDialog dialog;
    dialog.DialogTitle = QStringLiteral("Open CSV table update file");
    dialog.Filter = QStringLiteral("CSV Files {*.csv}|*.csv");
    dialog.Flags = kb::cdlOFNFileMustExist | kb::cdlOFNHideReadOnly | kb::cdlOFNNoChangeDir;
    dialog.InitDir = EnsureDatabaseOpen() ? DatabaseFolder : QDir::currentPath();
    if (!dialog.ShowOpen())
        return;
    QFile file(dialog.FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Unable to open: ") + dialog.FileName + QStringLiteral("\n  Reason: ") + file.errorString(),
            kb::vbCritical);
        return;
    }
    QByteArray line;
    qint64 start = 0;
    if (!ReadCsvLine(line, file, start))
        return;
    if (!EnsureDatabaseOpen() || !OpenMembersForUpdate()) {
        CsvColumns.clear();
        CloseDatabase();
        return;
    }
    if (!ParseCsvHeader(line)) {
        CsvColumns.clear();
        ReportRecordset.reset();
        CloseDatabase();
        return;
    }
    int skipped = 0;
    int processed = 0;
    while (ReadCsvLine(line, file, start)) {
        if (!ApplyCsvRecord(line, skipped))
            break;
        ++processed;
    }
    CsvColumns.clear();
    file.close();
    ReportRecordset.reset();

    const int updates = processed - skipped;
    const QString summary = countText(updates) + QStringLiteral(" processed, ") + countText(skipped)
        + QStringLiteral(" skipped.");
    if (updates == 0) {
        CloseDatabase();
        MsgBox(summary, kb::vbInformation);
        return;
    }
    MsgBox(summary + QStringLiteral("\nThe enhanced members table will now be rebuilt"), kb::vbInformation);
    if (OpenJoinRecordset())
        RebuildEnhancedMembers(true);
    CloseDatabase();
}

} // namespace tabulo
