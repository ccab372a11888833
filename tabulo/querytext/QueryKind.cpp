// The kinds of saved query Tabulo takes (see QueryKind.h).
#include "tabulo/querytext/QueryKind.h"

#include "platform/Error.h"
#include "platform/jet/JetSqlLexer.h"

#include <vector>

namespace tabulo {

namespace {

using jet::sql::Tok;
using jet::sql::Token;

// The kind a statement's first word gives, for the words that start no
// select query.
QString KindOfStatement(const Token& first)
{
    if (first.isWord("PARAMETERS"))
        return QStringLiteral("queries that ask for parameters");
    if (first.isWord("TRANSFORM"))
        return QStringLiteral("crosstab queries");
    if (first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE"))
        return QStringLiteral("queries that change the database's data");
    if (first.isWord("CREATE") || first.isWord("ALTER") || first.isWord("DROP"))
        return QStringLiteral("queries that change the database's design");
    return {};
}

} // namespace

QString QueryKindNotTaken(const QString& sql)
{
    std::vector<Token> tokens;
    try {
        tokens = jet::sql::tokenize(sql, 0, QString());
    } catch (const kb::Error&) {
        return {};
    }
    if (const QString kind = KindOfStatement(tokens.front()); !kind.isEmpty())
        return kind;
    // Anywhere in the text, a query inside it included: the engine joins no
    // two queries' rows and opens no other database.
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isWord("UNION"))
            return QStringLiteral("UNION queries");
        if (t.isWord("IN") && tokens[i + 1].kind == Tok::String)
            return QStringLiteral("queries that use another database (IN '%1')").arg(tokens[i + 1].text);
    }
    return {};
}

QString QueryNotImported(const QString& title, const QString& kind)
{
    return QStringLiteral("%1 was not imported: Tabulo does not take %2.").arg(title, kind);
}

} // namespace tabulo
