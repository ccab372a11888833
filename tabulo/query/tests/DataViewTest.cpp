// The data view's grid and its printed page.
#include "tabulo/query/tests/QueryFixture.h"

#include "platform/print/SpreadPrint.h"
#include "platform/ui/SpreadGrid.h"
#include "tabulo/query/DataViewDlg.h"
#include "tabulo/query/SaveAsDlg.h"
#include "testsupport/print/PdfTools.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

using namespace tabulo;
using querytest::QueryTest;

class DataView : public QueryTest {
protected:
    // Runs the design into the data view and hands the view to `drive`.
    void view(CQueryDesignerDlg& dlg, const std::function<void(CDataViewDlg&)>& drive,
        const std::function<void(kbtest::DialogScript&)>& more = {})
    {
        kbtest::DialogScript script;
        script.modal(
            QStringLiteral("CDataViewDlg"), [&](QWidget* form) { drive(*static_cast<CDataViewDlg*>(form)); });
        if (more)
            more(script);
        dlg.OnDataView();
    }
};

TEST_F(DataView, QualifiedNamesHeadTheirColumnsAndOneRecordHasNoTotals)
{
    auto dlg = designer({"TA", "TB"});
    DesignColumn name = column("TA", "Name");
    name.criteria << QStringLiteral("[TA.Name] = 'Bob'");
    dlg->AddDesignColumn(name);
    dlg->AddDesignColumn(column("TB", "K"));
    view(*dlg, [](CDataViewDlg& v) {
        EXPECT_EQ(v.windowTitle(), "Data View: (1 rows)");
        EXPECT_EQ(v.Grid->MaxRows(), 2) << "no totals row for one record";
        EXPECT_EQ(v.Grid->TextAt(1, 1), "Name");
        EXPECT_EQ(v.Grid->TextAt(2, 1), "K");
        EXPECT_EQ(v.Grid->TextAt(1, 2), "Bob");
    });
}

TEST_F(DataView, PrintsTheGridWithItsTitle)
{
    auto dlg = designer({"TA"});
    for (const char* field : {"Name", "DOB", "Visits", "Score", "Dues"})
        dlg->AddDesignColumn(column("TA", QString::fromLatin1(field)));
    const QString pdf = path(QStringLiteral("view.pdf"));
    view(
        *dlg,
        [&](CDataViewDlg& v) {
            EXPECT_EQ(v.Grid->TextAt(5, 2), "120.00") << "a currency shows its cents";
            EXPECT_FALSE(kbtest::grabShot(v, QStringLiteral("tabulo-dataview")).isNull());
            kbtest::PdfPrinter printer(pdf);
            v.OnPrint();
        },
        [](kbtest::DialogScript& script) {
            script.modal(QStringLiteral("Grid Title ..."), [](QWidget* form) {
                auto* ask = static_cast<CSaveAsDlg*>(form);
                EXPECT_EQ(ask->Edit->text(), "TA") << "the source is proposed";
                ask->Edit->setText(QStringLiteral("Club Roster"));
                ask->OnOK();
            });
        });
    ASSERT_EQ(kbtest::pdfPages(pdf), 1);
    const QString text = kbtest::pdfText(pdf);
    for (const char* shown : {"Club Roster", "Name", "Visits", "Ann", "Cy", "12", "4.25", "80.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
    kbtest::keepShot(
        kbtest::pdfPage(pdf, 1, 72, path(QStringLiteral("page"))), QStringLiteral("tabulo-dataview-page"));
}

TEST(SpreadPrint, HeaderCodesChooseTheFont)
{
    kb::SpreadHeaderFont font;
    EXPECT_EQ(kb::parseSpreadHeader(
                  QStringLiteral("/fn\"Arial\"/fz\"14\"/fb1/fi0/fu0/fk0/fs1/f1Club Roster"), font),
        "Club Roster");
    EXPECT_EQ(font.face, "Arial");
    EXPECT_EQ(font.size, 14);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    kb::SpreadHeaderFont other;
    EXPECT_EQ(kb::parseSpreadHeader(QStringLiteral("/fz\"0\"a/fb/f"), other), "a/fb/f")
        << "broken codes print as text";
    EXPECT_EQ(other.size, 10);
}

} // namespace
