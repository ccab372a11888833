/*
 * Works out from the text of a SELECT what its list holds, which tables it reads and where its
 * FROM clause lies, without a full parse. tokenize cuts the text into tokens that carry their
 * offset and parenthesis depth, and the other steps work on those. analyseSelect first finds the
 * top-level clause words, then splits the select list, then walks the FROM clause; the last two
 * depend on the positions the first one sets. Offsets point into the original text, so pieces are
 * cut from it as written.
 */
#include "platform/jet/JetSelectShape.h"

#include <QSet>
#include <algorithm>
#include <cstdint>

namespace jet {

namespace {

struct Token {
    enum Kind { Word, Quoted, String, Number, Punct } kind;
    QString text; // words upper-cased in `upper`, quoted names without quotes
    QString upper;
    qsizetype pos;
    // Parentheses open around the token. A "(" and its ")" both carry the depth outside them: in
    // "f(a)" the depths are 0, 0, 1, 0.
    int depth;
};

// The tokens of a text, or only its first `limit` tokens.
std::vector<Token> tokenize(const QString& sql, size_t limit = SIZE_MAX)
{
    std::vector<Token> tokens;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n && tokens.size() < limit) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        const qsizetype start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // A doubled quote stands for one, so 'it''s' yields it's. Brackets have no
                    // such escape and end at the first "]".
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    break;
                }
                text += sql[i++];
            }
            // Steps over the closing quote. For an unclosed one this goes past n, which simply
            // ends the outer loop.
            ++i;
            tokens.push_back(
                {c == QLatin1Char('\'') ? Token::String : Token::Quoted, text, text.toUpper(), start, depth});
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < n
                && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') || sql[i] == QLatin1Char('$')))
                ++i;
            const QString text = sql.mid(start, i - start);
            tokens.push_back({Token::Word, text, text.toUpper(), start, depth});
            continue;
        }
        if (c.isDigit()) {
            // Letters and dots stay in the number, so 1.5 and 0x1F are one token each and no stray
            // word is left behind.
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('.')))
                ++i;
            tokens.push_back({Token::Number, sql.mid(start, i - start), {}, start, depth});
            continue;
        }
        // Lowered before the token is stored, while "(" raises the depth after it; this gives a
        // pair the same depth, which the matching in analyseSelect relies on.
        if (c == QLatin1Char(')'))
            --depth;
        const QString punct(c);
        tokens.push_back({Token::Punct, punct, punct, start, depth});
        if (c == QLatin1Char('('))
            ++depth;
        ++i;
    }
    return tokens;
}

bool isName(const Token& t)
{
    static const QSet<QString> reserved {QStringLiteral("ON"), QStringLiteral("USING"),
        QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("FULL"),
        QStringLiteral("OUTER"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("JOIN"),
        QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("LIMIT"),
        QStringLiteral("AS"), QStringLiteral("INDEXED"), QStringLiteral("NOT"), QStringLiteral("HAVING"),
        QStringLiteral("UNION"), QStringLiteral("SELECT"), QStringLiteral("WINDOW"), QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT")};
    // A quoted name passes even if it spells a keyword. The reserved words keep the LEFT in "A
    // LEFT JOIN B" from being read as an alias of A.
    return t.kind == Token::Quoted || (t.kind == Token::Word && !reserved.contains(t.upper));
}

bool isAggregate(const QString& upper)
{
    static const QSet<QString> names {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("TOTAL"), QStringLiteral("GROUP_CONCAT"),
        QStringLiteral("STDEV"), QStringLiteral("VAR"), QStringLiteral("FIRST"), QStringLiteral("LAST"),
        QStringLiteral("STDEVP"), QStringLiteral("VARP")};
    return names.contains(upper) || upper.startsWith(QLatin1String("JET_AGG"));
}

} // namespace

// Without a top-level FROM it returns early with isSelect set, no items or sources, and both
// positions still -1.
SelectShape analyseSelect(const QString& sql)
{
    SelectShape shape;
    // Only a SELECT has a shape: the rest of any other statement, however
    // long, is not read.
    const std::vector<Token> opening = tokenize(sql, 1);
    if (opening.empty() || opening[0].kind != Token::Word || opening[0].upper != QLatin1String("SELECT"))
        return shape;
    const std::vector<Token> tokens = tokenize(sql);
    shape.isSelect = true;
    bool plain = true;
    if (tokens.size() > 1 && tokens[1].upper == QLatin1String("DISTINCT"))
        plain = false;

    // Index of the FROM token; 0 can mean "none" because token 0 is SELECT.
    size_t from = 0;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Skips the clause words of subqueries, which lie deeper, and quoted names that look like
        // keywords.
        if (t.depth != 0 || t.kind != Token::Word)
            continue;
        if (t.upper == QLatin1String("FROM") && from == 0) {
            from = i;
            shape.fromPos = t.pos;
            continue;
        }
        static const QSet<QString> ends {QStringLiteral("WHERE"), QStringLiteral("GROUP"),
            QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("LIMIT"),
            QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
            QStringLiteral("WINDOW")};
        if (ends.contains(t.upper)) {
            // Only the first clause word after FROM sets the end; in "FROM t WHERE x ORDER BY y"
            // that is WHERE, and ORDER leaves it alone.
            if (from != 0 && shape.fromEnd < 0)
                shape.fromEnd = t.pos;
            // WHERE, ORDER and LIMIT only choose or arrange rows, so what remains are still rows
            // of the tables; the other words group or combine them.
            if (t.upper != QLatin1String("WHERE") && t.upper != QLatin1String("ORDER")
                && t.upper != QLatin1String("LIMIT"))
                plain = false;
        }
    }
    if (from == 0)
        return shape;
    size_t first = 1;
    while (first < from && (tokens[first].upper == QLatin1String("DISTINCT") || tokens[first].upper == QLatin1String("ALL")))
        ++first;
    // Cuts the list at commas of depth 0. "f(a, b) AS x, c" gives two items, f(a, b) with alias x
    // and then c, because the comma inside f has depth 1.
    for (size_t i = first; i < from;) {
        size_t end = i;
        while (end < from && !(tokens[end].depth == 0 && tokens[end].text == QLatin1String(",")))
            ++end;
        const qsizetype stop = end < tokens.size() ? tokens[end].pos : sql.size();
        SelectShape::Item item;
        qsizetype exprEnd = stop;
        // At least three tokens are needed: some expression, AS and the name. An alias written
        // without AS stays part of the item's SQL.
        if (end - i >= 3 && tokens[end - 2].upper == QLatin1String("AS") && isName(tokens[end - 1])) {
            item.alias = tokens[end - 1].text;
            exprEnd = tokens[end - 2].pos;
        }
        item.sql = sql.mid(tokens[i].pos, exprEnd - tokens[i].pos).trimmed();
        shape.items.push_back(item);
        i = end + 1;
    }
    if (shape.fromEnd < 0)
        shape.fromEnd = sql.size();

    // Looks at every depth of the list, so an aggregate inside a larger expression counts too. The
    // "(" must follow, so a column merely called First does not.
    for (size_t i = 1; i < from; ++i)
        if (tokens[i].kind == Token::Word && i + 1 < from && tokens[i + 1].text == QLatin1String("(")
            && (isAggregate(tokens[i].upper) || tokens[i].upper == QLatin1String("OVER")))
            plain = false;

    // SQLite keeps a parenthesized join in the FROM list when it opens the
    // list ("(A JOIN B ON ...) JOIN C"); one that follows a JOIN or a comma
    // becomes a subquery, whose tables' rowids cannot be named.
    struct Group {
        int depth;
        bool subquery;
        // Size of the source list when the group opened; the difference at its ")" tells how many
        // tables the group added.
        size_t firstSource;
    };
    std::vector<Group> groups;
    // True where a table may come next: after FROM, a comma or JOIN. Reading a source clears it,
    // so the column names of an ON condition are not taken for tables.
    bool expectTable = true;
    for (size_t i = from + 1; i < tokens.size() && tokens[i].pos < shape.fromEnd; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Punct && t.text == QLatin1String(",")) {
            expectTable = true;
            continue;
        }
        if (t.kind == Token::Punct && t.text == QLatin1String("(")) {
            // A subquery adds no source. The skip stops just before its closing parenthesis, and
            // clearing expectTable keeps its alias from being read as a table.
            if (i + 1 < tokens.size() && tokens[i + 1].upper == QLatin1String("SELECT")) {
                const int depth = t.depth;
                while (i + 1 < tokens.size()
                    && !(tokens[i + 1].text == QLatin1String(")") && tokens[i + 1].depth == depth))
                    ++i;
                expectTable = false;
                continue;
            }
            if (expectTable) {
                const bool opensList = tokens[i - 1].text == QLatin1String("(") || i - 1 == from;
                groups.push_back({t.depth, !opensList, shape.sources.size()});
            }
            continue;
        }
        if (t.kind == Token::Punct && t.text == QLatin1String(")")) {
            if (!groups.empty() && groups.back().depth == t.depth) {
                // Popped before the test so that only the groups around it count. In "A JOIN (B)
                // ON ..." B loses its nested mark; in "A JOIN ((B) JOIN C ON ...) ON ..." the
                // outer group is still open and B keeps it.
                const Group group = groups.back();
                groups.pop_back();
                const bool outerSubquery
                    = std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.subquery; });
                // SQLite lifts a lone table out of its parentheses.
                if (shape.sources.size() - group.firstSource == 1 && !outerSubquery)
                    shape.sources.back().nested = false;
            }
            continue;
        }
        if (t.kind == Token::Word && t.upper == QLatin1String("JOIN")) {
            expectTable = true;
            continue;
        }
        if (!expectTable || !isName(t))
            continue;
        expectTable = false;
        SelectShape::Source source;
        source.table = t.text;
        // Checks all open groups, not just the innermost, since a group that opens inside a
        // subquery group is not marked itself.
        source.nested = std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.subquery; });
        size_t next = i + 1;
        // Of a qualified name such as main.T only the last part is kept as the table.
        if (next + 1 < tokens.size() && tokens[next].text == QLatin1String(".") && isName(tokens[next + 1])) {
            source.table = tokens[next + 1].text;
            next += 2;
        }
        if (next < tokens.size() && tokens[next].text == QLatin1String("("))
            continue; // a table-valued function
        if (next + 1 < tokens.size() && tokens[next].upper == QLatin1String("AS")
            && isName(tokens[next + 1])) {
            source.alias = tokens[next + 1].text;
            next += 2;
        } else if (next < tokens.size() && isName(tokens[next]) && tokens[next].pos < shape.fromEnd) {
            source.alias = tokens[next].text;
            ++next;
        }
        shape.sources.push_back(source);
        // The loop's own increment then lands on the first token after the table and its alias.
        i = next - 1;
    }
    shape.rowsOfTables = plain && !shape.sources.empty();
    return shape;
}

QStringList topLevelWords(const QString& sql)
{
    QStringList words;
    // Comments yield no tokens, so words inside them are not listed either.
    for (const Token& t : tokenize(sql))
        if (t.depth == 0 && t.kind == Token::Word)
            words << t.upper;
    return words;
}

} // namespace jet
