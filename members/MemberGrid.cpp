// The shared frame of the member grids: tool strip, fixed columns, fill
// steps, header sort, find box, tag buttons, edit-box plumbing and unload.
#include "members/MemberGrid.h"

#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/MouseWheel.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "members/DualAddress.h"
#include "members/GridDisplay.h"
#include "members/MemberFlags.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/KeyFilter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kb {

namespace {

// A whole-number field of the member selection as Val(FieldText()) reads
// it; a stored number is taken as it is, without a text made of it.
long wholeNumber(const QString& column)
{
    const QVariant value = Opened(gRS).Fields(column).Value();
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return static_cast<long>(value.toLongLong());
    return static_cast<long>(Val(value.toString()));
}

} // namespace

MemberGrid::MemberGrid(const QString& name, const QString& context, const QString& designCaption,
    long helpContext, QWidget* parent)
    : GridWindow(name, designCaption, helpContext, parent)
    , context_(context)
{
    connect(Grid, &FlexGrid::RowColChange, this, [this] { Grid_RowColChange(); });
    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::MouseDown, this,
        [this](int button, int shift, float, float) { Grid_MouseDown(button, shift); });
    connect(Grid, &FlexGrid::MouseUp, this,
        [this](int button, int shift, float, float) { Grid_MouseUp(button, shift); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    txtFind->installEventFilter(this);
    setKeyFilter(EditText, [this](int& key) { EditText_KeyPress(key); });
    EditText->installEventFilter(this);
}

MemberGrid::~MemberGrid()
{
    Form_Unload();
}






void MemberGrid::StartLoad()
{
    setHourglass(true);
    SizeToMain(this);
    placeStrip();
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
}

void MemberGrid::OpenGridSources(const QString& fieldNamesSQL)
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gFieldRS = gDB->OpenRecordset(fieldNamesSQL);
    QString squadronSQL;
    BuildMemberSQL(3, squadronSQL, {}, 0);
    gSquadRS = gRefDB->OpenRecordset(squadronSQL);
    squadronNames_.clear();
    if (!IsEmptyRS(gSquadRS)) {
        for (gSquadRS->MoveFirst(); !gSquadRS->EOF_(); gSquadRS->MoveNext()) {
            const long number = static_cast<long>(Val(FieldText(gSquadRS, QStringLiteral("Squad_No"))));
            if (!squadronNames_.contains(number))
                squadronNames_.insert(number, FieldText(gSquadRS, QStringLiteral("Squad_Name")));
        }
    }
    gGridRow = 0;
}

void MemberGrid::StartColumns(int columns, int sized)
{
    Grid->setCols(columns);
    Grid->setFixedCols(3);
    Captions = QStringList(sized);
    FieldNames = QStringList(sized);
    TypeCodes = QStringList(sized);
    State.Titles = QStringList(sized);
    FormatString = QStringLiteral("<|<O|<O|<O|^O");
    const QStringList captions = {QStringLiteral("ID"), QStringLiteral("Squadron"), QStringLiteral("Name"),
        QStringLiteral("Cert. No."), QStringLiteral("Tag")};
    const int seeds[] = {0, 10, 15, 7, 3};
    for (int c = 0; c < captions.size(); ++c) {
        Captions[c] = captions[c];
        State.Titles[c] = QString(seeds[c], u'O');
    }
    FieldNames[colId] = QStringLiteral("Mem_ID");
    FieldNames[colSquadron] = QStringLiteral("Squadron");
}

void MemberGrid::ReadDictionaryColumns(int first, int last, const QString& gridName, const QString& startAt)
{
    const int needed = last - first + 1;
    const auto tooFew = [&] {
        throw Error(3021,
            QStringLiteral("The field dictionary (FieldNames) lists fewer than %1 columns for the %2 grid.")
                .arg(needed)
                .arg(gridName),
            objectName());
    };
    if (IsEmptyRS(gFieldRS))
        tooFew();
    if (startAt.isEmpty()) {
        gFieldRS->MoveFirst();
    } else {
        gFieldRS->FindFirst(startAt);
        if (gFieldRS->NoMatch())
            tooFew();
    }
    for (int c = first; c <= last; ++c) {
        if (gFieldRS->EOF_())
            tooFew();
        Captions[c] = FieldText(gFieldRS, QStringLiteral("UserFieldName"));
        FieldNames[c] = FieldText(gFieldRS, QStringLiteral("MyFieldName"));
        TypeCodes[c] = FieldText(gFieldRS, QStringLiteral("BDUType"));
        FormatString += QStringLiteral("|<O");
        gFieldRS->MoveNext();
    }
}

bool MemberGrid::OpenMemberSelection()
{
    if (gRS)
        skipErrors([] { gRS->Close(); });
    const bool oneSquadron = gUnitName == QLatin1String("District") && gSquadFilterNo > 0;
    BuildMemberSQL(oneSquadron ? 5 : 1, MemberSQL, OrderText, 0);
    gRS = gDB->OpenRecordset(MemberSQL);
    if (IsEmptyRS(gRS)) {
        setHourglass(false);
        NoRecordsMsg();
        Form_Unload();
        return false;
    }
    skipErrors([] { gRS->MoveLast(); });
    return true;
}

void MemberGrid::StartFill(int count)
{
    const int columns = Grid->Cols();
    State.MemIDs.assign(static_cast<size_t>(count) + 2, 0);
    Grid->setRows(count + 1);
    Grid->setFixedRows(1);
    Grid->setFormatString(FormatString);
    if (Grid->Cols() < columns)
        Grid->setCols(columns);
    for (int c = 0; c < Grid->Cols() && c < Captions.size(); ++c) {
        Grid->setTextMatrix(0, c, Captions[c]);
        // A header is a cell too: no column is narrower than its caption.
        if (c != colId)
            ColWidthTest(Captions[c], c);
    }
}

void MemberGrid::FillFixedColumns(int r)
{
    const long id = wholeNumber(QStringLiteral("Mem_ID"));
    State.MemIDs[r] = id;
    Grid->setTextMatrix(r, colId, QString::number(id));
    const QString squadron = squadronNames_.value(wholeNumber(QStringLiteral("Squadron")));
    Grid->setTextMatrix(r, colSquadron, squadron);
    ColWidthTest(squadron, colSquadron);
    const QString name = FieldText(gRS, QStringLiteral("Last")) + QStringLiteral(", ")
        + FieldText(gRS, QStringLiteral("First"));
    Grid->setTextMatrix(r, colName, name);
    ColWidthTest(name, colName);
    Grid->setTextMatrix(r, colCert, CertText());
    Grid->setTextMatrix(r, colTag, TagMark());
}

void MemberGrid::ColorHeader(int column, long back, long fore)
{
    // The caption row is the last fixed row.
    Grid->setRow(Grid->FixedRows() - 1);
    Grid->setCol(column);
    Grid->setCellBackColor(back);
    if (fore != 0)
        Grid->setCellForeColor(fore);
}

void MemberGrid::PaintRowCells(int r, int first, int last, long color)
{
    Grid->setRow(r);
    Grid->setCol(first);
    Grid->setColSel(last);
    Grid->setFillStyle(flexFillRepeat);
    Grid->setCellBackColor(color);
    Grid->setFillStyle(flexFillSingle);
}

void MemberGrid::FinishFill()
{
    FitColumnWidths(this, Grid, colId, Grid->Cols(), State, 0);
    State.Found = false;
    // The rows are new: the current row's member is selected afresh, even
    // when its row number is the one selected before.
    gGridRow = 0;
    int row = 0;
    FindMemberRow(State.MemIDs, row, State.Found, State.Ready, Grid, 0);
    Grid_RowColChange();
    CollapseRowSel(Grid);
    SetDBCaption(this);
    CountTags(this, Grid, colTag);
    Grid->setRedraw(true);
    setHourglass(false);
    Grid->setVisible(true);
    Grid->setTabStop(true);
}

void MemberGrid::SortText(int column, int last)
{
    SortTextColumn(Grid, column, last, State, SortAscending, colId, 1);
}

void MemberGrid::ColWidthTest(const QString& text, int column)
{
    if (column < State.Titles.size() && text.size() > State.Titles[column].size())
        State.Titles[column] = text + u'O';
}

QString MemberGrid::Signed(long number)
{
    return number >= 0 ? u' ' + QString::number(number) : QString::number(number);
}

void MemberGrid::Form_Activate()
{
    if (!FirstActivation || Unloaded)
        return;
    if (LoadFailed) {
        Form_Unload();
        return;
    }
    SetMainButton(cmdClose);
    try {
        if (!FillGrid())
            return;
        AfterFill();
    } catch (const Error&) {
        setHourglass(false);
        GeneralError(context_ + QStringLiteral(", FillGrid"));
        Form_Unload();
        return;
    }
    Picture1->setVisible(true);
    if (GridNeedsScroll(Grid))
        HookWheel(this);
    FirstActivation = false;
}

void MemberGrid::Form_Unload()
{
    if (Unloaded)
        return;
    Unloaded = true;
    skipErrors([this] { BeforeUnload(); });
    UnhookWheel(this);
    for (jet::RecordsetPtr* rs : {&gSquadRS, &gFieldRS}) {
        if (*rs)
            skipErrors([rs] { (*rs)->Close(); });
    }
    CloseDBObjects();
    setHourglass(false);
    hide();
}


void MemberGrid::Grid_MouseDown(int Button, int)
{
    State.RightClick = Button == vbRightButton;
}

void MemberGrid::Grid_MouseUp(int Button, int)
{
    // Only a release over a header row sorts.
    if (Button != vbRightButton || Grid->MouseRow() >= Grid->FixedRows() || !State.Ready)
        return;
    const int column = Grid->MouseCol();
    if (column == LastSortCol)
        SortAscending = !SortAscending;
    LastSortCol = column;
    // Row 1 gets another member: select it afresh after the sort.
    gGridRow = 0;
    SortByHeader(column);
    Grid_RowColChange();
}




void MemberGrid::cmdClose_Click()
{
    gGridTopRow = Grid->TopRow();
    Form_Unload();
}


void MemberGrid::CancelEdit()
{
    EditText->setVisible(false);
    Grid->setTabStop(true);
    Grid->SetFocus();
}

void MemberGrid::LimitEditLength()
{
    if (LastKey == 8 || LastKey == 13 || LastKey == 0)
        return;
    const QString code = EntryCol < TypeCodes.size() ? TrimBlanks(TypeCodes[EntryCol]) : QString();
    if (!code.startsWith(u'T'))
        return;
    const int limit = static_cast<int>(Val(code.mid(1)));
    if (EditText->text().size() > limit) {
        EditText->setText(EditText->text().left(limit));
        EditText->setCursorPosition(limit);
        QApplication::beep();
    }
}

void MemberGrid::EditText_KeyUp()
{
    LimitEditLength();
}

void MemberGrid::EditText_GotFocus()
{
    EditText->setCursorPosition(EditText->text().size());
}

void MemberGrid::EditText_DblClick()
{
    ProcessEditText();
}

void MemberGrid::EditText_LostFocus()
{
    if (EditText->isVisible() && KeepsEditFocus())
        QTimer::singleShot(0, this, [this] { restoreFocus(); });
}

void MemberGrid::restoreFocus()
{
    if (EditText->isVisible() && isActiveWindow())
        EditText->setFocus();
}

void MemberGrid::QuietlyToEntryCell()
{
    const bool ready = State.Ready;
    State.Ready = false;
    Grid->setRow(EntryRow);
    Grid->setCol(EntryCol);
    State.Ready = ready;
}

bool MemberGrid::WriteEdit(int section)
{
    gMemID = State.MemIDs[static_cast<size_t>(EntryRow)];
    if (RecordText(gMemEdit, QStringLiteral("OtherMember")).isEmpty())
        FlagBDUchange();
    else
        gMemEdit.BDUchange = false;
    return UpdateDB(false, section);
}

void MemberGrid::ToggleTagCell()
{
    EditText->setText(StarIfEmpty(Grid));
    EditText->setVisible(false);
    GridMode();
    ProcessEditText();
    EnableIfCol(Grid, cmdTag[3], colTag);
    SetTagButton(Grid, cmdTag[6], colTag);
    CountTags(this, Grid, colTag);
    Grid->SetFocus();
}

bool MemberGrid::WriteAddressSwap(const QString& uploadQuestion)
{
    if (TrimBlanks(Grid->Text()).isEmpty())
        return false;
    State.Ready = false;
    LoadMemberRecord();
    CopyMemberToEdit();
    SwapAddressBlock(gMemEdit, gMemOrig);
    OfferUploadAfterSwap(uploadQuestion);
    if (!UpdateDB(false, kSectionMember)) {
        State.Ready = true;
        return false;
    }
    Grid->setVisible(false);
    return true;
}

void MemberGrid::FinishAddressSwap()
{
    MemberAddressFlags.MarkAll(gMemOrig.Mem_ID);
    gFillsStale = true;
    State.Ready = true;
    Grid->setVisible(true);
}

void MemberGrid::ReturnToEntryCell()
{
    Grid->setCol(EntryCol);
    Grid->setRow(EntryRow);
    Grid->SetFocus();
}

bool MemberGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFind && event->type() == QEvent::MouseButtonPress) {
        txtFind_Click();
        return false;
    }
    if (watched != EditText)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape and Tab type no character: they reach the form's handler
        // as their codes, and go no further.
        if (key == Qt::Key_Escape || key == Qt::Key_Tab) {
            int code = key == Qt::Key_Escape ? 27 : 9;
            EditText_KeyPress(code);
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease:
        EditText_KeyUp();
        return false;
    case QEvent::FocusIn:
        EditText_GotFocus();
        return false;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A box or dialog of the program's own takes the focus for a while;
        // only a move to another control of the form is taken back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EditText_LostFocus();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        EditText_DblClick();
        return true;
    default:
        return false;
    }
}



void MemberGrid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The grid fills once the form is on screen, as its first activation.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Activate();
    });
}

} // namespace kb
