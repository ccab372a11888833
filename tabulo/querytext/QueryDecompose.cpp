// Reading a saved query's text back into design columns (see QueryDecompose.h).
#include "tabulo/querytext/QueryDecompose.h"

#include "platform/Error.h"
#include "platform/jet/JetSqlLexer.h"
#include "tabulo/querytext/ClauseReader.h"

#include <QRegularExpression>
#include <map>

namespace tabulo {

namespace {

const char* const kAggregateCalls[]
    = {"Sum(", "Avg(", "Min(", "Max(", "Count(", "StDev(", "Var(", "First(", "Last("};

void trimLeft(QString& text, const QString& characters = QStringLiteral(" "))
{
    qsizetype n = 0;
    while (n < text.size() && characters.contains(text.at(n)))
        ++n;
    text.remove(0, n);
}

void trimRightSpace(QString& text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
}

// The end of the first item of a list: a ',' outside parentheses and
// quotes, or the list's length.
qsizetype itemEnd(const QString& list, bool honourQuotes)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (honourQuotes && (c == u'"' || c == u'\'')) {
            if (quote.isNull())
                quote = c;
            else if (quote == c)
                quote = QChar();
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth <= 0) {
            const bool edge = i == 0 || i == list.size() - 1;
            const bool quotedComma = !honourQuotes && i > 0 && list.mid(i - 1, 3) == QLatin1String("','");
            if ((quote.isNull() || edge) && !quotedComma)
                return i;
        }
    }
    return list.size();
}

QString cutItem(QString& list, bool honourQuotes)
{
    const qsizetype end = itemEnd(list, honourQuotes);
    const QString item = list.left(end);
    list.remove(0, end + 1);
    return item;
}

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// Narrows «Year([DOB])» to «DOB», as the column lookups do.
void narrowCallReference(QString& reference)
{
    const qsizetype open = reference.indexOf(QLatin1String("(["));
    if (open < 0)
        return;
    const qsizetype close = reference.indexOf(u']', open + 2);
    if (close >= open + 3)
        reference = reference.mid(open + 2, close - open - 2);
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// A column as the engine lets a text name it, «T.F», «[T].[F]», «T.[F]»,
// «[T.F]», «F» or «[F]», as the one name the lookups take («T.F», «F»);
// "" for any other text. The table stays with its field: without it a
// field of the second table would be looked for in the first.
QString plainColumnName(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"re(^\s*(\[[^\[\]]+\]|[^\s\[\].,()'"]+)(?:\.(\[[^\[\]]+\]|[^\s\[\].,()'"]+))?\s*$)re"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const auto part = [](const QString& name) {
        return name.startsWith(u'[') ? name.mid(1, name.size() - 2) : name;
    };
    return m.captured(2).isEmpty() ? part(m.captured(1)) : part(m.captured(1)) + u'.' + part(m.captured(2));
}

// Whether a scan stands in quoted text ('...' or "..."): a quote of the
// other kind inside is plain text, and a doubled quote closes and opens
// again, so it stays inside.
class QuoteScan {
public:
    // True when c is a quote or stands inside quoted text.
    bool quoted(QChar c)
    {
        if (c == u'"' || c == u'\'') {
            if (quote_.isNull())
                quote_ = c;
            else if (quote_ == c)
                quote_ = QChar();
            return true;
        }
        return !quote_.isNull();
    }

private:
    QChar quote_;
};

// The ';' that ends the criteria entry at from, or -1: a ';' inside a
// quoted value («[Note] = 'a;b'») is part of the entry.
qsizetype entryEnd(const QString& criteria, qsizetype from = 0)
{
    QuoteScan quotes;
    for (qsizetype i = from; i < criteria.size(); ++i)
        if (!quotes.quoted(criteria.at(i)) && criteria.at(i) == u';')
            return i;
    return -1;
}

// A name without blanks around it and without the brackets that may
// enclose it («[Members]» is Members).
QString bareName(const QString& name)
{
    const QString bare = name.trimmed();
    if (bare.size() >= 2 && bare.startsWith(u'[') && bare.endsWith(u']'))
        return bare.mid(1, bare.size() - 2);
    return bare;
}

// A text that is one name: a word, or one bracketed name.
bool isOneName(const QString& text)
{
    if (text.startsWith(u'['))
        return text.indexOf(u']') == text.size() - 1;
    return !text.contains(u',') && !text.contains(u' ');
}

int entryCount(const QString& criteria)
{
    int count = 0;
    for (qsizetype end = entryEnd(criteria); end >= 0; end = entryEnd(criteria, end + 1))
        ++count;
    return count;
}

CQueryColumn newColumn(const QString& reference, int show)
{
    CQueryColumn column;
    column.fieldRef = reference;
    column.show = show;
    return column;
}

int fieldIndexOf(const QuerySource& source, const QString& name)
{
    for (size_t i = 0; i < source.fields.size(); ++i)
        if (source.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Table names are the engine's: any letter case names the table.
int sourceIndexOf(const std::vector<QuerySource>& sources, const QString& name)
{
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

QString NextClause(QString& text, bool makeTable)
{
    // The INTO of a make-table text is read as the engine reads it and cut
    // out whole, a bracketed name with blanks included.
    if (makeTable) {
        const MakeTableInto into = FindMakeTableInto(text);
        if (!into.name.isEmpty()) {
            const QString clause = text.mid(into.keyword, into.end - into.keyword);
            text.remove(into.keyword, into.end - into.keyword);
            return clause;
        }
    }
    const qsizetype lineEnd = text.indexOf(QLatin1String("\r\n"));
    QString clause;
    if (lineEnd < 0) {
        clause = text;
        text.clear();
    } else {
        clause = text.left(lineEnd + 2);
        text.remove(0, lineEnd + 2);
    }
    return clause.trimmed();
}

int ClassifyClause(QString& clause)
{
    static const std::pair<const char*, int> keywords[] = {{"SELECT DISTINCTROW ", ClauseForeign},
        {"SELECT ", ClauseSelect}, {"FROM ", ClauseFrom}, {"WHERE ", ClauseWhere},
        {"ORDER BY ", ClauseOrderBy}, {"GROUP BY ", ClauseGroupBy}, {"INTO ", ClauseInto}};
    const QString upper = clause.toUpper();
    for (const auto& [keyword, code] : keywords) {
        const QLatin1String word(keyword);
        if (upper.startsWith(word)) {
            clause.remove(0, word.size());
            trimLeft(clause);
            trimRightSpace(clause);
            return code;
        }
    }
    return ClauseUnknown;
}

void SplitAggregates(QString& list, QString& aggregates)
{
    qsizetype first = -1;
    for (const char* call : kAggregateCalls) {
        const qsizetype at = list.indexOf(QLatin1String(call));
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    aggregates.clear();
    if (first < 0)
        return;
    const qsizetype comma = first > 0 ? list.lastIndexOf(u',', first - 1) : -1;
    if (comma < 0) {
        aggregates = list;
        list.clear();
    } else {
        aggregates = list.mid(comma + 1);
        list.truncate(comma);
    }
}

void NextSelectItem(QString& list, QString& reference, QString& text)
{
    trimLeft(list);
    const QString item = cutItem(list, true);
    text.clear();
    if (item.contains(u'(')) {
        text = item;
        const qsizetype bracket = item.indexOf(u'[');
        reference = item.mid((bracket >= 0 ? bracket : item.indexOf(u'(')) + 1);
    } else {
        reference = item;
        const qsizetype as = item.indexOf(QLatin1String(" AS "), 1);
        if (as >= 0)
            text = item;
        if (const QString plain = plainColumnName(as >= 0 ? item.left(as) : item); !plain.isEmpty()) {
            reference = plain;
            return;
        }
        static const QRegularExpression leadingNumber(QStringLiteral("^(\\d+) "));
        if (const auto m = leadingNumber.match(item); m.hasMatch())
            reference = m.captured(1);
    }
    trimLeft(reference, QStringLiteral(" ["));
    const qsizetype bracket = reference.indexOf(u']');
    const qsizetype comma = reference.indexOf(u',');
    if (bracket >= 0 || comma >= 0) {
        qsizetype end = bracket < 0 ? comma : comma < 0 ? bracket : std::min(bracket, comma);
        if (reference.mid(end + 1, 2) == QLatin1String(".[")) {
            reference.remove(0, end + 3);
            end = reference.indexOf(u']');
        }
        if (end >= 0)
            reference.truncate(end);
    } else {
        const qsizetype close = reference.indexOf(u')', 1);
        const qsizetype as = close >= 0 ? reference.indexOf(QLatin1String(" AS "), close) : -1;
        if (as >= 0)
            reference = reference.mid(as + 4);
    }
    trimRightSpace(reference);
}

bool NextAggregateItem(QString& list, QString& text, int& totalsIndex)
{
    trimLeft(list, QStringLiteral(", "));
    totalsIndex = 0;
    text.clear();
    if (list.isEmpty())
        return true;
    const qsizetype open = list.indexOf(u'(');
    qsizetype close = -1;
    if (open >= 0) {
        int depth = 0;
        for (qsizetype i = open; i < list.size() && close < 0; ++i) {
            if (list.at(i) == u'(')
                ++depth;
            else if (list.at(i) == u')' && --depth == 0)
                close = i;
        }
    }
    if (close < 0) {
        // Not an aggregate call: the item is read and the query refused.
        text = cutItem(list, false);
        return false;
    }
    text = list.left(close + 1);
    list.remove(0, close + 1);
    for (size_t i = 0; i < std::size(kAggregateCalls); ++i) {
        const QLatin1String call(kAggregateCalls[i]);
        const qsizetype at = text.indexOf(call);
        if (at < 0)
            continue;
        totalsIndex = int(i) + TotalSum;
        text.remove(0, at + call.size());
        text.chop(1);
        break;
    }
    trimLeft(list);
    const qsizetype comma = list.indexOf(u',');
    text += u' ' + list.left(comma < 0 ? list.size() : comma);
    list.remove(0, comma < 0 ? list.size() : comma + 1);
    return true;
}

QString FieldOfTerm(const QString& text)
{
    // A blank, ')' or ',' inside brackets is part of the name
    // («[Crew List.Last] = 'A'» refers to «Crew List.Last»).
    const qsizetype open = text.indexOf(u'[');
    QString reference = text.mid(open + 1);
    bool bracketed = open >= 0;
    qsizetype end = 0;
    for (; end < reference.size(); ++end) {
        const QChar c = reference.at(end);
        if (c == u'[' || c == u']')
            bracketed = c == u'[';
        else if (!bracketed && (c == u')' || c == u',' || c == u' '))
            break;
    }
    reference.truncate(end);
    reference.remove(u'[');
    reference.remove(u']');
    // «UserFields.[Dinner Choice]»: the table written before the bracket.
    qsizetype word = open - 1;
    if (word > 0 && text.at(word) == u'.') {
        while (word > 0 && isNameChar(text.at(word - 1)))
            --word;
        if (word < open - 1)
            reference = text.mid(word, open - word) + reference;
    }
    return reference;
}

int FindQueryColumn(const QueryColumns& columns, QString& reference)
{
    narrowCallReference(reference);
    const auto find = [&](const QString& name) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].fieldRef == name)
                return int(i);
        return -1;
    };
    int found = find(reference);
    const qsizetype dot = reference.indexOf(u'.');
    if (found < 0 && dot >= 0) {
        found = find(reference.mid(dot + 1));
        if (found >= 0)
            reference = reference.mid(dot + 1);
    }
    return found;
}

void NextOrderItem(QString& list, QString& reference, QString& text, int& code)
{
    const QString item = cutItem(list, false);
    text.clear();
    if (item.contains(u'(')) {
        code = 3;
        text = item;
        reference = item.mid(item.indexOf(u'(') + 1);
    } else {
        reference = item;
        trimRightSpace(reference);
        trimLeft(list);
        if (item.indexOf(QLatin1String(" ASC"), 1) >= 0) {
            code = 1;
            if (reference.endsWith(QLatin1String(" ASC")))
                reference.chop(4);
        } else if (reference.endsWith(QLatin1String(" DESC"))) {
            code = 2;
            reference.chop(5);
        } else {
            code = 1;
        }
        if (const QString plain = plainColumnName(reference); !plain.isEmpty()) {
            reference = plain;
            return;
        }
    }
    trimLeft(reference);
    const qsizetype open = reference.indexOf(u'[');
    const qsizetype close = open >= 0 ? reference.indexOf(u']', open + 2) : -1;
    if (close >= 0) {
        reference = reference.mid(open + 1, close - open - 1);
        return;
    }
    qsizetype end = reference.size();
    for (QChar c : QStringLiteral("], ")) {
        const qsizetype at = reference.indexOf(c);
        if (at >= 0 && at < end)
            end = at;
    }
    reference.truncate(end);
}

bool AttachGroupByItem(QueryColumns& columns, QString reference, const QString& text)
{
    const int first = FindQueryColumn(columns, reference);
    CQueryColumn added = newColumn(reference, 0);
    added.calcText = text;
    added.totalsIndex = TotalGroupBy;
    if (first >= 0) {
        if (columns[size_t(first)].calcText.startsWith(text)) {
            if (columns[size_t(first)].totalsIndex == TotalNone)
                columns[size_t(first)].totalsIndex = TotalGroupBy;
            else
                columns.push_back(added);
            return true;
        }
        for (size_t j = size_t(first) + 1; j < columns.size() && columns[j].fieldRef == reference; ++j) {
            if (columns[j].calcText.startsWith(text)) {
                columns[j].totalsIndex = TotalGroupBy;
                return true;
            }
        }
        if (columns[size_t(first)].totalsIndex == TotalNone)
            columns.insert(columns.begin() + first, added);
        else
            columns.push_back(added);
        return true;
    }
    if (reference.contains(u')')) {
        for (CQueryColumn& column : columns) {
            if (column.calcText.startsWith(text)) {
                column.totalsIndex = TotalGroupBy;
                return true;
            }
        }
    }
    return false;
}

namespace {

using jet::sql::Tok;
using jet::sql::Token;

// Reads a FROM clause as the engine does: a list of joins, each join an
// operand (a table, or a parenthesized join) joined by INNER, LEFT or RIGHT
// JOIN to the next one ON a condition. The condition is read only to its
// end (a query inside it included): the designer writes it back as it
// stands. A query or another name in an operand's place is refused: the
// columns would name what is no table of the designer's.
class FromReader {
public:
    explicit FromReader(const QString& from)
        : from_(from)
    {
        try {
            tokens_ = jet::sql::tokenize(from, 0, QString());
        } catch (const kb::Error&) {
            cannotRead();
        }
    }

    FromTables Read()
    {
        if (result_.cannotShow.isEmpty())
            list();
        if (result_.cannotShow.isEmpty() && peek().kind != Tok::End)
            cannotRead();
        if (!result_.cannotShow.isEmpty())
            result_.tables.clear();
        return result_;
    }

private:
    const Token& peek(size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
    bool failed() const { return !result_.cannotShow.isEmpty(); }
    void cannotRead()
    {
        result_.cannotShow = QStringLiteral("it cannot read its FROM clause, \"%1\"").arg(from_.trimmed());
    }

    // Steps over the token the clause needs next, when it is there.
    bool stepOver(bool needed)
    {
        if (!needed) {
            cannotRead();
            return false;
        }
        ++at_;
        return true;
    }

    bool startsJoin() const
    {
        const Token& t = peek();
        if (t.isWord("JOIN"))
            return true;
        return (t.isWord("INNER") || t.isWord("LEFT") || t.isWord("RIGHT"))
            && (peek(1).isWord("JOIN") || peek(1).isWord("OUTER"));
    }

    void list()
    {
        join();
        while (!failed() && peek().isSymbol(",")) {
            ++at_;
            join();
        }
    }

    void join()
    {
        operand();
        while (!failed() && startsJoin()) {
            while (peek().isWord("INNER") || peek().isWord("LEFT") || peek().isWord("RIGHT") || peek().isWord("OUTER"))
                ++at_;
            if (!stepOver(peek().isWord("JOIN")))
                return;
            operand();
            if (failed() || !stepOver(peek().isWord("ON")))
                return;
            condition();
        }
    }

    void operand()
    {
        const Token& t = peek();
        if (t.isSymbol("(")) {
            ++at_;
            if (peek().isWord("SELECT"))
                return subquery();
            join();
            if (!failed())
                stepOver(peek().isSymbol(")"));
            return;
        }
        if (t.isWord("SELECT"))
            return subquery();
        const bool name = t.kind == Tok::Bracketed || (t.kind == Tok::Name && !jet::sql::isReservedWord(t.text));
        if (!name || t.text.trimmed().isEmpty())
            return cannotRead();
        const QString table = t.text;
        ++at_;
        const Token& next = peek();
        if (next.isWord("IN") || next.isSymbol(".") || next.isSymbol("!")) {
            result_.cannotShow = QStringLiteral("its FROM clause reads %1 from another database").arg(table);
            return;
        }
        // A word before JOIN names a kind of join (FULL, CROSS), not the table.
        const bool joinWord = peek(1).isWord("JOIN") || peek(1).isWord("OUTER");
        const bool alias = next.isWord("AS") || next.kind == Tok::Bracketed
            || (next.kind == Tok::Name && !jet::sql::isReservedWord(next.text) && !joinWord);
        if (alias) {
            const QString other = next.isWord("AS") ? peek(1).text : next.text;
            result_.cannotShow
                = QStringLiteral("its FROM clause calls table %1 by another name, %2").arg(table, other);
            return;
        }
        if (!result_.tables.contains(table, Qt::CaseInsensitive))
            result_.tables << table;
    }

    void condition()
    {
        int depth = 0;
        for (;; ++at_) {
            const Token& t = peek();
            if (t.kind == Tok::End)
                return;
            if (depth == 0 && (t.isSymbol(",") || t.isSymbol(")") || startsJoin()))
                return;
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
        }
    }

    void subquery() { result_.cannotShow = QStringLiteral("its FROM clause holds a query written inside it"); }

    QString from_;
    std::vector<Token> tokens_ {Token {}};
    size_t at_ = 0;
    FromTables result_;
};

} // namespace

FromTables ReadFromTables(const QString& from)
{
    return FromReader(from).Read();
}

QString CannotShowMessage(const QString& query, const QString& reason, bool offerRows)
{
    QString message = QStringLiteral("The query designer cannot show the query %1: %2.\n"
                                     "The query stays as it was saved, and reports can still use it.")
                          .arg(query, reason);
    if (offerRows)
        message += QStringLiteral("\n\nShow its rows in the data view?");
    return message;
}

namespace {

// The member tables named side by side (the join condition in WHERE) make
// a query over EnhancedMembers: 1 converted, 0 not such a text, -1 failed.
// Only the two alone are converted: «EnhancedMembers, UserFields» and a
// third table beside them would lose a table of the query.
int ConvertMemberJoin(QString& from, const QStringList& tables, const DecomposeHooks& hooks)
{
    QString packed = from;
    packed.remove(u' ');
    const bool twoMemberTables = tables.size() == 2
        && tables.contains(QLatin1String("Members"), Qt::CaseInsensitive)
        && tables.contains(QLatin1String("UserFields"), Qt::CaseInsensitive);
    if (!twoMemberTables || !packed.toUpper().contains(QLatin1String("MEMBERS,USERFIELDS")))
        return 0;
    if (!hooks.convertMembers || !hooks.convertMembers())
        return -1;
    from = QStringLiteral("EnhancedMembers");
    return 1;
}

// A term lands in row 6 + group: the column's criteria are padded to the
// group first; a second term of a column in one group takes a hidden
// column of its own, so no term changes its group.
void PlaceTerm(QueryColumns& columns, const CriteriaTerm& term, int group)
{
    QString reference = term.reference;
    int found = FindQueryColumn(columns, reference);
    if (found >= 0 && entryCount(columns[size_t(found)].criteria) > group) {
        reference = columns[size_t(found)].fieldRef;
        found = -1;
    }
    if (found < 0) {
        columns.push_back(newColumn(reference, 0));
        found = int(columns.size()) - 1;
    }
    QString& criteria = columns[size_t(found)].criteria;
    criteria += QString(group - entryCount(criteria), u';') + term.sql + u';';
}

} // namespace

DecomposedQuery DecomposeQuery(const QString& storedText, bool makeTable, const DecomposeHooks& hooks)
{
    DecomposedQuery result;
    const auto fail = [&](const QString& message) {
        result.columns.clear();
        result.error = message;
        return result;
    };
    QString text = storedText;
    trimRightSpace(text);
    while (text.endsWith(u';'))
        text.chop(1);
    std::map<int, QString> clauseTexts;
    int codes = 0;
    while (!text.isEmpty()) {
        QString clause = NextClause(text, makeTable);
        const int code = ClassifyClause(clause);
        if (code == ClauseUnknown)
            return fail(QStringLiteral("Unable to parse query"));
        if (code == ClauseForeign)
            return fail(QStringLiteral("Query wasn't created by Tabulo"));
        if (code == ClauseFrom) {
            FromTables from = ReadFromTables(clause);
            if (!from.cannotShow.isEmpty()) {
                result.cannotShow = from.cannotShow;
                return fail({});
            }
            const int converted = ConvertMemberJoin(clause, from.tables, hooks);
            if (converted < 0)
                return fail({});
            if (converted == 1)
                from.tables = QStringList {clause};
            result.converted = result.converted || converted == 1;
            result.sources = from.tables;
            result.fromClause = clause;
            // «[EnhancedMembers]» names the table as «EnhancedMembers» does,
            // and «[Crew List]» the table Crew List.
            if (isOneName(clause))
                clause = bareName(clause);
            result.from = clause;
        }
        clauseTexts[code] = clause;
        codes |= code;
    }
    if (!(codes & ClauseSelect) || !(codes & ClauseFrom))
        return fail(QStringLiteral("Incomplete query - missing SELECT or FROM"));
    result.into = bareName(clauseTexts[ClauseInto]);
    QueryColumns& columns = result.columns;

    QString plain = clauseTexts[ClauseSelect], aggregates;
    SplitAggregates(plain, aggregates);
    if (plain.startsWith(u'*') || plain.indexOf(QLatin1String(".*"), 1) >= 0) {
        plain = hooks.expandStar ? hooks.expandStar() : QString();
        if (plain.isEmpty())
            return fail(QStringLiteral("Unable to decompose query"));
    }
    while (!plain.isEmpty()) {
        QString reference, calc;
        NextSelectItem(plain, reference, calc);
        if (reference.isEmpty())
            continue;
        CQueryColumn column = newColumn(reference, 1);
        column.calcText = calc;
        columns.push_back(column);
    }
    while (!aggregates.isEmpty()) {
        QString item;
        int totals = 0;
        if (!NextAggregateItem(aggregates, item, totals))
            return fail(QStringLiteral("Unable to parse query"));
        if (item.isEmpty())
            continue;
        const bool calculated = item.contains(u'(') || item.indexOf(QLatin1String(" AS "), 3) >= 0;
        CQueryColumn column = newColumn(calculated ? FieldOfTerm(item) : item, 1);
        column.totalsIndex = totals;
        if (calculated)
            column.calcText = item;
        columns.push_back(column);
    }

    // The criteria grid holds the WHERE clause as it stands or not at all:
    // a condition left out or read otherwise would select other rows.
    const CriteriaRows criteria = ReadCriteriaRows(clauseTexts[ClauseWhere], result.converted);
    if (!criteria.cannotShow.isEmpty()) {
        result.cannotShow = criteria.cannotShow;
        return fail({});
    }
    for (size_t group = 0; group < criteria.rows.size(); ++group)
        for (const CriteriaTerm& term : criteria.rows[group])
            PlaceTerm(columns, term, int(group));

    QString order = clauseTexts[ClauseOrderBy];
    while (!order.isEmpty()) {
        QString reference, item;
        int code = 0;
        NextOrderItem(order, reference, item, code);
        int found = FindQueryColumn(columns, reference);
        if (found < 0) {
            bool ok = false;
            const long position = allDigits(reference) ? reference.toLong(&ok) : 0;
            if (ok && position >= 1 && size_t(position) <= columns.size()) {
                found = int(position) - 1;
                item = reference;
            } else {
                columns.push_back(newColumn(reference, 0));
                found = int(columns.size()) - 1;
            }
        }
        CQueryColumn& column = columns[size_t(found)];
        if (column.sortText.isEmpty())
            column.sortText = item;
        else
            column.sortText += (item.startsWith(u'+') || item.startsWith(u'&') ? QStringLiteral(" ")
                                                                               : QStringLiteral(","))
                + item;
        column.sortCode = code;
    }

    QString groupBy = clauseTexts[ClauseGroupBy];
    while (!groupBy.isEmpty()) {
        const QString unread = groupBy;
        QString reference, item;
        int code = 0;
        NextOrderItem(groupBy, reference, item, code);
        trimLeft(item);
        if (!AttachGroupByItem(columns, reference, item))
            return fail(QStringLiteral("Unable to decompose clause:\n") + unread);
    }
    result.read = true;
    return result;
}

ColumnField ResolveColumnField(
    CQueryColumn& column, const std::vector<QuerySource>& sources, bool startedWithPath)
{
    const QString& reference = column.fieldRef;
    if (sources.empty())
        return {};
    const qsizetype paren = reference.indexOf(u'(');
    if (paren >= 1) {
        QString inner = reference.mid(paren + 1);
        const qsizetype close = inner.indexOf(u')');
        if (close >= 0)
            inner.truncate(close);
        if (inner.startsWith(u'['))
            inner.remove(0, 1);
        const qsizetype comma = inner.indexOf(u',');
        if (comma >= 0)
            inner.truncate(comma);
        if (inner.endsWith(u']'))
            inner.chop(1);
        int source = 0;
        const qsizetype dot = inner.indexOf(u'.');
        if (dot >= 0) {
            source = sourceIndexOf(sources, inner.left(dot));
            inner = inner.mid(dot + 1);
        }
        if (source >= 0) {
            const int field = fieldIndexOf(sources[size_t(source)], inner);
            if (field >= 0)
                return {source, field};
        }
    }
    QString text = reference;
    int source = 0;
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        const QString name = text.left(dot);
        const int named = sourceIndexOf(sources, name);
        // «Members.X» and «UserFields.X» of a query converted to
        // EnhancedMembers are its fields X; a member table that is a source
        // of its own is that source.
        const bool memberTable = (name.compare(QLatin1String("UserFields"), Qt::CaseInsensitive) == 0
                                     || name.compare(QLatin1String("Members"), Qt::CaseInsensitive) == 0)
            && named < 0
            && (startedWithPath
                || sources.front().name.compare(QLatin1String("EnhancedMembers"), Qt::CaseInsensitive) == 0);
        if (!memberTable) {
            text = text.mid(dot + 1);
            source = named;
        }
    }
    if (source < 0)
        return {};
    const QuerySource& found = sources[size_t(source)];
    int field = fieldIndexOf(found, text);
    if (field < 0 && text.contains(u'.')) {
        const QString shorter = text.mid(text.indexOf(u'.') + 1);
        field = fieldIndexOf(found, shorter);
        if (field >= 0)
            column.fieldRef = shorter;
    }
    // A field named without its table is, as the engine reads it, the
    // field of whichever source has it.
    for (size_t other = 1; field < 0 && dot < 0 && other < sources.size(); ++other) {
        field = fieldIndexOf(sources[other], text);
        if (field >= 0)
            source = int(other);
    }
    return {source, field};
}

bool LoadDesignColumns(QueryColumns& columns, const std::vector<QuerySource>& sources, const QString& from,
    bool startedWithPath, std::vector<DesignColumn>& design, LoadFailure& failure)
{
    design.clear();
    failure = {};
    while (!columns.empty()) {
        CQueryColumn column = columns.front();
        columns.erase(columns.begin());
        ColumnField place = ResolveColumnField(column, sources, startedWithPath);
        if (place.field < 0) {
            const bool plain = column.calcText.isEmpty();
            if (plain && place.source < 0 && !sources.empty()) {
                // Nothing changed: the text names a table the query does not read.
                failure.cannotShow = QStringLiteral("it names %1, and %2 is none of the tables in its FROM clause")
                                         .arg(column.fieldRef, column.fieldRef.left(column.fieldRef.indexOf(u'.')));
                columns.clear();
                return false;
            }
            if (plain || sources.empty()) {
                // The table whose field is gone, named alone when the query joins several.
                const QString table = sources.size() > 1 ? sources[size_t(place.source)].name : from;
                failure.message = from == QLatin1String("Join_Members_UserFields")
                    ? QStringLiteral("Members or UserFields has changed since this query was created.")
                    : table + QStringLiteral(" has changed since this query was created.");
                columns.clear();
                return false;
            }
            place = {std::max(place.source, 0), 1};
        }
        const QuerySource& source = sources[size_t(place.source)];
        DesignColumn d;
        d.fieldIndex = place.field;
        d.calcText = column.calcText;
        if (!column.calcText.isEmpty()) {
            QString body;
            d.label = SplitAlias(column.calcText, body);
            d.label.remove(u'[');
            d.label.remove(u']');
        }
        // A plain column shows its field as the field list names it, as
        // when it was added; a calculated one without alias its reference.
        if (d.label.isEmpty())
            d.label = column.calcText.isEmpty() ? source.fields[size_t(place.field)].name : column.fieldRef;
        d.table = source.name;
        d.sortSelection = column.sortCode + 1;
        if (column.sortCode == 3)
            d.sortExpression = column.sortText;
        d.totalsIndex = column.totalsIndex;
        d.show = column.show == 1;
        const QString reference = column.fieldRef;
        QString rest = column.criteria;
        for (int row = 0; row < kCriteriaRows; ++row) {
            const qsizetype end = entryEnd(rest);
            if (end < 0)
                break;
            const QString entry = rest.left(end);
            rest.remove(0, end + 1);
            d.criteria << (entry.isEmpty() ? QString() : CriteriaCell(entry, reference));
        }
        design.push_back(d);
    }
    return true;
}

} // namespace tabulo
