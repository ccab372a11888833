// The shared one-record editor: frames and buttons, navigation and letter
// find, the edit box and lists laid over a value cell and the row walk.
#include "members/RecordEditor.h"

#include "core/ColorTable.h"
#include "core/DBControl.h"
#include "core/DBcommon.h"
#include "core/GridCommon.h"
#include "core/HelpSupport.h"
#include "core/KeyFilters.h"
#include "core/MemberRecord.h"
#include "core/PaintBack.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kb {

namespace {

constexpr int kFormWidthTwips = 8430;
constexpr int kFrameWidthTwips = 1350;
constexpr int kGridLeftTwips = 50;

// The member row that gRS stands for while an editor reads or writes it.
class OwnMemberRow {
public:
    explicit OwnMemberRow(long memId)
        : saved_(gRS)
    {
        gRS = gDB->OpenRecordset(QStringLiteral("SELECT * FROM Members WHERE Mem_ID = ") + QString::number(memId));
    }
    ~OwnMemberRow()
    {
        skipErrors([this] { gRS->Close(); });
        gRS = saved_;
    }
    OwnMemberRow(const OwnMemberRow&) = delete;
    OwnMemberRow& operator=(const OwnMemberRow&) = delete;

private:
    jet::RecordsetPtr saved_;
};

} // namespace

RecordEditor::RecordEditor(const QString& name, const QString& caption, const QString& context, long helpTopic,
    int firstRow, int lastRow, QWidget* parent)
    : QDialog(parent)
    , context_(context)
    , helpTopic_(helpTopic)
    , firstRow_(firstRow)
    , lastRow_(lastRow)
{
    setObjectName(name);
    setWindowTitle(caption);
    Grid = new FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setCols(2);
    Grid->setFixedCols(1);
    EditText = new QLineEdit(this);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditText->setFrame(false);
    EditText->setVisible(false);
    setKeyFilter(EditText, [this](int& key) { EditText_KeyPress(key); });
    // Installed after the key filter so that it sees Enter, Tab and Escape
    // first: the key filter swallows Enter.
    EditText->installEventFilter(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    HScroll1 = new QScrollBar(Qt::Horizontal);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(65, 90);
    HScroll1->setValue(65);
    for (int i = 0; i < static_cast<int>(Button1.size()); ++i) {
        Button1[i] = new QPushButton(this);
        Button1[i]->setObjectName(QStringLiteral("Button1_%1").arg(i));
        Button1[i]->setAutoDefault(false);
    }
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(Grid, &FlexGrid::KeyPress, this, [this](int& key) { Grid_KeyPress(key); });
    connect(Grid, &FlexGrid::DblClick, this, [this] { Grid_DblClick(); });
    connect(Grid, &FlexGrid::RowColChange, this, [this] { Grid_RowColChange(); });
    setFixedWidth(toPixelsX(kFormWidthTwips));
}

RecordEditor::~RecordEditor()
{
    if (NavRS)
        skipErrors([this] { NavRS->Close(); });
}

void RecordEditor::setButton(int index, const QString& caption, const QString& tip)
{
    Button1[index]->setText(caption);
    Button1[index]->setToolTip(tip);
}

void RecordEditor::buildFrames(const std::vector<FramePlan>& frames, int editHeightTwips)
{
    int top = 0;
    for (const FramePlan& plan : frames) {
        auto* frame = new QGroupBox(QString::fromLatin1(plan.caption), this);
        *plan.frame = frame;
        const int height = plan.heightTwips > 0 ? plan.heightTwips : editHeightTwips;
        // Placed right of the grid when the grid is placed.
        frame->setGeometry(toPixelsX(kFormWidthTwips - kFrameWidthTwips - kGridLeftTwips), toPixelsY(top),
            toPixelsX(kFrameWidthTwips), toPixelsY(height));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setSpacing(3);
        for (int item : plan.items) {
            QWidget* w = item < 0 ? static_cast<QWidget*>(HScroll1) : Button1[item];
            w->setParent(frame);
            layout->addWidget(w);
        }
        top += height;
    }
    Label1->setParent(Frame1);
    Label1->setWordWrap(true);
    Frame1->layout()->addWidget(Label1);
    static_cast<QVBoxLayout*>(Frame1->layout())->addStretch(1);
    setFixedHeight(std::max(height(), toPixelsY(top + 100)));
}

void RecordEditor::placeGrid(int topTwips)
{
    const QFontMetrics metrics(font());
    Grid->setColWidth(0, toTwipsX(metrics.horizontalAdvance(QStringLiteral("Abcdefghijklmnopqrstuvwxy, Abccdefghijklmno"))));
    Grid->setColWidth(1, toTwipsX(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"))));
    // Room for both columns, the grid's frame and its scroll bar, so that no
    // value sits under the bar.
    const int width = toPixelsX(Grid->ColWidth(0) + Grid->ColWidth(1)) + Grid->verticalScrollBar()->sizeHint().width()
        + 2 * Grid->frameWidth() + 2;
    Grid->Move(kGridLeftTwips, topTwips, toTwipsX(width), toTwipsY(height()) - topTwips);
    // The button frames stand right of the grid; the form ends after them.
    const int left = Grid->geometry().right() + 1 + toPixelsX(kGridLeftTwips);
    for (QGroupBox* frame : {Frame1, Frame2, Frame3})
        frame->move(left, frame->y());
    // The edit frame reaches the form's bottom, so its note (wrapped in
    // the narrow frame) has room for its lines.
    Frame1->resize(Frame1->width(), std::max(Frame1->height(), height() - Frame1->y() - toPixelsY(kGridLeftTwips)));
    setFixedWidth(left + toPixelsX(kFrameWidthTwips) + toPixelsX(kGridLeftTwips));
}

void RecordEditor::captionRow(int row, const QString& caption)
{
    Grid->setRow(row);
    Grid->setCol(0);
    Grid->setCellAlignment(flexAlignRightCenter);
    Grid->setText(caption);
}

void RecordEditor::valueRow(int row, const QString& value)
{
    if (row >= static_cast<int>(loaded_.size()))
        loaded_.resize(row + 1);
    loaded_[row] = value;
    Grid->setRow(row);
    Grid->setCol(1);
    Grid->setCellAlignment(flexAlignLeftTop);
    Grid->setText(value);
}

bool RecordEditor::showsLoaded(int row) const
{
    return row < static_cast<int>(loaded_.size()) && Grid->TextMatrix(row, 1) == loaded_[row];
}

bool RecordEditor::listMoved(QComboBox* list) const
{
    return listKeyMoved_ || list->currentIndex() != listOpenIndex_ || list->currentText() != listOpenText_;
}

void RecordEditor::watchList(QComboBox* list)
{
    list->setVisible(false);
    list->installEventFilter(this);
    connect(list, &QComboBox::activated, this, [this, list] { Combo_Click(list); });
}

void RecordEditor::commitOpenEditor()
{
    QComboBox* list = listOf(EditRow);
    if (list == nullptr)
        commitEditBox();
    else if (!list->isHidden() && listMoved(list))
        Grid->setTextMatrix(EditRow, 1, TrimBlanks(list->currentText()));
}

void RecordEditor::setTabOrderAll(bool in)
{
    for (QPushButton* b : Button1)
        b->setFocusPolicy(in ? Qt::StrongFocus : Qt::ClickFocus);
    HScroll1->setFocusPolicy(in ? Qt::StrongFocus : Qt::ClickFocus);
}

void RecordEditor::hideLists()
{
    for (QComboBox* list : lists())
        list->setVisible(false);
}

void RecordEditor::FillRankList(QComboBox* list)
{
    skipErrors([list] {
        const jet::RecordsetPtr ranks
            = gRefDB->OpenRecordset(QStringLiteral("SELECT * FROM Rank ORDER BY Rank_Order DESC"));
        list->clear();
        for (; !ranks->EOF_(); ranks->MoveNext())
            list->addItem(FieldText(ranks, QStringLiteral("Rank_Abr")));
        ranks->Close();
    });
}

void RecordEditor::PaintEditor(std::initializer_list<QWidget*> captions)
{
    for (QWidget* w : std::initializer_list<QWidget*> {this, Frame1, Frame2, Frame3})
        PaintBack(w, gColorControlBack);
    for (QPushButton* b : Button1)
        PaintBack(b, gColorControlBack);
    std::vector<QWidget*> captioned {Frame1, Frame2, Frame3};
    captioned.insert(captioned.end(), captions.begin(), captions.end());
    for (QWidget* w : captioned) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, colorFromNumber(gColorFrameText));
        w->setPalette(palette);
    }
    Grid->setBackColorBkg(gColorControlBack);
    Grid->setBackColorFixed(gColorGridFixed);
    EditText->setStyleSheet(QStringLiteral("background-color: #FFC0C0;"));
}

void RecordEditor::Navigate(int index)
{
    Ready = true;
    if (!NavRS || IsEmptyRS(NavRS))
        return;
    try {
        switch (index) {
        case 1:
            NavRS->MoveFirst();
            break;
        case 2:
            NavRS->MoveNext();
            if (NavRS->EOF_())
                NavRS->MoveLast();
            break;
        case 3:
            NavRS->MovePrevious();
            if (NavRS->BOF())
                NavRS->MoveFirst();
            break;
        case 4:
            NavRS->MoveLast();
            break;
        case 8: {
            // Nothing after the letter: stay on the record shown.
            const QVariant here = NavRS->Bookmark();
            NavRS->FindFirst(QStringLiteral("Last > ?"), {Button1[8]->text().mid(5, 1)});
            if (NavRS->NoMatch()) {
                NavRS->setBookmark(here);
                return;
            }
            break;
        }
        default:
            return;
        }
        gMemID = NavRS->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
        showCurrent();
    } catch (const Error&) {
        GeneralError(context_ + QStringLiteral(", Button1_Click"));
    }
}

void RecordEditor::HScroll1_Change()
{
    Button1[8]->setText(QStringLiteral("Find ") + QChar(HScroll1->value()));
}

void RecordEditor::Grid_KeyPress(int& KeyAscii)
{
    if (!EditMode || KeyAscii != 13)
        return;
    KeyAscii = 0;
    if (Grid->Col() == 0)
        return;
    const int row = Grid->Row();
    EditRow = row;
    // A row walked to from code is not scrolled to by the grid itself.
    BringCellIntoView(Grid);
    EditText->setGeometry(toPixelsX(Grid->Left() + Grid->CellLeft()), toPixelsY(Grid->Top() + Grid->CellTop()),
        toPixelsX(Grid->CellWidth()), toPixelsY(Grid->CellHeight()));
    cellText_ = Grid->Text();
    EditText->setText(cellText_);
    openedText_ = cellText_;
    Grid->setTabStop(false);
    QComboBox* list = listOf(row);
    if (list == nullptr) {
        EditText->setVisible(true);
        EditText->setFocus();
        // The box hidden when the last row closed may still hold the focus,
        // and then setFocus sends no focus-in: readied here whatever the
        // focus did, so a zip, date or phone always opens as its digits.
        EditText_GotFocus();
        openedText_ = EditText->text();
        return;
    }
    Ready = false;
    if (!openList(row, list)) {
        Ready = true;
        EditText_KeyDown(13, 0);
        return;
    }
    listOpenIndex_ = list->currentIndex();
    listOpenText_ = list->currentText();
    listKeyMoved_ = false;
    list->setGeometry(EditText->x(), EditText->y(), EditText->width(), list->sizeHint().height());
    list->setVisible(true);
    list->raise();
    list->setFocus();
    Ready = true;
}

void RecordEditor::Grid_DblClick()
{
    int key = 13;
    Grid_KeyPress(key);
}

void RecordEditor::Grid_RowColChange()
{
    if (Ready)
        hideLists();
}

void RecordEditor::commitEditBox()
{
    // Nothing typed: the cell keeps its own text, which completing its
    // digits again could change (a short zip or phone would be emptied).
    Grid->setTextMatrix(EditRow, 1, EditText->text() == openedText_ ? cellText_ : EditText->text());
}

void RecordEditor::EditText_KeyDown(int KeyCode, int Shift)
{
    if (KeyCode != 13 && KeyCode != 9 && KeyCode != 27)
        return;
    LastKey = KeyCode;
    // The cell the editor was opened on, wherever a click moved the grid.
    const int row = EditRow;
    if (KeyCode != 27) {
        if (EditText->text() != openedText_) {
            QString text = EditText->text();
            completeText(row, text);
            EditText->setText(text);
        }
        commitEditBox();
        Grid->setRow(row);
        Grid->setCol(1);
        Grid->setCellAlignment(flexAlignLeftBottom);
    }
    EditText->setVisible(false);
    EnterRow = row;
    int next = Shift != 0 ? row - 1 : row + 1;
    if (next > lastRow_)
        next = firstRow_;
    if (next < firstRow_)
        next = lastRow_;
    Grid->setRow(next);
    Grid->setCol(1);
    int enter = 13;
    Grid_KeyPress(enter);
}

void RecordEditor::EditText_KeyPress(int& KeyAscii)
{
    if (EditText->isVisible())
        KeyNoDoubleQuote(KeyAscii);
    if (KeyAscii == 13) {
        KeyAscii = 0;
        return;
    }
    LastKey = KeyAscii;
    filterKey(EditRow, KeyAscii);
}

void RecordEditor::EditText_KeyUp()
{
    if (LastKey == 0 || LastKey == 8 || LastKey == 9 || LastKey == 13 || LastKey == 27)
        return;
    checkKey(EditRow);
}

void RecordEditor::EditText_GotFocus()
{
    if (QComboBox* list = listOf(EditRow); list != nullptr && list->isVisible()) {
        list->setFocus();
        return;
    }
    gotFocus(EditRow);
    EditText->setCursorPosition(static_cast<int>(EditText->text().size()));
}

void RecordEditor::Combo_KeyDown(int KeyCode, int Shift)
{
    ComboKeyMove = KeyCode != 13;
    ComboShift = Shift;
}

void RecordEditor::Combo_KeyPress(QComboBox* combo, int KeyAscii)
{
    if (KeyAscii != 9 && KeyAscii != 13)
        return;
    ComboKeyMove = false;
    // Enter or Tab on a list left as it opened chooses nothing: an entry it
    // fell back on for a value it does not hold must not replace the value.
    if (!listMoved(combo)) {
        if (Ready && combo->isVisible()) {
            combo->setVisible(false);
            EditText_KeyDown(13, ComboShift);
        }
        return;
    }
    Combo_Click(combo);
}

void RecordEditor::Combo_Click(QComboBox* combo)
{
    // Only a list open over its cell takes a choice. An editable list
    // reports a choice once more when it loses the focus after it was
    // closed (its typed text naming an entry): that one would land in the
    // row opened next.
    if (!Ready || !combo->isVisible())
        return;
    if (ComboKeyMove) {
        ComboKeyMove = false;
        return;
    }
    EditText->setText(combo->currentText());
    listPicked(combo);
    combo->setVisible(false);
    EditText_KeyDown(13, ComboShift);
}

bool RecordEditor::LoadMemberById(long memId)
{
    OwnMemberRow row(memId);
    if (IsEmptyRS(gRS)) {
        ClearMemberRecord(gMemOrig);
        return false;
    }
    LoadMemberRecord();
    return true;
}

bool RecordEditor::WriteMemberById(long memId, int section)
{
    OwnMemberRow row(memId);
    if (memId != 0 && IsEmptyRS(gRS)) {
        MsgBox(QStringLiteral("This record is no longer in the database; the changes were not saved."),
            vbOKOnly | vbExclamation, windowTitle());
        return false;
    }
    if (!UpdateDB(memId == 0, section))
        return false;
    Wrote = true;
    return true;
}

bool RecordEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditText) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const int code = key->key() == Qt::Key_Backtab ? 9 : KeyCodeOf(key->key());
            if (code == 13 || code == 9 || code == 27) {
                const int shift = key->key() == Qt::Key_Backtab ? vbShiftMask : ShiftOf(key->modifiers());
                EditText_KeyDown(code, shift);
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
        default:
            return false;
        }
    }
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo != nullptr && event->type() == QEvent::KeyPress) {
        // A list that earlier keys moved away from its opening entry has
        // been chosen from, even when later keys bring it back there.
        if (combo->isVisible() && listMoved(combo))
            listKeyMoved_ = true;
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key() == Qt::Key_Backtab ? 9 : KeyCodeOf(key->key());
        const int shift = key->key() == Qt::Key_Backtab ? vbShiftMask : ShiftOf(key->modifiers());
        Combo_KeyDown(code, shift);
        if (code == 13 || code == 9) {
            Combo_KeyPress(combo, code);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RecordEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, helpTopic_);
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace kb
