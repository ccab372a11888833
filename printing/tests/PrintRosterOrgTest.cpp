// The roster printer's organization table and the district's officer
// listing: the page tables built from the offices held, and their pages as
// previewed and printed; and the window laid out clear for every kind.
#include "printing/tests/PrintRosterFixture.h"

#include "core/DBcommon.h"
#include "core/OrgSetup.h"
#include "platform/jet/Dao.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/PrintDialog.h"
#include "testsupport/print/FullLengthMembers.h"
#include "testsupport/print/PaperCheck.h"
#include "testsupport/ui/DialogScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using namespace kb;
using namespace printtest;

namespace {

class OrgTableTest : public PrintRosterTest {
protected:
    // An office of the current watch: department, committee and position
    // codes as MemberCom keeps them.
    void office(long member, const QString& committee, int position, long squadron = 412,
        const QString& level = QStringLiteral("S"), bool nextWatch = false)
    {
        exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
                            "VALUES (%1, %2, '%3', '%4', '%5', '%6', True, %7)")
                 .arg(member)
                 .arg(squadron)
                 .arg(committee.left(1), committee)
                 .arg(position)
                 .arg(level, nextWatch ? QStringLiteral("True") : QStringLiteral("False")));
    }
    void committee(const QString& code, const QString& title)
    {
        exec(QStringLiteral("INSERT INTO CommDesc (Com_Code, Com_Title, Level_S) VALUES ('%1', '%2', True)").arg(code, title));
    }

    // The printer on the organization table with every department
    // included, one column unless told.
    std::unique_ptr<PrintRoster> openOrg(int columns = 1, bool allMembers = false)
    {
        auto form = open();
        choose(*form, KindOrgTable);
        form->ControlsBusy = true;
        for (int n = 1; n <= 9; ++n)
            form->chkT3[n]->setChecked(n <= 8 || allMembers);
        form->ControlsBusy = false;
        form->OPcols[columns - 1]->setChecked(true);
        form->MakeOrgArrays();
        form->ShowPage1();
        return form;
    }

    // Prints every page of the report shown on A4 and on Letter into PDF
    // files named `name` and the paper, keeping a picture of each first
    // page: every one of `values` reads back as a text of its own, whole or
    // cut with the mark, at least `marked` of them cut, no text under 6
    // points nor past the printable area. The printer goes back to Letter.
    void expectEveryValueOnEveryPaper(PrintRoster& form, const QString& name, const QStringList& values, int marked)
    {
        for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
            const QString file = name + (paper == QPageSize::A4 ? QStringLiteral("-a4") : QStringLiteral("-letter"));
            const QString pdf = path(file + QStringLiteral(".pdf"));
            programPrinter().setPageSize(QPageSize(paper));
            printEveryPage(form, pdf);
            const kbtest::PdfWords printed = kbtest::readWords(pdf);
            const kbtest::PaperFaults read = kbtest::checkPaper(
                printed, values, kbtest::printableArea(printed.Sheet), kbtest::Standing::Apart);
            programPrinter().setPageSize(QPageSize(QPageSize::Letter));
            kbtest::keepShot(pdfPage(pdf, 1, 100, path(file)), QStringLiteral("printroster-") + file);
            const std::string what = (file + QStringLiteral(": ") + kbtest::summary(read)).toStdString();
            EXPECT_EQ(read.notWholeNorMarked(), QStringList()) << what;
            EXPECT_EQ(read.PastEdge, QStringList()) << what;
            EXPECT_EQ(read.Small, QStringList()) << what;
            EXPECT_GE(read.Cut, marked) << what;
        }
    }

    // The written lines of one column of the page table, "line:text".
    static QStringList lines(const PrintRoster& form, int page, int column)
    {
        QStringList found;
        if (page > int(form.OrgTable.size()))
            return found;
        for (int line = 1; line <= 64; ++line) {
            const OrgLine& l = form.OrgTable[size_t(page - 1)][size_t(column)][size_t(line)];
            if (!l.OrgText.isEmpty())
                found << QStringLiteral("%1:%2").arg(line).arg(l.OrgText);
        }
        return found;
    }
};

} // namespace


TEST_F(OrgTableTest, BridgeOrderChairsSuffixesAndIncludedDepartments)
{
    const std::vector<long> ids = addMembers({{{"Last", "Alden"}, {"First", "Pat"}}, {{"Last", "Bell"}, {"First", "Pat"}},
        {{"Last", "Cole"}, {"First", "Pat"}}, {{"Last", "Dunn"}, {"First", "Pat"}}, {{"Last", "Égan"}, {"First", "Pat"}},
        {{"Last", "Fane"}, {"First", "Pat"}}, {{"Last", "Gale"}, {"First", "Pat"}}, {{"Last", "Hart"}, {"First", "Pat"}},
        {{"Last", "Ives"}, {"First", "Pat"}}, {{"Last", " Jory "}, {"First", "Pat"}}});
    // A name is printed without its blanks, whatever the names before it.
    // The bridge in title order is Administrative, Commander, Educational,
    // Executive, Secretary, Treasurer.
    const QStringList bridge = {"101", "102", "103", "104", "105", "106"};
    for (int i = 0; i < 6; ++i)
        office(ids[size_t(i)], bridge[i], 0);
    office(ids[6], "201", 0);
    office(ids[7], "201", 4);
    office(ids[8], "201", 5);
    office(ids[9], "201", 1);
    // Another level and the next watch are not printed.
    office(ids[8], "202", 0, 412, "D");
    office(ids[8], "203", 0, 412, "S", true);

    kbtest::DialogScript script;
    auto form = openOrg();
    const QStringList bridgeLines = {"1:BRIDGE OFFICERS", "3:Commander", "4:Alden, Pat", "6:Executive Officer",
        "7:Bell, Pat", "9:Educational Officer", "10:Cole, Pat", "12:Administrative Officer", "13:Dunn, Pat",
        "15:Secretary", "16:Égan, Pat", "18:Treasurer", "19:Fane, Pat"};
    EXPECT_EQ(lines(*form, 1, 1),
        bridgeLines
            + QStringList({"22:EXECUTIVE & GENERAL COMMITTEES", "24:Auditing Committee", "25:Gale, Pat", "26:Jory, Pat"}));
    EXPECT_EQ(form->PageCount, 1);
    const OrgLine& member = form->OrgTable[0][1][4];
    EXPECT_TRUE(member.OrgMemberLine);
    EXPECT_FALSE(form->OrgTable[0][1][3].OrgMemberLine);

    // Every member of a committee, with the suffixes of their positions;
    // the marks follow the boxes.
    form->ControlsBusy = true;
    form->chkT3[9]->setChecked(true);
    form->chkorg[5]->setChecked(true);
    form->chkorg[7]->setChecked(true);
    form->chkorg[2]->setChecked(true);
    form->ControlsBusy = false;
    form->MakeOrgArrays();
    EXPECT_EQ(lines(*form, 1, 1).mid(13),
        (QStringList {"22:EXECUTIVE & GENERAL COMMITTEES", "24:Auditing Committee", "25:Gale, Pat", "26:Jory, Pat",
            "27:Hart, Pat, 2ndYr.", "28:Ives, Pat, 3rdYr."}));
    EXPECT_TRUE(form->OrgTable[0][1][1].OrgLarger);
    EXPECT_TRUE(form->OrgTable[0][1][24].OrgUnderline);
    EXPECT_TRUE(form->OrgTable[0][1][25].OrgBold); // a chair
    EXPECT_TRUE(form->OrgTable[0][1][26].OrgBold); // position 1
    EXPECT_FALSE(form->OrgTable[0][1][27].OrgBold);

    // Without the bridge the second department leads.
    form->ControlsBusy = true;
    form->chkT3[1]->setChecked(false);
    form->ControlsBusy = false;
    form->MakeOrgArrays();
    EXPECT_EQ(lines(*form, 1, 1),
        (QStringList {"1:EXECUTIVE & GENERAL COMMITTEES", "3:Auditing Committee", "4:Gale, Pat", "5:Jory, Pat",
            "6:Hart, Pat, 2ndYr.", "7:Ives, Pat, 3rdYr."}));
}

// The bridge's order with bridge posts given titles of the unit's own: the
// committees whose titles begin with the bridge's prefixes take the
// bridge's order among the places they hold, each with all its members and
// their marks; every other committee keeps its place. Every post prints
// once, on A4 and on Letter, where renamed posts were overwritten and
// others printed twice.
TEST_F(OrgTableTest, BridgePostsOfTheUnitsOwnTitlesPrintOnceInTheirPlaces)
{
    const std::vector<long> ids = addNumbered(9);
    const QString name = QStringLiteral("Member%1, Pat");
    const auto holder = [&](int n) { return name.arg(n, 3, 10, QLatin1Char('0')); };
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> titles; // committee code, title
        std::vector<std::pair<const char*, int>> offices; // committee, position, one member each in turn
        bool allMembers;
        QStringList lines; // of page 1, column 1, after the department
    } cases[] = {
        {"two posts renamed", {{"101", "Squadron Commander"}, {"104", "Chief of Staff"}},
            {{"101", 0}, {"102", 0}, {"103", 0}, {"104", 0}, {"105", 0}, {"106", 0}}, false,
            {"3:Chief of Staff", "4:" + holder(4), "6:Executive Officer", "7:" + holder(2), "9:Educational Officer",
                "10:" + holder(3), "12:Secretary", "13:" + holder(5), "15:Squadron Commander", "16:" + holder(1),
                "18:Treasurer", "19:" + holder(6)}},
        {"committees of two members", {},
            {{"101", 1}, {"101", 2}, {"102", 0}, {"103", 0}, {"104", 1}, {"104", 2}, {"105", 0}, {"106", 0}}, true,
            {"3:Commander", "4:" + holder(1), "5:" + holder(2), "7:Executive Officer", "8:" + holder(3),
                "10:Educational Officer", "11:" + holder(4), "13:Administrative Officer", "14:" + holder(5),
                "15:" + holder(6), "17:Secretary", "18:" + holder(7), "20:Treasurer", "21:" + holder(8)}},
        {"two titles of one prefix", {{"107", "Communications Officer"}},
            {{"101", 0}, {"102", 0}, {"103", 0}, {"107", 0}, {"104", 0}, {"105", 0}, {"106", 0}}, false,
            {"3:Commander", "4:" + holder(1), "6:Communications Officer", "7:" + holder(4), "9:Executive Officer",
                "10:" + holder(2), "12:Educational Officer", "13:" + holder(3), "15:Administrative Officer",
                "16:" + holder(5), "18:Secretary", "19:" + holder(6), "21:Treasurer", "22:" + holder(7)}},
    };
    for (const auto& c : cases) {
        const std::string what = c.name;
        exec(QStringLiteral("DELETE * FROM MemberCom"));
        // A post of the bridge renamed (101 to 106), or a committee added.
        for (const auto& [code, title] : c.titles) {
            if (QLatin1String(code) > QLatin1String("106"))
                committee(QLatin1String(code), QLatin1String(title));
            else
                exec(QStringLiteral("UPDATE CommDesc SET Com_Title = '%1' WHERE Com_Code = '%2'")
                         .arg(QLatin1String(title), QLatin1String(code)));
        }
        for (size_t i = 0; i < c.offices.size(); ++i)
            office(ids[i], QLatin1String(c.offices[i].first), c.offices[i].second);
        kbtest::DialogScript script;
        auto form = openOrg(1, c.allMembers);
        // Chairs bold: the mark goes with its member.
        form->ControlsBusy = true;
        form->chkorg[7]->setChecked(true);
        form->ControlsBusy = false;
        form->MakeOrgArrays();
        QStringList written = lines(*form, 1, 1);
        ASSERT_FALSE(written.isEmpty()) << what;
        EXPECT_EQ(written.takeFirst(), QStringLiteral("1:BRIDGE OFFICERS")) << what;
        EXPECT_EQ(written, c.lines) << what;
        for (int line = 1; line <= 64; ++line) {
            const OrgLine& l = form->OrgTable[0][1][size_t(line)];
            const qsizetype at = c.lines.indexOf(QStringLiteral("%1:%2").arg(line).arg(l.OrgText));
            if (at < 0 || !l.OrgMemberLine)
                continue;
            const int member = l.OrgText.mid(6, 3).toInt();
            EXPECT_EQ(l.OrgBold, c.offices[size_t(member - 1)].second <= 1) << what << ", line " << line;
        }
        QStringList values;
        for (const QString& l : c.lines)
            values << l.section(u':', 1);
        expectEveryValueOnEveryPaper(*form, QStringLiteral("bridge-%1").arg(values.size()), values, 0);
        form.reset();
        exec(QStringLiteral("DELETE * FROM MemberCom"));
        exec(QStringLiteral("UPDATE CommDesc SET Com_Title = 'Commander' WHERE Com_Code = '101'"));
        exec(QStringLiteral("UPDATE CommDesc SET Com_Title = 'Administrative Officer' WHERE Com_Code = '104'"));
        exec(QStringLiteral("DELETE * FROM CommDesc WHERE Com_Code = '107'"));
    }
}

TEST_F(OrgTableTest, CommitteesRunOnOrMoveWholeWithContinuedHeadings)
{
    const std::vector<long> big = addNumbered(70, QStringLiteral("Big"));
    const std::vector<long> small = addNumbered(5, QStringLiteral("Nom"));
    const std::vector<long> rules = addNumbered(50, QStringLiteral("Rule"));
    const std::vector<long> aide = addNumbered(1, QStringLiteral("Aide"));
    for (long id : big)
        office(id, "201", 3);
    for (long id : small)
        office(id, "202", 3);
    for (long id : rules)
        office(id, "203", 3);
    office(aide[0], "301", 0);
    kbtest::DialogScript script;
    auto form = openOrg(1, true);
    // 70 members: 59 under their heading, 11 at the top of the next page.
    QStringList page1 = lines(*form, 1, 1);
    EXPECT_EQ(page1.first(), QStringLiteral("1:EXECUTIVE & GENERAL COMMITTEES"));
    EXPECT_EQ(page1.size(), 2 + 59);
    EXPECT_EQ(page1.last(), QStringLiteral("62:Big059, Pat"));
    const QStringList page2 = lines(*form, 2, 1);
    EXPECT_EQ(page2.mid(0, 1), QStringList {"1:Big060, Pat"});
    EXPECT_EQ(page2.mid(10, 4),
        (QStringList {"11:Big070, Pat", "13:EXECUTIVE & GENERAL COMMITTEES Cont.", "15:Nominating Committee",
            "16:Nom001, Pat"}));
    // Fifty members do not fit below line 22: the committee starts a page.
    EXPECT_EQ(page2.last(), QStringLiteral("20:Nom005, Pat"));
    EXPECT_EQ(lines(*form, 3, 1).mid(0, 3),
        (QStringList {"1:EXECUTIVE & GENERAL COMMITTEES Cont.", "3:Rules Committee", "4:Rule001, Pat"}));
    EXPECT_EQ(lines(*form, 3, 1).mid(52, 3),
        (QStringList {"56:COMMANDER'S DEPARTMENT", "58:Aide to Commander", "59:Aide001, Pat"}));
    EXPECT_EQ(form->PageCount, 3);

    // Two columns: the long committee runs on at the top of column 2.
    form->OPcols[1]->setChecked(true);
    EXPECT_EQ(lines(*form, 1, 2).first(), QStringLiteral("1:Big060, Pat"));
    // A department per page.
    form->OPcols[0]->setChecked(true);
    form->chkorg[0]->setChecked(true);
    EXPECT_EQ(form->PageCount, 4);
    EXPECT_EQ(lines(*form, 4, 1),
        (QStringList {"1:COMMANDER'S DEPARTMENT", "3:Aide to Commander", "4:Aide001, Pat"}));
}

TEST_F(OrgTableTest, ALargeOrganizationKeepsAllItsPages)
{
    const std::vector<long> ids = addNumbered(1400);
    exec(QStringLiteral("INSERT INTO MemberCom (Mem_ID, Sqd_No, Department, Committee, Position, SDN, HQ_OD, NewOD) "
                        "SELECT Mem_ID, 412, '2', '201', '3', 'S', True, False FROM Members"));
    kbtest::DialogScript script;
    auto form = open();
    form->optSize[1]->setChecked(true);
    choose(*form, KindOrgTable);
    form->cmdOrgCheck_Click();
    form->OPcols[0]->setChecked(true);
    EXPECT_EQ(form->PageCount, 31);
    // The last name in order is Member999.
    EXPECT_EQ(lines(*form, 31, 1).last(), QStringLiteral("23:Member999, Pat"));
    for (int i = 1; i < 31; ++i)
        form->cmdNext_Click();
    EXPECT_EQ(form->OrgPos, 31);
    EXPECT_TRUE(texts(previewPage(*form)).contains(QStringLiteral("Member999, Pat")));
}

TEST_F(OrgTableTest, PagesPrintAsPreviewedWithIndentRulesAndTheirEnd)
{
    const std::vector<long> ids = addNumbered(140);
    for (size_t i = 0; i < ids.size(); ++i)
        office(ids[i], i < 60 ? QStringLiteral("201") : QStringLiteral("202"), i % 60 == 0 ? 0 : 3);
    kbtest::DialogScript script;
    auto form = openOrg(2, true);
    form->CKHeader->setChecked(true);
    form->HeaderBox->setText(QStringLiteral("Officers and Committees"));
    form->chkColSep->setChecked(true);
    form->HS_5->setValue(4);
    form->ShowPage1();
    EXPECT_EQ(form->PageCount, 2);
    const std::vector<PageText> first = previewPage(*form);
    // Member lines stand 0.2 in right of the headings.
    EXPECT_NEAR(xOf(first, QStringLiteral("Member001, Pat")) - xOf(first, QStringLiteral("Auditing Committee")), 0.2, 0.01);
    EXPECT_NEAR(yOf(first, QStringLiteral("Member001, Pat")), 0.9 + 3 * 0.1435, 0.01);
    form->cmdNext_Click();
    const std::vector<PageText> second = previewPage(*form);
    form->cmdP1_Click();

    auto printer = std::make_unique<PrinterRecorder>();
    script.printer(QStringLiteral("Print"));
    form->PrintBut_Click(1);
    const SurfaceRecording& rec = printer->recording();
    ASSERT_EQ(rec.pagesPrinted(), 2);
    EXPECT_EQ(texts(printedPage(rec, 1)), texts(first));
    EXPECT_EQ(texts(printedPage(rec, 2)), texts(second));
    // The table keeps its sheet positions on paper: the printer's margins
    // are not taken off them, as they are off the header.
    const std::vector<PageText> paper = printedPage(rec, 1);
    EXPECT_NEAR(yOf(paper, QStringLiteral("Member001, Pat")) - yOf(first, QStringLiteral("Member001, Pat")), 0.25, 0.02);
    EXPECT_NEAR(yOf(paper, QStringLiteral("Officers and Committees")), yOf(first, QStringLiteral("Officers and Committees")), 0.02);
    // One rule beside column 2 of page 1; page 2 has one column of text.
    EXPECT_EQ(rec.of(Drawn::Rect).size(), 1u);
    printer.reset();

    // To a PDF file, kept as a picture.
    const QString pdf = path(QStringLiteral("org.pdf"));
    {
        PdfPrinter toFile(pdf);
        script.printer(QStringLiteral("Print"));
        form->PrintBut_Click(0);
    }
    const QImage page = pdfPage(pdf, 1, 60, path(QStringLiteral("org")));
    ASSERT_FALSE(page.isNull());
    kbtest::keepShot(page, QStringLiteral("printroster-org-pdf"));
    kbtest::grabShot(*form, QStringLiteral("printroster-org"));
}

TEST_F(OrgTableTest, OfficerListingPlacesSquadronsPageByPage)
{
    becomeDistrict(0);
    gDistrict = 4; // six squadrons, in name order
    const std::vector<long> ids = addMembers({{{"Last", "Ames"}, {"First", "Lee"}, {"Grade", "ap"}},
        {{"Last", "Boyd"}, {"First", "Kim"}}, {{"Last", "Cruz"}, {"First", "Ana"}, {"Grade", "S"}}});
    // Gullwing Sound (412): the commander is held twice; the lower
    // position wins. Tern Harbor (418): Cruz.
    office(ids[1], "101", 3, 412);
    office(ids[0], "101", 0, 412);
    office(ids[2], "101", 0, 418);
    office(ids[2], "202", 0, 418, "D");
    kbtest::DialogScript script;
    auto form = open();
    ASSERT_GE(form->cmbReport->findData(KindK622), 0);
    EXPECT_EQ(form->JobNames.first(), QStringLiteral("Commander"));
    EXPECT_EQ(form->JobCodes.first(), QStringLiteral("101"));
    EXPECT_EQ(form->JobCodes[6], QStringLiteral("500"));
    choose(*form, KindK622);
    ASSERT_FALSE(form->SourceEmpty);

    struct Case {
        int columns;
        bool half;
        long pages;
        QStringList lastPage;
    };
    const Case cases[] = {
        {1, false, 3, {"431", "418"}},
        {2, false, 2, {"431", "418", "", ""}},
        {3, false, 1, {"412", "443", "425", "436", "431", "418"}},
        {2, true, 3, {"431", "418"}},
        {1, true, 6, {"418"}},
    };
    for (const Case& c : cases) {
        form->optSize[c.half ? 1 : 0]->setChecked(true);
        form->OPcols[size_t(c.columns - 1)]->setChecked(true);
        EXPECT_EQ(form->K622Pages, c.pages) << c.columns << c.half;
        EXPECT_EQ(form->K622Table.last(), c.lastPage) << c.columns << c.half;
    }

    // One column on letter: Gullwing Sound above, Ketterwick below.
    form->optSize[0]->setChecked(true);
    form->OPcols[0]->setChecked(true);
    const std::vector<PageText> page = previewPage(*form);
    const QStringList shown = texts(page);
    EXPECT_EQ(shown.count(QStringLiteral("POSITIONS")), 2);
    // The office column never prints one line over another, however long
    // the office list: the lower block starts below the upper one's end.
    std::vector<double> column;
    for (const PageText& text : page)
        if (std::abs(text.X - xOf(page, QStringLiteral("POSITIONS"))) < 0.01)
            column.push_back(text.Y);
    std::sort(column.begin(), column.end());
    ASSERT_EQ(column.size(), size_t(2 * (form->JobCount + 1)));
    for (size_t i = 1; i < column.size(); ++i)
        EXPECT_GT(column[i] - column[i - 1], 0.15) << i;
    EXPECT_TRUE(shown.contains(QStringLiteral("Gullwing Sound")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Ketterwick")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Lee Ames, AP")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Kim Boyd")));
    EXPECT_NEAR(yOf(page, QStringLiteral("Commander")), 1.0 + 1.0 / 6, 0.02);
    EXPECT_NEAR(yOf(page, QStringLiteral("Lee Ames, AP")), 1.0 + 1.0 / 6, 0.02);
    EXPECT_NEAR(xOf(page, QStringLiteral("Lee Ames, AP")), form->HS_1->value() / 20.0, 0.02);
    // Page 2 holds Marrow Cove and Pelling Bay; Tern Harbor's holder on 3.
    form->cmdNext_Click();
    form->cmdNext_Click();
    const QStringList third = texts(previewPage(*form));
    EXPECT_TRUE(third.contains(QStringLiteral("Ana Cruz, S")));
    EXPECT_EQ(third.count(QStringLiteral("POSITIONS")), 2);
    // Two columns: page 2 has an upper block only.
    form->OPcols[1]->setChecked(true);
    form->cmdNext_Click();
    EXPECT_EQ(texts(previewPage(*form)).count(QStringLiteral("POSITIONS")), 1);
    form->OPcols[0]->setChecked(true);

    // Binder offset: every x of an even page 0.8 in left of an odd one's.
    form->cmdP1_Click();
    form->optextpo[0]->setChecked(true);
    const double odd = xOf(previewPage(*form), QStringLiteral("POSITIONS"));
    form->cmdNext_Click();
    EXPECT_NEAR(odd - xOf(previewPage(*form), QStringLiteral("POSITIONS")), 0.8, 0.02);

    // The printed pages equal the previewed ones.
    form->optextpo[1]->setChecked(true);
    form->cmdP1_Click();
    std::vector<std::vector<PageText>> shownPages;
    for (int i = 0; i < 3; ++i) {
        shownPages.push_back(previewPage(*form));
        form->cmdNext_Click();
    }
    form->cmdP1_Click();
    PrinterRecorder printer;
    script.printer(QStringLiteral("Print"));
    form->PrintBut_Click(1);
    ASSERT_EQ(printer.recording().pagesPrinted(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(printedPage(printer.recording(), i + 1), shownPages[size_t(i)]);
}

// An organization of full-length values, printed in three columns on A4
// and on Letter: every title and member line reads back from the paper as
// stored, whole or cut with the mark, none under 6 points nor past the
// printable edge.
TEST_F(OrgTableTest, EveryOrganizationLineReadsBackWholeOrMarkedWithinThePrintableEdge)
{
    const std::vector<QVariantMap> members = kbtest::fullLengthMembers(30);
    const std::vector<long> ids = addMembers(members);
    const struct {
        const char* code;
        const char* title;
    } committees[] = {
        {"201", "Auditing Committee for the Annual Financial Review"},
        {"202", "Nominating Committee for the Bridge and the Boards"},
        {"203", "RULES AND BYLAWS COMMITTEE OF THE SQUADRON BOARD X"},
        {"204", "Finance and Budget Committee of the Executive Dept"},
        {"501", "PUBLIC BOATING COURSE COMMITTEE AND CLASS SCHEDULE"},
        {"502", "Advanced Grades Committee for Piloting and Beyond."},
    };
    QStringList expected = {QStringLiteral("BRIDGE OFFICERS"), QStringLiteral("EXECUTIVE AND GENERAL STANDING COMMITTEE"),
        QStringLiteral("EDUCATIONAL DEPARTMENT")};
    exec(QStringLiteral("UPDATE CommDept SET Dep_Title = 'Executive and General Standing Committee' WHERE Dep_Code = '2'"));
    for (const auto& c : committees) {
        exec(QStringLiteral("UPDATE CommDesc SET Com_Title = '%1' WHERE Com_Code = '%2'")
                 .arg(QLatin1String(c.title), QLatin1String(c.code)));
        expected << QLatin1String(c.title);
    }
    const QStringList bridge = {"Commander", "Executive Officer", "Educational Officer", "Administrative Officer",
        "Secretary", "Treasurer"};
    expected << bridge;
    // The bridge, then four members of each committee: a chair, a member
    // and the second- and third-year members.
    const auto line = [&](size_t i, int position) {
        const QVariantMap& m = members[i];
        QString text = m[QStringLiteral("Last")].toString() + QStringLiteral(", ") + m[QStringLiteral("First")].toString()
            + QStringLiteral(", ") + m[QStringLiteral("Grade")].toString();
        if (position == 4)
            text += QStringLiteral(", 2ndYr.");
        else if (position == 5)
            text += QStringLiteral(", 3rdYr.");
        return text;
    };
    for (size_t i = 0; i < 6; ++i) {
        office(ids[i], QStringLiteral("10%1").arg(i + 1), 0);
        expected << line(i, 0);
    }
    size_t next = 6;
    for (const auto& c : committees) {
        for (int position : {1, 3, 4, 5}) {
            office(ids[next], QLatin1String(c.code), position);
            expected << line(next++, position);
        }
    }
    kbtest::DialogScript script;
    auto form = openOrg(3, true);
    form->Combo3->setCurrentIndex(4); // last, first, grade
    form->MakeOrgArrays();
    // The member lines in capitals are too wide even at 6 points.
    expectEveryValueOnEveryPaper(*form, QStringLiteral("org-full"), expected, 20);
    kbtest::grabShot(*form, QStringLiteral("printroster-org-full"));
}

// The district's officer listing with full-length names of squadrons,
// offices and holders, printed in three columns on A4 and on Letter: every
// text reads back whole or cut with the mark, none under 6 points nor past
// the printable edge, none run into the next column.
TEST_F(OrgTableTest, EveryOfficerListingTextReadsBackWholeOrMarkedWithinThePrintableEdge)
{
    becomeDistrict(0);
    gDistrict = 4;
    {
        const jet::DatabasePtr ref = jet::OpenDatabase(dataFolder() + QStringLiteral("hqref.mdb"), false, false,
            SystemConnect());
        ref->Execute(QStringLiteral("UPDATE AllSquadrons SET Squad_Name = 'Gullwing Sound and Upper Chesapeake Flts' "
                                    "WHERE Squad_No = 412"));
        ref->Execute(QStringLiteral("UPDATE Rosetta SET OrgName = 'Vessel Safety Check Committee and Program Examiner' "
                                    "WHERE OrgNum = '54006' AND SDN = 'S'"));
        ref->Close();
    }
    const std::vector<QVariantMap> members = kbtest::fullLengthMembers(36);
    const std::vector<long> ids = addMembers(members);
    // Six offices in each of the district's six squadrons.
    const QList<long> squadrons = {412, 418, 425, 431, 436, 443};
    const QStringList codes = {"101", "102", "103", "104", "105", "406"};
    QStringList expected = {QStringLiteral("Gullwing Sound and Upper Chesapeake Flts"),
        QStringLiteral("Vessel Safety Check Committee and Program Examiner"),
        QStringLiteral("Vessel Safety Check Committee and Program Examiner")};
    for (qsizetype s = 0; s < squadrons.size(); ++s) {
        for (qsizetype c = 0; c < codes.size(); ++c) {
            const size_t i = size_t(s * codes.size() + c);
            office(ids[i], codes[c], 0, squadrons[s]);
            expected << kbtest::firstLastGrade(members[i]);
        }
    }
    kbtest::DialogScript script;
    auto form = open();
    choose(*form, KindK622);
    form->OPcols[2]->setChecked(true);
    ASSERT_EQ(form->K622Pages, 1);
    // The holders' names are too wide for their columns even at 6 points.
    expectEveryValueOnEveryPaper(*form, QStringLiteral("k622-full"), expected, 25);
    kbtest::keepShot(form->Picture1->PicPage->image(), QStringLiteral("printroster-k622-full-preview"));
}

// Each kind shows its own panels; none of them may cut a caption or lie
// over another control at the window's font.
TEST_F(OrgTableTest, EveryKindIsLaidOutWithoutFaults)
{
    becomeDistrict(0);
    const std::vector<long> ids = addMembers({{{"Last", "Ames"}, {"First", "Lee"}}, {{"Last", "Boyd"}, {"First", "Kim"}}});
    office(ids[0], "202", 0, 412, "D");
    office(ids[1], "101", 0, 412);
    // The organization list reads its members through a query given here,
    // not through the query dialog.
    gOrgSQL = wholeRoster().trimmed();
    kbtest::DialogScript script;
    auto form = open();
    form->show();
    for (int kind : {KindRosterTable, KindOrgTable, KindLabel, KindRosterList, KindOrgList, KindK622}) {
        ASSERT_GE(form->cmbReport->findData(kind), 0) << kind;
        choose(*form, kind);
        QApplication::processEvents();
        kbtest::grabShot(*form, QStringLiteral("printroster-kind%1").arg(kind));
        EXPECT_THAT(kbtest::layoutFaults(*form), IsEmpty()) << "kind " << kind;
    }
}
