#pragma once

// The Query Builder: composes one criteria, sort or calculated-column
// expression for a design column out of button clicks and typed arguments,
// and the small dialog that asks for the start and length of Left, Mid and
// Right.

#include <QDialog>
#include <map>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tabulo {

// Button ids.
enum BuilderButton : int {
    IDC_YEAR = 1100,
    IDC_MONTH = 1101,
    IDC_DAY = 1102,
    IDC_TRIM = 1127,
    IDC_IIF = 1165,
    IDC_ISNULL = 1198,
    IDC_TRUE = 1199,
    IDC_FALSE = 1200,
    IDC_FORMAT = 1203,
    IDC_EQUAL = 1033,
    IDC_GREATER = 1034,
    IDC_LESS = 1035,
    IDC_NOTEQUAL = 1036,
    IDC_AND = 1037,
    IDC_OR = 1038,
    IDC_NOT = 1039,
    IDC_LIKE = 1040,
    IDC_OPEN = 1041,
    IDC_CLOSE = 1042,
    IDC_IS = 1043,
    IDC_NULL = 1111,
    IDC_ARGUMENT_LABEL = 1061,
    IDC_ARGUMENT = 1060,
    IDC_ASCENDING = 1109,
    IDC_DESCENDING = 1110,
    IDC_OKBUTTON = 1062,
    IDC_UNDO = 1031,
};

class CStringFunctionDlg : public QDialog {
    Q_OBJECT
public:
    enum Function { Right = 1, Left = 2, Mid = 4 };
    explicit CStringFunctionDlg(int function, QWidget* parent = nullptr);
    int Run();
    void accept() override;

    QString LengthText = QStringLiteral("1");
    QString StartText = QStringLiteral("1");
    QLineEdit* StartEdit;
    QLineEdit* LengthEdit;
    QLabel* StartLabel;
    QLabel* Prompt;
};

class CQueryBuilderDlg : public QDialog {
    Q_OBJECT
public:
    explicit CQueryBuilderDlg(QWidget* parent = nullptr);
    ~CQueryBuilderDlg() override;

    // Initialises from the members the opener set, then shows the dialog
    // modally; OK leaves the result in Expression.
    int Run();
    void OnInitDialog();

    void OnDateFunction(int id);
    void OnFieldFunction(int id);
    void OnIIf();
    void OnOperator(int id);
    void OnApplyArgument();
    void OnNull();
    void OnOkButton();
    void OnSortDirection(int id);
    void OnExpressionChange();
    void OnUndo();
    void reject() override;
    void ApplyEnableState(int state);
    bool AskStringFunction(int id, QString& piece);
    QString CutTrailingAlias();

    QAbstractButton* Button(int id) const { return buttons_.at(id); }

    int PendingFunction = 0;
    int ExpressionMode = 0;
    int SortMode = 0;
    short FieldType = 0;
    QString FieldText;
    QString Expression;
    QString Argument;
    int SortDirection = -1;
    int EnableState = 1;
    int LastButton = -1;
    QString UndoText;
    struct UndoEntry {
        QString text;
        int state;
    };
    std::vector<UndoEntry> UndoList;

    QPlainTextEdit* ExpressionBox;
    QLineEdit* ArgumentBox;
    QLabel* ArgumentLabel;
    QRadioButton* Ascending;
    QRadioButton* Descending;

private:
    void Insert(int id, const QString& piece, const QString& separator, const QString& strip);
    void FinishFunction(int id);
    void Refresh();
    std::map<int, QAbstractButton*> buttons_;
    bool refreshing_ = false;
};

} // namespace tabulo
