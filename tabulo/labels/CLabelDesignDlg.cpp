// The label wizard's design step (CLabelDesignDlg.h).
#include "tabulo/labels/CLabelDesignDlg.h"

#include "platform/Error.h"
#include "platform/print/DeviceContext.h"
#include "platform/print/DrawingBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"
#include "tabulo/designer/CFieldSelectionDlg.h"
#include "tabulo/designer/DesignerMenus.h"
#include "tabulo/designer/WizardLayout.h"
#include "tabulo/labels/BarCode.h"
#include "tabulo/labels/CLabelPreviewDlg.h"
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "tabulo/workspace/Workspace.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <cmath>

namespace tabulo {

// Builds and wires the widgets. The fields of the chosen source are read later by Init, which Run
// calls before the dialog is shown.
CLabelDesignDlg::CLabelDesignDlg(CWorkspace& workspace, QWidget* parent)
    : QDialog(parent)
    , workspace_(workspace)
{
    setObjectName(QStringLiteral("CLabelDesignDlg"));
    setWindowTitle(QStringLiteral("Label  Wizard Design Dialog"));
    setWindowIcon(QApplication::windowIcon());
    AvailableFields = new QListWidget(this);
    Prototype = new QListWidget(this);
    // The prototype is for display: its rows change through AddPiece and OnUndo, not by the user
    // picking a row.
    Prototype->setSelectionMode(QAbstractItemView::NoSelection);
    const auto button = [this](const char* text) { return StepButton(this, text); };
    AddButton = button(">");
    PeriodButton = button(".");
    CommaButton = button(",");
    SpaceButton = button("space");
    NewlineButton = button("newline");
    TextButton = button("text");
    UndoButton = button("undo");
    FinishButton = button("Finish");
    CancelButton = button("Cancel");
    BackButton = button("< Back");
    // Nothing is placed yet, so there is nothing to undo, break or finish; AddPiece enables these
    // once the first piece is in.
    for (QPushButton* b : {NewlineButton, UndoButton, FinishButton})
        b->setEnabled(false);
    FinishButton->setDefault(true);
    // The two marks are hard to see in the dialog's own font.
    QFont marks(QStringLiteral("Arial"));
    // Converts 24 points to pixels at the screen's resolution, 32 at 96 dpi.
    marks.setPixelSize(kb::MulDiv(24, logicalDpiY(), 72));
    marks.setBold(true);
    PeriodButton->setFont(marks);
    CommaButton->setFont(marks);
    for (QPushButton* b : {PeriodButton, CommaButton})
        b->setFixedSize(44, 44);
    AddButton->setFixedWidth(36);
    AvailableFields->setMinimumWidth(170);
    TextEntry = new QLineEdit(this);
    TextEntry->hide();
    TextCaption = new QLabel(QStringLiteral("Enter text ..."), this);
    TextCaption->hide();
    auto* note = new QLabel(QStringLiteral("A blank is automatically inserted between selected table fields.  A blank "
                                           "is not inserted before or after text or punctuation that you add to the "
                                           "label."),
        this);
    note->setWordWrap(true);
    BarCodeMenu = new QMenu(this);
    // The menu's choice is acted on where the menu runs, once.
    BarCodeAction = BarCodeMenu->addAction(QStringLiteral("Bar code this field"));

    auto* pieces = new QHBoxLayout;
    for (QPushButton* b : {PeriodButton, CommaButton, SpaceButton, NewlineButton, TextButton, UndoButton})
        pieces->addWidget(b);
    QGridLayout* grid = FieldListsGrid(this, AvailableFields, QStringLiteral("Label Prototype"), Prototype);
    grid->addWidget(AddButton, 1, 1, Qt::AlignVCenter);
    grid->addLayout(pieces, 2, 2);
    grid->addWidget(TextCaption, 3, 0, Qt::AlignRight);
    grid->addWidget(TextEntry, 3, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 2);
    LayOutStep(this, grid, note, {BackButton, FinishButton, CancelButton});
    resize(600, 400);

    connect(AddButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnAddField);
    connect(AvailableFields, &QListWidget::itemDoubleClicked, this, &CLabelDesignDlg::OnAddField);
    connect(PeriodButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnPeriod);
    connect(CommaButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnComma);
    connect(SpaceButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnSpace);
    connect(NewlineButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnNewline);
    connect(TextButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnText);
    connect(UndoButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnUndo);
    connect(FinishButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnFinish);
    connect(BackButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnBack);
    connect(CancelButton, &QPushButton::clicked, this, &CLabelDesignDlg::OnCancel);
    // Mouse presses in a list go to its viewport, so the filter must sit there for eventFilter to
    // see a right click before the list does.
    AvailableFields->viewport()->installEventFilter(this);
}

CLabelDesignDlg::~CLabelDesignDlg() = default;

// Resets the step, works out how many lines fit, and lists the source's fields. Returns false,
// after telling the user, when the source can't be opened; Run then releases what was taken.
bool CLabelDesignDlg::Init()
{
    TableDef.reset();
    QueryDef.reset();
    CurrentLine = 1;
    TextEntryMode = true;
    BarCodePick = BarCodeLineMade = false;
    BarCodeField.clear();
    UndoList.clear();

    // As many lines of the report's font as one label holds.
    CReport& report = *workspace_.CurrentReport;
    // Declared before the device context so that it is destroyed after it.
    kb::DrawingBox screen;
    kb::DeviceContext dc(screen.surface());
    const int dpiY = dc.GetDeviceCaps(kb::LOGPIXELSY);
    dc.SelectFont(LabelFont(report, -kb::MulDiv(report.FontSizePoints, dpiY, 72)));
    const kb::TextMetric metric = dc.GetTextMetrics();
    // The label's height in pixels, from its height in inches; without a label type one inch is
    // assumed.
    const int labelHeight = report.LabelType() ? int(std::trunc(dpiY * report.LabelType()->LabelHeight)) : dpiY;
    // A 96 pixel label with 16 pixel lines holds 6. The lower bound of 1 keeps a zero line height
    // from dividing by zero.
    MaximumLines = labelHeight / std::max(1, metric.Height + metric.ExternalLeading);

    workspace_.SourceFields.clear();
    AvailableFields->clear();
    jet::RecordsetPtr listing;
    try {
        if (SourceIsQuery) {
            // The definition stays in a member because OnFinish opens the report's recordset from
            // it. The listing opened here serves just to read the query's fields.
            QueryDef = workspace_.Database->QueryDefs(SourceName);
            listing = QueryDef->OpenRecordset(jet::dbOpenDynaset);
        } else {
            TableDef = workspace_.Database->TableDefs(SourceName);
        }
    } catch (const kb::Error& e) {
        // A non-empty answer replaces the general SQL message, so the user sees the more specific
        // reason.
        const QString missing = workspace_.EnhancedMembersMissing(SourceName, e);
        kb::MsgBox(missing.isEmpty() ? QStringLiteral("Unable to create record set - SQL error Follows:\n")
                    + e.Description().left(255)
                                     : missing,
            kb::vbCritical);
        return false;
    }
    // The reference points into the listing for a query and into the table definition otherwise,
    // so the listing may be closed only after the loop.
    jet::FieldCollection& fields = listing ? listing->Fields() : TableDef->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const jet::FieldPtr field = fields(i);
        const QString name = field->Name();
        if (workspace_.App().HidesField(SourceName, SourceIsQuery, name))
            continue;
        AvailableFields->addItem(name);
        auto description = std::make_unique<CReportObject>(KindField, name);
        description->FieldName = name;
        // The index counts hidden fields too, so it is the position in the source and can differ
        // from the row in the list.
        description->FieldIndex = i;
        description->FieldType = field->Type();
        description->TextLength = int(name.size());
        // The length is the longer of the name and the field's size, except that a size of 255 is
        // ignored: City with size 30 gives 30, with size 255 it gives 4.
        if (field->Size() > description->TextLength && field->Size() != 255)
            description->TextLength = int(field->Size());
        workspace_.SourceFields.push_back(std::move(description));
    }
    if (listing)
        listing->Close();
    // Making the first row current also selects it, which OnAddField requires, so the add button
    // works at once.
    if (AvailableFields->count() > 0)
        AvailableFields->setCurrentRow(0);
    return true;
}

// Returns IDBACK when the user went back and 2 in every other case, including a failed Init.
int CLabelDesignDlg::Run()
{
    if (!Init()) {
        endSteps();
        return 2;
    }
    // Preset so that a close that sets no result of its own still counts as 2.
    setResult(2);
    kb::showModal(this);
    return result() == IDBACK ? IDBACK : 2;
}

// ---------------------------------------------------------------- pieces

void CLabelDesignDlg::AddPiece(const QString& piece)
{
    // The current line is the last one. It has a row once a piece is on it; straight after a
    // newline the row count is one less than CurrentLine.
    const bool existing = Prototype->count() == CurrentLine;
    QString text = existing ? Prototype->item(CurrentLine - 1)->text() : LineStartMarker;
    // OnNewline has already pushed the marker for a new line. Pushing a second one would make a
    // single piece cost two undo steps.
    if (!(text == LineStartMarker && !UndoList.isEmpty() && UndoList.back() == LineStartMarker))
        UndoList << text;
    if (text == LineStartMarker)
        text.clear();
    text += piece;
    // takeItem hands the item to the caller, hence the delete. The new text goes in at the end,
    // which is the same place because the current line is last.
    if (existing)
        delete Prototype->takeItem(CurrentLine - 1);
    Prototype->addItem(text);
    UndoButton->setEnabled(true);
    NewlineButton->setEnabled(CurrentLine < MaximumLines);
    FinishButton->setEnabled(true);
    AvailableFields->setFocus();
}

// Adds the current field in braces, the form makeLabelObjects later reads back as a field, and
// moves on so that repeated clicks add successive fields.
void CLabelDesignDlg::OnAddField()
{
    const int row = AvailableFields->currentRow();
    if (row < 0 || !AvailableFields->currentItem()->isSelected())
        return;
    AddPiece(QLatin1Char('{') + AvailableFields->item(row)->text() + QLatin1Char('}'));
    if (row + 1 < AvailableFields->count()) {
        AvailableFields->setCurrentRow(row + 1);
    } else {
        // After the last field nothing is selected, so another click adds nothing until the user
        // picks a row.
        AvailableFields->clearSelection();
        AvailableFields->setCurrentRow(-1);
    }
}

void CLabelDesignDlg::OnPeriod()
{
    AddPiece(QStringLiteral("."));
}

void CLabelDesignDlg::OnComma()
{
    AddPiece(QStringLiteral(","));
}

void CLabelDesignDlg::OnSpace()
{
    AddPiece(QStringLiteral(" "));
}

// Starts a line without giving it a row; the row appears with its first piece. The marker pushed
// here stands for both, so undoing that first piece also takes back the line break.
void CLabelDesignDlg::OnNewline()
{
    if (CurrentLine >= MaximumLines)
        return;
    ++CurrentLine;
    UndoList << LineStartMarker;
    // Stays disabled until AddPiece puts something on the new line, so that CurrentLine runs at
    // most one ahead of the rows.
    NewlineButton->setEnabled(false);
    AvailableFields->setFocus();
}

void CLabelDesignDlg::OnText()
{
    TextEntry->show();
    TextCaption->show();
    TextEntryMode = true;
    TextEntry->setFocus();
}

// Accepts the typed text when Enter is pressed in text mode. Empty text adds no piece but still
// leaves the mode and hides the entry.
void CLabelDesignDlg::OnTextEntered()
{
    QString text = TextEntry->text();
    TextEntryMode = false;
    // Braces would read as a field: typed text stays text.
    if (!text.isEmpty()) {
        text.replace(QLatin1Char('{'), QLatin1Char('[')).replace(QLatin1Char('}'), QLatin1Char(']'));
        AddPiece(text);
    }
    TextEntry->hide();
    TextCaption->hide();
    AvailableFields->setFocus();
}

// Offers the bar code menu while the label is still empty and the list has the focus, so a coded
// field can only be the label's first piece. Returns true once the menu has run, even if nothing
// was chosen, so that callers swallow the click.
bool CLabelDesignDlg::OnRightButton()
{
    if (!AvailableFields->hasFocus() || !UndoList.isEmpty() || BarCodeLineMade || NewlineButton->isEnabled())
        return false;
    // The menu's right edge at the list's right edge, at its middle.
    const QPoint at(AvailableFields->width() - BarCodeMenu->sizeHint().width(), AvailableFields->height() / 2);
    if (RunMenu(*BarCodeMenu, AvailableFields->mapToGlobal(at)) == BarCodeAction)
        OnBarCodeField();
    return true;
}

// Puts the current field on the first line as the bar code and starts the next line, so the code
// has its line to itself when the label holds more than one.
void CLabelDesignDlg::OnBarCodeField()
{
    const QListWidgetItem* item = AvailableFields->currentItem();
    // OnAddField makes the same test and would return silently; checking first keeps a bar code
    // line from being recorded with no piece behind it.
    if (!item || !item->isSelected())
        return;
    BarCodePick = true;
    // Built before OnAddField, which moves the selection to the next field.
    const QString piece = QLatin1Char('{') + item->text() + QLatin1Char('}');
    OnAddField();
    BarCodeField = piece;
    BarCodeLineMade = true;
    BarCodePick = false;
    OnNewline();
}

// Takes back the last piece or line break. Normally the last UndoList entry is restored: a text
// replaces the current row, and a marker removes the row and steps back a line.
void CLabelDesignDlg::OnUndo()
{
    const auto disableIfEmpty = [this] {
        if (UndoList.isEmpty())
            for (QPushButton* b : {UndoButton, NewlineButton, FinishButton})
                b->setEnabled(false);
    };
    // Just after a bar code the list holds two markers, its own and that of the newline added with
    // it. With one row, undo removes the bar code and both markers together, leaving an empty
    // label; with a second row, that row goes and the bar code stays.
    if (BarCodeLineMade && UndoList.size() <= 2 && Prototype->count() <= 2) {
        if (Prototype->count() == 1) {
            Prototype->clear();
            UndoList.clear();
            BarCodeLineMade = false;
            BarCodeField.clear();
            CurrentLine = 1;
        } else if (CurrentLine - 1 < Prototype->count()) {
            delete Prototype->takeItem(CurrentLine - 1);
        }
    } else if (UndoList.isEmpty()) {
        disableIfEmpty();
        return;
    } else {
        const QString previous = UndoList.takeLast();
        if (CurrentLine - 1 < Prototype->count())
            delete Prototype->takeItem(CurrentLine - 1);
        if (previous == LineStartMarker) {
            // The first line's marker also steps back, so the lower bound keeps CurrentLine at 1.
            CurrentLine = std::max(1, CurrentLine - 1);
            NewlineButton->setEnabled(true);
        } else {
            Prototype->addItem(previous);
        }
    }
    // Must follow the branches: undoing the first piece enables the newline button above, and the
    // now empty list disables it again here.
    disableIfEmpty();
    AvailableFields->setFocus();
}

// ---------------------------------------------------------------- ending

void CLabelDesignDlg::makeLabelObjects()
{
    CReport& report = *workspace_.CurrentReport;
    if (BarCodeLineMade) {
        // OnBarCodeField stored the name with its braces; they go so that it can match the bare
        // names below. Doing it again on a second Finish changes nothing.
        BarCodeField.remove(QLatin1Char('{'));
        BarCodeField.remove(QLatin1Char('}'));
    }
    for (int n = 1; n <= Prototype->count(); ++n) {
        const QString line = Prototype->item(n - 1)->text();
        qsizetype at = 0;
        while (at < line.size()) {
            std::unique_ptr<CReportObject> object;
            const qsizetype open = line.indexOf(QLatin1Char('{'), at);
            // Text comes first here. It runs to the next brace, or to the end of the line when
            // indexOf gives -1.
            if (open != at) {
                const qsizetype end = open < 0 ? line.size() : open;
                object = std::make_unique<CReportObject>(KindConstantText, line.mid(at, end - at));
                at = end;
            } else {
                const qsizetype close = line.indexOf(QLatin1Char('}'), open);
                // Without a closing brace the rest of the line becomes plain text, less the
                // opening brace.
                if (close < 0) {
                    object = std::make_unique<CReportObject>(KindConstantText, line.mid(open + 1));
                    at = line.size();
                } else {
                    const QString name = line.mid(open + 1, close - open - 1);
                    object = std::make_unique<CReportObject>(KindField, name);
                    object->FieldName = name;
                    // Copies type and position from the descriptions Init made. A name not found
                    // there still gives an object, with both left at their defaults.
                    for (const auto& field : workspace_.SourceFields)
                        if (field->FieldName == name) {
                            object->FieldType = field->FieldType;
                            object->FieldIndex = field->FieldIndex;
                            break;
                        }
                    // The name is a mark for the bar code, not a font to load.
                    if (BarCodeLineMade && name == BarCodeField)
                        object->FontName = BarCodeFontName;
                    at = close + 1;
                }
            }
            object->LabelLine = n;
            report.AddObject(AreaDetail, std::move(object));
        }
    }
}

// Builds the report, opens its data and shows the preview. On success the dialog stays open with
// its prototype intact, so the user can change the label and finish again; if the data can't be
// opened, the step ends with 2.
void CLabelDesignDlg::OnFinish()
{
    // Enter reaches this method through keyPressEvent without passing the button, so the disabled
    // state has to be checked here.
    if (!FinishButton->isEnabled())
        return;
    CReport& report = *workspace_.CurrentReport;
    // A second Finish starts from an empty detail area.
    report.ClearLayout();
    makeLabelObjects();
    report.SetDataSource(SourceName, SourceIsQuery ? 1 : 0);
    try {
        workspace_.ReportRecordset
            = SourceIsQuery ? QueryDef->OpenRecordset(jet::dbOpenDynaset) : TableDef->OpenRecordset(jet::dbOpenTable);
    } catch (const kb::Error& e) {
        kb::MsgBox(QStringLiteral("Unable to create record set - SQL error Follows:\n") + e.Description().left(255),
            kb::vbCritical);
        report.ClearLayout();
        endSteps();
        done(2);
        return;
    }
    {
        CLabelPreviewDlg preview(
            &workspace_, &report, workspace_.ReportRecordset.get(), false, BarCodeLineMade, window());
        preview.Run();
    }
    report.ClearLayout();
    if (workspace_.ReportRecordset) {
        workspace_.ReportRecordset->Close();
        workspace_.ReportRecordset.reset();
    }
}

// Releases what the step holds: the definitions, the undo list, the report's layout and the
// recordset. It can run repeatedly, since released pointers are tested or simply reset again.
void CLabelDesignDlg::endSteps()
{
    TableDef.reset();
    QueryDef.reset();
    UndoList.clear();
    if (workspace_.CurrentReport)
        workspace_.CurrentReport->ClearLayout();
    if (workspace_.ReportRecordset) {
        workspace_.ReportRecordset->Close();
        workspace_.ReportRecordset.reset();
    }
}

void CLabelDesignDlg::OnBack()
{
    endSteps();
    done(IDBACK);
}

void CLabelDesignDlg::OnCancel()
{
    endSteps();
    done(2);
}

// Qt calls this for Escape and for the window's close button; going through OnCancel makes them
// release the data too.
void CLabelDesignDlg::reject()
{
    OnCancel();
}

// ---------------------------------------------------------------- input

void CLabelDesignDlg::keyPressEvent(QKeyEvent* event)
{
    // Handled before QDialog, which would click the default button: in text mode Enter accepts the
    // text, otherwise it finishes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (TextEntryMode)
            OnTextEntered();
        else
            OnFinish();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CLabelDesignDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && OnRightButton())
        return;
    QDialog::mousePressEvent(event);
}

bool CLabelDesignDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the list handles the press, so a right click that opens the menu doesn't move
    // the selection: the field coded is the one already selected, not the one under the pointer.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton
        && OnRightButton())
        return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace tabulo
