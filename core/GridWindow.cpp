// The shared frame of the member-row grid windows: tool strip, find box,
// tag buttons, edit box and the handlers every such window has alike.
#include "core/GridWindow.h"

#include "core/DBcommon.h"
#include "core/HelpSupport.h"
#include "core/MouseWheel.h"
#include "core/TextHelpers.h"
#include "platform/Error.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace kb {

namespace {

// The tool strip's height when its controls need no more.
constexpr int kStripTwips = 636;

// A whole-number field of the member selection as Val(FieldText()) reads
// it; a stored number is taken as it is, without a text made of it.
long wholeNumber(const jet::Field& field)
{
    const QVariant value = field.Value();
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return static_cast<long>(value.toLongLong());
    return static_cast<long>(Val(value.toString()));
}

// Sizes the strip again whenever its contents ask for another layout (a
// combo box grown to a longer choice, a label with a new text), not only
// when the window is resized: a row that wraps then stays inside the strip.
class StripWatcher : public QObject {
public:
    // Being a child of the strip, the watcher is destroyed with it, which is why the constructor
    // of the window can create it and keep no pointer.
    StripWatcher(QWidget* strip, std::function<void()> place)
        : QObject(strip)
        , place_(std::move(place))
    {
        strip->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            place_();
        // The event is only observed; returning false lets the strip still handle its own layout
        // request.
        return false;
    }

private:
    std::function<void()> place_;
};

} // namespace

// Builds the controls shared by the grid windows. Their object names matter: FindInGrid,
// FitColumnWidths and CountTags find the controls by name, so renaming one here cuts those
// functions off from it.
GridWindow::GridWindow(const QString& name, const QString& designCaption, long helpContext, QWidget* parent)
    : QDialog(parent)
    , helpContext_(helpContext)
{
    setObjectName(name);
    setWindowTitle(designCaption);
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    strip_ = new FlowLayout(Picture1);
    strip_->setContentsMargins(4, 2, 4, 2);
    strip_->setSpacing(6);
    // placeStrip uses Grid, which is created further down. Qt posts layout requests to the event
    // loop, so the first one arrives after the constructor is done.
    new StripWatcher(Picture1, [this] { placeStrip(); });
    cmdClose = addButton(Picture1, QStringLiteral("<Main"), QStringLiteral("Return to main screen"));
    strip_->addWidget(cmdClose);
    Frame1 = addFrame(QStringLiteral("Search"));
    txtFind = new QLineEdit(Frame1);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setFixedWidth(110);
    Frame1->layout()->addWidget(txtFind);
    // Has no parent until addTagFrame takes it into its frame. Until then CountTags cannot find
    // it, as it searches only the form's descendants.
    lblTag = new QLabel(QStringLiteral("0000"));
    lblTag->setObjectName(QStringLiteral("lblTag"));

    Grid = new FlexGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // With the program's own wheel scrolling on, only the hook scrolls.
    Grid->setWheelScrolling(!gMouseWheel);
    EditText = new QLineEdit(this);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditText->setFrame(false);
    EditText->setVisible(false);

    connect(Grid, &FlexGrid::SelChange, this, [this] { Grid_SelChange(); });
    connect(txtFind, &QLineEdit::textChanged, this, [this] { txtFind_Change(); });
}

// The frame takes ownership of the layout, whether passed in or made here. A negative position
// appends the frame to the strip; any other inserts it there.
QGroupBox* GridWindow::addFrame(const QString& caption, int at, QLayout* layout)
{
    auto* frame = new QGroupBox(caption, Picture1);
    if (!layout)
        layout = new QHBoxLayout;
    frame->setLayout(layout);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(2);
    if (at < 0)
        strip_->addWidget(frame);
    else
        strip_->insertWidget(at, frame);
    return frame;
}

QGroupBox* GridWindow::addTagFrame(const QString& caption, std::initializer_list<TagButton> buttons, int at)
{
    QGroupBox* frame = addFrame(caption, at);
    for (const TagButton& b : buttons) {
        QPushButton* button = addButton(frame, QString::fromLatin1(b.caption), QString::fromLatin1(b.tip));
        // Takes 30 pixels off the preferred width but keeps at least 34: a hint of 75 gives 45, a
        // hint of 60 gives 34.
        button->setFixedWidth(std::max(34, button->sizeHint().width() - 30));
        // The index is the command number itself: it selects the slot in cmdTag and is what
        // TagCommand receives on a click.
        cmdTag[b.index] = button;
        frame->layout()->addWidget(button);
        // The index is copied into the handler, because b refers to the caller's list, which is
        // gone by the time the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { cmdTag_Click(i); });
    }
    lblTag->setParent(frame);
    frame->layout()->addWidget(lblTag);
    return frame;
}

QPushButton* GridWindow::addButton(QWidget* parent, const QString& caption, const QString& tip)
{
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(tip);
    // Enter in the find box or the edit box must never press a button.
    button->setAutoDefault(false);
    return button;
}

QPushButton* GridWindow::addFrameButton(QGroupBox* frame, const QString& caption, const QString& tip, int at)
{
    QPushButton* button = addButton(frame, caption, tip);
    fitToCaption(button);
    // The cast requires a frame whose layout is a QBoxLayout, as addFrame makes when given none. A
    // frame made with another kind of layout must not be passed.
    static_cast<QBoxLayout*>(frame->layout())->insertWidget(at, button);
    return button;
}

void GridWindow::fitToCaption(QPushButton* button)
{
    // A caption 40 pixels wide gives a button of 58; anything narrower than 16 gets the minimum of
    // 34. A changed caption needs another call.
    button->setFixedWidth(std::max(34, button->fontMetrics().horizontalAdvance(button->text()) + 18));
}

void GridWindow::placeStrip()
{
    // The flow layout tells how tall it becomes when wrapped at the window's width; the strip is
    // never lower than kStripTwips.
    const int height = std::max(toPixelsY(kStripTwips), strip_->heightForWidth(width()));
    Picture1->setGeometry(0, 0, width(), height);
    // The grid moves down under the strip (which may have wrapped into more
    // rows) with its height, and stays inside the window, where its scroll
    // bars reach what it cannot show.
    const int top = std::max(Grid->y(), height);
    const int bottom = std::min(Grid->geometry().bottom() + top - Grid->y(), this->height() - 1);
    const int right = std::min(Grid->geometry().right(), width() - 1);
    Grid->setGeometry(Grid->x(), top, std::max(right - Grid->x() + 1, 0), std::max(bottom - top + 1, 0));
}

void GridWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeStrip();
}

void GridWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(this, helpContext_);
        return;
    }
    // Enter and Escape neither press a button nor close the grid.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// The event is accepted whatever Form_Unload does, so closing cannot be refused here.
void GridWindow::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

// The toggle button's caption is refreshed after the command, since the current row or its tag may
// have changed. The window must have made button 6 through addTagFrame.
void GridWindow::cmdTag_Click(int Index)
{
    TagCommand(this, gRS, Grid, colTag, colId, Index);
    SetTagButton(Grid, cmdTag[6], colTag);
}

void GridWindow::txtFind_Change()
{
    // Scrolls only; the current cell, and with it the current member, stays the same.
    Grid->setTopRow(FindInGrid(this, colName));
}

void GridWindow::txtFind_Click()
{
    // Clearing a text that was not empty fires txtFind_Change, which takes the grid back to its
    // first row.
    txtFind->clear();
}

void GridWindow::Grid_SelChange()
{
    CollapseRowSel(Grid);
}

void GridWindow::MouseWheel(long rotation)
{
    Grid->setTopRow(ScrollGrid(rotation));
}

void GridWindow::LayOut()
{
    SizeToMain(this);
    // Needs the width just set. A window not yet shown gets its resize event only when it appears,
    // so the strip is placed here directly.
    placeStrip();
    if (gColorScheme != QLatin1String("mono"))
        Paintcontrols();
}

// Reads the names once into a map, so that filling the grid needs no search per member. Where a
// number occurs twice, the first name wins. The recordset is left past its last row.
void GridWindow::ReadSquadronNames(const jet::RecordsetPtr& squadrons)
{
    squadronNames_.clear();
    if (IsEmptyRS(squadrons))
        return;
    for (squadrons->MoveFirst(); !squadrons->EOF_(); squadrons->MoveNext()) {
        const long number = static_cast<long>(Val(FieldText(squadrons, QStringLiteral("Squad_No"))));
        if (!squadronNames_.contains(number))
            squadronNames_.insert(number, FieldText(squadrons, QStringLiteral("Squad_Name")));
    }
}

// These are the fields findFixedFields looks up. Leaving one out here would make its lookup fail
// whenever a window asks for a limited set of columns.
QStringList GridWindow::FixedColumnsRead()
{
    return {QStringLiteral("Mem_ID"), QStringLiteral("Squadron"), QStringLiteral("Last"), QStringLiteral("First"),
        QStringLiteral("Cert"), QStringLiteral("MemTypeStat"), QStringLiteral("Tag")};
}

// On false the window has already been unloaded, so the caller must stop without filling the grid.
bool GridWindow::OpenMemberSelection(const QStringList& shown)
{
    // An error from closing the previous selection is ignored, as it must not stop the new one
    // from opening.
    if (gRS)
        skipErrors([] { gRS->Close(); });
    // The squadron filter counts only in a district database; elsewhere a leftover filter number
    // has no effect.
    const bool oneSquadron = gUnitName == QLatin1String("District") && gSquadFilterNo > 0;
    BuildMemberSQL(oneSquadron ? 5 : 1, MemberSQL, OrderText, 0);
    // An empty list opens the selection with its full set of columns. Otherwise only the fixed
    // columns and the listed ones are read, so a window must list every further field it uses.
    gRS = shown.isEmpty() ? Opened(gDB).OpenRecordset(MemberSQL)
                          : Opened(gDB).OpenRecordset(MemberSQL, FixedColumnsRead() + shown);
    if (IsEmptyRS(gRS)) {
        setHourglass(false);
        NoRecordsMsg();
        Form_Unload();
        return false;
    }
    // Completes RecordCount for sizing the grid. It leaves gRS on the last row, so a fill has to
    // begin with MoveFirst.
    skipErrors([] { gRS->MoveLast(); });
    return true;
}

void GridWindow::findFixedFields()
{
    jet::Recordset& rs = Opened(gRS);
    // The order must match the names unpacked in FillFixedColumns; swapping two here would put
    // values into the wrong grid columns.
    const QStringList names {QStringLiteral("Mem_ID"), QStringLiteral("Squadron"), QStringLiteral("Last"),
        QStringLiteral("First"), QStringLiteral("Cert"), QStringLiteral("MemTypeStat"), QStringLiteral("Tag")};
    for (size_t i = 0; i < fixedFields_.size(); ++i)
        fixedFields_[i] = &rs.Fields(names[qsizetype(i)]);
    // The field pointers belong to this recordset. Remembering it weakly lets FillFixedColumns
    // notice a reopened gRS without keeping the old one alive.
    fixedFieldsOf_ = gRS;
}

void GridWindow::FillFixedColumns(int r)
{
    if (fixedFieldsOf_.lock() != gRS)
        findFixedFields();
    const auto& [id, squadron, last, first, cert, memTypeStat, tag] = fixedFields_;
    const long memId = wholeNumber(*id);
    State.MemIDs[r] = memId;
    Grid->setTextMatrix(r, colId, QString::number(memId));
    // A squadron number missing from the map gives an empty cell.
    Grid->setTextMatrix(r, colSquadron, squadronNames_.value(wholeNumber(*squadron)));
    Grid->setTextMatrix(r, colName, FieldText(*last) + QStringLiteral(", ") + FieldText(*first));
    Grid->setTextMatrix(r, colCert, CertText(FieldText(*cert), FieldText(*memTypeStat)));
    Grid->setTextMatrix(r, colTag, TagMark(tag->Value()));
}

void GridWindow::SortOnHeader(int column)
{
    // Only a repeated click on the same header turns the direction. Another column takes over the
    // direction in use: column 3 clicked twice from ascending is descending, and column 5 clicked
    // next is descending too.
    if (column == LastSortCol)
        SortAscending = !SortAscending;
    LastSortCol = column;
    // After the sort the same row number can hold another member; the reset keeps SelectMemberRow
    // from taking it for the row already loaded.
    gGridRow = 0;
    SortByHeader(column);
}

void GridWindow::SelectCurrentMember()
{
    State.Found = false;
    gGridRow = 0;
    int row = 0;
    FindMemberRow(State.MemIDs, row, State.Found, State.Ready, Grid, 0);
    // Called directly because the row was set while State.Ready could still be false.
    // FindMemberRow has raised it by now, so the handler acts.
    Grid_RowColChange();
    CollapseRowSel(Grid);
}

void GridWindow::ShowTagChange()
{
    SetTagButton(Grid, cmdTag[6], colTag);
    CountTags(this, Grid, colTag);
    Grid->SetFocus();
}

} // namespace kb
