// The New Report Object dialog (see CNewObjectDlg.h).
#include "tabulo/designer/CNewObjectDlg.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/designer/CAreaCaptionWnd.h"
#include "tabulo/designer/CModifyTextDlg.h"
#include "tabulo/designer/DesignerWorkspace.h"
#include "tabulo/report/CReport.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace tabulo {

using kb::MsgBox;

namespace {

// Offers what a report area can take as a new object and adds the chosen one to the report. The
// constructor builds the radio buttons and the list of source fields and disables what the bar's
// area does not accept. Clicks run OnChoice or OnDataElement, which leave at most one of Choice
// and DataElement set; OnOK builds the object from it, hands it to the report and leaves a pointer
// in Created. Text is added as soon as its own dialog ends with OK, while a database image takes
// two steps, its button and then a data element.
enum Group { Dates, Times, Pagination, TextGroup, Variables, Images };

// Every run-time variable button: control, group, caption in the resource,
// whether the caption shows the current moment, object kind, sample text
// and text length.
struct VariableButton {
    // Serves as the button's id in the group, as the key in Buttons and, once the object is made,
    // as its FormatKey, so renumbering a control changes what reports store.
    int control;
    Group group;
    const char* caption;
    // When set, the button is captioned by FormatNow for this control and the caption text here
    // goes unused.
    bool live;
    int kind;
    const char* sample;
    int length;
};

const VariableButton kVariables[] = {
    {1083, Dates, "12/31/01", true, KindDateTime, "88/88/88", 8},
    {1084, Dates, "12/31/2001", true, KindDateTime, "88/88/8888", 10},
    {1085, Dates, "Dec 31,2001", true, KindDateTime, "OCT 88,8888", 11},
    {1086, Dates, "December 31,2001", true, KindDateTime, "DECEMBER 88,8888", 16},
    {1097, Dates, "31 Dec 2001", true, KindDateTime, "88 DEC YYYY", 11},
    {1098, Dates, "31 December 2001", true, KindDateTime, "88 DECEMBER YYYY", 16},
    {1170, Dates, "Monday, December 31, 2001 12:41:29", true, KindDateTime, "Saturday, December 31, 2001, 12:41:88", 37},
    {1171, Dates, "Monday, December 31, 2001", true, KindDateTime, "Saturday, December 31, 2001", 27},
    {1172, Dates, "Monday", true, KindDateTime, "Wednesday", 9},
    {1089, Times, "24-Hour  ( 23:30 )", false, KindTime, "23:30", 12},
    {1090, Times, "12:00 AM", true, KindTime, "88.88PM", 12},
    {1202, Times, "Local Time Zone", false, KindTime, "CDT", 12},
    {1092, Pagination, "Page n of m", false, KindPagination, "Page 1 of nnnn ", 16},
    {1093, Pagination, "Page -1-", false, KindPagination, "Page -1- ", 16},
    {1167, Pagination, "Page 1", false, KindPagination, "Page 1  ", 16},
    {1168, Pagination, "-1-", false, KindPagination, " -1- ", 16},
};

// Gives null for a control outside the table and for the -1 of no choice; OnOK relies on that to
// move on to its other branches.
const VariableButton* variableOf(int control)
{
    for (const VariableButton& b : kVariables)
        if (b.control == control)
            return &b;
    return nullptr;
}

// Buttons that OnOK handles one by one. They share the id space of kVariables, so a number used in
// both would be taken for a variable there.
constexpr int kText = 1169, kSuffix = 1201, kCounter = 1209, kLine = 1173, kBox = 1174, kCircle = 1176, kImage = 1177,
              kDatabaseImage = 1224;

} // namespace

// Finds a free spot under what the area already holds: the lowest bottom edge plus 5, leaving
// followers out. Bottoms of 20 and 36 give 41; an empty or absent area gives 5.
int NewObjectTop(const CReport& report, int areaType)
{
    int lowest = 0;
    if (const CReportArea* area = report.GetArea(areaType))
        for (const auto& object : area->Objects)
            if (!object->IsFollower())
                lowest = std::max(lowest, object->GetCurrentRect().bottom);
    return lowest + 5;
}

CNewObjectDlg::CNewObjectDlg(CAreaCaptionWnd& bar, CDesignerWorkspace& workspace, int top, QWidget* parent)
    : QDialog(parent)
    , Top(top)
    , bar_(bar)
    , workspace_(workspace)
    , group_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("CNewObjectDlg"));
    setWindowTitle(QStringLiteral("New Report Object"));
    const bool suppress = workspace.CurrentReport->GetArea(bar.AreaType)
        && workspace.CurrentReport->GetArea(bar.AreaType)->SuppressZeroDates();
    QGroupBox* boxes[6];
    const char* titles[] = {"Dates", "Times", "Pagination", "Text", "Run Time Variables", "Images"};
    QVBoxLayout* columns[6];
    for (int i = 0; i < 6; ++i) {
        boxes[i] = new QGroupBox(QString::fromLatin1(titles[i]), this);
        columns[i] = new QVBoxLayout(boxes[i]);
    }
    // Each button is entered under its control number in both the button group, which reports
    // clicks by that id, and Buttons, which the rest of the dialog uses to reach it.
    auto add = [&](int control, int box, const QString& caption) {
        auto* button = new QRadioButton(caption, boxes[box]);
        button->setObjectName(QStringLiteral("Button%1").arg(control));
        columns[box]->addWidget(button);
        group_->addButton(button, control);
        Buttons.insert(control, button);
        return button;
    };
    for (const VariableButton& b : kVariables)
        add(b.control, b.group,
            b.live ? CReport::FormatNow(b.control, suppress) : QString::fromLatin1(b.caption));
    add(kText, TextGroup, QStringLiteral("New Text Object"));
    add(kSuffix, Variables, QStringLiteral("Database Name Suffix"));
    add(kCounter, Variables, QStringLiteral("Trailer Section Counter"));
    add(kLine, Images, QStringLiteral("Line"));
    add(kBox, Images, QStringLiteral("Box"));
    add(kCircle, Images, QStringLiteral("Circle"));
    add(kImage, Images, QStringLiteral("Image"));
    add(kDatabaseImage, Images, QStringLiteral("Database Image"));
    for (QVBoxLayout* column : columns)
        column->addStretch();

    DataCaption = new QLabel(QStringLiteral("Data Elements"), this);
    DataElements = new QListWidget(this);
    DataElements->setMinimumWidth(150);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    OKButton->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(boxes[Dates], 0, 0, 3, 1);
    grid->addWidget(boxes[Times], 0, 1);
    grid->addWidget(boxes[Pagination], 1, 1);
    grid->addWidget(boxes[TextGroup], 2, 1);
    grid->addWidget(boxes[Variables], 0, 2);
    grid->addWidget(boxes[Images], 1, 2, 2, 1);
    auto* data = new QVBoxLayout;
    data->addWidget(DataCaption);
    data->addWidget(DataElements);
    grid->addLayout(data, 0, 3, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The counter is offered only in a section trailer or the total area.
    Buttons[kCounter]->setEnabled(sectionTrailer() || totalArea());
    // Cover and trailer pages take neither the database name suffix nor the page number variables.
    if (pageArea()) {
        Buttons[kSuffix]->setEnabled(false);
        for (int control : {1092, 1093, 1167, 1168})
            Buttons[control]->setEnabled(false);
    }
    // Data elements are offered only for these bars. Elsewhere the list stays empty and disabled,
    // and the database image goes with it because it needs a field for its path.
    const bool fields = bar.BarKey == 6 || totalArea() || bar.BarKind == BarSectionHeader || sectionTrailer();
    if (fields) {
        for (size_t i = 0; i < workspace.SourceFields.size(); ++i) {
            auto* item = new QListWidgetItem(workspace.SourceFields[i]->FieldName.isEmpty()
                    ? workspace.SourceFields[i]->Text
                    : workspace.SourceFields[i]->FieldName);
            // The item carries its index in SourceFields, which OnOK uses to find the field again,
            // so that list must not change while the dialog is open.
            item->setData(Qt::UserRole, int(i));
            DataElements->addItem(item);
        }
    } else {
        DataElements->setEnabled(false);
        DataCaption->setEnabled(false);
        Buttons[kDatabaseImage]->setEnabled(false);
    }
    // idClicked comes from clicks and not from setChecked, so resetOthers can change the buttons
    // without running OnChoice again.
    connect(group_, &QButtonGroup::idClicked, this, &CNewObjectDlg::OnChoice);
    connect(DataElements, &QListWidget::itemClicked, this, &CNewObjectDlg::OnDataElement);
    connect(OKButton, &QPushButton::clicked, this, &CNewObjectDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CNewObjectDlg::sectionTrailer() const
{
    return bar_.BarKind == BarSectionTrailer;
}

bool CNewObjectDlg::totalArea() const
{
    return bar_.BarKey == 8;
}

bool CNewObjectDlg::pageArea() const
{
    return bar_.BarKind == BarCoverPage || bar_.BarKind == BarTrailerPage;
}

int CNewObjectDlg::Run()
{
    setResult(2);
    kb::showModal(this);
    return result() == QDialog::Rejected ? 2 : result();
}

// One choice at a time: a radio button clears the others and the list.
void CNewObjectDlg::resetOthers(int keep)
{
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted for
    // the loop. Passing -1 matches no control and clears every button; the list is also reset for
    // any value but 0.
    group_->setExclusive(false);
    for (auto it = Buttons.begin(); it != Buttons.end(); ++it)
        if (it.key() != keep)
            it.value()->setChecked(false);
    group_->setExclusive(true);
    if (keep != 0) {
        DataElements->clearSelection();
        DataElement = -1;
    }
}

void CNewObjectDlg::OnChoice(int control)
{
    Buttons[control]->setChecked(true);
    resetOthers(control);
    Choice = control;
    if (control == kLine || control == kBox || control == kCircle || control == kImage)
        ImageArmed = ImageTaken = false;
    if (control == kDatabaseImage) {
        // Refused here after the click, since the constructor leaves the button enabled for
        // section trailers; the dialog returns to having no choice and stays open.
        if (sectionTrailer()) {
            MsgBox(QStringLiteral("Database image files can not be placed\nin Section or Control trailers"),
                kb::vbCritical);
            resetOthers(-1);
            Choice = -1;
            return;
        }
        // Armed means that the next data element clicked names the picture; OnDataElement then
        // sets ImageTaken, and OnOK needs both flags to make a database image.
        ImageArmed = true;
        ImageTaken = false;
        MsgBox(QStringLiteral("Now select a data element from the data elements list that\ncontains the full path to an "
                              "image file.\n\nOnly the next field selected from the list will be identified\nas an "
                              "image path.  If you select the wrong data element you\nwill have to click the "
                              "'Database Image' radio button again\nbefore selecting the correct data element"),
            kb::vbInformation);
        DataElements->setFocus();
        // OK waits for the data element that names the picture.
        OKButton->setEnabled(false);
        return;
    }
    if (control == kText) {
        CModifyTextDlg text(QString(), this);
        // Cancelling the text dialog drops the choice but leaves this dialog open for another.
        if (text.Run() != 1) {
            resetOthers(-1);
            Choice = -1;
            return;
        }
        TypedText = text.Text;
        OKButton->setEnabled(true);
        DataElements->clearSelection();
        // Accepted text needs no further input, so the object is added at once. The text dialog
        // returns at least one character and a line feed, which passes the length check in OnOK.
        OnOK();
        return;
    }
    OKButton->setEnabled(true);
}

void CNewObjectDlg::OnDataElement()
{
    resetOthers(-1);
    Choice = -1;
    // Read after resetOthers, which sets DataElement to -1. Clearing the selection does not move
    // the list's current row, so it is still the clicked one.
    DataElement = DataElements->currentRow();
    // The first click after arming takes that row as the image path. Another click drops both
    // flags, so the new row becomes an ordinary field until the Database Image button is used
    // again.
    if (ImageArmed && !ImageTaken)
        ImageTaken = true;
    else if (ImageArmed && ImageTaken)
        ImageArmed = ImageTaken = false;
    OKButton->setEnabled(DataElement >= 0);
}

void CNewObjectDlg::OnOK()
{
    CReport& report = *workspace_.CurrentReport;
    const int type = bar_.AreaType;
    std::unique_ptr<CReportObject> object;
    // Choice is tested before DataElement, which works because OnDataElement sets Choice to -1.
    // Every return before the end leaves the dialog open, and the unique_ptr frees an object that
    // was not added.
    if (const VariableButton* variable = variableOf(Choice)) {
        object = std::make_unique<CReportObject>(variable->kind, QString::fromLatin1(variable->sample));
        object->InheritFromArea(report, type);
        // Set after InheritFromArea so that the button's own format and length stand over anything
        // taken from the area.
        object->FormatKey = variable->control;
        object->TextLength = variable->length;
    } else if (Choice == kCounter) {
        object = std::make_unique<CReportObject>(KindSectionTrailerCounter, QStringLiteral("Counter"));
        object->InheritFromArea(report, type);
        object->SetFlag(FF_TotalCount, true);
    } else if (Choice == kSuffix) {
        object = std::make_unique<CReportObject>(KindDatabaseNameSuffix, report.DatabaseNameSuffix());
        object->InheritFromArea(report, type);
        // One more than the number of characters in the suffix: a suffix of 4 characters gives 5.
        object->TextLength = int(object->Text.size()) + 1;
    } else if (Choice == kLine || Choice == kBox || Choice == kCircle || Choice == kImage) {
        const int kind = Choice == kLine ? KindLine : Choice == kBox ? KindBox : Choice == kCircle ? KindCircle : KindImage;
        object = std::make_unique<CReportObject>(kind);
        if (kind == KindImage) {
            kb::FileDialog dialog;
            dialog.DialogTitle = QStringLiteral("Open");
            dialog.InitDir = workspace_.LastImagePath.isEmpty()
                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                : workspace_.LastImagePath;
            dialog.Flags = kb::cdlOFNHideReadOnly | kb::cdlOFNNoChangeDir;
            dialog.Filter = QStringLiteral(
                "Image Files(*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf;*.dib)|*.bmp;*.gif;*.jpg;*.ico;*.emf;*.wmf|Bitmaps "
                "(*.bmp)|*.bmp|GIF Files (*.gif)|*.gif|JPEG Files (*.jpg)|*.jpg|Icons (*.ico)|*.ico|Enhanced Metafiles "
                "(*.emf)|*.emf|Windows Metafiles (*.wmf)|*.wmf|Device Independent Bitmaps (*.dib)|*.dib");
            // Cancelling the file dialog returns to this one with the image choice still in place.
            if (!dialog.ShowOpen())
                return;
            object->Text = dialog.FileName;
            // Remembered before the picture is loaded, so the next file dialog starts from this
            // path even if the load fails.
            workspace_.LastImagePath = dialog.FileName;
            if (!object->LoadPicture(dialog.FileName)) {
                MsgBox(QStringLiteral("Unable to load image: ") + dialog.FileName, kb::vbCritical);
                return;
            }
        }
        // A graphic keeps the size it was constructed with and is only moved down by Top; the
        // fixed rectangle further down is for the other kinds.
        object->Rect.top += Top;
        object->Rect.bottom += Top;
    } else if (DataElement >= 0) {
        const CReportObject& field
            = *workspace_.SourceFields[size_t(DataElements->item(DataElement)->data(Qt::UserRole).toInt())];
        const QString name = field.FieldName.isEmpty() ? field.Text : field.FieldName;
        object = std::make_unique<CReportObject>(KindField, name);
        // The field's type, index and measurements are copied into a new object, so the entry in
        // SourceFields stays as it was and can be placed again.
        object->FieldType = field.FieldType;
        object->FieldIndex = field.FieldIndex;
        object->TextLength = field.TextLength;
        object->MeasuredWidth = field.MeasuredWidth;
        object->DecimalPlaces = field.DecimalPlaces;
        object->SourceDecimalPlaces = field.SourceDecimalPlaces;
        // Both flags are set only when this row was the first one clicked after Database Image;
        // the field's name then goes in before the object is turned into an image.
        if (ImageArmed && ImageTaken) {
            object->FieldName = name;
            object->MakeDatabaseImage();
            object->Rect.top += Top;
            object->Rect.bottom += Top;
        } else {
            object->InheritFromArea(report, type);
            object->SetFieldName(name);
            // In a section trailer or the total area a field stands for many records: a numeric
            // one becomes a sum, any other shows its value text. The total area also sets
            // FF_ShowBreakField on the sum.
            if (sectionTrailer() || totalArea()) {
                object->SetFlag(FF_UseValueText, true);
                if (object->IsNumericField()) {
                    object->SetFlag(FF_UseValueText, false);
                    object->SetFlag(FF_TotalSum, true);
                    if (totalArea())
                        object->SetFlag(FF_ShowBreakField, true);
                }
            }
        }
    } else if (Choice == kText) {
        // A lone line feed is no text, so nothing is added.
        if (TypedText.size() < 2)
            return;
        object = std::make_unique<CReportObject>(KindConstantText, TypedText);
        object->InheritFromArea(report, type);
        object->Text = TypedText;
        object->GroupCaption = QStringLiteral("Text Object");
        int lines = 0, longest = 0, last = 0;
        for (int i = 0; i + 1 < TypedText.size(); ++i)
            if (TypedText.at(i) == QLatin1Char('\n')) {
                ++lines;
                longest = std::max(longest, i - last);
                last = i;
            }
        object->LineCount = lines;
        object->TextLength = longest;
    } else {
        return;
    }
    // Objects other than graphics start 100 wide and 16 high at a left edge of 5: a Top of 41
    // gives {5, 41, 105, 57}.
    if (!object->IsGraphic())
        object->Rect = {5, Top, 105, Top + 16};
    // Taken before the move, which leaves object empty. The report owns the object from then on,
    // so Created must not be deleted by the caller.
    Created = object.get();
    report.AddObject(type, std::move(object));
    done(1);
}

} // namespace tabulo
