// Reading a saved query's text back into design columns (see QueryDecompose.h).
#include "tabulo/querytext/QueryDecompose.h"

#include "platform/Error.h"
#include "platform/jet/JetSqlLexer.h"
#include "tabulo/querytext/ClauseReader.h"

#include <map>

namespace tabulo {

namespace {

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

// The line break that ends the first clause: the first one between two of
// the engine's tokens, for a quoted value may hold one. A text the engine
// cannot split into tokens ends at its first line break.
qsizetype clauseLineEnd(const QString& text)
{
    const QLatin1String lineEnd("\r\n");
    std::vector<jet::sql::Token> tokens;
    try {
        tokens = jet::sql::tokenize(text, 0, QString());
    } catch (const kb::Error&) {
        return text.indexOf(lineEnd);
    }
    qsizetype from = 0;
    for (const jet::sql::Token& t : tokens) {
        const qsizetype at = text.indexOf(lineEnd, from);
        if (at < 0 || at < t.pos)
            return at;
        from = t.end;
    }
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
    const qsizetype lineEnd = clauseLineEnd(text);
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
        {"ORDER BY ", ClauseOrderBy}, {"GROUP BY ", ClauseGroupBy}, {"HAVING ", ClauseHaving},
        {"INTO ", ClauseInto}};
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
            // As deep as the engine reads a join and no deeper, so that a
            // text nested without end does not use up the stack.
            if (++nesting_ > kMaxNesting)
                return cannotRead();
            ++at_;
            if (peek().isWord("SELECT"))
                return subquery();
            join();
            if (!failed())
                stepOver(peek().isSymbol(")"));
            --nesting_;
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

    static constexpr int kMaxNesting = 200;
    QString from_;
    std::vector<Token> tokens_ {Token {}};
    size_t at_ = 0;
    int nesting_ = 0;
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

// A calculated column's expression without its alias; "" for a plain one.
QString bodyOf(const CQueryColumn& column)
{
    QString body;
    if (!column.calcText.isEmpty())
        SplitAlias(column.calcText, body);
    return body;
}

// The column a query column shows, with an alias or without, «T.F» or
// «F»; "" for an expression or a total.
QString columnItIs(const CQueryColumn& column)
{
    if (column.totalsIndex >= TotalSum)
        return {};
    return column.calcText.isEmpty() ? column.fieldRef : ColumnNamed(bodyOf(column));
}

// The field list's items as shown design columns in their order. The
// designer writes totals after the other fields, so a field after a total
// cannot keep its place.
QString PlaceFields(QueryColumns& columns, const std::vector<ClauseItem>& items)
{
    bool totalSeen = false;
    for (const ClauseItem& item : items) {
        CQueryColumn column = newColumn({}, 1);
        if (item.totalsIndex >= TotalSum) {
            totalSeen = true;
            column.totalsIndex = item.totalsIndex;
            if (item.alias.isEmpty() && !item.argumentColumn.isEmpty()) {
                column.fieldRef = item.argumentColumn;
            } else {
                column.calcText
                    = item.alias.isEmpty() ? item.argument : item.argument + QStringLiteral(" AS ") + item.alias;
                column.fieldRef = item.firstColumn.isEmpty() ? item.argument : item.firstColumn;
            }
        } else if (totalSeen) {
            return QStringLiteral("its field list names %1 after a total, and the designer writes totals last")
                .arg(item.text);
        } else {
            column.fieldRef = !item.column.isEmpty() ? item.column
                : !item.firstColumn.isEmpty()        ? item.firstColumn
                                                     : item.body;
            if (item.column.isEmpty() || !item.alias.isEmpty())
                column.calcText = item.text;
        }
        columns.push_back(column);
    }
    return {};
}

// The field an ORDER BY key names by its position or its alias: its index
// in the field list, -1 for none, -2 for a position past the list's end.
int fieldOfKey(const ClauseItem& key, const std::vector<ClauseItem>& fields)
{
    if (allDigits(key.body)) {
        const int position = key.body.toInt();
        return position >= 1 && size_t(position) <= fields.size() ? position - 1 : -2;
    }
    if (key.column.isEmpty() || key.column.contains(u'.'))
        return -1;
    for (size_t i = 0; i < fields.size(); ++i)
        if (bareName(fields[i].alias).compare(key.column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A hidden column sorting as `key` does, the field list's item `field`
// (-1: none) standing for it.
QString HiddenSort(QueryColumns& columns, const ClauseItem& key, const std::vector<ClauseItem>& fields, int field)
{
    const ClauseItem& sorted = field >= 0 ? fields[size_t(field)] : key;
    CQueryColumn hidden = newColumn({}, 0);
    const QString plain = field >= 0 ? columnItIs(columns[size_t(field)]) : key.column;
    if (!plain.isEmpty()) {
        hidden.fieldRef = plain;
        hidden.sortCode = key.descending ? 2 : 1;
    } else if (sorted.totalsIndex >= TotalSum) {
        return QStringLiteral("its ORDER BY sorts by the total %1 in an order the designer's columns cannot keep")
            .arg(sorted.text);
    } else if (sorted.firstColumn.isEmpty()) {
        return QStringLiteral("its ORDER BY sorts by %1, which names no field").arg(sorted.body);
    } else {
        hidden.fieldRef = sorted.firstColumn;
        hidden.sortCode = 3;
        hidden.sortText = field >= 0 ? sorted.body + (key.descending ? QStringLiteral(" DESC") : QString()) : key.text;
    }
    columns.push_back(hidden);
    return {};
}

// The ORDER BY keys as sorted design columns: a field by its name, its
// position or its alias sorts ascending or descending, an expression is
// the sort built on a column of the field it names first. The designer
// writes its sorts in the order of its columns, so a key before the last
// one sorted, or one sorting a column again, takes a hidden column at the
// end.
QString PlaceOrderKeys(QueryColumns& columns, const std::vector<ClauseItem>& fields, const QString& order)
{
    const ClauseItems keys = ReadClauseItems(order, ItemList::OrderBy);
    if (!keys.cannotShow.isEmpty())
        return keys.cannotShow;
    int last = -1;
    for (const ClauseItem& key : keys.items) {
        const int field = fieldOfKey(key, fields);
        if (field == -2)
            return QStringLiteral("its ORDER BY sorts by field %1 of a list of %2").arg(key.body).arg(fields.size());
        const bool built = field < 0 && key.column.isEmpty();
        const auto sorts = [&](const CQueryColumn& c) {
            if (c.sortCode != 0)
                return false;
            return built ? !key.firstColumn.isEmpty() && SameColumn(c.fieldRef, key.firstColumn)
                         : SameColumn(columnItIs(c), key.column);
        };
        int found = field;
        for (size_t j = size_t(last + 1); found < 0 && j < columns.size(); ++j)
            if (sorts(columns[j]))
                found = int(j);
        if (found > last && columns[size_t(found)].sortCode == 0) {
            CQueryColumn& column = columns[size_t(found)];
            column.sortCode = built ? 3 : key.descending ? 2 : 1;
            if (built)
                column.sortText = key.text;
            last = found;
            continue;
        }
        if (const QString refusal = HiddenSort(columns, key, fields, field); !refusal.isEmpty())
            return refusal;
        last = int(columns.size()) - 1;
    }
    return {};
}

// The GROUP BY keys as grouped design columns: a column of the list that
// is the key, or a hidden one of its own.
QString PlaceGroupKeys(QueryColumns& columns, const QString& groupBy)
{
    const ClauseItems keys = ReadClauseItems(groupBy, ItemList::GroupBy);
    if (!keys.cannotShow.isEmpty())
        return keys.cannotShow;
    for (const ClauseItem& key : keys.items) {
        const auto isKey = [&](const CQueryColumn& c) {
            if (c.totalsIndex != TotalNone)
                return false;
            return key.column.isEmpty() ? !c.calcText.isEmpty() && bodyOf(c) == key.body
                                        : SameColumn(columnItIs(c), key.column);
        };
        const auto found = std::find_if(columns.begin(), columns.end(), isKey);
        if (found != columns.end()) {
            found->totalsIndex = TotalGroupBy;
            continue;
        }
        if (key.column.isEmpty() && key.firstColumn.isEmpty())
            return QStringLiteral("its GROUP BY groups by %1, which names no field").arg(key.body);
        CQueryColumn hidden = newColumn(key.column.isEmpty() ? key.firstColumn : key.column, 0);
        if (key.column.isEmpty())
            hidden.calcText = key.body;
        hidden.totalsIndex = TotalGroupBy;
        columns.push_back(hidden);
    }
    return {};
}

// The field list of a query that names every field with «*» or «T.*»:
// the names of its result fields (T's when it names T).
std::vector<ClauseItem> StarFields(const QString& table, const QString& names)
{
    std::vector<ClauseItem> fields;
    for (const QString& name : names.split(u',')) {
        ClauseItem field;
        field.text = field.body = name;
        field.column = field.firstColumn = table.isEmpty() ? name : table + u'.' + name;
        fields.push_back(field);
    }
    return fields;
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
    const auto refuse = [&](const QString& reason) {
        result.cannotShow = reason;
        return fail({});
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
        if (code == ClauseHaving)
            return refuse(QStringLiteral("it tests its totals in a HAVING clause, which the designer has no place for"));
        if (code == ClauseFrom) {
            FromTables from = ReadFromTables(clause);
            if (!from.cannotShow.isEmpty())
                return refuse(from.cannotShow);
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

    ClauseItems fields = ReadClauseItems(clauseTexts[ClauseSelect], ItemList::Fields);
    if (!fields.cannotShow.isEmpty())
        return refuse(fields.cannotShow);
    if (std::any_of(fields.items.begin(), fields.items.end(), [](const ClauseItem& f) { return f.star; })) {
        if (fields.items.size() > 1)
            return refuse(QStringLiteral("its field list names all fields with * beside other fields"));
        const QString names = hooks.expandStar ? hooks.expandStar() : QString();
        if (names.isEmpty())
            return fail(QStringLiteral("Unable to decompose query"));
        fields.items = StarFields(fields.items.front().column, names);
    }
    if (const QString refusal = PlaceFields(columns, fields.items); !refusal.isEmpty())
        return refuse(refusal);

    // The criteria grid holds the WHERE clause as it stands or not at all:
    // a condition left out or read otherwise would select other rows.
    const CriteriaRows criteria = ReadCriteriaRows(clauseTexts[ClauseWhere], result.converted);
    if (!criteria.cannotShow.isEmpty())
        return refuse(criteria.cannotShow);
    for (size_t group = 0; group < criteria.rows.size(); ++group)
        for (const CriteriaTerm& term : criteria.rows[group])
            PlaceTerm(columns, term, int(group));

    if (const QString refusal = PlaceOrderKeys(columns, fields.items, clauseTexts[ClauseOrderBy]); !refusal.isEmpty())
        return refuse(refusal);
    if (const QString refusal = PlaceGroupKeys(columns, clauseTexts[ClauseGroupBy]); !refusal.isEmpty())
        return refuse(refusal);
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
