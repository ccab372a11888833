// "Update Directory from District": refreshes the members of a district
// directory database with the contact, grade and family values of the
// district's own database, and tags the members whose record changed.
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/DatabaseFiles.h"
#include "core/MainServices.h"
#include "core/MemberRecord.h"
#include "core/SharedHelpers.h"
#include "dbfiles/DatabaseFileCommands.h"
#include "dbfiles/DbFileSupport.h"
#include "dbfiles/DistrictDirectory.h"
#include "platform/Error.h"
#include "platform/jet/JetFunctions.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QFile>
#include <QHash>
#include <optional>
#include <vector>

namespace kb {

namespace {

// A field taken over: the district's column, the column this system names
// it where the district database has this system's own layout, and the
// directory's member field.
struct TakenOver {
    const char* district;
    const char* alternative;
    const char* field;
};

const TakenOver kTakenOver[] = {
    {"Address", nullptr, "Address"},
    {"Address2", nullptr, "Address2"},
    {"City", nullptr, "City"},
    {"State", nullptr, "State"},
    {"Zip", nullptr, "Zip"},
    {"Email", nullptr, "Email"},
    {"Phone", nullptr, "Phone"},
    {"Busphone", nullptr, "BusPhone"},
    {"CellPhone", nullptr, "CellPhone"},
    {"BusExt", nullptr, "BusExt"},
    {"Rank", nullptr, "Rank"},
    {"Grade", nullptr, "Grade"},
    {"SpouseName", "Spouse", "Spouse"},
    {"Boatname", nullptr, "BoatName"},
    {"Senior", "GH_Senior", "GH_Senior"},
    {"Life", "GH_Life", "GH_Life"},
    {"Nickname", nullptr, "Nickname"},
    {"NickOK", nullptr, "NickOK"},
};

// The district column to read for each field: its own name, or this
// system's name when the district table lacks it; "" when it has neither.
QStringList districtColumns(const jet::DatabasePtr& district)
{
    const jet::TableDefPtr members = district->TableDefs(QStringLiteral("Members"));
    QStringList columns;
    for (const TakenOver& t : kTakenOver) {
        const QString own = QString::fromLatin1(t.district);
        if (members->Fields().Contains(own))
            columns << own;
        else if (t.alternative && members->Fields().Contains(QString::fromLatin1(t.alternative)))
            columns << QString::fromLatin1(t.alternative);
        else
            columns << QString();
    }
    return columns;
}

// The district's rows by certificate. A search of the district file for
// each of thousands of directory members cost more than the whole update's
// writes, so the rows are gathered in one pass and matched as that search
// matched them: the first row, in the recordset's order, whose certificate
// equals the member's as Jet compares text (case and trailing blanks do not
// count); a row without a certificate matches nobody.
class DistrictRows {
public:
    explicit DistrictRows(jet::Recordset& district)
    {
        if (district.BOF() && district.EOF_())
            return;
        const jet::Field& cert = district.Fields(QStringLiteral("Cert"));
        for (district.MoveFirst(); !district.EOF_(); district.MoveNext()) {
            const QVariant value = cert.Value();
            if (value.isNull())
                continue;
            const QString text = value.toString();
            rows_[key(text)].push_back({text, district.Bookmark()});
        }
    }

    // Moves the district recordset to the member's row; false when the
    // district has none.
    bool moveTo(jet::Recordset& district, const QString& cert) const
    {
        const auto found = rows_.constFind(key(cert));
        if (found == rows_.constEnd())
            return false;
        for (const Row& row : *found) {
            if (jet::compareJetText(row.cert, cert) == 0) {
                district.setBookmark(row.bookmark);
                return true;
            }
        }
        return false;
    }

private:
    struct Row {
        QString cert;
        QVariant bookmark;
    };

    // The same for texts that Jet takes as equal: without trailing blanks,
    // each character case folded as Jet's order folds it. Jet's comparison
    // in moveTo still decides among the rows that share it.
    static QString key(const QString& text)
    {
        qsizetype n = text.size();
        while (n > 0 && text.at(n - 1) == u' ')
            --n;
        QString folded(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            folded[i] = text.at(i).toCaseFolded();
        return folded;
    }

    QHash<QString, std::vector<Row>> rows_;
};

// A yes/no value from its text; false when the text is none.
bool yesNoText(const QString& text, bool& value)
{
    const QString t = text.trimmed().toLower();
    if (t == QStringLiteral("true") || t == QStringLiteral("yes") || t == QStringLiteral("-1") || t == QStringLiteral("1"))
        value = true;
    else if (t == QStringLiteral("false") || t == QStringLiteral("no") || t == QStringLiteral("0"))
        value = false;
    else
        return false;
    return true;
}

// A field the district has: the member field, its district column and its
// column in gRS, each looked up once.
struct TakenOverField {
    const MemberField* field;
    const jet::Field* district;
    const jet::Field* own = nullptr;
};

std::vector<TakenOverField> takenOverFields(jet::Recordset& district, const QStringList& columns)
{
    std::vector<TakenOverField> fields;
    for (int i = 0; i < int(std::size(kTakenOver)); ++i) {
        if (!columns.at(i).isEmpty())
            fields.push_back({&MemberFieldNamed(QString::fromLatin1(kTakenOver[i].field)),
                &district.Fields(columns.at(i))});
    }
    return fields;
}

// A district value as the update takes it over: its text, trimmed.
QString takenText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

// Whether the district row certainly leaves the current member of gRS as it
// is, judged on the stored values without loading the member: each text
// taken over is the stored text without its trailing blanks (the fixed-width
// field holds both alike), and each yes/no value is the stored one or no
// yes/no value at all. A member it does not clear is loaded and compared
// field by field, which decides.
bool leavesAsIs(const std::vector<TakenOverField>& fields)
{
    for (const TakenOverField& taken : fields) {
        const QString text = takenText(taken.district->Value());
        const QVariant own = taken.own->Value();
        if (taken.field->kind == MemberFieldKind::Flag) {
            bool flag = false;
            if (yesNoText(text, flag) && (own.isNull() || own.toBool() != flag))
                return false;
            continue;
        }
        const QString stored = own.toString();
        qsizetype n = stored.size();
        while (n > 0 && stored.at(n - 1) == u' ')
            --n;
        if (QStringView(stored).first(n) != text)
            return false;
    }
    return true;
}

// Takes the district row's values into gMemEdit; true when one differs
// from the loaded record.
bool takeOver(const std::vector<TakenOverField>& fields)
{
    bool changed = false;
    for (const TakenOverField& taken : fields) {
        const QString text = takenText(taken.district->Value());
        const MemberField& field = *taken.field;
        if (field.kind == MemberFieldKind::Flag) {
            bool flag = false;
            if (!yesNoText(text, flag))
                continue;
            gMemEdit.*field.flag = flag;
        } else {
            gMemEdit.*field.text = text;
        }
        if (field.differs(gMemEdit, gMemOrig))
            changed = true;
    }
    return changed;
}

// Keeps the directory as it is now under a dated backup name and returns
// its path; "", with the user told, when no backup could be made.
QString backUpDirectory()
{
    const QString name = MakeBackupName(gUnitKind.trimmed());
    QString why;
    if (name.isEmpty()) {
        why = QStringLiteral("No backup name is free for today.");
    } else {
        CloseDBObjects();
        if (!ReplaceByCopy(gCurDBPath, gDataFolder + name))
            why = QStringLiteral("The backup ") + gDataFolder + name
                + QStringLiteral(" could not be written.");
    }
    if (why.isEmpty())
        return gDataFolder + name;
    MsgBox(why + QStringLiteral("\nThe directory was not updated."), vbExclamation,
        QStringLiteral("Directory Update"));
    return {};
}

// Takes the district's values over into the current member of gRS and
// writes the member back when one changed; a member that could not be
// read or written is added to `failures`.
void updateMember(jet::Recordset& districtRS, const DistrictRows& districtRows,
    const std::vector<TakenOverField>& fields, QStringList& failures)
{
    QString cert;
    const auto member = [&] {
        return cert.trimmed().isEmpty() ? QStringLiteral("A member")
                                        : QStringLiteral("Member ") + cert.trimmed();
    };
    try {
        cert = FieldText(gRS, QStringLiteral("Cert"));
        if (!districtRows.moveTo(districtRS, cert))
            return;
        // A member whose values all stay as they are has nothing to write:
        // the write would leave the row as it is.
        if (leavesAsIs(fields))
            return;
        LoadMemberRecord();
        CopyMemberToEdit();
        if (!takeOver(fields))
            return;
        gMemEdit.Tag = true;
        // UpdateDB tells its own failure.
        if (!UpdateDB(false, kSectionFull))
            failures << member() + QStringLiteral(" could not be written.");
    } catch (const Error& e) {
        failures << member() + QStringLiteral(" could not be read: ") + e.Description();
    }
}

// "Update Complete" when every member was updated; else what was not,
// and where the directory as it was is kept.
void tellOutcome(const QStringList& failures, const QString& backup)
{
    if (failures.isEmpty()) {
        MsgBox(QStringLiteral("Update Complete"), vbOKOnly | vbInformation);
        return;
    }
    constexpr int shown = 10;
    QStringList lines = failures.mid(0, shown);
    if (failures.size() > shown)
        lines << QStringLiteral("... and %1 more.").arg(failures.size() - shown);
    MsgBox(QStringLiteral("Update not complete:\n") + lines.join(u'\n')
            + QStringLiteral("\nThe directory as it was before the update is kept as ") + backup
            + QStringLiteral("."),
        vbExclamation, QStringLiteral("Directory Update"));
}

} // namespace

void mnuFileDDupdate_Click(KV_Main& main)
{
    const QString districtPath = ResolveFileName(gDataFolder + DistrictFileName());
    if (!QFile::exists(districtPath)) {
        MsgBox(QStringLiteral("A District database is needed for this purpose."), vbOKOnly | vbInformation);
        return;
    }
    if (MsgBox(QStringLiteral("Update Directory database from a District Database.\n"
                              "Make sure the District database has been recently updated.\n"
                              "Only Address, Phone, Email, Grade and family will be updated.\n"
                              "Clears current tags and tags changed records for review."),
            vbYesNo | vbQuestion, QStringLiteral("Directory Update"))
        != vbYes)
        return;
    // The district database first: without it nothing is to be changed.
    jet::DatabasePtr district;
    jet::RecordsetPtr districtRS;
    std::optional<DistrictRows> districtRows;
    std::vector<TakenOverField> fields;
    try {
        district = OpenOtherDatabase(districtPath);
        const QStringList columns = districtColumns(district);
        // Only the certificate and the columns taken over are ever read.
        QStringList read {QStringLiteral("Cert")};
        for (const QString& column : columns) {
            if (!column.isEmpty() && !read.contains(column, Qt::CaseInsensitive))
                read << column;
        }
        districtRS = district->OpenRecordset(QStringLiteral("SELECT * FROM Members "), read);
        districtRows.emplace(*districtRS);
        fields = takenOverFields(*districtRS, columns);
    } catch (const Error& e) {
        if (district)
            skipErrors([&] { district->Close(); });
        MsgBox(QStringLiteral("The District database ") + districtPath + QStringLiteral(" cannot be opened:\n")
                + e.Description() + QStringLiteral("\nThe directory was not changed."),
            vbExclamation, QStringLiteral("Directory Update"));
        return;
    }
    // The dated backup comes first: without it nothing is changed, not even
    // the tags.
    const QString backup = backUpDirectory();
    if (backup.isEmpty()) {
        skipErrors([&] { districtRS->Close(); });
        skipErrors([&] { district->Close(); });
        return;
    }
    setHourglass(true);
    QStringList failures;
    // The update tags the members it changes for review: with earlier tags
    // left among them the review would be wrong, so without the clearing
    // nothing is updated.
    try {
        ClearAllTags(main);
    } catch (const Error& e) {
        failures << QStringLiteral("The earlier tags could not be cleared, so nothing was updated: ")
                + e.Description();
        setHourglass(false);
        tellOutcome(failures, backup);
        skipErrors([&] { districtRS->Close(); });
        skipErrors([&] { district->Close(); });
        return;
    }
    try {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
        if (!IsEmptyRS(gRS)) {
            for (TakenOverField& taken : fields)
                taken.own = &gRS->Fields(taken.field->name);
            UserFieldRowsAtEnd userFieldRows;
            for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext())
                updateMember(*districtRS, *districtRows, fields, failures);
            try {
                userFieldRows.Finish();
            } catch (const Error& e) {
                GeneralError(QStringLiteral("DB Control, UpdateDB"));
                failures << QStringLiteral("The user-field rows of the members: ") + e.Description();
            }
        }
    } catch (const Error& e) {
        failures << QStringLiteral("The directory ") + gCurDBPath + QStringLiteral(" could not be read: ")
                + e.Description();
    }
    setHourglass(false);
    tellOutcome(failures, backup);
    skipErrors([&] { districtRS->Close(); });
    skipErrors([&] { district->Close(); });
    CloseDBObjects();
}

} // namespace kb
