#pragma once

#include "platform/jet/JetSql.h"
#include "platform/jet/JetSqlLexer.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace jet::sql {

// An expression in SQLite's words, and what kind of thing it is: the
// rewrites need to know a bare column (whose collation governs a
// comparison) and a Null literal (with which every comparison is Null).
struct Expr {
    // Truth: a comparison or logical operation, whose true is SQLite's 1
    // where Jet's is -1.
    enum Kind { Other, Column, Null, Number, Truth };
    QString sql;
    Kind kind = Other;
    QString qualifier; // a column's table, as written (Column only)
    QString name; // a column's own name (Column only)
    // A Currency value: exact to four decimal places, so arithmetic on it
    // is rounded to them.
    bool currency = false;
};

struct SelectItem {
    QString sql;
    QString outputName; // the column's name in the result; empty for "*"
    QString starTable; // "t" for t.*, "*" for a bare *, else empty
    QString sourceTable; // for a plain column: its qualifier, if written
    QString sourceColumn;
};

struct Select {
    QString quantifier; // "DISTINCT" or empty
    QString top;
    bool topPercent = false;
    std::vector<SelectItem> items;
    QString into;
    QString from;
    QStringList tables; // every table named in FROM, with its alias
    QStringList aliases;
    QString where, groupBy, having, orderBy;
};

// Reads a Jet statement or criterion from tokens and writes its SQLite
// form. One instance reads one text.
class Parser {
public:
    Parser(const QString& text, long errorNumber, const SchemaLookup* schema = nullptr,
        const ColumnNamer* namer = nullptr, const ColumnTest* currency = nullptr);

    QStringList statement();
    QString criterion();
    std::optional<ColumnChange> alterColumn();

    // Expressions (JetSqlExpr.cpp)
    Expr expression();

private:
    friend class ContextGuard;
    friend class NestGuard;

    const Token& peek(int ahead = 0) const;
    Token take();
    bool acceptWord(const char* word);
    bool acceptSymbol(const char* symbol);
    void expectWord(const char* word);
    void expectSymbol(const char* symbol);
    bool atClauseEnd() const;
    bool isReserved(const Token& t) const;
    [[noreturn]] void fail() const;
    [[noreturn]] void fail(long number, const QString& message) const;
    QString textFrom(int startToken) const;

    // Expressions (JetSqlExpr.cpp)
    Expr orExpr();
    Expr andExpr();
    Expr notExpr();
    Expr comparison();
    Expr concatenation();
    Expr additive();
    Expr modulo();
    Expr integerDivision();
    Expr multiplicative();
    Expr unary();
    Expr power();
    Expr primary();
    Expr parenthesised();
    Expr nameOrCall();
    Expr columnReference();
    Expr functionCall(const QString& name);
    std::vector<Expr> arguments();
    QString inList();
    Expr compare(const Expr& left, const QString& op, const Expr& right) const;
    bool isCurrencyColumn(const QString& qualifier, const QString& name);

    // Queries (JetSqlSelect.cpp)
    Select select();
    QString selectSql(const Select& s) const;
    QStringList selectStatement();
    void selectList(Select& s);
    QString orderList();
    QString groupList();
    QString fromClause(Select* s);
    QString joinExpression(Select* s, bool& single);
    QString tableTerm(Select* s, bool& single);
    QString subquery();
    QStringList outputNames(const Select& s) const;
    std::vector<ColumnInfo> outputColumns(const Select& s) const;

    // Action statements (JetSqlAction.cpp)
    QStringList insertStatement();
    QStringList updateStatement();
    QStringList deleteStatement();

    // Definitions (JetSqlDdl.cpp)
    QStringList createStatement();
    QStringList createTable();
    QStringList createIndex(bool unique);
    QStringList alterStatement();
    QStringList dropStatement();
    QString fieldType(bool& isCounter, bool& isText);
    QString columnNames();
    QString identifier();

    QString text_;
    std::vector<Token> tokens_;
    size_t at_ = 0;
    const SchemaLookup* schema_;
    const ColumnNamer* namer_;
    const ColumnTest* currencyTest_;
    // The Currency columns of the tables the text names, by lower-case
    // name; read from the schema when first needed.
    std::optional<QSet<QString>> currencyColumns_;
    long errorNumber_;
    QString errorMessage_;
    size_t clauseStart_ = 0;
    int depth_ = 0;
    int exprCount_ = 0;
};

// Sets the error a syntax failure reports while one clause is read.
class ContextGuard {
public:
    ContextGuard(Parser& p, long number, const QString& message);
    ~ContextGuard();
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    Parser& p_;
    long number_;
    QString message_;
};

// Counts one level of nesting while it lives.
class NestGuard {
public:
    explicit NestGuard(Parser& p);
    ~NestGuard();
    NestGuard(const NestGuard&) = delete;
    NestGuard& operator=(const NestGuard&) = delete;

private:
    Parser& p_;
};

// An expression used as a value (a result column, a value written): a
// truth gets Jet's -1 for true.
QString valueSql(const Expr& e);

QString quoteName(const QString& name);
QString quoteText(const QString& text);

} // namespace jet::sql
