#include "platform/jet/JetSql.h"

#include "platform/jet/JetSqlLexer.h"

namespace jet {

namespace {

using sql::Token;

// The clause a token starts, when it starts one outside parentheses: its
// keyword may be two words (GROUP BY, ORDER BY).
bool startsClause(const std::vector<Token>& tokens, size_t i, bool isSelect)
{
    const Token& t = tokens[i];
    const Token& next = tokens[std::min(i + 1, tokens.size() - 1)];
    if (t.isWord("FROM") || t.isWord("WHERE") || t.isWord("HAVING"))
        return true;
    if ((t.isWord("GROUP") || t.isWord("ORDER")) && next.isWord("BY"))
        return true;
    // INTO of a make-table query stays on the SELECT line, as the engine
    // stores it; the SELECT of INSERT INTO t SELECT ... stands on its own line.
    return t.isWord("SELECT") && !isSelect;
}

// A sort direction written right after a name («[A]DESC», as Tabulo's
// designer writes it) is stored with a blank before it, as the engine does.
bool gluedDirection(const std::vector<Token>& tokens, size_t i)
{
    const Token& t = tokens[i];
    const Token& before = tokens[i - 1];
    return (t.isWord("DESC") || t.isWord("ASC")) && t.pos == before.end
        && (before.kind == sql::Tok::Bracketed || before.kind == sql::Tok::Name);
}

} // namespace

QString normalizeQuerySql(const QString& jetSql)
{
    const std::vector<Token> tokens = sql::tokenize(jetSql, 3075,
        QStringLiteral("Syntax error in string in query expression '%1'.").arg(jetSql.trimmed()));
    const bool isSelect = tokens.front().isWord("SELECT");
    QStringList clauses;
    QString current;
    int depth = 0;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isSymbol(";") && depth == 0 && tokens[i + 1].kind == sql::Tok::End)
            break;
        if (depth == 0 && i > 0 && startsClause(tokens, i, isSelect)) {
            clauses << current;
            current.clear();
        }
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        // Tokens keep their own spelling; the blanks between them become one.
        const QString spelling = jetSql.mid(t.pos, t.end - t.pos);
        const bool gap = i > 0 && (t.pos > tokens[i - 1].end || gluedDirection(tokens, i));
        if (!current.isEmpty() && gap)
            current += u' ';
        current += spelling;
    }
    clauses << current;
    clauses.removeAll(QString());
    return clauses.join(QStringLiteral("\r\n")) + QStringLiteral(";\r\n");
}

} // namespace jet
