// Full-length unit databases for the reports on paper.
#include "testsupport/print/tests/PaperSamples.h"

#include "core/DBcommon.h"
#include "meritmarks/MeritMarkRecord.h"
#include "platform/jet/Dao.h"
#include "testsupport/KbTest.h"
#include "testsupport/print/FullLengthMembers.h"
#include "tools/mkdb/Sample.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace papertest {

namespace {

// Both flags are false because the helpers below edit and insert rows through this handle, so the
// file may not be opened read-only.
jet::DatabasePtr openFile(const QString& path)
{
    return jet::OpenDatabase(path, false, false, kb::SystemConnect());
}

// Sets a text column to its full length.
void fill(const jet::RecordsetPtr& rs, const char* column, const QString& seed, const QStringList& words,
    bool capitals)
{
    const QString name = QLatin1String(column);
    // The width comes from the open column itself, so the text follows the table's design. The
    // caller must already be in Edit or AddNew on the row.
    const QString text = fullLength(seed, int(rs->Fields(name).Size()), words);
    rs->Fields(name) = capitals ? text.toUpper() : text;
}

// Every member's printed texts as long as their columns hold.
void lengthenMembers(jet::Database& db)
{
    const QStringList cities = {QStringLiteral("Rancho Santa Margarita Heights"),
        QStringLiteral("Port Washington North Village"), QStringLiteral("Wawaset Park Riverside Terrace"),
        QStringLiteral("Eelgrass Point Harbor Landing")};
    // Indexed by i % 4 like the cities, so each city keeps its state: row 1 is Port Washington in
    // NY. Add to both lists or to neither.
    const QStringList states
        = {QStringLiteral("CA"), QStringLiteral("NY"), QStringLiteral("DE"), QStringLiteral("WA")};
    const QStringList spouses = {QStringLiteral("Gwendolyn Abernathy-Whitcombe"),
        QStringLiteral("Bartholomew Fairweather-Smythe"), QStringLiteral("Maximiliana Oyelaran-Castellanos")};
    const QStringList filler
        = {QStringLiteral("Mainsail"), QStringLiteral("Windward"), QStringLiteral("Harbor")};
    const jet::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Members ORDER BY Mem_ID"));
    // The row number i, taken in Mem_ID order, picks every text below, so the same members always
    // get the same texts. Mem_ID itself is left alone, since later steps join on it.
    for (int i = 0; !rs->EOF_(); rs->MoveNext(), ++i) {
        // Every sixth row (5, 11, 17) is in capitals. personAt and recommendAll use the same test
        // on the same row order, so a member's name, address and memo agree in case.
        const bool capitals = i % 6 == 5;
        const Person person = personAt(i);
        rs->Edit();
        rs->Fields(QStringLiteral("Last")) = person.Last;
        rs->Fields(QStringLiteral("First")) = person.First;
        rs->Fields(QStringLiteral("Grade")) = person.Grade;
        fill(rs, "Address", QStringLiteral("%1 North Shoreline Boulevard").arg(10000 + i), filler, capitals);
        fill(rs, "Address2", QStringLiteral("Building %1 Apartment 4567").arg(i), filler, capitals);
        fill(rs, "City", cities[i % 4], filler, capitals);
        rs->Fields(QStringLiteral("State")) = states[i % 4];
        // A nine-digit code without a hyphen: row 3 gives 926811003.
        rs->Fields(QStringLiteral("Zip")) = QStringLiteral("92681%1").arg(1000 + i);
        rs->Fields(QStringLiteral("Phone")) = QStringLiteral("228 555-%1").arg(1000 + i);
        // Starts at 5000 where Phone starts at 1000, so the two columns share no number in the
        // first 4000 rows: row 2 has 555-1002 and 555-5002.
        rs->Fields(QStringLiteral("BusPhone")) = QStringLiteral("228 555-%1").arg(5000 + i);
        fill(rs, "Spouse", spouses[i % 3], filler, capitals);
        rs->Fields(QStringLiteral("Email")) = kbtest::fullLengthEmail(person.First, i);
        rs->Update();
    }
    rs->Close();
}

// A recommendation of every member but the submitting officer, of every
// status the report prints, with a service memo of the 438 characters the
// worksheet keeps.
void recommendAll(jet::Database& db)
{
    // Read before any recommendation is written. An empty HomeSquad gives 0, which leaves nobody
    // out as long as no member has that id.
    const long officer = [&] {
        const jet::RecordsetPtr home = db.OpenRecordset(QStringLiteral("SELECT MM_Officer FROM HomeSquad"));
        const long id = home->EOF_() ? 0 : long(home->Fields(0).Value().toLongLong());
        home->Close();
        return id;
    }();
    // Clears the sample's own recommendations, so that each member ends with one at most and its
    // status is the one chosen here.
    db.Execute(QStringLiteral("DELETE * FROM MeritMarks"));
    // Six statuses against the capitals' cycle of six: row 5 of each cycle is both "X" and in
    // capitals, so the other statuses are printed in mixed case only.
    const QStringList statuses = {QStringLiteral("S"), QStringLiteral("R"), QStringLiteral("P"),
        QStringLiteral("V"), QStringLiteral("A"), QStringLiteral("X")};
    const QStringList courses
        = {QStringLiteral("PC"), QStringLiteral("SN"), QStringLiteral("WE"), QStringLiteral("CP")};
    // No run of words twice, so that each printed line is its own.
    const QString service = QStringLiteral(
        "Taught the Seamanship course twice and proctored the Piloting examination for our spring class; "
        "chaired the Vessel Safety Check programme at three marinas, where volunteers inspected ninety "
        "boats; "
        "organised a cruise to Solomons Island with fourteen member vessels and a rendezvous dinner; edited "
        "every issue of the newsletter since January, wrote its weather column, and photographed both change "
        "of watch ceremonies; arranged classroom space at Harbor Community College and kept attendance "
        "records "
        "for each session of America's Boating Course");
    // The same order as in lengthenMembers, so i means the same member in both.
    const jet::RecordsetPtr members
        = db.OpenRecordset(QStringLiteral("SELECT Mem_ID FROM Members ORDER BY Mem_ID"));
    const jet::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("MeritMarks"));
    for (int i = 0; !members->EOF_(); members->MoveNext(), ++i) {
        const qlonglong id = members->Fields(0).Value().toLongLong();
        // The loop still advances i, so the officer's row uses up its status. With only six
        // members and the officer at row 2, no "P" is written.
        if (id == officer)
            continue;
        rs->AddNew();
        rs->Fields(QStringLiteral("Mem_ID")) = id;
        rs->Fields(QStringLiteral("MM_Prec")) = statuses[i % 6];
        rs->Fields(QStringLiteral("MM_C1name")) = courses[i % 4];
        rs->Fields(QStringLiteral("MM_C1taught")) = 12;
        rs->Fields(QStringLiteral("MM_C1proct")) = 4;
        // The next course in the list, so the two never match: row 3 has CP first and PC second.
        rs->Fields(QStringLiteral("MM_C2name")) = courses[(i + 1) % 4];
        rs->Fields(QStringLiteral("MM_C2taught")) = 8;
        rs->Fields(QStringLiteral("MM_C2proct")) = 12;
        // Cut before the capitals are applied, to the width the program itself keeps, so the memo
        // is never longer than the worksheet's.
        const QString memo = service.left(kb::kMMMemoWidth);
        rs->Fields(QStringLiteral("MM_Memo")) = i % 6 == 5 ? memo.toUpper() : memo;
        rs->Update();
    }
    rs->Close();
    members->Close();
}

// The unit's own names as long as their columns hold: a squadron's name
// as the reference database gives it.
void lengthenUnit(jet::Database& db, const QString& referencePath)
{
    const jet::RecordsetPtr home = db.OpenRecordset(QStringLiteral("HomeSquad"));
    if (!home->EOF_()) {
        home->Edit();
        // A district's record is named "District" and keeps that name; only a squadron is looked
        // up by its number.
        if (home->Fields(QStringLiteral("Home_Name")).Value().toString() != QLatin1String("District")) {
            // This must be the copy from makeReference, whose names are already lengthened; the
            // reference as installed would give the short name.
            const jet::DatabasePtr ref = openFile(referencePath);
            const jet::RecordsetPtr name
                = ref->OpenRecordset(QStringLiteral("SELECT Squad_Name FROM AllSquadrons "
                                                    "WHERE Squad_No = %1")
                                         .arg(home->Fields(QStringLiteral("Home_No")).Value().toLongLong()));
            // A number the reference does not list leaves the sample's name in place.
            if (!name->EOF_())
                home->Fields(QStringLiteral("Home_Name")) = name->Fields(0).Value();
            name->Close();
            ref->Close();
        }
        // Has to follow the change of Home_Name, as it is seeded with the new name from the row
        // still being edited. A name longer than MM_Org is cut to fit.
        fill(home, "MM_Org", home->Fields(QStringLiteral("Home_Name")).Value().toString(),
            {QStringLiteral("Korvath"), QStringLiteral("Merit"), QStringLiteral("Committee")}, false);
        home->Update();
    }
    home->Close();
}

// In a district, each squadron's first members hold its first offices, so
// that the squadrons' officer listing has holders to print.
void holdSquadronOffices(jet::Database& db, const QString& referencePath)
{
    QStringList codes;
    {
        const jet::DatabasePtr ref = openFile(referencePath);
        const jet::RecordsetPtr rs = ref->OpenRecordset(
            QStringLiteral("SELECT DBCode FROM Rosetta WHERE SDN = 'S' AND Forder > 0 ORDER BY Forder"));
        // Six offices at most, lowest Forder first. They are kept as plain strings so the
        // reference can be closed before the unit's rows are written.
        for (; !rs->EOF_() && codes.size() < 6; rs->MoveNext())
            codes << rs->Fields(0).Value().toString().trimmed();
        rs->Close();
        ref->Close();
    }
    QHash<QString, int> held;
    const jet::RecordsetPtr members
        = db.OpenRecordset(QStringLiteral("SELECT Mem_ID, Squadron FROM Members ORDER BY Mem_ID"));
    for (; !members->EOF_(); members->MoveNext()) {
        const QString squadron = members->Fields(1).Value().toString().trimmed();
        // The count before this member: 0 for a squadron's first, who takes codes[0]. A squadron
        // not met before starts at 0 by itself.
        const int k = held[squadron]++;
        // Members past the last code hold no office; with no codes at all, nothing is inserted.
        if (k >= codes.size())
            continue;
        const QString& code = codes[k];
        // The code is split by position: "1234" gives Department 1, Committee 134 and Position 2.
        // SDN is 'S' to match the rows the codes were chosen from.
        db.Execute(
            QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, "
                           "HQ_OD, NewOD) VALUES (%1, %2, '%3', '%4', '%5', 'S', True, False)")
                .arg(members->Fields(0).Value().toLongLong())
                .arg(squadron.toLong())
                .arg(code.left(1), code.left(1) + code.mid(2, 2), code.mid(1, 1)));
    }
    members->Close();
}

// Builds the sample first, then rewrites it in place. The reference copy must exist before
// lengthenUnit and holdSquadronOffices read it. The folder is joined to the file name as it
// stands, so it must end in a slash. The database is closed before its path is returned.
QString makeUnit(const QString& folder, const QString& file, int members, int district)
{
    mkdb::SampleRequest request;
    request.members = members;
    request.unitCode = QStringLiteral("GWS");
    request.district = district;
    request.templatePath = kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb");
    // The sample's own columns of squadron names are narrower than the
    // reference's: its names are lengthened once the sample is made.
    request.referencePath = kbtest::binDir() + QStringLiteral("/hqref.mdb");
    const QString path = folder + file;
    mkdb::buildSample(request, path, true);
    const QString reference = makeReference(folder);
    const jet::DatabasePtr db = openFile(path);
    lengthenMembers(*db);
    recommendAll(*db);
    lengthenUnit(*db, reference);
    // A district of 0 means a squadron, which gets no squadron offices.
    if (district > 0)
        holdSquadronOffices(*db, reference);
    db->Close();
    return path;
}

} // namespace

// Depends on i alone, so the texts expected for a row can be worked out without reading the
// database.
Person personAt(int i)
{
    const QStringList lasts = {QStringLiteral("Worthington-Fairweather"),
        QStringLiteral("Oyelaran-Castellanos-Ruiz"), QStringLiteral("MacGillivray-Sorensen-Abbot"),
        QStringLiteral("Abernathy-Whitcombe-Lowell"), QStringLiteral("Brightwater-Kensington-Hale")};
    const QStringList firsts = {QStringLiteral("Alexandra-Mariam"), QStringLiteral("Bartholomew-Jean"),
        QStringLiteral("Wilhelmina-Grace"), QStringLiteral("Maximiliano-Jose")};
    const QStringList grades = {QStringLiteral("AP"), QStringLiteral("JN"), QStringLiteral("SN")};
    const QStringList ranks
        = {QStringLiteral("P/D/Lt/C"), QStringLiteral("P/Stf/C/"), QStringLiteral("P/R/C/Lt")};
    const bool capitals = i % 6 == 5;
    const auto cased = [&](const QString& text) { return capitals ? text.toUpper() : text; };
    // Surnames are cut to 23 letters to leave room for two digits, 25 in all: row 1 is
    // "Oyelaran-Castellanos-Ru01". The digits wrap at 100, so row 107 has row 7's name again,
    // though in capitals; the number after "W" does not wrap.
    return {QStringLiteral("W%1").arg(100000 + i),
        cased(lasts[i % 5].left(23)) + QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0')),
        cased(firsts[i % 4]), ranks[i % 3], grades[i % 3]};
}

// Adds the words in turn, starting over at the end of the list, then cuts to the width, perhaps
// inside a word. "Harbor" with "Power" and "and" at width 16 grows to 12, then to exactly 16. At
// width 17 it stops at 16, since only a blank would fit. With no words the seed is only cut.
QString fullLength(const QString& seed, int width, const QStringList& words)
{
    QString text = seed;
    // Words while a blank and a letter of one fit: a text may end a letter
    // short.
    for (int i = 0; text.size() + 1 < width && !words.isEmpty(); ++i)
        text += u' ' + words[i % words.size()];
    return text.left(width);
}

QString makeReference(const QString& folder)
{
    const QString path = folder + QStringLiteral("hqref.mdb");
    // One copy serves every unit made in the folder; a later call returns it with its names
    // already lengthened.
    if (QFile::exists(path))
        return path;
    QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), path);
    // QFile::copy carries over the source's permissions, so a read-only reference would give a
    // copy whose rows could not be updated.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const jet::DatabasePtr db = openFile(path);
    const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("AllSquadrons"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        rs->Edit();
        // The squadron's own name stays in front as the seed, and the padding words fill what the
        // column has left.
        fill(rs, "Squad_Name", rs->Fields(QStringLiteral("Squad_Name")).Value().toString(),
            {QStringLiteral("Power"), QStringLiteral("and"), QStringLiteral("Sail"),
                QStringLiteral("Squadron"), QStringLiteral("Incorporated")},
            false);
        rs->Update();
    }
    rs->Close();
    db->Close();
    return path;
}

QString makeSquadron(const QString& folder, int members)
{
    return makeUnit(folder, QStringLiteral("DBGWS.mdb"), members, 0);
}

// The district number 4 also turns on the squadron offices. The file name differs from the
// squadron's, so both units can stand in one folder.
QString makeDistrict(const QString& folder, int members)
{
    return makeUnit(folder, QStringLiteral("DBD4.mdb"), members, 4);
}

} // namespace papertest
