// Keelbook's fixed reports printed whole from a full-length unit database:
// the roster printer's kinds, the officer listings and the merit-mark
// report, with the texts each prints, as its data side makes them from the
// database.
#include "testsupport/print/tests/ReportPrints.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/MainGlobals.h"
#include "core/MeritMarkGlobals.h"
#include "core/OrgSetup.h"
#include "core/ProgramPaths.h"
#include "core/QuerySelection.h"
#include "meritmarks/MMprint.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/MsgBox.h"
#include "printing/PrintRoster.h"
#include "printing/tests/PageFontChoice.h"
#include "testsupport/print/PdfTools.h"
#include "testsupport/print/PreviewCheck.h"
#include "platform/print/PreviewPane.h"
#include "testsupport/print/tests/PaperSamples.h"
#include "testsupport/ui/DialogScript.h"
#include "watch/PrintODform.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QSpinBox>

namespace papertest::keelbook {

using namespace kb;

namespace {

// The main program as its start leaves it over the unit database at
// `path` (the reference database beside it), until it is closed again.
class MainUnit {
public:
    // Sets the globals the forms read, so it must be alive before a form is made. The names and
    // numbers come from the HomeSquad row; the rest is put to fixed or empty values, so that
    // nothing from an earlier report in the same process carries over.
    explicit MainUnit(const QString& path)
    {
        // Ends in a slash because file names are appended to it directly, here and through
        // gDataFolder.
        const QString folder = QFileInfo(path).path() + u'/';
        gRefDB = jet::OpenDatabase(folder + QStringLiteral("hqref.mdb"), false, false, SystemConnect());
        gCurDBPath = path;
        gPrimaryDBPath = path;
        gDataFolder = folder;
        // A second, read-only connection used for the HomeSquad row and closed again below; gRefDB
        // stays open for as long as the unit lives.
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, true, SystemConnect());
        const jet::RecordsetPtr home = db->OpenRecordset(QStringLiteral("SELECT * FROM HomeSquad"));
        gUnitName = FieldText(home, QStringLiteral("Home_Name"));
        // The code is padded with blanks to three characters, so D4 becomes D4 and a blank; a
        // longer code is left as it is. The section name further down trims it again and gives
        // DBD4.
        gUnitKind = FieldText(home, QStringLiteral("Home_Code")).leftJustified(3, u' ');
        gDistrict = FieldText(home, QStringLiteral("Home_Dist")).toLong();
        gSquadNo = FieldText(home, QStringLiteral("Home_No")).toLong();
        gMMOfficerID = FieldText(home, QStringLiteral("MM_Officer")).toLong();
        gMMOrg = FieldText(home, QStringLiteral("MM_Org"));
        home->Close();
        db->Close();
        gDBSection = QStringLiteral("DB") + gUnitKind.trimmed();
        gSquadFilterNo = 0;
        gSquadFilterSQL.clear();
        gFormResult.clear();
        gQuerySQL = QStringLiteral("SELECT * FROM Members, Userfields WHERE Members.Mem_ID = "
                                   "UserFields.Mem_ID ORDER BY Last, First ");
        gQueryName.clear();
        // Needs gUnitName, so it has to follow the reading of HomeSquad.
        gRosterHeader = gUnitName;
        gPrintFooter.clear();
        gOrgPrintHeader.clear();
        gOrgSQL.clear();
        gMMSubmitDate.clear();
        gColorScheme = QStringLiteral("color");
        gColorControlBack = RGB(170, 214, 250);
        gColorText = RGB(0, 0, 192);
    }
    // Closes the recordsets before the databases. Each Close runs inside skipErrors because an
    // exception leaving a destructor ends the program, and a recordset may already be closed; the
    // ones never opened are null and skipped.
    ~MainUnit()
    {
        for (jet::RecordsetPtr* rs : {&gMMRS, &gSquadRS})
            if (*rs)
                skipErrors([&] { (*rs)->Close(); });
        gMMRS.reset();
        gSquadRS.reset();
        CloseDBObjects();
        gDB.reset();
        if (gRefDB)
            skipErrors([] { gRefDB->Close(); });
        gRefDB.reset();
        gCurDBPath.clear();
        gPrimaryDBPath.clear();
        gUnitName.clear();
        gMMOfficerID = 0;
        gMMOrg.clear();
    }
    MainUnit(const MainUnit&) = delete;
    MainUnit& operator=(const MainUnit&) = delete;
};

// The rows of a SELECT.
QList<QVariantList> rowsOf(const jet::DatabasePtr& db, const QString& sql)
{
    // The values are copied out of a snapshot, so the result stays good after the recordset is
    // closed. Columns keep the order of the SELECT, which is why callers read them by number; no
    // rows gives an empty list.
    const jet::RecordsetPtr rs = db->OpenRecordset(sql, jet::dbOpenSnapshot);
    QList<QVariantList> rows;
    for (; !rs->EOF_(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            row << rs->Fields(i).Value();
        rows << row;
    }
    rs->Close();
    return rows;
}

// --- the roster printer

std::unique_ptr<PrintRoster> openRoster()
{
    auto form = std::make_unique<PrintRoster>();
    // A row definition is a run of items, each in double quotes and followed by a comma. Row 1 is
    // set before the first page is shown, so that the page has something to lay out.
    form->TableRows[1] = QStringLiteral("\"0\",");
    form->ShowPage1();
    return form;
}

// Finds the entry by the kind stored with it, so the order of the list does not matter. Changing
// the index runs the form's own handler, which may open a dialog, as printOrgList() shows. A kind
// not in the list gives index -1, which deselects.
void choose(PrintRoster& form, int kind)
{
    form.cmbReport->setCurrentIndex(form.cmbReport->findData(kind));
}

// The page header and footer of every page, their texts wider than the
// line: the header bold and larger, the footer beside the date and the
// page number; ruled.
void headAndFoot(PrintRoster& form)
{
    form.HeaderBox->setText(gUnitName
        + QStringLiteral(" - Roster of Members, Spouses and Affiliates for the Watch Year 2014-2015 as of the "
                         "Change of Watch"));
    form.FooterBox->setText(QStringLiteral(
        "For the private use of members only: not to be copied, sold or given to any mailing list or commercial "
        "firm, nor posted on the web"));
    form.DateBox->setText(QStringLiteral("Tuesday, September 30, 2014"));
    // The boxes are ticked as a user would tick them, so the form's handlers run; a box already
    // ticked sends no signal.
    for (QCheckBox* box : {form.CKHeader, form.ckHeadBold, form.chkHLF, form.chkHeadLine, form.CKFooter,
             form.CKPageNo, form.CKdate, form.chkFootLine})
        box->setChecked(true);
}

// What headAndFoot prints on each of the report's pages.
QStringList headAndFootTexts(const PrintRoster& form)
{
    // Call this after the report is printed: it depends on PageCount, which is final once the
    // pages have been laid out. Page numbers start at the value of UpDown1, so a start of 5 over 3
    // pages gives 5, 6 and 7.
    QStringList texts;
    for (long page = 1; page <= form.PageCount; ++page)
        texts << form.HeaderBox->text() << form.FooterBox->text() << form.DateBox->text()
              << QString::number(form.UpDown1->value() + page - 1);
    return texts;
}

// Every page from the first, to the end; then every page shown on the
// preview at both scales, what it shows wrong into `onScreen`.
// `warning`: the text of the box that asks, before printing, whether to
// print labels that are cut; it is answered Yes.
void printRoster(PrintRoster& form, const QString& pdf, QStringList& onScreen, const QString& warning = {})
{
    {
        kbtest::DialogScript script;
        kbtest::PdfPrinter printer(pdf);
        script.printer(QStringLiteral("Print"));
        // The box is scripted just for callers that expect it; the others pass no warning.
        if (!warning.isEmpty())
            script.msgBox(warning, kb::vbYes);
        // Goes to the first page before printing, because the callers may have left the form and
        // its records elsewhere.
        form.cmdP1_Click();
        form.PrintBut_Click(1);
    }
    // Made after the block above has ended, so nothing drawn for the paper is recorded, and
    // destroyed before the caller's form.
    kbtest::PreviewRecorder shown(*form.Picture1->PicPage);
    kbtest::showEveryPage(
        *form.Picture1, int(form.PageCount), [&] { form.cmdP1_Click(); }, [&] { form.cmdNext_Click(); });
    onScreen = kbtest::previewFaults(shown);
}

// The rows of every member's entry as the rows `rows` define them.
QStringList entries(PrintRoster& form, const std::array<QString, 7>& rows)
{
    // Takes the expected texts from the form's own RosterInfo, the record set standing on each
    // member in turn. Entry rows count from 1 to 6, so index 0 is not read; blank rows and rows
    // holding the ^^!^^ mark are left out.
    QStringList texts;
    for (form.MemberSet->MoveFirst(); !form.MemberSet->EOF_(); form.MemberSet->MoveNext()) {
        std::array<QString, 8> entry;
        form.RosterInfo(entry, rows, nullptr);
        for (int r = 1; r <= 6; ++r)
            if (!entry[size_t(r)].trimmed().isEmpty() && entry[size_t(r)] != QLatin1String("^^!^^"))
                texts << entry[size_t(r)];
    }
    // The loop has run the form's own record set to its end, so the form is sent back to page 1.
    form.cmdP1_Click();
    return texts;
}

// Every record's cells of the list row.
QStringList cells(PrintRoster& form)
{
    QStringList texts;
    // The row is split into items once, and GetData then gives each item's text for the record the
    // set stands on. ListRow must therefore be set before this is called.
    const QStringList items = form.RowItems(form.ListRow, 20);
    for (form.MemberSet->MoveFirst(); !form.MemberSet->EOF_(); form.MemberSet->MoveNext())
        for (const QString& item : items)
            if (const QString cell = form.GetData(item); !cell.trimmed().isEmpty())
                texts << cell;
    form.cmdP1_Click();
    return texts;
}

// A list of every record's cells of `row`, single-spaced, printed with the
// column heads `heads` (bold, underlined), a note above and below the list,
// and the page header and footer.
QStringList printList(
    PrintRoster& form, const QString& row, const QStringList& heads, const QString& pdf, QStringList& onScreen)
{
    // Set first because cells() reads it further down; the row must be one the chosen report kind
    // understands.
    form.ListRow = row;
    form.chkSS->setChecked(true);
    // Heads are matched to the items of `row` by position, starting at 0, so both must be in the
    // same order.
    for (qsizetype k = 0; k < heads.size(); ++k)
        form.ColumnHeads[size_t(k)] = heads[k];
    for (QCheckBox* box : {form.chkColHead, form.chkColH_B, form.chkColH_UL, form.chkListNoteUp, form.chkLNUbold,
             form.chkLNUbig, form.chkListNoteDn, form.chkLNDbold})
        box->setChecked(true);
    form.txtListNoteUp->setText(QStringLiteral(
        "Members who would rather not be listed, or whose address has changed since the last roster, are asked "
        "to tell the Secretary before the next printing"));
    form.txtListNoteDn->setText(QStringLiteral(
        "Compiled by the Secretary from the national roster; corrections to the Secretary, please, by telephone, "
        "e-mail or at any monthly meeting"));
    headAndFoot(form);
    // Collected before printing, since walking the records moves the form's own record set.
    QStringList texts = cells(form);
    printRoster(form, pdf, onScreen);
    // Heads and both notes are expected on each page. The loop stands after printRoster() because
    // PageCount has to be that of the finished report.
    for (long page = 1; page <= form.PageCount; ++page)
        texts << heads << form.txtListNoteUp->text() << form.txtListNoteDn->text();
    return texts + headAndFootTexts(form);
}

} // namespace

QStringList printRosterTable(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    // Declared before the form and so destroyed after it: the databases close once the form is
    // gone. The other reports here keep the same order.
    const MainUnit unit(makeSquadron(folder, 60));
    auto form = openRoster();
    // Sets up the sample layout, so it has to come before entries() reads TableRows.
    form->SampleDir();
    headAndFoot(*form);
    const QStringList texts = entries(*form, form->TableRows);
    printRoster(*form, pdf, onScreen);
    // The header and footer texts are added last because they depend on the page count after
    // printing.
    return texts + headAndFootTexts(*form);
}

QStringList printSixRowRosterTableAt12Points(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const MainUnit unit(makeSquadron(folder, 60));
    auto form = openRoster();
    // The size is chosen before the rows are set and the entries are collected, so all that
    // follows works with the 12-point font.
    printtest::choosePageFontSize(*form, 12);
    // Rows count from 1, so the first string stays empty and the six definitions take places 1 to
    // 6.
    form->TableRows = {QString(), QStringLiteral("\"0\","), QStringLiteral("\"A\","), QStringLiteral("\"S\","),
        QStringLiteral("\"Email\","), QStringLiteral("\"Spouse\","), QStringLiteral("\"Phone\",")};
    form->CKalpha->setChecked(true);
    headAndFoot(*form);
    const QStringList texts = entries(*form, form->TableRows);
    printRoster(*form, pdf, onScreen);
    return texts + headAndFootTexts(*form);
}

QStringList printRosterList(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const MainUnit unit(makeSquadron(folder, 60));
    auto form = openRoster();
    choose(*form, KindRosterList);
    // Five items and five heads, matched by position: item 0 stands under the member name, A under
    // the street address, S under the city.
    return printList(*form, QStringLiteral("\"0\",\"A\",\"S\",\"Email\",\"Phone\","),
        {QStringLiteral("Member name"), QStringLiteral("Street address and second line"),
            QStringLiteral("City, state and ZIP code"), QStringLiteral("E-mail address"),
            QStringLiteral("Home telephone")},
        pdf, onScreen);
}

namespace {

// Name, street and city-state-zip with the bar code, or with `sixRows`
// the e-mail address, spouse and telephone below them instead, in `points`
// chosen in the font dialog as the user chooses it.
QStringList printLabelsIn(
    int points, bool sixRows, const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const MainUnit unit(makeSquadron(folder, 60));
    auto form = openRoster();
    // The kind is chosen before the font and the rows, so that they are applied to a form already
    // set to labels.
    choose(*form, KindLabel);
    printtest::choosePageFontSize(*form, points);
    form->LabelRows[1] = QStringLiteral("\"1\",");
    form->LabelRows[2] = QStringLiteral("\"A\",");
    form->LabelRows[3] = QStringLiteral("\"S\",");
    // The bar code and the three extra rows exclude each other: rows 4 to 6 are set just when the
    // bar code is off.
    form->chkBarcode->setChecked(!sixRows);
    if (sixRows) {
        form->LabelRows[4] = QStringLiteral("\"Email\",");
        form->LabelRows[5] = QStringLiteral("\"Spouse\",");
        form->LabelRows[6] = QStringLiteral("\"Phone\",");
    }
    const QStringList texts = entries(*form, form->LabelRows);
    // A few of the full-length addresses do not fit even on two lines: the
    // user is told, and prints them cut with the mark.
    printRoster(*form, pdf, onScreen, QStringLiteral("hold an address too long"));
    // Labels carry no page header or footer here, so the entries are all there is to look for.
    return texts;
}

} // namespace

// Nine points with the bar code, the three-row form of the label.
QStringList printLabels(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    return printLabelsIn(9, false, folder, pdf, onScreen);
}

QStringList printLabelsAt14Points(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    return printLabelsIn(14, false, folder, pdf, onScreen);
}

QStringList printSixRowLabelsAt12Points(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    return printLabelsIn(12, true, folder, pdf, onScreen);
}

// The sample organization (every department, every committee member), two
// of its bridge posts given titles of the unit's own: each department,
// committee and member line, as the database holds them.
QStringList printOrgTable(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const QString path = makeSquadron(folder, 60);
    {
        // The titles are changed before MainUnit and the form exist, and this connection is closed
        // again, so the form reads the new ones from the start.
        const jet::DatabasePtr db = jet::OpenDatabase(path, false, false, SystemConnect());
        db->Execute(QStringLiteral("UPDATE CommDesc SET Com_Title = 'Squadron Commander' WHERE Com_Code = '101'"));
        db->Execute(QStringLiteral("UPDATE CommDesc SET Com_Title = 'Chief of Staff' WHERE Com_Code = '104'"));
        db->Close();
    }
    const MainUnit unit(path);
    auto form = openRoster();
    form->SampleOrg();
    headAndFoot(*form);
    QStringList texts;
    const jet::DatabasePtr db = jet::OpenDatabase(path, false, true, SystemConnect());
    QStringList departments;
    QStringList committees;
    // The inner joins drop an assignment whose member, committee or department is not found. The
    // rank column's name comes from the form, so the expected names carry the rank the form
    // prints. Columns 0 to 2 are department, committee and position; 3 to 6 are last name, first
    // name, grade and rank.
    for (const QVariantList& r : rowsOf(db,
             QStringLiteral("SELECT CommDept.Dep_Title, CommDesc.Com_Title, MemberCom.Position, Members.Last, "
                            "Members.First, Members.Grade, Members.%1 FROM ((MemberCom INNER JOIN Members ON "
                            "Members.Mem_ID = MemberCom.Mem_ID) INNER JOIN CommDesc ON CommDesc.Com_Code = "
                            "MemberCom.Committee) INNER JOIN CommDept ON CommDept.Dep_Code = MemberCom.Department "
                            "WHERE MemberCom.SDN = 'S' AND MemberCom.NewOD = False")
                 .arg(form->RankField))) {
        // Departments are expected in capitals, committees as they are stored.
        const QString department = r[0].toString().trimmed().toUpper();
        const QString committee = r[1].toString().trimmed();
        // A title goes in once however many members share it: ten members of one department add
        // ten names but a single department line.
        if (!departments.contains(department))
            departments << department;
        if (!committees.contains(committee))
            committees << committee;
        const int position = r[2].toInt();
        // The name is built with the form's own setting from Combo3, so it matches what is
        // printed. Position 4 adds ", 2ndYr." and position 5 adds ", 3rdYr."; any other adds
        // nothing.
        texts << MemberName(form->Combo3->currentIndex(), r[3].toString().trimmed(), r[4].toString().trimmed(),
                     r[5].toString().trimmed(), r[6].toString().trimmed())
                + (position == 4 ? QStringLiteral(", 2ndYr.") : position == 5 ? QStringLiteral(", 3rdYr.") : QString());
    }
    db->Close();
    texts << departments << committees;
    printRoster(*form, pdf, onScreen);
    return texts + headAndFootTexts(*form);
}

QStringList printOrgList(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const MainUnit unit(makeSquadron(folder, 60));
    auto form = openRoster();
    {
        // The list's assignments as the options window proposes them.
        kbtest::DialogScript script;
        // Must be scripted before the kind is chosen below, because that choice opens the window
        // and waits for it. The cast relies on the name OrgSetup belonging to a window of that
        // class.
        script.modal(
            QStringLiteral("OrgSetup"), [](QWidget* w) { static_cast<OrgSetup*>(w)->cmdClose_Click(); });
        choose(*form, KindOrgList);
    }
    // Six items with six heads in the same order, the committee and position columns ahead of the
    // member's own.
    return printList(*form, QStringLiteral("\"Com_Title\",\"Pos_Title\",\"0\",\"A\",\"S\",\"Email\","),
        {QStringLiteral("Committee"), QStringLiteral("Position held"), QStringLiteral("Member name"),
            QStringLiteral("Street address and second line"), QStringLiteral("City, state and ZIP code"),
            QStringLiteral("E-mail address")},
        pdf, onScreen);
}

QStringList printSquadronK622(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const MainUnit unit(makeDistrict(folder, 60));
    auto form = openRoster();
    choose(*form, KindK622);
    headAndFoot(*form);
    QStringList texts;
    // Goes through the squadrons and jobs the form itself lists, so the expected texts cover the
    // same pairs as the page.
    for (const long squadron : form->SquadNumbers) {
        QString name;
        form->FindSquadName(QString::number(squadron), name);
        texts << name;
        for (const QString& committee : form->JobCodes) {
            // Takes the first record alone, even if several members hold the same job in the
            // squadron; a job nobody holds adds no text. The two values are bound to the question
            // marks in order.
            form->MemberSet->FindFirst(QStringLiteral("MemberCom.Sqd_No = ? AND MemberCom.Committee = ?"),
                {qlonglong(squadron), committee});
            if (form->MemberSet->NoMatch())
                continue;
            // The grade is put in capitals and follows a comma; an empty one leaves the name
            // without the comma.
            const QString grade = FieldText(form->MemberSet, QStringLiteral("Grade")).trimmed().toUpper();
            texts << FieldText(form->MemberSet, QStringLiteral("First")).trimmed() + u' '
                    + FieldText(form->MemberSet, QStringLiteral("Last")).trimmed()
                    + (grade.isEmpty() ? QString() : QStringLiteral(", ") + grade);
        }
    }
    printRoster(*form, pdf, onScreen);
    return texts + headAndFootTexts(*form);
}

// --- the officer listing

namespace {

// The current watch's listing: its heading block, column heads, office
// rows, completion line and the footer of every page.
QStringList printOfficers(const QString& pdf, QStringList& onScreen)
{
    // Set before the form is made because it selects the listing; MainUnit has cleared it.
    gFormResult = QStringLiteral("1");
    auto form = std::make_unique<PrintODform>();
    form->show();
    // Rows count from 1, and no more than ten a page less one in all are expected: with 2 pages
    // the limit is 19, so 25 offices would give 19 rows and 12 offices all 12.
    const int printed = std::min(form->OfficeCount, form->TotalPages * 10 - 1);
    // The unit's name alone decides between the two wordings, so a district database must hold
    // exactly District as its Home_Name.
    const bool district = gUnitName == QLatin1String("District");
    const QString level = district ? QStringLiteral("District") : QStringLiteral("Squadron");
    QStringList texts {QStringLiteral("KORVATH"),
        QStringLiteral("National Headquarters, 1504 Harbor Way, Port Keel, ME 04000"),
        QStringLiteral("Listing of Current ") + level + QStringLiteral(" Officers and Committee Chairmen."),
        QStringLiteral("District # ") + QString::number(gDistrict)
            + (district ? QString() : QStringLiteral("    Squadron ") + gUnitName) + QStringLiteral("    Acct # ")
            + QString::number(gSquadNo),
        QStringLiteral("Currently Serving Officers"),
        district ? QStringLiteral("Position, Name, Cert, Squadron") : QStringLiteral("Position, Name, Cert"),
        QStringLiteral("Address"), QStringLiteral("Communication")};
    for (int page = 1; page <= form->TotalPages; ++page)
        texts << QStringLiteral("Keelbook ") + form->FormNo
              << QStringLiteral("Page %1 of %2").arg(page).arg(form->TotalPages);
    for (int i = 1; i <= printed; ++i) {
        texts << form->OfficeText[i];
        // An office without a holder is still expected by its title, but has no name, address or
        // telephone to look for.
        if (form->HolderName[i].isEmpty())
            continue;
        // The columns are parallel lists: the same index in each belongs to the same office.
        // Pointers are used so that the lists are not copied for the loop.
        for (const QStringList* column : {&form->HolderName, &form->HolderCert, &form->HolderSquadron,
                 &form->HolderAddress, &form->HolderAddress2, &form->HolderCity, &form->HolderStateZip,
                 &form->HolderHomePhone, &form->HolderBusPhone, &form->HolderEmail})
            texts << (*column)[i];
    }
    texts << form->CompletingOfficer + QString(30, u'_');
    {
        kbtest::DialogScript script;
        kbtest::PdfPrinter printer(pdf);
        script.printer(QStringLiteral("Print"));
        form->cmdPrintall_Click();
    }
    kbtest::PreviewRecorder shown(*form->Picture1->PicPage);
    const auto first = [&] {
        // As with the add-ins' pages, Next shows the page after the current one, so page 0 leads
        // to page 1.
        form->CurrentPage = 0;
        form->cmdNext_Click();
    };
    kbtest::showEveryPage(*form->Picture1, form->TotalPages, first, [&] { form->cmdNext_Click(); });
    onScreen = kbtest::previewFaults(shown);
    return texts;
}

} // namespace

QStringList printSquadronOfficers(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const MainUnit unit(makeSquadron(folder, 60));
    return printOfficers(pdf, onScreen);
}

QStringList printDistrictOfficers(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    // A district's database makes the same listing print the district wording and each holder's
    // squadron.
    const MainUnit unit(makeDistrict(folder, 60));
    return printOfficers(pdf, onScreen);
}

// --- the merit-mark report

QStringList printMeritMarks(const QString& folder, const QString& pdf, QStringList& onScreen)
{
    const MainUnit unit(makeSquadron(folder, 60));
    auto w = std::make_unique<MMprint>();
    w->show();
    // Lets the work queued by showing the window finish before its page counts and year are read.
    // MainUnit has cleared gMMSubmitDate, so the date used below is the one in place after the
    // window has started.
    QCoreApplication::processEvents();
    const jet::DatabasePtr db = jet::OpenDatabase(gCurDBPath, false, true, SystemConnect());
    QStringList texts {gUnitName + QStringLiteral(" Korvath")};
    // Picks the merit-mark officer by the ID from HomeSquad; if no member has it, no name is
    // expected. The grade is cut to its first two characters.
    for (const QVariantList& o : rowsOf(db,
             QStringLiteral("SELECT SquadRank, First, Last, Grade FROM Members WHERE Mem_ID = %1")
                 .arg(gMMOfficerID)))
        texts << o[0].toString().trimmed() + u' ' + o[1].toString().trimmed() + u' '
                + o[2].toString().trimmed() + QStringLiteral(", ") + o[3].toString().trimmed().left(2);
    texts << QStringLiteral("Keelbook Merit Mark Status for ") + gMMSubmitDate;
    // Every page's heading, column heads and footer.
    const QString heading = QStringLiteral("MERIT MARK RECOMMENDATIONS FOR YEAR  ") + w->ReportYear.trimmed();
    // List and detail pages are numbered separately: 2 list and 5 detail pages give Page 1 of 2 up
    // to Page 2 of 2, then Page 1 of 5 up to Page 5 of 5.
    for (int page = 1; page <= w->ListPages; ++page)
        texts << heading << QStringLiteral("From:  ") + gMMOrg << QStringLiteral("Cert#")
              << QStringLiteral("Name (Last, First MI)") << QStringLiteral("MM Status") << QStringLiteral("Squadron")
              << QStringLiteral("Date:  ") + gMMSubmitDate
              << QStringLiteral("Page %1 of %2").arg(page).arg(w->ListPages);
    for (int page = 1; page <= w->DetailPages; ++page)
        texts << heading << QStringLiteral("From:  ") + gMMOrg << QStringLiteral("Name, Cert#, Squadron")
              << QStringLiteral("ST") << QStringLiteral("SP") << QStringLiteral("CT")
              << QStringLiteral("Substantial Service Performed")
              << QStringLiteral("ST - Class Sessions Taught;  SP - Class Sessions Proctored;  CT - Course Title")
              << QStringLiteral("Date:  ") + gMMSubmitDate
              << QStringLiteral("Page %1 of %2").arg(page).arg(w->DetailPages);
    // Squadron names by number, read once from the reference database so that each member below
    // needs just a lookup.
    QHash<long, QString> squadrons;
    for (const QVariantList& s :
        rowsOf(gRefDB, QStringLiteral("SELECT Squad_No, Squad_Name FROM AllSquadrons")))
        squadrons.insert(long(s[0].toLongLong()), s[1].toString().trimmed());
    // One row for each merit-mark record, so a member with two records appears twice and a member
    // with none not at all.
    for (const QVariantList& r : rowsOf(db,
             QStringLiteral("SELECT Cert, Last, First, Squadron, MM_Prec, MM_C1name, MM_C2name, MM_Memo FROM "
                            "Members INNER JOIN Meritmarks ON Members.Mem_ID = Meritmarks.Mem_ID"))) {
        const QString name = r[1].toString().trimmed() + QStringLiteral(", ") + r[2].toString().trimmed();
        // The number is stored as text. Text that is not a number becomes 0, and a number not in
        // the table gives an empty name.
        const QString squadron = squadrons.value(r[3].toString().toLong());
        const QString cert = r[0].toString().trimmed();
        // On its list row and on its detail.
        texts << cert << name << PrecTxt(r[4].toString().trimmed()) << squadron;
        // The detail holds certificate and squadron as one text, where the list row has them in
        // separate columns.
        texts << name << cert + u' ' + squadron << r[5].toString() << r[6].toString();
        const QString memo = r[7].toString().trimmed();
        // A memo of more than 40 characters is expected as the separate lines WrapMemo makes of
        // it, since the paper shows it broken there; one of 40 or fewer is expected whole.
        texts << (memo.size() > 40 ? WrapMemo(memo) : QStringList {memo});
    }
    db->Close();
    {
        kbtest::DialogScript script;
        kbtest::PdfPrinter printer(pdf);
        script.printer(QStringLiteral("Print"));
        // The buttons are told apart by number: 6 prints, and in the preview below 3 goes to the
        // first page and 1 to the next.
        w->Button1_Click(6);
    }
    kbtest::PreviewRecorder shown(*w->PicPage);
    // There is one page more than the list and detail pages together: 2 and 5 make 8 to step
    // through.
    kbtest::showEveryPage(*w->Picture2, 1 + w->ListPages + w->DetailPages, [&] { w->Button1_Click(3); },
        [&] { w->Button1_Click(1); });
    onScreen = kbtest::previewFaults(shown);
    return texts;
}

} // namespace papertest::keelbook
