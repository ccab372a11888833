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
#include "platform/shell/FileLookup.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MsgBox.h"

#include <QFile>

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

// Takes the district row's values into gMemEdit; true when one differs
// from the loaded record.
bool takeOver(const jet::RecordsetPtr& district, const QStringList& columns)
{
    bool changed = false;
    for (int i = 0; i < int(std::size(kTakenOver)); ++i) {
        if (columns.at(i).isEmpty())
            continue;
        skipErrors([&] {
            const QVariant raw = district->Fields(columns.at(i)).Value();
            const QString text = raw.isNull() ? QString() : raw.toString().trimmed();
            const MemberField& field = MemberFieldNamed(QString::fromLatin1(kTakenOver[i].field));
            if (field.kind == MemberFieldKind::Flag) {
                bool flag = false;
                if (!yesNoText(text, flag))
                    return;
                gMemEdit.*field.flag = flag;
            } else {
                gMemEdit.*field.text = text;
            }
            if (field.differs(gMemEdit, gMemOrig))
                changed = true;
        });
    }
    return changed;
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
    QStringList columns;
    try {
        district = OpenOtherDatabase(districtPath);
        districtRS = district->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
        columns = districtColumns(district);
    } catch (const Error& e) {
        if (district)
            skipErrors([&] { district->Close(); });
        MsgBox(QStringLiteral("The District database ") + districtPath + QStringLiteral(" cannot be opened:\n")
                + e.Description() + QStringLiteral("\nThe directory was not changed."),
            vbExclamation, QStringLiteral("Directory Update"));
        return;
    }
    setHourglass(true);
    ClearAllTags(main);
    skipErrors([] {
        const QString name = MakeBackupName(gUnitKind.trimmed());
        if (name.isEmpty())
            return;
        CloseDBObjects();
        ReplaceByCopy(gCurDBPath, gDataFolder + name);
    });
    skipErrors([&] {
        bool unprotected = false;
        OpenCurrentDB(unprotected);
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members "));
        if (IsEmptyRS(gRS))
            return;
        UserFieldRowsAtEnd userFieldRows;
        for (gRS->MoveFirst(); !gRS->EOF_(); gRS->MoveNext()) {
            skipErrors([&] {
                const QString cert = FieldText(gRS, QStringLiteral("Cert"));
                districtRS->FindFirst(QStringLiteral("Cert = ?"), {cert});
                if (districtRS->NoMatch())
                    return;
                LoadMemberRecord();
                CopyMemberToEdit();
                if (takeOver(districtRS, columns))
                    gMemEdit.Tag = true;
                UpdateDB(false, kSectionFull);
            });
        }
        try {
            userFieldRows.Finish();
        } catch (const Error&) {
            GeneralError(QStringLiteral("DB Control, UpdateDB"));
        }
    });
    setHourglass(false);
    MsgBox(QStringLiteral("Update Complete"), vbOKOnly | vbInformation);
    skipErrors([&] { districtRS->Close(); });
    skipErrors([&] { district->Close(); });
    CloseDBObjects();
}

} // namespace kb
