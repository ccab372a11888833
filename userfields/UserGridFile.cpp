// The one-field CSV file of the user grid: a header naming the field, its
// database type, size, type code and fill option, then one line per member
// with a value: certificate and value. The export writes the current column
// whole or not at all; the import checks the whole file before it writes,
// stores every value in one transaction, matching the grid's members by
// certificate, and shows the values it wrote in their cells.
#include "userfields/UserGrid.h"

#include "core/DBcommon.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/InputBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"
#include "userfields/OneFieldFile.h"
#include "userfields/UserFieldNames.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <optional>

namespace kb {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The grid's members by certificate, without regard to case. Nearly every
// certificate is a few ASCII characters: folded, they are packed into one
// number, so that a file's line is found without a copy of its certificate
// and the index holds no text. Any other certificate is kept folded.
class CertIndex {
public:
    void reserve(qsizetype size) { packed_.reserve(size); }
    // Enters a certificate, replacing any member entered with it before.
    void insert(const QString& cert, long memId)
    {
        if (const std::optional<quint64> key = packed(cert))
            packed_.insert(*key, memId);
        else
            other_.insert(cert.toCaseFolded(), memId);
    }
    const long* find(const QString& cert) const
    {
        const std::optional<quint64> key = packed(cert);
        const auto packedAt = key ? packed_.constFind(*key) : packed_.constEnd();
        if (packedAt != packed_.constEnd())
            return &*packedAt;
        const auto otherAt = key || other_.isEmpty() ? other_.constEnd() : other_.constFind(cert.toCaseFolded());
        return otherAt != other_.constEnd() ? &*otherAt : nullptr;
    }

private:
    // Up to eight characters that fold to ASCII, seven bits each, and the
    // length; none for any other text.
    static std::optional<quint64> packed(QStringView cert)
    {
        if (cert.size() > 8)
            return std::nullopt;
        quint64 key = 0;
        for (const QChar ch : cert) {
            // ASCII folds by itself; a surrogate stands for a character
            // beyond it.
            const char32_t u = ch.unicode();
            const char32_t c = u < 0x80 ? (u >= U'A' && u <= U'Z' ? u + (U'a' - U'A') : u)
                : ch.isSurrogate()      ? u
                                        : QChar::toCaseFolded(u);
            if (c >= 0x80)
                return std::nullopt;
            key = key << 7 | c;
        }
        return key << 4 | quint64(cert.size());
    }
    QHash<quint64, long> packed_;
    QHash<QString, long> other_;
};

// The grid's members by certificate; of members sharing one, the first in
// the grid's order, as a search of gRS finds: the walk goes from the last
// member back, each member replacing any later one.
CertIndex gridMembersByCert()
{
    CertIndex byCert;
    if (IsEmptyRS(gRS))
        return byCert;
    byCert.reserve(gRS->RecordCount());
    const jet::Field& cert = gRS->Fields(QStringLiteral("Cert"));
    const jet::Field& memId = gRS->Fields(QStringLiteral("Mem_ID"));
    for (gRS->MoveLast(); !gRS->BOF(); gRS->MovePrevious()) {
        const QVariant value = cert.Value();
        if (!value.isNull())
            byCert.insert(TrimBlanks(value.toString()), static_cast<long>(memId.Value().toLongLong()));
    }
    return byCert;
}

// The value of each grid member the file's lines name, by Mem_ID; of lines
// naming the same member, the last.
QHash<long, const QVariant*> valuesByMember(const std::vector<MemberLine>& lines)
{
    const CertIndex byCert = gridMembersByCert();
    QHash<long, const QVariant*> values;
    values.reserve(qsizetype(lines.size()));
    for (const MemberLine& line : lines) {
        if (const long* id = line.cert.isEmpty() ? nullptr : byCert.find(line.cert))
            values.insert(*id, &line.value);
    }
    return values;
}

} // namespace

void UserGrid::AddStringField(const QString& text, bool isNumber)
{
    if (text.isEmpty())
        LineBuffer += QStringLiteral("\"\",");
    else if (isNumber)
        LineBuffer += text + u',';
    else
        LineBuffer += u'"' + text + QStringLiteral("\",");
}

void UserGrid::mnuExport_Click()
{
    const int column = Grid->Col();
    if (column <= colSquad2) {
        MsgBox(QStringLiteral("Cannot export the selected field. \n"
                              "There is no reason to export 'Squadron 1' or 'Squadron 2' \n"
                              "data since the data will become public automatically \n"
                              "after the next BDU upload."),
            vbOKOnly | vbInformation);
        return;
    }
    Grid->setVisible(false);
    try {
        LoadDB();
        const QString name = TrimBlanks(Grid->TextMatrix(rowCaptions, column));
        const jet::FieldPtr field = gDB->TableDefs(QStringLiteral("UserFields"))->Fields()(name);
        const long size = field->Type() == jet::dbMemo ? 0 : field->Size();
        QString fillOption;
        QString typeCode;
        Opened(gFieldRS).FindFirst(QStringLiteral("UserFieldName = ?"), {field->Name()});
        if (!gFieldRS->NoMatch()) {
            typeCode = FieldText(gFieldRS, QStringLiteral("BDUType"));
            fillOption = FieldText(gFieldRS, QStringLiteral("StufferIndex"));
        }
        if (size == 0) {
            if (field->Type() == jet::dbMemo)
                MsgBox(QStringLiteral("Keelbook cannot export a memo type field."), vbOKOnly);
            else
                MsgBox(QStringLiteral("Field not selected."), vbOKOnly | vbInformation);
            Grid->setVisible(true);
            return;
        }
        FileDialog dialog;
        dialog.CancelError = true;
        dialog.Filter = QStringLiteral("Excel Files (*.csv)|*.csv|All (*.*)|*.*");
        dialog.FilterIndex = 1;
        dialog.InitDir = gDataFolder;
        dialog.FileName = name;
        for (;;) {
            try {
                dialog.ShowSave();
                break;
            } catch (const Error& e) {
                if (e.Number() != cdlInvalidFileName)
                    throw;
                dialog.FileName.clear();
            }
        }
        // With the file type "Excel Files" chosen the file is named as the
        // import's dialog lists it, whatever was typed.
        if (dialog.FilterIndex == 1 && QFileInfo(dialog.FileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
            dialog.FileName += QStringLiteral(".csv");
        const bool write = !QFile::exists(dialog.FileName)
            || MsgBox(QStringLiteral("File already exists, overwrite it?"), vbYesNo | vbQuestion) == vbYes;
        if (write) {
            LineBuffer.clear();
            AddStringField(field->Name(), false);
            LineBuffer += QString::number(field->Type()) + u',' + QString::number(size) + u',';
            AddStringField(typeCode, false);
            AddStringField(fillOption, true);
            LineBuffer.chop(1);
            QString text = LineBuffer + kLineEnd;
            for (int r = rowFirstMember; r < Grid->Rows(); ++r) {
                const QString cell = TrimBlanks(Grid->TextMatrix(r, column));
                const QString cert = TrimBlanks(Grid->TextMatrix(r, colCert));
                if (cell.isEmpty() || cert.isEmpty())
                    continue;
                LineBuffer.clear();
                AddStringField(cert, false);
                if (field->Type() == jet::dbBoolean) {
                    if (cell.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                        AddStringField(QStringLiteral("1"), true);
                } else if (field->Type() == jet::dbLong) {
                    AddStringField(cell, true);
                } else if (field->Type() == jet::dbDouble) {
                    AddStringField(cell.mid(cell.indexOf(u'$') + 1), true);
                } else {
                    AddStringField(cell, false);
                }
                LineBuffer.chop(1);
                text += LineBuffer + kLineEnd;
            }
            // The file appears whole or not at all.
            WriteWholeFile(dialog.FileName, encodeWindows1252(text));
        }
        Grid->setVisible(true);
        MsgBox(QStringLiteral("File complete"), vbOKOnly | vbInformation);
    } catch (const Error& e) {
        Grid->setVisible(true);
        if (e.Number() != cdlCancel)
            GeneralError(QStringLiteral("User grid, mnuExport"));
    }
}

bool UserGrid::RenameImport(QString& name, bool isMembersField)
{
    QString clash = name;
    bool membersClash = isMembersField;
    bool unusable = false;
    for (;;) {
        const QString prompt = (unusable ? u'"' + clash + QStringLiteral("\" cannot name a field. ")
                                   : membersClash
                                   ? clash + QStringLiteral(" is a BDU field and cannot be written to by the import method. ")
                                   : QStringLiteral("Existing user field ") + clash + QStringLiteral(" found. "))
            + QStringLiteral("Enter a new name for the import field or cancel to abort import.");
        const QString answer = TrimBlanks(InputBox(prompt, QStringLiteral("Import Field")));
        if (answer.isEmpty())
            return false;
        clash = answer;
        unusable = !IsValidFieldName(answer);
        membersClash = !IsTableColumn(QStringLiteral("UserFields"), answer);
        if (!unusable && !IsFieldNameTaken(answer)) {
            name = answer;
            return true;
        }
    }
}

void UserGrid::mnuImport_Click()
{
    // The import works on the grid's recordsets as its fill left them: the
    // members it shows are the members a line can name.
    try {
        FileDialog dialog;
        dialog.CancelError = true;
        dialog.Filter = QStringLiteral("Excel Files (*.csv)|*.csv");
        dialog.FilterIndex = 1;
        dialog.InitDir = gDataFolder;
        dialog.ShowOpen();
        ImportFile(dialog.FileName);
    } catch (const Error& e) {
        if (e.Number() != cdlCancel)
            GeneralError(QStringLiteral("UserField mnuImport."));
    }
}

bool UserGrid::ImportFile(const QString& path)
{
    jet::Workspace& ws = jet::DBEngine::Workspaces(0);
    bool inTransaction = false;
    // A new field is a new column of the grid, shown by a fill; into an
    // existing field only the cells written change.
    bool made = false;
    QString target;
    std::vector<std::pair<long, QVariant>> stored;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(53, QStringLiteral("File not found: %1").arg(path));
        const QString text = decodeWindows1252(file.readAll());
        file.close();
        const QList<QStringView> lines = FileLines(text);
        const FieldHeader header = ParseFieldHeader(lines.first());

        // The target: a field of the same kind and size, or a new one. The
        // key Mem_ID is no user field.
        target = header.name;
        bool create = true;
        QString code = header.code;
        const bool userColumn = IsTableColumn(QStringLiteral("UserFields"), header.name)
            && header.name.compare(QLatin1String("Mem_ID"), Qt::CaseInsensitive) != 0;
        if (userColumn) {
            const jet::FieldPtr existing = gDB->TableDefs(QStringLiteral("UserFields"))->Fields()(header.name);
            const bool same = existing->Type() == header.type
                && (header.type != jet::dbText || existing->Size() == header.size);
            if (same
                && MsgBox(QStringLiteral("Field ") + header.name
                           + QStringLiteral(" already exists.\n"
                                            "Select 'Yes' to update existing field with import records?\n"
                                            "This action will overwrite data in records of members found. "
                                            "it will not change data for members not included in the import file.\n"
                                            "Select 'No' to define a new field."),
                       vbYesNo | vbExclamation, QStringLiteral("Import Field"))
                    == vbYes) {
                target = existing->Name();
                create = false;
                Opened(gFieldRS).FindFirst(QStringLiteral("MyFieldName = ?"), {target});
                if (!gFieldRS->NoMatch())
                    code = FieldText(gFieldRS, QStringLiteral("BDUType"));
            } else if (!RenameImport(target, false)) {
                return false;
            }
        } else if (IsFieldNameTaken(header.name) && !RenameImport(target, true)) {
            return false;
        }
        // Every line is read and checked before anything is written.
        const std::vector<MemberLine> members = ParseMemberLines(lines, header.type, header.size, code);
        if (create && !MakeNewField(target, header.type, header.size, header.code, header.fillOption))
            return false;
        made = create;

        const QHash<long, const QVariant*> values = valuesByMember(members);
        ws.BeginTrans();
        inTransaction = true;
        // Each member's row is written once, in the order of gUserRS; the
        // value as the field stores it is kept for the grid.
        if (!values.isEmpty() && !IsEmptyRS(gUserRS)) {
            stored.reserve(size_t(values.size()));
            const jet::Field& memId = gUserRS->Fields(QStringLiteral("Mem_ID"));
            jet::Field& targetField = gUserRS->Fields(target);
            for (gUserRS->MoveFirst(); !gUserRS->EOF_(); gUserRS->MoveNext()) {
                const long id = static_cast<long>(memId.Value().toLongLong());
                const auto value = values.constFind(id);
                if (value == values.constEnd())
                    continue;
                gUserRS->Edit();
                targetField = **value;
                stored.emplace_back(id, targetField.Value());
                gUserRS->Update();
            }
        }
        ws.CommitTrans();
        gDBchanged = true;
    } catch (const Error&) {
        if (gUserRS && gUserRS->EditMode() != jet::dbEditNone)
            skipErrors([] { gUserRS->CancelUpdate(); });
        if (inTransaction)
            skipErrors([&] { ws.Rollback(); });
        GeneralError(QStringLiteral("UserField mnuImport."));
        // A field made before the failure stays, and so does its column.
        if (made)
            FillGrid();
        return false;
    }
    if (made)
        FillGrid();
    else
        ShowImportedValues(target, stored);
    return true;
}

void UserGrid::ShowImportedValues(const QString& field, const std::vector<std::pair<long, QVariant>>& stored)
{
    int column = colFirstUser;
    while (column < ColCount && FieldNames[column].compare(field, Qt::CaseInsensitive) != 0)
        ++column;
    if (column >= ColCount)
        return;
    QHash<long, int> rows;
    rows.reserve(Grid->Rows());
    for (int r = rowFirstMember; r < Grid->Rows(); ++r)
        rows.insert(State.MemIDs[static_cast<size_t>(r)], r);
    const qsizetype at = userColumns_.indexOf(FieldNames[column]);
    Grid->setRedraw(false);
    for (const auto& [memId, value] : stored) {
        const auto values = userRows_.find(memId);
        if (values != userRows_.end() && at >= 0)
            (*values)[at] = value;
        const auto row = rows.constFind(memId);
        if (row != rows.constEnd())
            Grid->setTextMatrix(*row, column, CellText(value, TypeCodes[column]));
    }
    // The column is measured again as a fill measures it, since a value
    // written over may have been its widest.
    State.Titles[column] = startTitle(column);
    if (TypeCodes[column] != QLatin1String("B")) {
        for (int r = rowFirstMember; r < Grid->Rows(); ++r)
            ColWidthTest(Grid->TextMatrix(r, column), column);
    }
    const QString total = ColumnTotal(column);
    if (!total.isEmpty())
        Grid->setTextMatrix(rowTotals, column, total);
    ColWidthTest(Grid->TextMatrix(rowTotals, column), column);
    Grid->setColWidth(column, toTwipsX(QFontMetrics(font()).horizontalAdvance(State.Titles[column])));
    Grid->setRedraw(true);
}

} // namespace kb
