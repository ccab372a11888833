// The Query Builder in its three modes and the Left/Mid/Right dialog.
#include "tabulo/query/QueryBuilderDlg.h"

#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

using namespace tabulo;

// Runs the query builder dialog without entering its event loop: a small wrapper sets the public
// type, field and mode members, initialises the dialog and calls its handlers directly. Expression
// is the state under test; operators, functions, arguments and undo steps change it, and the tests
// compare the whole string, blanks included. Handlers that open the Left/Mid/Right dialog block
// until it closes, so its answer must be queued in the script beforehand.
struct Builder {
    CQueryBuilderDlg dlg;
    // Mode 1 sets SortMode and mode 2 sets ExpressionMode; 0 leaves both off, which is criteria
    // mode.
    Builder(short type, const QString& field, int mode = 0, const QString& expression = {})
    {
        dlg.FieldType = type;
        // The blanks around the brackets end up in the expression: "Age" becomes " [Age] ", and
        // with " = " after it gives the two blanks seen in " [Age]  = ".
        dlg.FieldText = QStringLiteral(" [") + field + QStringLiteral("] ");
        dlg.SortMode = mode == 1;
        dlg.ExpressionMode = mode == 2;
        dlg.Expression = expression;
        // Must come after the assignments above, since the buttons offered depend on type and
        // mode.
        dlg.OnInitDialog();
    }
    void argument(const QString& text)
    {
        dlg.ArgumentBox->setText(text);
        dlg.OnApplyArgument();
    }
};

// Left/Mid/Right answered in dialog 171.
void answerLength(kbtest::DialogScript& script, const QString& start, const QString& length)
{
    // The lambda copies both texts because it runs only when the dialog opens, after this function
    // has returned.
    script.modal(QStringLiteral("CStringFunctionDlg"), [start, length](QWidget* form) {
        auto* ask = static_cast<CStringFunctionDlg*>(form);
        ask->StartEdit->setText(start);
        ask->LengthEdit->setText(length);
        ask->accept();
    });
}

TEST(QueryBuilder, CriteriaFromButtonsAndArguments)
{
    {
        Builder b(4, "Age");
        b.dlg.OnOperator(IDC_EQUAL);
        EXPECT_EQ(b.dlg.Expression, " [Age]  = ");
        EXPECT_FALSE(b.dlg.Button(IDC_EQUAL)->isEnabled()) << "waiting for the argument";
        EXPECT_TRUE(b.dlg.ArgumentBox->isEnabled());
        b.argument("5");
        EXPECT_EQ(b.dlg.Expression, " [Age]  = 5");
        EXPECT_TRUE(b.dlg.Button(IDC_AND)->isEnabled());
        b.dlg.OnOperator(IDC_AND);
        b.dlg.OnOperator(IDC_NOT);
        b.dlg.OnNull();
        EXPECT_EQ(b.dlg.Expression, " [Age]  = 5 And   [Age]  Is Not NULL");
        // Each handler call is one undo step, so two undos take back OnNull and then the Not,
        // leaving the " And " in place.
        b.dlg.OnUndo();
        b.dlg.OnUndo();
        EXPECT_EQ(b.dlg.Expression, " [Age]  = 5 And ");
    }
    // Like appends a star only where the text has no wildcard: Smith becomes 'Smith*' but Sm?th
    // stays as typed. Apostrophes are doubled inside the quotes, and null goes in without quotes
    // even for a type that otherwise gets them.
    const struct {
        short type;
        int button;
        const char* argument;
        const char* expression;
    } cases[] = {
        {10, IDC_LIKE, "Smith", " [Name]  Like 'Smith*'"},
        {10, IDC_LIKE, "Sm?th", " [Name]  Like 'Sm?th'"},
        {10, IDC_EQUAL, "null", " [Name]  = null"},
        {5, IDC_GREATER, "10", " [Name]  > '10'"},
        {10, IDC_EQUAL, "O'Brien", " [Name]  = 'O''Brien'"},
        {10, IDC_LIKE, "O'B", " [Name]  Like 'O''B*'"},
    };
    for (const auto& c : cases) {
        Builder b(c.type, "Name");
        b.dlg.OnOperator(c.button);
        b.argument(c.argument);
        EXPECT_EQ(b.dlg.Expression, c.expression) << c.argument;
    }
    Builder flag(1, "Field");
    // isVisibleTo asks whether the button would show along with its dialog; isVisible would be
    // false for every button here, as the dialog is never shown.
    EXPECT_TRUE(flag.dlg.Button(IDC_TRUE)->isVisibleTo(&flag.dlg));
    EXPECT_FALSE(flag.dlg.Button(IDC_EQUAL)->isVisibleTo(&flag.dlg));
    EXPECT_FALSE(flag.dlg.Button(IDC_YEAR)->isEnabled());
    // The button writes the complete comparison, so no argument follows.
    flag.dlg.OnFieldFunction(IDC_TRUE);
    EXPECT_EQ(flag.dlg.Expression, " [Field]  = TRUE");
}

// Enter in the argument box applies the argument and does nothing more: no
// button of the dialog is clicked by it, in criteria or expression mode.
TEST(QueryBuilder, EnterInTheArgumentBoxOnlyApplies)
{
    // Each step leaves the argument box waiting for input. Main Return and keypad Enter are
    // separate keys in Qt, so each gets a case.
    const struct {
        int mode;
        std::function<void(CQueryBuilderDlg&)> step;
        const char* typed;
        Qt::Key key;
        const char* expression;
    } cases[] = {
        {0, [](CQueryBuilderDlg& d) { d.OnOperator(IDC_GREATER); }, "#1/1/1970#", Qt::Key_Return,
            " [DOB]  > #1/1/1970#"},
        {2, [](CQueryBuilderDlg& d) { d.OnDateFunction(IDC_YEAR); }, "Born", Qt::Key_Enter, "Year( [DOB] ) AS Born"},
    };
    for (const auto& c : cases) {
        Builder b(8, "DOB", c.mode);
        // Needs a shown dialog: the key press has to travel the normal route, where QDialog would
        // click a default button on Enter.
        b.dlg.show();
        c.step(b.dlg);
        b.dlg.ArgumentBox->setFocus();
        b.dlg.ArgumentBox->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(b.dlg.ArgumentBox, c.key);
        EXPECT_EQ(b.dlg.Expression, c.expression) << c.typed;
        EXPECT_TRUE(b.dlg.isVisible()) << c.typed;
    }
}

TEST(QueryBuilder, TextFunctionsAskForStartAndLength)
{
    kbtest::DialogScript script;
    Builder b(10, "Name", 2);
    EXPECT_EQ(b.dlg.Button(IDC_YEAR)->text(), "Left()");
    answerLength(script, "1", "3");
    b.dlg.OnDateFunction(IDC_YEAR);
    // Left uses only the length; the start of 1 is entered but does not appear in the result.
    EXPECT_EQ(b.dlg.Expression, "Left( [Name] ,3)");
    b.dlg.OnFieldFunction(IDC_TRIM);
    // A further function on a text field is joined with " & ", as a concatenation.
    EXPECT_EQ(b.dlg.Expression, "Left( [Name] ,3) & Trim( [Name] )");
    b.argument("Short");
    EXPECT_EQ(b.dlg.Expression, "Left( [Name] ,3) & Trim( [Name] ) AS Short");
    EXPECT_FALSE(b.dlg.ArgumentBox->isEnabled()) << "an alias is applied once";
    answerLength(script, "2", "4");
    b.dlg.OnDateFunction(IDC_MONTH);
    // Once an alias exists, new functions go in ahead of it, so " AS Short" stays last.
    EXPECT_EQ(b.dlg.Expression, "Left( [Name] ,3) & Trim( [Name] ) Mid( [Name] ,2,4) AS Short");
    // Comparing the list size also catches a step that changes nothing, which the expression text
    // alone would not reveal.
    const size_t undo = b.dlg.UndoList.size();
    script.cancel(QStringLiteral("CStringFunctionDlg"));
    b.dlg.OnDateFunction(IDC_DAY);
    EXPECT_EQ(b.dlg.UndoList.size(), undo) << "a cancelled length adds no step";
    EXPECT_EQ(b.dlg.Expression, "Left( [Name] ,3) & Trim( [Name] ) Mid( [Name] ,2,4) AS Short");

    CStringFunctionDlg right(CStringFunctionDlg::Right);
    EXPECT_EQ(right.windowTitle(), "Function: Right([Field]),length)");
    EXPECT_EQ(right.Prompt->text(), "Function: Right([Field]),length)\n\nEnter the length value.");
    // Right needs no start, so its edit is hidden but still exists; Mid shows both.
    EXPECT_FALSE(right.StartEdit->isVisibleTo(&right));
    CStringFunctionDlg mid(CStringFunctionDlg::Mid);
    EXPECT_TRUE(mid.StartEdit->isVisibleTo(&mid));
    mid.resize(mid.sizeHint().expandedTo(QSize(279, 185)));
    kbtest::grabShot(mid, QStringLiteral("tabulo-string-function"));
}

TEST(QueryBuilder, ExpressionAliasesReplaceEachOther)
{
    Builder b(8, "DOB", 2, "Year( [DOB] )");
    // No operator or function is needed first: in expression mode the box takes an alias at once.
    b.argument("X");
    EXPECT_EQ(b.dlg.Expression, "Year( [DOB] ) AS X");
    EXPECT_FALSE(b.dlg.ArgumentBox->isEnabled());
    b.dlg.OnUndo();
    EXPECT_EQ(b.dlg.Expression, "Year( [DOB] )");
    // An alias already present in the opening text is recognised and replaced, so the result is
    // not "AS X AS Y".
    Builder again(8, "DOB", 2, "Year( [DOB] ) AS X");
    again.argument("Y");
    EXPECT_EQ(again.dlg.Expression, "Year( [DOB] ) AS Y");
    Builder fresh(8, "DOB", 2);
    // With no expression yet, the alias is put on the bare field text.
    fresh.argument("Born");
    EXPECT_EQ(fresh.dlg.Expression, " [DOB]  AS Born");
    fresh.dlg.OnDateFunction(IDC_MONTH);
    EXPECT_EQ(fresh.dlg.Expression, " [DOB]  Month( [DOB] ) AS Born");
    fresh.dlg.resize(fresh.dlg.sizeHint());
    kbtest::grabShot(fresh.dlg, QStringLiteral("tabulo-query-builder-expression"));
}

TEST(QueryBuilder, SortExpressionsEndWithTheirDirection)
{
    Builder b(8, "DOB", 1);
    EXPECT_FALSE(b.dlg.Ascending->isEnabled());
    EXPECT_FALSE(b.dlg.ArgumentBox->isVisibleTo(&b.dlg));
    b.dlg.OnDateFunction(IDC_YEAR);
    b.dlg.OnDateFunction(IDC_MONTH);
    // Sort keys are separated by commas, so Year sorts first and Month within it.
    EXPECT_EQ(b.dlg.Expression, "Year( [DOB] ),Month( [DOB] )");
    EXPECT_TRUE(b.dlg.Descending->isEnabled());
    b.dlg.OnSortDirection(IDC_DESCENDING);
    EXPECT_EQ(b.dlg.Expression, "Year( [DOB] ),Month( [DOB] )DESC");
    EXPECT_TRUE(b.dlg.Button(IDC_OKBUTTON)->isEnabled());
    // A direction ends the expression, so it can be chosen only once; undoing it offers both
    // again.
    EXPECT_FALSE(b.dlg.Descending->isEnabled());
    b.dlg.resize(b.dlg.sizeHint());
    kbtest::grabShot(b.dlg, QStringLiteral("tabulo-query-builder-sort"));
    b.dlg.OnUndo();
    EXPECT_EQ(b.dlg.Expression, "Year( [DOB] ),Month( [DOB] )");
    EXPECT_TRUE(b.dlg.Descending->isEnabled());
    // Emptying the box by hand must update the buttons too, with no handler called in between.
    b.dlg.ExpressionBox->setPlainText(QString());
    EXPECT_FALSE(b.dlg.Ascending->isEnabled() || b.dlg.Button(IDC_OKBUTTON)->isEnabled());

    Builder criteria(8, "DOB");
    criteria.dlg.OnDateFunction(IDC_YEAR);
    criteria.dlg.OnOperator(IDC_EQUAL);
    criteria.argument("1970");
    // The function takes the place of the bare field, and the year goes in without quotes or date
    // marks.
    EXPECT_EQ(criteria.dlg.Expression, "Year( [DOB] ) = 1970");
    criteria.dlg.resize(criteria.dlg.sizeHint());
    kbtest::grabShot(criteria.dlg, QStringLiteral("tabulo-query-builder-criteria"));
}

} // namespace
