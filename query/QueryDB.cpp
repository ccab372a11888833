// The query builder window: its controls and their layout, the load
// sequence, colours, help and unload. The other QueryDB*.cpp files hold its
// rules, lists, FIND and buttons.

#include "query/QueryDB.h"

#include "core/ColorTable.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/QuerySelection.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DropDownCombo.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "query/DataHelpers.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kb {

namespace {

QCheckBox* makeBox(QWidget* parent, const QString& name, const QString& caption = {})
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

QString arrayName(const char* array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

QGridLayout* tightGrid(QWidget* frame)
{
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    return grid;
}

QLabel* label(QWidget* parent, const QString& text, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// The "Yes  No" column header of a frame of pairs; the Yes column is as
// wide as the header's "Yes" and its blanks, so each No box stands under "No".
void yesNoHeader(QGridLayout* grid, const QString& text, int span)
{
    QWidget* frame = grid->parentWidget();
    grid->addWidget(label(frame, text), 0, 0, 1, span);
    const int yesWidth = frame->fontMetrics().horizontalAdvance(text.left(text.indexOf(QLatin1String("No"))));
    grid->setColumnMinimumWidth(0, yesWidth - grid->horizontalSpacing());
}

// A Yes/No row: the Yes box without caption under the "Yes" header, the
// No box with the row's caption.
void addPairRow(QGridLayout* grid, int row, QCheckBox* yes, QCheckBox* no)
{
    grid->addWidget(yes, row, 0);
    grid->addWidget(no, row, 1);
}

void paint(QWidget* widget, long back, long text = -1)
{
    QPalette pal = widget->palette();
    const QColor color = colorFromNumber(back);
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Button, color);
    if (text >= 0)
        pal.setColor(QPalette::WindowText, colorFromNumber(text));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void paintText(QWidget* widget, long text)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colorFromNumber(text));
    pal.setColor(QPalette::ButtonText, colorFromNumber(text));
    widget->setPalette(pal);
}

const QStringList Months {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
    QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
    QStringLiteral("Dec")};

const QStringList OrderEntries {QString(), QStringLiteral("Birthday"), QStringLiteral("Cert. Date"),
    QStringLiteral("City"), QStringLiteral("Grade"), QStringLiteral("Merit Marks"),
    QStringLiteral("Phone Number"), QStringLiteral("Rank, as selected"), QStringLiteral("State"),
    QStringLiteral("Type / Status"), QStringLiteral("Wedding Day"), QStringLiteral("Zip Code"),
    QStringLiteral("Defined Other Field")};

} // namespace

QueryDB::QueryDB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QueryDB"));
    setWindowTitle(QStringLiteral("Query Database"));
    // Some seventy boxes share the window: a compact font keeps it near its
    // design size.
    QFont compact = font();
    compact.setPointSizeF(compact.pointSizeF() - 1);
    setFont(compact);
    buildControls();
    connectRules();
    connectLists();
    Form_Load();
}

QueryDB::~QueryDB()
{
    Form_Unload();
}

void QueryDB::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);
    buildTopBand();
    layout->addWidget(Picture1);

    auto* criteria = new QHBoxLayout;
    criteria->setContentsMargins(4, 0, 4, 0);
    criteria->setSpacing(3);
    buildGradeFrames();
    auto* first = new QVBoxLayout;
    first->setSpacing(1);
    for (QWidget* frame : {Frame1, Frame8, Frame16, Frame12, Frame9})
        first->addWidget(frame);
    first->addStretch();
    criteria->addLayout(first);

    Frame2 = new QGroupBox(QStringLiteral("Advanced"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    buildCourseFrame(Frame2, AdvancedPairs,
        {QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("AP"), QStringLiteral("JN"), QStringLiteral("N")},
        -1, OptAdv);
    Frame6 = new QGroupBox(QStringLiteral("Merit Marks"), this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    {
        auto* grid = tightGrid(Frame6);
        yesNoHeader(grid, QStringLiteral("Yes   No"), 2);
        CKMMY = makeBox(Frame6, QStringLiteral("CKMMY"));
        CKMMN = makeBox(Frame6, QStringLiteral("CKMMN"), QStringLiteral("MM?"));
        addPairRow(grid, 1, CKMMY, CKMMN);
        CKMMS = makeBox(Frame6, QStringLiteral("CKMMS"), QStringLiteral("Senior"));
        CKMML = makeBox(Frame6, QStringLiteral("CKMML"), QStringLiteral("Life"));
        grid->addWidget(CKMMS, 2, 0, 1, 2);
        grid->addWidget(CKMML, 3, 0, 1, 2);
    }
    auto* second = new QVBoxLayout;
    second->setSpacing(1);
    second->addWidget(Frame2);
    second->addWidget(Frame6);
    second->addStretch();
    criteria->addLayout(second);

    Frame3 = new QGroupBox(QStringLiteral("Elective"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    buildCourseFrame(Frame3, ElectivePairs,
        {QStringLiteral("CP"), QStringLiteral("EM"), QStringLiteral("ID"), QStringLiteral("ME"), QStringLiteral("SA"),
            QStringLiteral("WX"), QStringLiteral("OT"), QStringLiteral("IQ"), QStringLiteral("IA"), QStringLiteral("IT")},
        7, OptElect);
    auto* third = new QVBoxLayout;
    third->addWidget(Frame3);
    third->addStretch();
    criteria->addLayout(third);

    buildRankFrame();
    auto* fourth = new QVBoxLayout;
    fourth->addWidget(Frame4);
    fourth->addStretch();
    criteria->addLayout(fourth);

    buildMemberTypeFrame();
    buildMiscFrames();
    auto* fifth = new QVBoxLayout;
    fifth->setSpacing(1);
    fifth->addWidget(Frame7);
    fifth->addWidget(Frame5);
    fifth->addStretch();
    criteria->addLayout(fifth);
    layout->addLayout(criteria);

    buildFreeCriteria();
    layout->addWidget(Frame15);
    buildResults();
    auto* results = new QHBoxLayout;
    results->setContentsMargins(4, 0, 4, 0);
    results->addWidget(Frame10, 1);
    results->addWidget(Frame11, 1);
    layout->addLayout(results, 1);

    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

void QueryDB::buildTopBand()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* band = new QHBoxLayout(Picture1);
    band->setContentsMargins(4, 2, 4, 2);
    const auto button = [this](int index, QWidget* parent, const QString& caption, const QString& tip) {
        Button1[index] = new QPushButton(caption, parent);
        Button1[index]->setObjectName(arrayName("Button1", index));
        Button1[index]->setToolTip(tip);
        connect(Button1[index], &QPushButton::clicked, this, [this, index] { Button1_Click(index); });
        return Button1[index];
    };
    Frame14 = new QGroupBox(QStringLiteral("Do with result"), Picture1);
    Frame14->setObjectName(QStringLiteral("Frame14"));
    auto* result = new QHBoxLayout(Frame14);
    result->setContentsMargins(4, 2, 4, 2);
    result->addWidget(button(5, Frame14, QStringLiteral("Add to Tags"), QStringLiteral("Add query result to tagged records")));
    result->addWidget(button(3, Frame14, QStringLiteral("Export File"),
        QStringLiteral("Make comma delimited file for use with other applications.")));
    result->addWidget(button(4, Frame14, QStringLiteral("Print"),
        QStringLiteral("Print result with Down and Dirty Roster Printer")));
    result->addWidget(button(6, Frame14, QStringLiteral("Save Query"),
        QStringLiteral("Save Query Definition to database for future use.")));
    Frame13 = new QGroupBox(QStringLiteral("Tags"), Picture1);
    Frame13->setObjectName(QStringLiteral("Frame13"));
    auto* tags = new QHBoxLayout(Frame13);
    tags->setContentsMargins(4, 2, 4, 2);
    tags->addWidget(button(7, Frame13, QStringLiteral("CA"), QStringLiteral("Clear all existing tags")));
    band->addWidget(Frame14);
    band->addWidget(Frame13);
    band->addWidget(button(2, Picture1, QStringLiteral("FIND"), QStringLiteral("Perform search on selected criteria.")));
    band->addWidget(button(1, Picture1, QStringLiteral("Reset All"), QStringLiteral("Reset search criteria.")));
    band->addWidget(button(0, Picture1, QStringLiteral("Close"), QStringLiteral("Exit form")));
    Label4 = label(Picture1, QString(), QStringLiteral("Label4"));
    band->addWidget(Label4, 1);
}

void QueryDB::buildGradeFrames()
{
    Frame1 = new QGroupBox(QStringLiteral("Grade"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = tightGrid(Frame1);
    CKGall = makeBox(Frame1, QStringLiteral("CKGall"), QStringLiteral("All Members"));
    CKGall->setChecked(true);
    grid->addWidget(CKGall, 0, 0, 1, 2);
    const QStringList captions {QStringLiteral("No Grade"), QStringLiteral("S"), QStringLiteral("P"),
        QStringLiteral("AP"), QStringLiteral("JN"), QStringLiteral("N"), QStringLiteral("SN, Ed Ach")};
    for (int i = 0; i <= 6; ++i)
        CKG[i] = makeBox(Frame1, arrayName("CKG", i), captions.at(i));
    grid->addWidget(CKG[0], 1, 0, 1, 2);
    for (int i = 1; i <= 5; ++i)
        grid->addWidget(CKG[i], 2 + (i - 1) / 2, (i - 1) % 2);
    grid->addWidget(CKG[6], 5, 0, 1, 2);
    CKGep = makeBox(Frame1, QStringLiteral("CKGep"), QStringLiteral("Ed Pro"));
    grid->addWidget(CKGep, 4, 1);

    const auto pairFrame = [this](QGroupBox*& frame, const QString& name, const QString& caption, QCheckBox*& a,
                               const QString& aName, const QString& aCaption, QCheckBox*& b, const QString& bName,
                               const QString& bCaption) {
        frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(4, 0, 4, 0);
        a = makeBox(frame, aName, aCaption);
        b = makeBox(frame, bName, bCaption);
        row->addWidget(a);
        row->addWidget(b);
    };
    pairFrame(Frame8, QStringLiteral("Frame8"), QStringLiteral("Gender"), CKsexF, QStringLiteral("CKsexF"),
        QStringLiteral("Female"), CKsexM, QStringLiteral("CKsexM"), QStringLiteral("Male"));
    pairFrame(Frame16, QStringLiteral("Frame16"), QStringLiteral("Dues Paying Member"), ChkDuesY,
        QStringLiteral("ChkDuesY"), QStringLiteral("Yes"), ChkDuesN, QStringLiteral("ChkDuesN"), QStringLiteral("No"));
    pairFrame(Frame12, QStringLiteral("Frame12"), QStringLiteral("Tag Records"), ChkANDtag,
        QStringLiteral("ChkANDtag"), QStringLiteral("AND"), ChkORtag, QStringLiteral("ChkORtag"), QStringLiteral("OR"));
    Frame12->setToolTip(
        QStringLiteral("Note that since tagged records may change it may not be useful to save a query using them."));
    ChkANDtag->setToolTip(QStringLiteral("Return tagged records also complying with selected arguments"));
    ChkORtag->setToolTip(QStringLiteral("Return tagged records plus records complying with selected arguments"));

    Frame9 = new QGroupBox(QStringLiteral("Order By"), this);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    auto* order = tightGrid(Frame9);
    chkSquad = makeBox(Frame9, QStringLiteral("chkSquad"), QStringLiteral("Squadron Code,"));
    cmbOrder = new DropDownCombo(Frame9);
    cmbOrder->setObjectName(QStringLiteral("cmbOrder"));
    cmbOrder->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbOrder->setMinimumContentsLength(10);
    ChkDesc = makeBox(Frame9, QStringLiteral("ChkDesc"), QStringLiteral("Descending"));
    ChkDesc->setToolTip(QStringLiteral("Default sort ascending, check for descending."));
    chkLF = makeBox(Frame9, QStringLiteral("chkLF"), QStringLiteral("Last, First"));
    chkLF->setChecked(true);
    order->addWidget(chkSquad, 0, 0);
    order->addWidget(cmbOrder, 1, 0);
    order->addWidget(ChkDesc, 2, 0);
    order->addWidget(chkLF, 3, 0);
}

void QueryDB::buildCourseFrame(QGroupBox* frame, const std::vector<CoursePair>& pairs, const QStringList& order,
    int discontinuedAfter, std::array<QRadioButton*, 2>& options)
{
    auto* grid = tightGrid(frame);
    yesNoHeader(grid, QStringLiteral("Yes    No"), 2);
    int row = 1;
    for (int k = 0; k < order.size(); ++k) {
        if (k == discontinuedAfter)
            grid->addWidget(label(frame, QStringLiteral("Discontinued"), QStringLiteral("Discontinued")), row++, 0, 1, 2);
        for (const CoursePair& pair : pairs) {
            if (pair.caption == order.at(k))
                addPairRow(grid, row++, makeBox(frame, pair.yes), makeBox(frame, pair.no, pair.caption));
        }
    }
    const QString array = frame == Frame2 ? QStringLiteral("OptAdv") : QStringLiteral("OptElect");
    options[0] = makeOption(frame, array + QStringLiteral("(0)"), QStringLiteral("AND result"));
    options[1] = makeOption(frame, array + QStringLiteral("(1)"), QStringLiteral("OR result"));
    options[0]->setChecked(true);
    options[0]->setToolTip(QStringLiteral("Selections in this frame must have all selected criteria."));
    options[1]->setToolTip(QStringLiteral("Selections in this frame must have any of the selected criteria."));
    grid->addWidget(options[0], row++, 0, 1, 2);
    grid->addWidget(options[1], row, 0, 1, 2);
}

void QueryDB::buildRankFrame()
{
    Frame4 = new QGroupBox(QStringLiteral("Rank"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* grid = tightGrid(Frame4);
    grid->addWidget(label(Frame4, QStringLiteral(" Squadron  District  National"), QStringLiteral("RankHeader")), 0, 0, 1, 3);
    for (int i = 0; i <= 24; ++i)
        CKRnk[i] = makeBox(Frame4, arrayName("CKRnk", i));
    CKRnk[0]->setText(QStringLiteral("No Rank"));
    CKRall = makeBox(Frame4, QStringLiteral("CKRall"), QStringLiteral("All Ranks"));
    grid->addWidget(CKRnk[0], 1, 0, 1, 2);
    grid->addWidget(CKRall, 1, 2);
    // Squadron, district and national box of each row (0: none).
    const int rows[10][3] = {{18, 11, 1}, {19, 12, 2}, {20, 13, 3}, {22, 15, 5}, {21, 14, 4}, {23, 16, 6},
        {24, 17, 7}, {0, 0, 8}, {0, 0, 9}, {0, 0, 10}};
    const QHash<int, QString> captions {{18, QStringLiteral("Cdr")}, {19, QStringLiteral("Lt/C")},
        {20, QStringLiteral("1/Lt")}, {22, QStringLiteral("Lt")}, {21, QStringLiteral("F/Lt")},
        {23, QStringLiteral("P/C")}, {24, QStringLiteral("P/Lt/C")}, {1, QStringLiteral("C/C")},
        {2, QStringLiteral("V/C")}, {3, QStringLiteral("R/C")}, {5, QStringLiteral("Stf/C")},
        {4, QStringLiteral("N/F/Lt")}, {6, QStringLiteral("P/C/C")}, {7, QStringLiteral("P/V/C")},
        {8, QStringLiteral("P/R/C")}, {9, QStringLiteral("P/N/F/Lt")}, {10, QStringLiteral("P/Stf/C")}};
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int index = rows[r][c];
            if (index == 0)
                continue;
            CKRnk[index]->setText(captions.value(index));
            grid->addWidget(CKRnk[index], r + 2, c, c == 1 ? Qt::AlignHCenter : Qt::Alignment());
        }
    }
    grid->addWidget(label(Frame4, QStringLiteral("Search Field"), QStringLiteral("SearchField")), 12, 0, 1, 3);
    OptField[0] = makeOption(Frame4, QStringLiteral("OptField(0)"), QStringLiteral("SQ Rank"));
    OptField[1] = makeOption(Frame4, QStringLiteral("OptField(1)"), QStringLiteral("HQ Rank"));
    OptField[0]->setChecked(true);
    OptField[0]->setToolTip(QStringLiteral("User editable rank, Keelbook preferred field."));
    OptField[1]->setToolTip(QStringLiteral("HQ maintained field."));
    grid->addWidget(OptField[0], 13, 0, 1, 2);
    grid->addWidget(OptField[1], 13, 2);
}

void QueryDB::buildMemberTypeFrame()
{
    Frame7 = new QGroupBox(QStringLiteral("MemberType"), this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    auto* grid = tightGrid(Frame7);
    yesNoHeader(grid, QStringLiteral("Yes   No"), 2);
    CKmemAll = makeBox(Frame7, QStringLiteral("CKmemAll"), QStringLiteral("All"));
    CKmemAll->setChecked(true);
    grid->addWidget(CKmemAll, 1, 0, 1, 2);
    const QStringList captions {QStringLiteral("Active, all"), QStringLiteral("Family"), QStringLiteral("Apprentice"),
        QStringLiteral("Woman Cert"), QStringLiteral("Sea Scout")};
    for (int i = 0; i <= 4; ++i)
        ChkMem[i] = makeBox(Frame7, arrayName("ChkMem", i), captions.at(i));
    int row = 2;
    for (int i : {0, 1, 2, 4, 3})
        grid->addWidget(ChkMem[i], row++, 0, 1, 2);
    chkMemAdY = makeBox(Frame7, QStringLiteral("chkMemAdY"));
    chkMemAdN = makeBox(Frame7, QStringLiteral("chkMemAdN"), QStringLiteral("Ad'l Active"));
    addPairRow(grid, row++, chkMemAdY, chkMemAdN);
    CKaffilY = makeBox(Frame7, QStringLiteral("CKaffilY"));
    CKaffilN = makeBox(Frame7, QStringLiteral("CKaffilN"), QStringLiteral("Affiliate, all"));
    addPairRow(grid, row++, CKaffilY, CKaffilN);
    ckAffilSel = makeBox(Frame7, QStringLiteral("ckAffilSel"), QStringLiteral("Affiliate, sel"));
    grid->addWidget(ckAffilSel, row++, 0, 1, 2);
    cmbAffil = new DropDownCombo(Frame7);
    cmbAffil->setObjectName(QStringLiteral("cmbAffil"));
    cmbAffil->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbAffil->setMinimumContentsLength(10);
    grid->addWidget(cmbAffil, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

void QueryDB::buildMiscFrames()
{
    Frame5 = new QGroupBox(QStringLiteral("Misc."), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto* grid = tightGrid(Frame5);
    yesNoHeader(grid, QStringLiteral("Yes   No"), 3);
    CKboatY = makeBox(Frame5, QStringLiteral("CKboatY"));
    CKboatN = makeBox(Frame5, QStringLiteral("CKboatN"), QStringLiteral("Boat Owner"));
    ckVSC_Y = makeBox(Frame5, QStringLiteral("ckVSC_Y"));
    ckVSC_N = makeBox(Frame5, QStringLiteral("ckVSC_N"), QStringLiteral("VSC Examiner"));
    CKDAy = makeBox(Frame5, QStringLiteral("CKDAy"));
    CKDAn = makeBox(Frame5, QStringLiteral("CKDAn"), QStringLiteral("Dual Address"));
    grid->addWidget(CKboatY, 1, 0);
    grid->addWidget(CKboatN, 1, 1, 1, 2);
    grid->addWidget(ckVSC_Y, 2, 0);
    grid->addWidget(ckVSC_N, 2, 1, 1, 2);
    grid->addWidget(CKDAy, 3, 0);
    grid->addWidget(CKDAn, 3, 1, 1, 2);
    CKDAh = makeBox(Frame5, QStringLiteral("CKDAh"), QStringLiteral("Home"));
    CKDAa = makeBox(Frame5, QStringLiteral("CKDAa"), QStringLiteral("Away"));
    AddBack = label(Frame5, QStringLiteral("Add back"), QStringLiteral("AddBack"));
    AddBack->setToolTip(QStringLiteral("DA members to add to non-DA"));
    auto* homeAway = new QHBoxLayout;
    homeAway->setSpacing(2);
    homeAway->addWidget(AddBack);
    homeAway->addWidget(CKDAh);
    homeAway->addWidget(CKDAa);
    homeAway->addStretch();
    grid->addLayout(homeAway, 4, 0, 1, 3);
    CKBday = makeBox(Frame5, QStringLiteral("CKBday"), QStringLiteral("Birthday"));
    CKWday = makeBox(Frame5, QStringLiteral("CKWday"), QStringLiteral("Wedding"));
    cmbDate = new DropDownCombo(Frame5);
    cmbDate->setObjectName(QStringLiteral("cmbDate"));
    cmbDate->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbDate->setMinimumContentsLength(3);
    cmbDate->setToolTip(QStringLiteral("Select month"));
    grid->addWidget(CKBday, 5, 0, 1, 2);
    grid->addWidget(cmbDate, 5, 2, 2, 1, Qt::AlignVCenter);
    grid->addWidget(CKWday, 6, 0, 1, 2);
    grid->setColumnStretch(2, 1);
}

void QueryDB::buildFreeCriteria()
{
    Frame15 = new QGroupBox(QStringLiteral("Define Other Criteria"), this);
    Frame15->setObjectName(QStringLiteral("Frame15"));
    auto* grid = tightGrid(Frame15);
    grid->setHorizontalSpacing(8);
    cmbLops = new QComboBox(Frame15);
    cmbLops->setObjectName(QStringLiteral("cmbLops"));
    cmbField = new QComboBox(Frame15);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->setMinimumContentsLength(12);
    cmbField->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbCops = new DropDownCombo(Frame15);
    cmbCops->setObjectName(QStringLiteral("cmbCops"));
    txtUser = new QLineEdit(Frame15);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    FieldType = label(Frame15, QStringLiteral("Field type"), QStringLiteral("FieldType"));
    FieldType->setMinimumWidth(110);
    FieldType->setWordWrap(true);
    cmdCustomAdd = new QPushButton(QStringLiteral("Add >"), Frame15);
    cmdCustomAdd->setObjectName(QStringLiteral("cmdCustomAdd"));
    cmdCustomAdd->setToolTip(QStringLiteral("Add selection to criteria."));
    cmdResetcmb = new QPushButton(QStringLiteral("<C"), Frame15);
    cmdResetcmb->setObjectName(QStringLiteral("cmdResetcmb"));
    cmdResetcmb->setToolTip(QStringLiteral("Clear selection lists"));
    txtSQL = new QLineEdit(Frame15);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    txtSQL->setToolTip(QStringLiteral("Add or modify criteria and edit syntax as required"));
    cmdResetSQL = new QPushButton(QStringLiteral("C>"), Frame15);
    cmdResetSQL->setObjectName(QStringLiteral("cmdResetSQL"));
    cmdResetSQL->setToolTip(QStringLiteral("Clear the criteria text"));
    for (QPushButton* b : {cmdCustomAdd, cmdResetcmb, cmdResetSQL})
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);
    grid->addWidget(label(Frame15, QStringLiteral("Logical Operator"), QStringLiteral("LogicalOperator")), 0, 0);
    grid->addWidget(label(Frame15, QStringLiteral("Field Name"), QStringLiteral("FieldName")), 0, 1);
    grid->addWidget(label(Frame15, QStringLiteral("Comparison Operator"), QStringLiteral("ComparisonOperator")), 0, 2);
    grid->addWidget(label(Frame15, QStringLiteral("Criteria"), QStringLiteral("CriteriaLabel")), 0, 3);
    grid->addWidget(cmbLops, 1, 0);
    grid->addWidget(cmbField, 1, 1);
    grid->addWidget(cmbCops, 1, 2);
    grid->addWidget(txtUser, 1, 3);
    grid->addWidget(FieldType, 0, 4, 2, 1);
    grid->addWidget(cmdCustomAdd, 1, 5);
    grid->addWidget(cmdResetcmb, 1, 6);
    grid->addWidget(txtSQL, 1, 7);
    grid->addWidget(cmdResetSQL, 1, 8);
    grid->setColumnStretch(7, 1);
}

void QueryDB::buildResults()
{
    Frame10 = new QGroupBox(QStringLiteral("Result Set"), this);
    Frame10->setObjectName(QStringLiteral("Frame10"));
    List1 = new QListWidget(Frame10);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setUniformItemSizes(true);
    auto* list = new QVBoxLayout(Frame10);
    list->setContentsMargins(4, 2, 4, 2);
    list->addWidget(List1);
    Frame11 = new QGroupBox(QStringLiteral("Query"), this);
    Frame11->setObjectName(QStringLiteral("Frame11"));
    ResultText = new QPlainTextEdit(Frame11);
    ResultText->setObjectName(QStringLiteral("ResultText"));
    auto* text = new QVBoxLayout(Frame11);
    text->setContentsMargins(4, 2, 4, 2);
    text->addWidget(ResultText);
}

QAbstractButton* QueryDB::Box(const QString& name) const
{
    return findChild<QAbstractButton*>(name);
}

QueryState QueryDB::CurrentState() const
{
    QueryState state;
    for (QAbstractButton* box : findChildren<QAbstractButton*>()) {
        if (box->isCheckable() && box->isChecked())
            state.ticked.insert(box->objectName());
    }
    state.txtSQL = txtSQL->text();
    state.cmbDate = cmbDate->currentIndex();
    state.cmbAffil = cmbAffil->currentText();
    state.cmbOrder = cmbOrder->currentIndex();
    if (const QueryField* field = chosenField())
        state.orderField = field->name;
    state.unitName = gUnitName;
    state.squadFilterNo = gSquadFilterNo;
    state.squadFilterSQL = gSquadFilterSQL;
    return state;
}

void QueryDB::Form_Load()
{
    setHourglass(false);
    resize(toPixelsX(12000), toPixelsY(9000));
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
    SetupRefDB();
    for (int i = 3; i <= 6; ++i)
        Button1[i]->setEnabled(false);
    gQueryName.clear();
    cmbDate->addItems(Months);
    cmbDate->setCurrentIndex(QDate::currentDate().month() - 1);
    cmbOrder->addItems(OrderEntries);
    cmbOrder->setCurrentIndex(0);
    ResetDA();
    const bool allSquadrons = gUnitName == QLatin1String("District") && gSquadFilterNo == 0;
    chkSquad->setVisible(allSquadrons);
    Frame16->setVisible(!allSquadrons);
    FillAfillCombo();
    jFillcmbField();
    FillcmbCops();
    FillcmbLops();
    SetMainButton(Button1[0]);
    AddBack->hide();
    Label4->setText(QStringLiteral("Check desired criteria from check boxes.\nAdd other criteria using 'Define Other'.\n"
                                   "Click 'Find' button to create result set."));
}

void QueryDB::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    closeRecordsets({&RefRS, &SquadRS});
    CloseDBObjects();
}

void QueryDB::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == vbKeyF1)
        ShowHelpTopic(this, 3001);
}

void QueryDB::keyPressEvent(QKeyEvent* event)
{
    const int keyCode = KeyCodeOf(event->key());
    if (keyCode == vbKeyF1) {
        Form_KeyDown(keyCode, ShiftOf(event->modifiers()));
        return;
    }
    QDialog::keyPressEvent(event);
}

void QueryDB::Paintcontrols()
{
    paint(this, gColorControlBack);
    for (QPushButton* b : findChildren<QPushButton*>())
        paint(b, gColorControlBack);
    const std::vector<QGroupBox*> criteriaFrames {Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame8,
        Frame9, Frame12, Frame15, Frame16, Frame10, Frame11};
    for (QGroupBox* frame : criteriaFrames)
        paint(frame, gColorControlBack, gColorText);
    // Check boxes keep black captions; option buttons and the named labels
    // take the text colour.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        paint(box, gColorControlBack, 0);
    for (QRadioButton* option : findChildren<QRadioButton*>())
        paint(option, gColorControlBack, gColorText);
    for (QLabel* l : findChildren<QLabel*>())
        paintText(l, 0);
    for (const QString& name : {QStringLiteral("Discontinued"), QStringLiteral("RankHeader"), QStringLiteral("SearchField"),
             QStringLiteral("LogicalOperator"), QStringLiteral("FieldName"), QStringLiteral("ComparisonOperator"),
             QStringLiteral("CriteriaLabel"), QStringLiteral("AddBack")})
        paintText(findChild<QLabel*>(name), gColorText);
    paint(FieldType, gColorControlBack, 0);
    paint(cmbDate, gColorControlBack);
    paint(Picture1, gColorPanelBack);
    for (QGroupBox* frame : {Frame14, Frame13})
        paint(frame, gColorPanelBack, 0);
}

} // namespace kb
