// ImportRoster's course modules: each line names a member, a module and the
// member's entry for it; the entry goes into the module's column of Members,
// a column listed under "Grade" in FieldNames. A module the database does
// not know yet gets its column and its dictionary row. Module codes come
// from outside: only plain names become columns.
#include "hqexchange/ImportRoster.h"

#include "core/DBcommon.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>

namespace kb {

namespace {

// Letters, digits, "_" and "-", at most 64 characters.
bool isPlainColumnName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return plain.match(name).hasMatch();
}

} // namespace

void ImportRoster::ExtractModData()
{
    gradeRS_ = gDB->OpenRecordset(
        QStringLiteral("SELECT * FROM Fieldnames WHERE GridLocation = 'Grade' ORDER BY GridOrder"));
    gradeNames_.clear();
    gradeCount_ = 0;
    for (; !gradeRS_->EOF_(); gradeRS_->MoveNext()) {
        gradeNames_.insert(FieldText(gradeRS_, QStringLiteral("MyFieldName")).toLower());
        ++gradeCount_;
    }
    memberColumns_.clear();
    for (const auto& field : gDB->TableDefs(QStringLiteral("Members"))->Fields())
        memberColumns_.insert(field->Name().toLower());
    Label3->setText(QStringLiteral("Importing Module Data"));
    Label3->repaint();
    setProgress(0.0);

    QFile file(CourseModuleFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(53, QStringLiteral("File not found: ") + CourseModuleFile);
    const QByteArray bytes = file.readAll();
    int damagedLine = 0;
    const QStringList lines = DownloadLines(bytes, damagedLine);
    int n = 0;
    for (const QString& line : lines) {
        gFieldChanged = false;
        CurrentLine = line;
        ++n;
        ParseModule();
        if (gFieldChanged && HadMembers)
            ChangedList.push_back(gMemID);
        drawProgress(n, lines.size());
    }
    gradeRS_->Close();
    gradeRS_.reset();
}

void ImportRoster::ParseModule()
{
    QStringList values = SplitLine(CurrentLine, 3);
    for (QString& value : values)
        value = TrimBlanks(value);
    if (IsEmptyRS(gRS)) {
        ++SkippedModules;
        return;
    }
    const auto findMember = [&] {
        gRS->MoveFirst();
        gRS->FindFirst(QStringLiteral("Cert = ?"), {values[0]});
        return !gRS->NoMatch();
    };
    if (!findMember() || values[1].isEmpty()) {
        ++SkippedModules;
        return;
    }
    QString column = values[1];
    const qsizetype dash = column.indexOf(u'-');
    if (dash >= 0)
        column[dash] = u'_';
    values[1] = column;
    if (!isPlainColumnName(column)) {
        ++SkippedModules;
        return;
    }
    if (!gradeNames_.contains(column.toLower())) {
        // A column of Members that the grade grid does not list is no module.
        if (memberColumns_.contains(column.toLower())) {
            ++SkippedModules;
            return;
        }
        gRS->Close();
        bool made = false;
        MakeNewField(values, made);
        reopenMembers();
        if (!made || !findMember())
            return;
    }
    const long id = gRS->Fields(QStringLiteral("Mem_ID")).Value().toInt();
    if (FieldText(gRS, column) != values[2]) {
        try {
            gRS->Edit();
            gRS->Fields(column) = values[2].isEmpty() ? QVariant() : QVariant(values[2]);
            gRS->Update();
            gFieldChanged = true;
        } catch (const Error& e) {
            skipErrors([] { gRS->CancelUpdate(); });
            // An entry longer than its column leaves the column as it was.
            if (e.Number() != 3163)
                throw;
        }
    }
    gMemID = id;
}

void ImportRoster::MakeNewField(const QStringList& values, bool& made)
{
    made = false;
    const QString name = TrimBlanks(values.value(1));
    const jet::TableDefPtr members = gDB->TableDefs(QStringLiteral("Members"));
    members->Fields().Append(members->CreateField(name, jet::dbText, 8));
    memberColumns_.insert(name.toLower());
    gradeRS_->AddNew();
    gradeRS_->Fields(QStringLiteral("MyFieldName")) = name;
    gradeRS_->Fields(QStringLiteral("UserFieldName")) = name;
    gradeRS_->Fields(QStringLiteral("FieldTable")) = QStringLiteral("Members");
    gradeRS_->Fields(QStringLiteral("GridLocation")) = QStringLiteral("Grade");
    gradeRS_->Fields(QStringLiteral("GridOrder")) = gradeCount_ + 1;
    gradeRS_->Fields(QStringLiteral("BDUType")) = QStringLiteral("T8");
    gradeRS_->Update();
    ++gradeCount_;
    gradeNames_.insert(name.toLower());
    gDBchanged = true;
    made = true;
}

} // namespace kb
