/*
 * Parses Jet expressions by recursive descent and writes the SQLite text for them as it goes. Each
 * level calls the next tighter one: OR, AND, NOT, comparisons, &, + and -, Mod, \, * and /, signs,
 * ^, and last the single values, names, calls and brackets. An Expr carries its text together with
 * its kind and a Currency mark, by which the outer levels choose collation, rounding and the form
 * of +. Operators come out in brackets or as function calls, so the grouping found here does not
 * depend on SQLite's own precedence. Expressions and SELECT parsing call each other for
 * subqueries.
 */
#include "platform/jet/JetSqlParser.h"

#include "platform/Error.h"
#include "platform/jet/JetFunctions.h"

#include <QStringBuilder>

namespace jet::sql {

namespace {

// Both argument limits are inclusive; functionCall checks them before it writes the call.
struct FunctionInfo {
    const char* jet;
    const char* sqlite;
    int minArgs;
    int maxArgs;
};

// Jet's functions and the SQLite functions that stand for them. Most are
// registered by registerJetFunctions under a "jet_" name, so they never
// hide SQLite's own functions of the same name on the connection.
const FunctionInfo kFunctions[] = {
    {"Left", "jet_left", 2, 2},
    {"Right", "jet_right", 2, 2},
    {"Mid", "jet_mid", 2, 3},
    {"Len", "jet_len", 1, 1},
    {"InStr", "jet_instr", 2, 4},
    {"UCase", "jet_ucase", 1, 1},
    {"LCase", "jet_lcase", 1, 1},
    {"Trim", "jet_trim", 1, 1},
    {"LTrim", "jet_ltrim", 1, 1},
    {"RTrim", "jet_rtrim", 1, 1},
    {"Val", "jet_val", 1, 1},
    {"Str", "jet_str", 1, 1},
    {"CStr", "jet_cstr", 1, 1},
    {"CInt", "jet_cint", 1, 1},
    {"CLng", "jet_clng", 1, 1},
    {"CDbl", "jet_cdbl", 1, 1},
    {"CDate", "jet_cdate", 1, 1},
    {"Format", "jet_format", 1, 2},
    {"Year", "jet_year", 1, 1},
    {"Month", "jet_month", 1, 1},
    {"Day", "jet_day", 1, 1},
    {"Date", "jet_date", 0, 0},
    {"Now", "jet_now", 0, 0},
    {"Space", "jet_space", 1, 1},
    {"Replace", "jet_replace", 3, 3},
    {"Chr", "jet_chr", 1, 1},
    {"Asc", "jet_asc", 1, 1},
    {"Int", "jet_int", 1, 1},
    {"Abs", "abs", 1, 1},
    {"Round", "jet_round", 1, 2},
    {"Sum", "sum", 1, 1},
    {"Avg", "avg", 1, 1},
    {"Min", "min", 1, 1},
    {"Max", "max", 1, 1},
    {"Count", "count", 1, 1},
    {"StDev", "jet_stdev", 1, 1},
    {"StDevP", "jet_stdevp", 1, 1},
    {"Var", "jet_var", 1, 1},
    {"VarP", "jet_varp", 1, 1},
    {"First", "jet_first", 1, 1},
    {"Last", "jet_last", 1, 1},
};

// The function of a name written without Jet's "$" suffix.
const FunctionInfo* findFunction(const QString& name)
{
    // The comparison ignores case, so LEFT and left both find Left. An unknown name gives nullptr,
    // which functionCall turns into an error.
    for (const FunctionInfo& f : kFunctions) {
        if (name.compare(QLatin1String(f.jet), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

Expr other(const QString& sql)
{
    return {sql, Expr::Other, {}, {}};
}

// Marks SQL that gives SQLite's 1 or 0, or Null, as against Jet's -1 for true. valueSql makes the
// change where the result is wanted as a value.
Expr truth(const QString& sql)
{
    return {sql, Expr::Truth, {}, {}};
}

// Operands joined by one operator, left to right, as "((a OR b) OR c)": the
// text is made once its length is known, not copied again at each operand.
Expr chain(std::vector<Expr>&& operands, QLatin1String op)
{
    // A lone operand passes through unchanged and keeps its kind; otherwise a plain column or
    // number would become a truth value just by passing the OR and AND levels.
    if (operands.size() == 1)
        return std::move(operands.front());
    qsizetype length = operands.size() - 1;
    for (const Expr& e : operands)
        length += e.sql.size() + op.size();
    QString sql;
    sql.reserve(length);
    // fill sets the text to one opening bracket per operator, two for three operands. Each operand
    // after the first then closes one, which groups them from the left.
    sql.fill(u'(', operands.size() - 1);
    sql += operands.front().sql;
    for (size_t i = 1; i < operands.size(); ++i)
        sql += op % operands[i].sql % QLatin1Char(')');
    return truth(sql);
}

// Arithmetic that gives a Currency value: rounded to four decimal places, as
// Jet keeps Currency (so ten times 0.1 is 1 and 0.1 * 3 is 0.3).
Expr arithmetic(Expr result, const Expr& left, const Expr& right)
{
    // One Currency operand is enough to make the result Currency, and the mark travels on, so a
    // longer sum is rounded again at each step.
    if (left.currency || right.currency) {
        result.sql = QStringLiteral("round(") + result.sql + QStringLiteral(", 4)");
        result.currency = true;
    }
    return result;
}

// A call of one of the functions registerJetFunctions adds, on two operands.
Expr call(const char* function, const Expr& left, const Expr& right)
{
    return other(QLatin1String(function) + u'(' + left.sql + QStringLiteral(", ") + right.sql + u')');
}

} // namespace

QString valueSql(const Expr& e)
{
    // The minus turns 1 into Jet's -1 and leaves 0 and Null as they are. Other kinds already hold
    // the value to show.
    return e.kind == Expr::Truth ? QStringLiteral("(- ") + e.sql + u')' : e.sql;
}

Expr Parser::expression()
{
    // Brackets, arguments and IN items all come back here, so the depth of recursion follows the
    // input. NOT and the signs recurse without passing here and therefore hold guards of their
    // own.
    NestGuard nested(*this);
    return orExpr();
}

Expr Parser::orExpr()
{
    // Operands are gathered in a loop, so a long row of ORs adds no recursion depth.
    std::vector<Expr> operands;
    operands.push_back(andExpr());
    while (acceptWord("OR"))
        operands.push_back(andExpr());
    return chain(std::move(operands), QLatin1String(" OR "));
}

Expr Parser::andExpr()
{
    std::vector<Expr> operands;
    operands.push_back(notExpr());
    while (acceptWord("AND"))
        operands.push_back(notExpr());
    return chain(std::move(operands), QLatin1String(" AND "));
}

Expr Parser::notExpr()
{
    NestGuard nested(*this);
    // NOT takes in the whole comparison after it: NOT a = b is NOT (a = b). Calling itself allows
    // NOT NOT a.
    if (acceptWord("NOT"))
        return truth(QStringLiteral("(NOT ") + notExpr().sql + u')');
    return comparison();
}

// A comparison with a Null literal is Null in Jet (no row matches
// "x = NULL" nor "x <> NULL"). Text compares as Jet compares it: a column's
// own collation decides where a column takes part, else JETTEXT.
Expr Parser::compare(const Expr& left, const QString& op, const Expr& right) const
{
    // The result keeps the kind Null, so a comparison made with it is Null again.
    if (left.kind == Expr::Null || right.kind == Expr::Null)
        return {QStringLiteral("NULL"), Expr::Null, {}, {}};
    // An explicit COLLATE would override a column's own collation, so it is left out if either
    // side is a column, and two numbers need none. For ? = 'x' the text is (? COLLATE JETTEXT =
    // 'x'); SQLite applies a COLLATE on one side to the whole comparison.
    const bool collate = left.kind != Expr::Column && right.kind != Expr::Column
        && !(left.kind == Expr::Number && right.kind == Expr::Number);
    const QLatin1String collation(collate ? " COLLATE JETTEXT" : "");
    return truth(QLatin1Char('(') % left.sql % collation % QLatin1Char(' ') % op % QLatin1Char(' ') % right.sql
        % QLatin1Char(')'));
}

Expr Parser::comparison()
{
    const Expr left = concatenation();
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* op : ops) {
        if (acceptSymbol(op))
            return compare(left, QLatin1String(op), concatenation());
    }
    // For BETWEEN and IN the collation goes on the tested value, since SQLite takes the collation
    // of IN from its left side.
    const auto leftSql = [&left] {
        return left.kind == Expr::Column || left.kind == Expr::Number
            ? left.sql
            : left.sql + QStringLiteral(" COLLATE JETTEXT");
    };
    if (acceptWord("IS")) {
        const bool negated = acceptWord("NOT");
        expectWord("NULL");
        return truth(
            u'(' + left.sql + (negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")));
    }
    // NOT is taken here only when the word after it is LIKE, BETWEEN or IN; this needs two tokens
    // of lookahead, because a token once taken is not put back.
    const bool negated = peek().isWord("NOT")
        && (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN"));
    if (negated)
        take();
    const QString no = negated ? QStringLiteral("NOT ") : QString();
    if (acceptWord("LIKE")) {
        const Expr pattern = concatenation();
        // jet_like gives Jet's -1 for true itself; NOT of it does not.
        const QString sql = u'(' + no + QStringLiteral("jet_like(") + left.sql + QStringLiteral(", ")
            + pattern.sql + QStringLiteral("))");
        // NOT of jet_like gives 0 for -1 and 1 for 0, so the negated form is an SQLite truth value
        // that still needs valueSql, while the plain one is already Jet's.
        return negated ? truth(sql) : other(sql);
    }
    if (acceptWord("BETWEEN")) {
        const Expr low = concatenation();
        // The bounds are read one level below comparisons, where AND is not an operator, so this
        // AND is still there to be read and is not mistaken for a logical one.
        expectWord("AND");
        const Expr high = concatenation();
        return truth(u'(' + leftSql() + u' ' + no + QStringLiteral("BETWEEN ") + low.sql
            + QStringLiteral(" AND ") + high.sql + u')');
    }
    if (acceptWord("IN"))
        return truth(u'(' + leftSql() + u' ' + no + QStringLiteral("IN ") + inList() + u')');
    if (negated)
        fail();
    return left;
}

QString Parser::inList()
{
    expectSymbol("(");
    if (peek().isWord("SELECT")) {
        const QString sql = selectSql(select());
        expectSymbol(")");
        return u'(' + sql + u')';
    }
    QStringList items;
    do {
        items << expression().sql;
    } while (acceptSymbol(","));
    expectSymbol(")");
    return u'(' + items.join(QStringLiteral(", ")) + u')';
}

// Jet's & joins text and treats Null as empty text; only Nulls on every
// side give Null.
Expr Parser::concatenation()
{
    Expr left = additive();
    if (!peek().isSymbol("&"))
        return left;
    // All parts go into one call: a & b & c is jet_cat(a, b, c).
    QStringList parts {left.sql};
    while (acceptSymbol("&"))
        parts << additive().sql;
    return other(QStringLiteral("jet_cat(") + parts.join(QStringLiteral(", ")) + u')');
}

// + adds numbers and joins two texts, as in Jet.
Expr Parser::additive()
{
    Expr left = modulo();
    for (;;) {
        if (acceptSymbol("+")) {
            const Expr right = modulo();
            // With a number literal on either side + can only add, so SQLite's own operator
            // serves. Otherwise the types are known only per row and jet_add decides. In 1 + 2 + a
            // the first sum is no longer a literal, so the second + becomes jet_add.
            if (left.kind == Expr::Number || right.kind == Expr::Number)
                left = arithmetic(
                    other(u'(' + left.sql + QStringLiteral(" + ") + right.sql + u')'), left, right);
            else
                left = arithmetic(call("jet_add", left, right), left, right);
        } else if (acceptSymbol("-")) {
            const Expr right = modulo();
            left = arithmetic(other(u'(' + left.sql + QStringLiteral(" - ") + right.sql + u')'), left, right);
        } else {
            return left;
        }
    }
}

Expr Parser::modulo()
{
    Expr left = integerDivision();
    while (acceptWord("MOD"))
        left = call("jet_mod", left, integerDivision());
    return left;
}

Expr Parser::integerDivision()
{
    Expr left = multiplicative();
    while (acceptSymbol("\\"))
        left = call("jet_idiv", left, multiplicative());
    return left;
}

// Jet's / always divides as real numbers, also two whole numbers.
Expr Parser::multiplicative()
{
    Expr left = unary();
    for (;;) {
        if (acceptSymbol("*")) {
            const Expr right = unary();
            left = arithmetic(other(u'(' + left.sql + QStringLiteral(" * ") + right.sql + u')'), left, right);
        } else if (acceptSymbol("/")) {
            const Expr right = unary();
            // The cast makes 7 / 2 give 3.5 where SQLite would give 3 for two integers. A quotient
            // is not marked as Currency, so it is not rounded to four places.
            left = other(
                QStringLiteral("(CAST(") + left.sql + QStringLiteral(" AS REAL) / ") + right.sql + u')');
        } else {
            return left;
        }
    }
}

Expr Parser::unary()
{
    NestGuard nested(*this);
    if (acceptSymbol("-")) {
        const Expr operand = unary();
        // A signed literal stays a Number, so comparisons and + still treat it as one. Text that
        // already has a minus is excluded because "--" starts a comment in SQL: -True becomes (-
        // -1).
        if (operand.kind == Expr::Number && !operand.sql.startsWith(u'-'))
            return {u'-' + operand.sql, Expr::Number, {}, {}};
        Expr negated = other(QStringLiteral("(- ") + operand.sql + u')');
        negated.currency = operand.currency;
        return negated;
    }
    if (acceptSymbol("+"))
        return unary();
    // ^ binds tighter than a sign before it: -2 ^ 2 is -(2 ^ 2), or -4.
    return power();
}

Expr Parser::power()
{
    Expr left = primary();
    // Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2, or 64. The exponent may have a minus of
    // its own: 2 ^ -1 is 0.5.
    while (acceptSymbol("^")) {
        const Expr right
            = acceptSymbol("-") ? other(QStringLiteral("(- ") + primary().sql + u')') : primary();
        left = call("jet_pow", left, right);
    }
    return left;
}

Expr Parser::primary()
{
    const Token& t = peek();
    switch (t.kind) {
    case Tok::Number:
        return {take().text, Expr::Number, {}, {}};
    case Tok::String:
        return other(quoteText(take().text));
    case Tok::Param:
        take();
        // The marks carry no number, so values bind by position, in the order the marks stand in
        // the finished SQL.
        return other(QStringLiteral("?"));
    case Tok::Date: {
        const QDateTime moment = parseJetDate(t.text.trimmed());
        if (!moment.isValid())
            fail();
        take();
        // A date literal becomes the same text that jet_cdate, jet_date and jet_now give, so they
        // can be compared as text.
        return other(quoteText(jetDateText(moment)));
    }
    case Tok::Name:
    case Tok::Bracketed:
        return nameOrCall();
    case Tok::Symbol:
        if (t.isSymbol("("))
            return parenthesised();
        break;
    case Tok::End:
        break;
    }
    fail();
}

Expr Parser::parenthesised()
{
    expectSymbol("(");
    if (peek().isWord("SELECT")) {
        const QString sql = selectSql(select());
        expectSymbol(")");
        return other(u'(' + sql + u')');
    }
    Expr inner = expression();
    expectSymbol(")");
    // Truth values bring their own brackets, and columns, numbers and Null need none. Their kind
    // is kept, so (a) = 'x' still compares by the collation of column a.
    if (inner.kind != Expr::Other)
        return inner;
    inner.sql = u'(' + inner.sql + u')';
    return inner;
}

Expr Parser::nameOrCall()
{
    const Token& t = peek();
    // Bracketed names skip this block: [Yes] is a column, while a bare Yes is the constant -1.
    if (t.kind == Tok::Name) {
        if (t.isWord("EXISTS") && peek(1).isSymbol("(")) {
            take();
            take();
            const QString sql = selectSql(select());
            expectSymbol(")");
            return truth(QStringLiteral("(EXISTS (") + sql + QStringLiteral("))"));
        }
        if (peek(1).isSymbol("(") && !isReserved(t))
            return functionCall(take().text);
        // Left, Right and Asc are keywords elsewhere but functions here.
        if (peek(1).isSymbol("(") && (t.isWord("LEFT") || t.isWord("RIGHT") || t.isWord("ASC")))
            return functionCall(take().text);
        if (acceptWord("NULL"))
            return {QStringLiteral("NULL"), Expr::Null, {}, {}};
        if (acceptWord("TRUE") || acceptWord("YES") || acceptWord("ON"))
            return {QStringLiteral("-1"), Expr::Number, {}, {}};
        if (acceptWord("FALSE") || acceptWord("NO") || acceptWord("OFF"))
            return {QStringLiteral("0"), Expr::Number, {}, {}};
        if (isReserved(t))
            fail();
    }
    return columnReference();
}

// Members.Mem_ID, [Members].[Mem_ID], [Members.Mem_ID] and Members!Mem_ID
// all name the column Mem_ID of Members.
Expr Parser::columnReference()
{
    QStringList parts;
    for (;;) {
        const Token t = take();
        if (t.kind == Tok::Bracketed && !t.text.trimmed().isEmpty())
            parts << t.text.split(u'.');
        else if (t.kind == Tok::Name && !isReserved(t))
            parts << t.text;
        else
            fail();
        // Stops before ".*", leaving the star of a form such as T.* to the caller.
        if (!(peek().isSymbol(".") || peek().isSymbol("!")) || peek(1).isSymbol("*"))
            break;
        take();
    }
    // A bracketed name is split at its dots, so [a..b] would give an empty part; it is refused
    // here.
    for (const QString& part : parts) {
        if (part.isEmpty())
            fail();
    }
    Expr e;
    e.kind = Expr::Column;
    // The last part is the column, and whatever stood before it is the qualifier.
    e.name = parts.takeLast();
    e.qualifier = parts.join(u'.');
    e.currency = isCurrencyColumn(e.qualifier, e.name);
    // A namer, when set, decides how the column is written; otherwise the parts are quoted one by
    // one and joined with dots.
    if (namer_ && *namer_) {
        e.sql = (*namer_)(e.qualifier, e.name);
    } else {
        QStringList quoted;
        for (const QString& part : parts)
            quoted << quoteName(part);
        quoted << quoteName(e.name);
        e.sql = quoted.join(u'.');
    }
    return e;
}

std::vector<Expr> Parser::arguments()
{
    std::vector<Expr> args;
    expectSymbol("(");
    if (acceptSymbol(")"))
        return args;
    do {
        args.push_back(expression());
    } while (acceptSymbol(","));
    expectSymbol(")");
    return args;
}

// The name has been taken and the parser stands on the opening bracket, so in Count(*) the star is
// one token ahead and the closing bracket two.
Expr Parser::functionCall(const QString& name)
{
    const QString bare = name.endsWith(u'$') ? name.chopped(1) : name;
    if (bare.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0 && peek(1).isSymbol("*")
        && peek(2).isSymbol(")")) {
        // Steps over the bracket, the star and the closing bracket together, as a star is no
        // expression that arguments could read.
        at_ += 3;
        return other(QStringLiteral("count(*)"));
    }
    const std::vector<Expr> args = arguments();
    const auto is = [&](const char* n) { return bare.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const auto argCount = [&](size_t low, size_t high) {
        if (args.size() < low || args.size() > high) {
            if (errorNumber_ != 3075)
                fail();
            throw kb::Error(3075,
                QStringLiteral("Wrong number of arguments used with function in query expression '%1'.")
                    .arg(textFrom(int(clauseStart_))));
        }
    };
    // IIf, Nz and IsNull are written inline: they keep their arguments'
    // types and collation, and IIf evaluates only the part it returns.
    if (is("IIf")) {
        argCount(3, 3);
        return other(QStringLiteral("(CASE WHEN ") + args[0].sql + QStringLiteral(" THEN ") + args[1].sql
            + QStringLiteral(" ELSE ") + args[2].sql + QStringLiteral(" END)"));
    }
    if (is("Nz")) {
        argCount(1, 2);
        // Without a second argument Nz gives an empty text for Null.
        const QString fallback = args.size() == 2 ? args[1].sql : QStringLiteral("''");
        Expr value
            = other(QStringLiteral("coalesce(") + args[0].sql + QStringLiteral(", ") + fallback + u')');
        value.currency = args[0].currency;
        return value;
    }
    if (is("IsNull")) {
        argCount(1, 1);
        // The values are already Jet's -1 and 0, so this is not marked as a truth value; valueSql
        // would turn -1 into 1.
        return other(
            QStringLiteral("(CASE WHEN ") + args[0].sql + QStringLiteral(" IS NULL THEN -1 ELSE 0 END)"));
    }
    const FunctionInfo* f = findFunction(bare);
    if (!f)
        throw kb::Error(3085, QStringLiteral("Undefined function '%1' in expression.").arg(bare));
    // The limit of one argument also keeps Min and Max aggregates: SQLite's min and max with two
    // or more arguments are functions on a single row.
    argCount(size_t(f->minArgs), size_t(f->maxArgs));
    QStringList sqlArgs;
    for (const Expr& a : args)
        sqlArgs << a.sql;
    Expr result = other(QLatin1String(f->sqlite) + u'(' + sqlArgs.join(QStringLiteral(", ")) + u')');
    // A total or mean of Currency values is Currency; the others pick one.
    if (args.size() == 1 && args[0].currency) {
        if (is("Sum") || is("Avg"))
            return arithmetic(result, args[0], args[0]);
        result.currency = is("Min") || is("Max") || is("First") || is("Last") || is("Abs");
    }
    return result;
}

} // namespace jet::sql
