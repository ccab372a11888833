// The roster printer's two ready-made example pages, a three-column member
// directory and a two-column organization table: chosen in the picker, set
// control by control (so each control's own handler runs and the preview
// follows), then left to the user to edit and save as a named layout.
#include "printing/PrintRoster.h"

#include "core/DBcommon.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "printing/PageSample.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace kb {

namespace {

// A row definition of the given items.
QString rowOf(std::initializer_list<const char*> items)
{
    QString row;
    for (const char* item : items)
        row += QLatin1Char('"') + QString::fromLatin1(item) + QStringLiteral("\",");
    return row;
}

} // namespace

void PrintRoster::cmdSample_Click()
{
    gFormResult.clear();
    {
        PageSample picker(this);
        showModal(&picker);
    }
    const QString choice = gFormResult;
    if (choice.isEmpty())
        return;
    if (choice == QLatin1String("Sample Directory Page"))
        SampleDir();
    else if (choice == QLatin1String("Sample Organization Table"))
        SampleOrg();
    MsgBox(QStringLiteral("Edit page layout to suit the need.") + QChar('\n')
            + QStringLiteral("Name and save it for future use."),
        vbInformation);
}

// The first steps of both samples: the rows of the kind shown cleared,
// the page font, the sample's kind.
void PrintRoster::StartSample(int kind, long fontSize)
{
    cmdClearall_Click();
    PageFontName = QStringLiteral("Arial");
    PageFontSize = fontSize;
    PageFontBold = false;
    PageFontItalic = false;
    showFont();
    SetOptPrint(kind);
    SelectKind(kind);
    PrintOptions();
}

// Both samples' header and footer.
void PrintRoster::SampleTitles()
{
    ckHeadBold->setChecked(true);
    chkHLF->setChecked(true);
    HeaderBox->setText(QStringLiteral("DIRECTORY OF OFFICERS & COMMITTEES"));
    CKHeader->setChecked(true);
    CKFooter->setChecked(true);
    FooterBox->setText(QStringLiteral("2015-16 Watch Year"));
}

void PrintRoster::SampleDir()
{
    StartSample(KindRosterTable, 9);
    OPcols[2]->setChecked(true);
    optextpo[1]->setChecked(true);
    SampleTitles();
    for (QCheckBox* box : {chkHeadLine, chkFootLine, chkClean, CKalpha})
        box->setChecked(true);
    TableRows[1] = rowOf({"4"});
    TableRows[2] = rowOf({"A"});
    TableRows[3] = rowOf({"S"});
    TableRows[4] = rowOf({"Phone", "~! (", "Spouse", "~!)"});
    TableRows[5] = rowOf({"Squadron", "~! (", "Cert", "~!)"});
    TableRows[6] = rowOf({"Email"});
    HS_1->setValue(17);
    HS_2->setValue(66);
    HS_3->setValue(118);
    HS_5->setValue(0);
    SetUpDownControls(false, false);
    ShowPage1();
}

void PrintRoster::SampleOrg()
{
    StartSample(KindOrgTable, 11);
    OPcols[1]->setChecked(true);
    optextpo[1]->setChecked(true);
    FormatUserField.clear();
    SampleTitles();
    for (int n = 1; n <= 9; ++n)
        chkT3[n]->setChecked(true);
    for (int n : {1, 4, 6, 7})
        chkorg[size_t(n)]->setChecked(true);
    optSize[0]->setChecked(true);
    chkLSP->setEnabled(true);
    chkHeadLine->setChecked(true);
    chkFootLine->setChecked(true);
    HS_1->setValue(18);
    HS_2->setValue(100);
    HS_5->setValue(4);
    OPcols[1]->setChecked(true);
    SetUpDownControls(true, false);
    MakeOrgArrays();
    ShowPage1();
}

} // namespace kb
