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
    LayOut();
}

void MemberGrid::OpenGridSources(const QString& fieldNamesSQL)
{
    bool unprotected = false;
    OpenCurrentDB(unprotected);
    gFieldRS = gDB->OpenRecordset(fieldNamesSQL);
    QString squadronSQL;
    BuildMemberSQL(3, squadronSQL, {}, 0);
    gSquadRS = gRefDB->OpenRecordset(squadronSQL);
    ReadSquadronNames(gSquadRS);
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

void MemberGrid::BeginFill(bool loadingCaption)
{
    Grid->Clear();
    Grid->setVisible(false);
    Grid->setRedraw(false);
    setHourglass(true);
    if (loadingCaption)
        setWindowTitle(QStringLiteral("Loading Grid "));
    State.Ready = false;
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
    GridWindow::FillFixedColumns(r);
    ColWidthTest(Grid->TextMatrix(r, colSquadron), colSquadron);
    ColWidthTest(Grid->TextMatrix(r, colName), colName);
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
    SelectCurrentMember();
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
    SortOnHeader(Grid->MouseCol());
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
    ShowTagChange();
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
