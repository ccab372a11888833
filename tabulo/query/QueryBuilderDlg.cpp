// The Query Builder and the Left/Mid/Right dialog (see QueryBuilderDlg.h).
#include "tabulo/query/QueryBuilderDlg.h"

#include "platform/ui/ShowModal.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tabulo {

namespace {

// One button of the builder's function and operator pads: the command it
// gives and its caption.
struct QueryButton {
    int id;
    const char* caption;
};

// The order here is the left-to-right order in the pad's first row. The captions of Year, Month
// and Day are starting values: for field type 10 OnInitDialog changes them to Left(), Mid() and
// Right(), while the ids stay the same.
const QueryButton kFunctions[]
    = {{IDC_YEAR, "Year"}, {IDC_MONTH, "Month"}, {IDC_DAY, "Day"}, {IDC_TRIM, "Trim"}, {IDC_IIF, "IIf"},
        {IDC_ISNULL, "IsNull"}, {IDC_FORMAT, "Format"}, {IDC_TRUE, "True"}, {IDC_FALSE, "False"}};
const QueryButton kOperators[] = {{IDC_EQUAL, "="}, {IDC_GREATER, ">"}, {IDC_LESS, "<"}, {IDC_NOTEQUAL, "<>"},
    {IDC_IS, "Is"}, {IDC_NOT, "Not"}, {IDC_LIKE, "Like"}, {IDC_OPEN, "("}, {IDC_CLOSE, ")"}, {IDC_AND, "And"},
    {IDC_OR, "Or"}, {IDC_NULL, "NULL"}};

// Enable states 0 to 4 of each control group.
struct StateRow {
    std::vector<int> ids;
    // Indexed by the state number, with 1 for enabled. ApplyEnableState takes this as a starting
    // value and may override it by field type and mode.
    int states[5];
};
// State 1 is the start of an expression and the point after And, Or or a parenthesis; 2 waits for
// a value after a comparison; 3 follows a value; 0 follows a value entered right after And or Or;
// 4 is the row used in sort and expression mode. Format, True and False are in no row, so the
// state does not touch them.
const StateRow kStates[] = {
    {{IDC_EQUAL, IDC_GREATER, IDC_LESS, IDC_NOTEQUAL, IDC_IS, IDC_NOT, IDC_LIKE}, {1, 1, 0, 0, 0}},
    {{IDC_YEAR, IDC_MONTH, IDC_DAY, IDC_TRIM, IDC_ISNULL}, {0, 0, 0, 0, 1}},
    {{IDC_IIF}, {0, 0, 0, 0, 1}},
    {{IDC_OPEN, IDC_CLOSE}, {1, 1, 0, 1, 0}},
    {{IDC_AND, IDC_OR}, {1, 0, 0, 1, 0}},
    {{IDC_NULL, IDC_ARGUMENT_LABEL, IDC_ARGUMENT}, {0, 0, 1, 0, 0}},
};

bool isOneOf(int id, const std::vector<int>& ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The characters form a set, not a suffix: with " &+" the text "A & " loses both spaces and the
// ampersand and ends as "A". An empty set strips nothing.
void stripTrailing(QString& text, const QString& characters)
{
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
}

// Indexed by the Function values 1 (Right), 2 (Left) and 4 (Mid), which is why slots 0 and 3 are
// empty fillers. A new Function value needs its slot here.
const char* const kFunctionCaptions[] = {"", "Function: Right([Field]),length)",
    "Function: Left([Field]),length)", "", "Function: Mid([Field]),start,length)"};

} // namespace

CStringFunctionDlg::CStringFunctionDlg(int function, QWidget* parent)
    : QDialog(parent)
    , StartEdit(new QLineEdit(QStringLiteral("1"), this))
    , LengthEdit(new QLineEdit(QStringLiteral("1"), this))
    , StartLabel(new QLabel(QStringLiteral("Start"), this))
    , Prompt(new QLabel(QStringLiteral("Text gets placed in the box centered horizontally"), this))
{
    setObjectName(QStringLiteral("CStringFunctionDlg"));
    // Up to nine digits are accepted, so the largest entry, 999999999, still fits a 32-bit int.
    // One validator serves both boxes and is owned by the dialog.
    const auto* digits
        = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    StartEdit->setValidator(digits);
    LengthEdit->setValidator(digits);
    Prompt->setAlignment(Qt::AlignCenter);
    Prompt->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Prompt);
    auto* boxes = new QGridLayout;
    boxes->addWidget(StartLabel, 0, 0);
    boxes->addWidget(StartEdit, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Length"), this), 1, 0);
    boxes->addWidget(LengthEdit, 1, 1);
    layout->addLayout(boxes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStringFunctionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const QString caption = QString::fromLatin1(kFunctionCaptions[function == Mid ? 4 : function]);
    setWindowTitle(caption);
    const bool mid = function == Mid;
    // Replaces the placeholder text the label was created with.
    Prompt->setText(caption
        + (mid ? QStringLiteral("\n\nEnter the start and length values.")
               : QStringLiteral("\n\nEnter the length value.")));
    // Left and Right take a length alone, so the start box and its label show for Mid only, and
    // the focus goes to the first box the user has to fill.
    StartEdit->setVisible(mid);
    StartLabel->setVisible(mid);
    StartEdit->setEnabled(function != Right);
    QLineEdit* focus = mid ? StartEdit : LengthEdit;
    focus->setFocus();
    focus->selectAll();
    resize(279, 185);
}

int CStringFunctionDlg::Run()
{
    // The result is set before the dialog is shown, so that a dialog closed without OK reads as
    // Rejected.
    setResult(QDialog::Rejected);
    kb::showModal(this);
    return result();
}

void CStringFunctionDlg::accept()
{
    // The texts are copied before the dialog closes, because AskStringFunction builds its piece
    // from LengthText and StartText, not from the boxes. After a cancel both members keep their
    // previous values.
    StartText = StartEdit->text();
    LengthText = LengthEdit->text();
    QDialog::accept();
}

CQueryBuilderDlg::CQueryBuilderDlg(QWidget* parent)
    : QDialog(parent)
    , ExpressionBox(new QPlainTextEdit(this))
    , ArgumentBox(new QLineEdit(this))
    , ArgumentLabel(new QLabel(QStringLiteral("Argument:"), this))
    , Ascending(new QRadioButton(QStringLiteral("Ascending"), this))
    , Descending(new QRadioButton(QStringLiteral("Descending"), this))
{
    setObjectName(QStringLiteral("CQueryBuilderDlg"));
    setWindowTitle(QStringLiteral("Query Builder"));
    auto* layout = new QVBoxLayout(this);
    ExpressionBox->setFixedHeight(110);
    layout->addWidget(ExpressionBox);
    auto* grid = new QGridLayout;
    int column = 0;
    for (const QueryButton& entry : kFunctions) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        // The map is how Button() finds a control by id. It looks up with at(), which throws for
        // an id that was not entered, so a button that a handler reaches through Button() must be
        // stored here first.
        buttons_[entry.id] = button;
        grid->addWidget(button, 0, column++);
    }
    column = 0;
    for (const QueryButton& entry : kOperators) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        buttons_[entry.id] = button;
        grid->addWidget(button, 1, column++);
    }
    layout->addLayout(grid);
    // Enter belongs to the argument box alone (it applies the argument):
    // no button of the dialog is its default, to be clicked by it as well.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    auto* argument = new QHBoxLayout;
    argument->addWidget(ArgumentLabel);
    argument->addWidget(ArgumentBox, 1);
    argument->addWidget(Ascending);
    argument->addWidget(Descending);
    layout->addLayout(argument);
    auto* ends = new QHBoxLayout;
    ends->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* undo = new QPushButton(QStringLiteral("Undo"), this);
    buttons_[IDC_OKBUTTON] = ok;
    buttons_[IDC_UNDO] = undo;
    for (QPushButton* b : {ok, cancel, undo}) {
        // These three buttons are created after the loop that clears autoDefault on the pads, so
        // they need it cleared on their own. Otherwise Enter in the argument box could click one
        // of them too.
        b->setAutoDefault(false);
        ends->addWidget(b);
    }
    layout->addLayout(ends);
    buttons_[IDC_ASCENDING] = Ascending;
    buttons_[IDC_DESCENDING] = Descending;
    // The id is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    for (int id : {IDC_YEAR, IDC_MONTH, IDC_DAY})
        connect(buttons_[id], &QAbstractButton::clicked, this, [this, id] { OnDateFunction(id); });
    for (int id : {IDC_TRIM, IDC_ISNULL, IDC_TRUE, IDC_FALSE, IDC_FORMAT})
        connect(buttons_[id], &QAbstractButton::clicked, this, [this, id] { OnFieldFunction(id); });
    connect(buttons_[IDC_IIF], &QAbstractButton::clicked, this, &CQueryBuilderDlg::OnIIf);
    // The NULL button sits in the operator pad but supplies a value, so it is left out here and
    // gets OnNull instead.
    for (const QueryButton& entry : kOperators)
        if (entry.id != IDC_NULL)
            connect(
                buttons_[entry.id], &QAbstractButton::clicked, this, [this, id = entry.id] { OnOperator(id); });
    connect(buttons_[IDC_NULL], &QAbstractButton::clicked, this, &CQueryBuilderDlg::OnNull);
    connect(Ascending, &QRadioButton::clicked, this, [this] { OnSortDirection(IDC_ASCENDING); });
    connect(Descending, &QRadioButton::clicked, this, [this] { OnSortDirection(IDC_DESCENDING); });
    connect(undo, &QPushButton::clicked, this, &CQueryBuilderDlg::OnUndo);
    connect(ok, &QPushButton::clicked, this, &CQueryBuilderDlg::OnOkButton);
    connect(cancel, &QPushButton::clicked, this, &CQueryBuilderDlg::reject);
    connect(ArgumentBox, &QLineEdit::returnPressed, this, &CQueryBuilderDlg::OnApplyArgument);
    // Typing in the box keeps Expression in step with it. Refresh() raises refreshing_ while it
    // fills the box from Expression, so that its own write is not taken for an edit by the user.
    connect(ExpressionBox, &QPlainTextEdit::textChanged, this, [this] {
        if (refreshing_)
            return;
        Expression = ExpressionBox->toPlainText();
        OnExpressionChange();
    });
}

CQueryBuilderDlg::~CQueryBuilderDlg() = default;

int CQueryBuilderDlg::Run()
{
    // The mode, the field and the starting expression must be set by the opener before this call,
    // because the initialisation decides from them what is shown and enabled.
    OnInitDialog();
    setResult(QDialog::Rejected);
    kb::showModal(this);
    return result();
}

void CQueryBuilderDlg::OnInitDialog()
{
    // No button has been pressed yet. This has to come before ApplyEnableState, which reads
    // LastButton in expression mode.
    LastButton = -1;
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSize(10);
    bold.setBold(true);
    ExpressionBox->setFont(bold);
    const bool text = FieldType == 10, boolean = FieldType == 1;
    if (text) {
        Button(IDC_YEAR)->setText(QStringLiteral("Left()"));
        Button(IDC_MONTH)->setText(QStringLiteral("Mid()"));
        Button(IDC_DAY)->setText(QStringLiteral("Right()"));
    }
    Button(IDC_TRUE)->setVisible(boolean);
    Button(IDC_FALSE)->setVisible(boolean);
    // A sort key, a calculated column and a boolean field are built from functions alone, so the
    // whole operator pad, NULL included, is hidden.
    if (SortMode || ExpressionMode || boolean) {
        for (int id : {IDC_AND, IDC_OR, IDC_IS, IDC_NOT, IDC_LIKE, IDC_OPEN, IDC_CLOSE, IDC_LESS, IDC_GREATER,
                 IDC_NOTEQUAL, IDC_EQUAL, IDC_NULL})
            Button(id)->hide();
    }
    if (SortMode) {
        ArgumentBox->hide();
        ArgumentLabel->hide();
        // In sort mode OK stays off until OnSortDirection has run, and a direction can be picked
        // only once there is an expression to sort by.
        Button(IDC_OKBUTTON)->setEnabled(false);
        Ascending->setEnabled(!Expression.isEmpty());
        Descending->setEnabled(!Expression.isEmpty());
    } else if (ExpressionMode || boolean) {
        ArgumentLabel->setText(QStringLiteral("'AS'"));
        Button(IDC_OKBUTTON)->setEnabled(!Expression.isEmpty());
    }
    Ascending->setVisible(SortMode);
    Descending->setVisible(SortMode);
    Refresh();
    // An empty expression starts at state 1, where a comparison can open it. An existing one
    // counts as a finished condition, so state 3 offers And, Or and the parentheses.
    ApplyEnableState(Expression.isEmpty() ? 1 : 3);
}

// Sets the enabled flag of each control listed in kStates: first from the table, then corrected by
// field type, then by expression mode. The later steps win, so their order matters.
void CQueryBuilderDlg::ApplyEnableState(int state)
{
    // The requested state is stored, not the row actually used, because the undo entries record
    // EnableState and OnUndo hands it back to this method.
    EnableState = state;
    const int used = SortMode || ExpressionMode ? 4 : state;
    for (const StateRow& row : kStates) {
        for (int id : row.ids) {
            bool on = row.states[used] == 1;
            const bool dateGroup = isOneOf(id, {IDC_YEAR, IDC_MONTH, IDC_DAY});
            // Types 8 and 10 may open a condition with a function, so the three date or text
            // buttons and IsNull are also on in states 0 and 1. Trim is for type 10 only. Other
            // types get neither the date group nor Trim in any state, but keep IsNull and IIf in
            // state 4.
            if (FieldType == 8) {
                if ((dateGroup || id == IDC_ISNULL) && used <= 1)
                    on = true;
                if (id == IDC_TRIM)
                    on = false;
            } else if (FieldType == 10) {
                if ((dateGroup || id == IDC_TRIM || id == IDC_ISNULL) && used <= 1)
                    on = true;
            } else if (dateGroup || id == IDC_TRIM) {
                on = false;
            }
            // The argument is the alias in expression mode. Once one has been applied, LastButton
            // is IDC_ARGUMENT_LABEL and the box stays off until FinishFunction turns it on again.
            if (ExpressionMode && (id == IDC_ARGUMENT || id == IDC_ARGUMENT_LABEL))
                on = LastButton != IDC_ARGUMENT_LABEL;
            // The argument box and its label are not in buttons_, so Button() would throw for
            // their ids.
            if (id == IDC_ARGUMENT)
                ArgumentBox->setEnabled(on);
            else if (id == IDC_ARGUMENT_LABEL)
                ArgumentLabel->setEnabled(on);
            else
                Button(id)->setEnabled(on);
        }
    }
}

// Overwrites both boxes from Expression and Argument, so a handler must have these members up to
// date before it calls this. The write also drops the selection in the expression box.
void CQueryBuilderDlg::Refresh()
{
    refreshing_ = true;
    ExpressionBox->setPlainText(Expression);
    ArgumentBox->setText(Argument);
    refreshing_ = false;
}

QString CQueryBuilderDlg::CutTrailingAlias()
{
    if (Expression.size() <= 4)
        return {};
    // The search starts at 1, so something always remains in front of the alias. For "Year( [Born]
    // ) AS y" the match is at 14: " AS y" is returned and "Year( [Born] )" stays in Expression. If
    // a space or comma follows the name, this is not a trailing alias and nothing is cut.
    const qsizetype as = Expression.indexOf(QLatin1String(" AS "), 1);
    if (as < 0)
        return {};
    const QString after = Expression.mid(as + 4);
    if (after.contains(u' ') || after.contains(u','))
        return {};
    const QString alias = Expression.mid(as);
    Expression.truncate(as);
    return alias;
}

// The piece replaces the box's selection, or is appended before a trailing
// alias, after the expression lost its trailing `strip` characters and got
// the separator.
void CQueryBuilderDlg::Insert(int id, const QString& piece, const QString& separator, const QString& strip)
{
    // Taken before the alias is cut or anything is stripped, so that undo brings back the exact
    // text. FinishFunction puts it on the undo list.
    UndoText = Expression;
    QTextCursor cursor = ExpressionBox->textCursor();
    // With a selection the separator and strip are not used, as the piece takes the place of
    // existing text. This is how a placeholder of IIf can be filled: select it, then click a
    // function.
    if (cursor.hasSelection()) {
        cursor.insertText(piece);
        Expression = ExpressionBox->toPlainText();
    } else {
        const QString alias = CutTrailingAlias();
        if (!Expression.isEmpty()) {
            stripTrailing(Expression, strip);
            Expression += separator;
        }
        // The alias goes back to the end: "Year( [Born] ) AS y" plus "Month( [Born] )" with " & "
        // gives "Year( [Born] ) & Month( [Born] ) AS y".
        Expression += piece + alias;
    }
    FinishFunction(id);
}

// Shared ending of the function buttons. The enable state is recorded but not changed; just the
// controls that depend on there being an expression are switched on.
void CQueryBuilderDlg::FinishFunction(int id)
{
    UndoList.push_back({UndoText, EnableState});
    LastButton = id;
    if (SortMode) {
        Ascending->setEnabled(true);
        Descending->setEnabled(true);
    }
    if (ExpressionMode) {
        Button(IDC_OKBUTTON)->setEnabled(true);
        ArgumentBox->setEnabled(true);
        ArgumentLabel->setEnabled(true);
    }
    Refresh();
}

// For text fields the Year, Month and Day buttons stand for Left, Mid and Right. On a cancel it
// returns false and leaves the piece alone, and OnDateFunction then stops before it touches the
// expression.
bool CQueryBuilderDlg::AskStringFunction(int id, QString& piece)
{
    const int function = id == IDC_YEAR ? CStringFunctionDlg::Left
        : id == IDC_MONTH               ? CStringFunctionDlg::Mid
                                        : CStringFunctionDlg::Right;
    CStringFunctionDlg ask(function, this);
    if (ask.Run() != QDialog::Accepted)
        return false;
    if (function == CStringFunctionDlg::Left)
        piece = QStringLiteral("Left(") + FieldText + u',' + ask.LengthText + u')';
    else if (function == CStringFunctionDlg::Mid)
        piece = QStringLiteral("Mid(") + FieldText + u',' + ask.StartText + u',' + ask.LengthText + u')';
    else
        piece = QStringLiteral("Right(") + FieldText + u',' + ask.LengthText + u')';
    return true;
}

void CQueryBuilderDlg::OnDateFunction(int id)
{
    PendingFunction = id;
    QString piece;
    std::vector<int> chainAfter = {IDC_YEAR, IDC_MONTH, IDC_DAY, IDC_TRIM};
    QString strip = QStringLiteral(" &");
    if (FieldType == 10) {
        if (!AskStringFunction(id, piece))
            return;
        chainAfter.insert(chainAfter.end(), {IDC_ISNULL, IDC_TRUE, IDC_FALSE});
        strip = QStringLiteral(" &+");
    } else {
        // Indexed by the distance from IDC_YEAR, so the ids of Year, Month and Day must stay
        // consecutive: 1102 - 1100 = 2 picks "Day(".
        const char* const names[] = {"Year(", "Month(", "Day("};
        piece = QString::fromLatin1(names[id - IDC_YEAR]) + FieldText + u')';
    }
    // Sort keys form a comma list, such as "Year( [Born] ),Month( [Born] )". Otherwise a function
    // that follows another function is joined with &, while one that follows an operator is its
    // operand and needs just a space.
    if (SortMode)
        Insert(id, piece, QStringLiteral(","), QString());
    else if (isOneOf(LastButton, chainAfter))
        Insert(id, piece, QStringLiteral(" & "), strip);
    else
        Insert(id, piece, QStringLiteral(" "), QString());
}

void CQueryBuilderDlg::OnFieldFunction(int id)
{
    PendingFunction = id;
    QString piece;
    switch (id) {
    case IDC_TRIM:
        piece = QStringLiteral("Trim(") + FieldText + u')';
        break;
    case IDC_ISNULL:
        piece = QStringLiteral("IsNull(") + FieldText + u')';
        break;
    case IDC_TRUE:
        piece = FieldText + QStringLiteral(" = TRUE");
        break;
    case IDC_FALSE:
        piece = FieldText + QStringLiteral(" = FALSE");
        break;
    // IDC_FORMAT lands here. EditMask is literal text that the user replaces in the expression
    // box.
    default:
        piece = QStringLiteral("Format(") + FieldText + QStringLiteral(",\"EditMask\")");
        break;
    }
    const bool chain = isOneOf(
        LastButton, {IDC_YEAR, IDC_MONTH, IDC_DAY, IDC_TRIM, IDC_ISNULL, IDC_TRUE, IDC_FALSE, IDC_FORMAT});
    Insert(id, piece, chain ? QStringLiteral(" & ") : QStringLiteral(" "), QStringLiteral(" &+"));
}

void CQueryBuilderDlg::OnIIf()
{
    Insert(IDC_IIF, QStringLiteral("IIf ( <expression> , <TRUE> , <FALSE> )"), QStringLiteral(" & "),
        QStringLiteral(" &+,"));
}

void CQueryBuilderDlg::OnOperator(int id)
{
    // Text and state are saved before the first change, so that one undo takes back the field, the
    // operator and the added spaces together.
    const QString before = Expression;
    const int stateBefore = EnableState;
    if (!Expression.isEmpty())
        Expression += u' ';
    const bool comparison
        = isOneOf(id, {IDC_EQUAL, IDC_GREATER, IDC_LESS, IDC_NOTEQUAL, IDC_IS, IDC_NOT, IDC_LIKE});
    // A comparison needs a left side. After a function that function is the left side, as in
    // "Year( [Born] ) = "; otherwise the field is written first.
    if (comparison && !isOneOf(LastButton, {IDC_YEAR, IDC_MONTH, IDC_DAY, IDC_TRIM, IDC_IIF, IDC_ISNULL}))
        Expression += FieldText + u' ';
    // The button's caption is the text that goes into the expression, so changing a caption in
    // kOperators changes the result as well.
    QString caption = Button(id)->text();
    if (caption == QLatin1String("&&"))
        caption = QStringLiteral("&");
    // Not is written as "Is Not", ready for NULL as its argument.
    if (id == IDC_NOT)
        caption = QStringLiteral("Is ") + caption;
    Expression += caption + u' ';
    LastButton = id;
    int state = 2;
    if (!ExpressionMode && isOneOf(id, {IDC_AND, IDC_OR, IDC_OPEN, IDC_CLOSE}))
        state = 1;
    UndoList.push_back({before, stateBefore});
    ApplyEnableState(state);
    Refresh();
    // The focus is set after ApplyEnableState, because a disabled box cannot take it and state 2
    // is what enables this one.
    ArgumentBox->setFocus();
    ArgumentBox->selectAll();
}

void CQueryBuilderDlg::OnApplyArgument()
{
    Argument = ArgumentBox->text();
    if (Argument.isEmpty())
        return;
    const QString before = Expression;
    const int stateBefore = EnableState;
    QString argument = Argument;
    // A pattern the user wrote with a wildcard of its own is left as it is.
    if (LastButton == IDC_LIKE && !argument.contains(u'?') && !argument.contains(u'*'))
        argument += u'*';
    int state = isOneOf(LastButton, {IDC_AND, IDC_OR}) ? 0 : 3;
    // Values of these field types are written as quoted literals, but the word null in any case
    // stays bare, so that it is read as the keyword.
    const bool quoted = isOneOf(FieldType, {5, 10, 12, 18, 22})
        && argument.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0;
    if (ExpressionMode) {
        // An expression has one alias, so a new one replaces the old. With no expression yet, the
        // alias is given to the plain field.
        CutTrailingAlias();
        if (Expression.isEmpty())
            Expression = FieldText;
        Expression += QStringLiteral(" AS ") + argument;
        LastButton = IDC_ARGUMENT_LABEL;
        state = 4;
    } else if (quoted) {
        // A quote inside the value is written twice, as the engine reads it.
        Expression += u'\'' + QString(argument).replace(u'\'', QStringLiteral("''")) + u'\'';
    } else {
        Expression += argument;
    }
    // Cleared so that Refresh empties the box and the next click on OK finds no argument waiting.
    Argument.clear();
    UndoList.push_back({before, stateBefore});
    ApplyEnableState(state);
    Refresh();
    Button(IDC_EQUAL)->setFocus();
}

void CQueryBuilderDlg::OnNull()
{
    // Goes through the argument box so that NULL takes the same path, undo entry included, as a
    // typed value.
    ArgumentBox->setText(QStringLiteral("NULL"));
    OnApplyArgument();
}

void CQueryBuilderDlg::OnOkButton()
{
    Argument = ArgumentBox->text();
    Expression = ExpressionBox->toPlainText();
    // An argument still waiting is applied first and the dialog stays open, so the user sees the
    // finished text and clicks OK again to accept it. The earlier undo steps are dropped; the one
    // OnApplyArgument adds remains.
    if (!Argument.isEmpty()) {
        UndoList.clear();
        OnApplyArgument();
        return;
    }
    accept();
}

void CQueryBuilderDlg::reject()
{
    // Expression keeps its edits after a cancel, so the opener must check the result of Run()
    // before using it.
    UndoList.clear();
    QDialog::reject();
}

void CQueryBuilderDlg::OnSortDirection(int id)
{
    const QString before = Expression;
    const int stateBefore = EnableState;
    EnableState = 4;
    SortDirection = id == IDC_DESCENDING ? 1 : 0;
    // Ascending leaves the text as it is. Both choices are then locked until another piece is
    // inserted or the step is undone, so the direction is not appended twice.
    if (!Expression.isEmpty() && id == IDC_DESCENDING)
        Expression += QStringLiteral("DESC");
    Ascending->setEnabled(false);
    Descending->setEnabled(false);
    Button(IDC_OKBUTTON)->setEnabled(true);
    UndoList.push_back({before, stateBefore});
    Refresh();
}

void CQueryBuilderDlg::OnExpressionChange()
{
    // Matters just for a sort expression that was emptied by editing: with nothing to sort by, the
    // direction returns to -1 and OK is disabled.
    if (!SortMode || !Expression.isEmpty())
        return;
    Ascending->setAutoExclusive(false);
    Ascending->setChecked(false);
    Descending->setChecked(false);
    Ascending->setAutoExclusive(true);
    SortDirection = -1;
    Ascending->setEnabled(false);
    Descending->setEnabled(false);
    Button(IDC_OKBUTTON)->setEnabled(false);
}

void CQueryBuilderDlg::OnUndo()
{
    if (UndoList.empty())
        return;
    // Copied, not referenced, since pop_back destroys the element.
    const UndoEntry entry = UndoList.back();
    UndoList.pop_back();
    Expression = entry.text;
    if (!SortMode) {
        if (ExpressionMode && entry.state == 4)
            LastButton = -1;
        ApplyEnableState(entry.state);
    } else {
        const bool on = Expression.size() >= 2;
        Descending->setAutoExclusive(false);
        Ascending->setChecked(false);
        Descending->setChecked(false);
        Descending->setAutoExclusive(true);
        Ascending->setEnabled(on);
        Descending->setEnabled(on);
    }
    Refresh();
    // State 2 means the restored text ends in an operator, for example after undoing the 5 in
    // "[Age] = 5", so the user can type another value at once.
    if (entry.state == 2) {
        ArgumentBox->setFocus();
        ArgumentBox->selectAll();
    }
}

} // namespace tabulo
