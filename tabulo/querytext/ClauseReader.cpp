// A stored query's clauses read on the engine's tokens (see ClauseReader.h).
#include "tabulo/querytext/ClauseReader.h"

#include "platform/Error.h"
#include "platform/jet/JetSqlLexer.h"
#include "tabulo/querytext/QuerySql.h"

#include <QStringList>

namespace tabulo {

namespace {

using jet::sql::Tok;
using jet::sql::Token;

// Words the engine reads as values, not as columns.
bool isConstantWord(const Token& t)
{
    for (const char* word : {"NULL", "TRUE", "FALSE", "YES", "NO", "OFF"})
        if (t.isWord(word))
            return true;
    return false;
}

// What the criteria grid cannot hold, the strongest last: a cell refused
// for several reasons is refused for the strongest.
enum Refusal { Holds, Negated, ValueList, Subquery };

// A condition of the clause: a test (a comparison, Like, Between, Is Null or
// any other expression), or conditions joined by OR or AND, or one negated
// by NOT.
struct Condition {
    enum Kind { Test, Or, And, Not };
    Kind kind = Test;
    std::vector<Condition> parts;
    int from = 0, to = 0; // its text with the parentheses written around it
    int innerFrom = 0, innerTo = 0; // and without them
    QStringList columns; // a test's columns, in the order it names them
    Refusal refusal = Holds; // what the grid cannot hold of a test
};

// The tokens of a clause's text and a cursor over them.
class TokenReader {
protected:
    explicit TokenReader(const QString& text)
        : text_(text)
    {
        try {
            tokens_ = jet::sql::tokenize(text, 0, QString());
        } catch (const kb::Error&) {
            failed_ = true;
        }
    }

    const Token& peek(size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }

    // The text of tokens [first, last).
    QString slice(size_t first, size_t last) const
    {
        return text_.mid(tokens_[first].pos, tokens_[last - 1].end - tokens_[first].pos);
    }

    // Whether a column starts at the cursor: a name that is no word of the
    // engine's, no value and no function, or a bracketed name.
    bool atColumn() const
    {
        const Token& t = peek();
        if (t.kind == Tok::Bracketed)
            return !t.text.trimmed().isEmpty();
        return t.kind == Tok::Name && !jet::sql::isReservedWord(t.text) && !isConstantWord(t)
            && !peek(1).isSymbol("(");
    }

    // The column at the cursor, which then stands on its last token:
    // «T.F», «[T].[F]», «T![F]» and «[T.F]» name the column «T.F».
    QString column()
    {
        QStringList parts {peek().text};
        while ((peek(1).isSymbol(".") || peek(1).isSymbol("!"))
            && (peek(2).kind == Tok::Name || peek(2).kind == Tok::Bracketed)) {
            at_ += 2;
            parts << peek().text;
        }
        return parts.join(u'.');
    }

    const QString& text_;
    std::vector<Token> tokens_ {Token {}};
    size_t at_ = 0;
    bool failed_ = false;
};

// Reads a condition as the engine does: OR binds loosest, then AND, then
// NOT, then the test; the AND of a Between is the Between's.
class ConditionReader : TokenReader {
public:
    explicit ConditionReader(const QString& text)
        : TokenReader(text)
    {
    }

    // False when the text is no condition the engine reads.
    bool Read(Condition& condition)
    {
        if (failed_)
            return false;
        condition = either();
        return !failed_ && peek().kind == Tok::End;
    }

private:
    // Parts read by `part` and joined by the word of `kind`: one part alone
    // is itself.
    Condition joined(Condition::Kind kind, Condition (ConditionReader::*part)())
    {
        const char* word = kind == Condition::Or ? "OR" : "AND";
        std::vector<Condition> parts;
        parts.push_back((this->*part)());
        while (!failed_ && peek().isWord(word)) {
            ++at_;
            parts.push_back((this->*part)());
        }
        if (parts.size() == 1)
            return std::move(parts.front());
        Condition c;
        c.kind = kind;
        c.from = c.innerFrom = parts.front().from;
        c.to = c.innerTo = parts.back().to;
        c.parts = std::move(parts);
        return c;
    }

    Condition either() { return joined(Condition::Or, &ConditionReader::both); }
    Condition both() { return joined(Condition::And, &ConditionReader::negated); }

    // As deep as the engine reads a condition and no deeper: it runs no
    // text nested further, and a reading nested without end would use up
    // the stack.
    Condition negated()
    {
        if (nesting_ >= kMaxNesting) {
            failed_ = true;
            return {};
        }
        ++nesting_;
        Condition c = negatedOrGroup();
        --nesting_;
        return c;
    }

    Condition negatedOrGroup()
    {
        if (peek().isWord("NOT")) {
            Condition c;
            c.kind = Condition::Not;
            c.from = c.innerFrom = peek().pos;
            ++at_;
            c.parts.push_back(negated());
            c.to = c.innerTo = c.parts.back().to;
            return c;
        }
        if (!isGroup())
            return test();
        const int from = peek().pos;
        ++at_;
        Condition c = either();
        if (failed_ || !peek().isSymbol(")")) {
            failed_ = true;
            return c;
        }
        c.from = from;
        c.to = peek().end;
        ++at_;
        return c;
    }

    // A "(" whose parentheses hold a condition of their own, not the first
    // value of a test («(A + 1) > 2») nor a query.
    bool isGroup() const
    {
        if (!peek().isSymbol("(") || peek(1).isWord("SELECT"))
            return false;
        int depth = 0;
        for (size_t i = at_; i < tokens_.size(); ++i) {
            if (tokens_[i].isSymbol("("))
                ++depth;
            else if (tokens_[i].isSymbol(")") && --depth == 0) {
                const Token& next = tokens_[std::min(i + 1, tokens_.size() - 1)];
                return next.kind == Tok::End || next.isWord("AND") || next.isWord("OR") || next.isSymbol(")");
            }
        }
        return false;
    }

    Condition test()
    {
        Condition c;
        const size_t start = at_;
        int depth = 0;
        bool between = false;
        for (; peek().kind != Tok::End; ++at_) {
            const Token& t = peek();
            if (depth == 0 && (t.isWord("OR") || t.isSymbol(")")))
                break;
            if (depth == 0 && t.isWord("AND")) {
                if (!between)
                    break;
                between = false;
                continue;
            }
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")"))
                --depth;
            else if (depth == 0 && t.isWord("BETWEEN"))
                between = true;
            else
                note(c);
        }
        if (at_ == start || depth != 0) {
            failed_ = true;
            return c;
        }
        c.from = c.innerFrom = tokens_[start].pos;
        c.to = c.innerTo = tokens_[at_ - 1].end;
        return c;
    }

    // What the token at the cursor adds to a test: a column it names (the
    // cursor then stands on the column's last token), or what the grid
    // cannot hold. Is Not Null, Not Like and Not Between are tests of
    // their own, not NOT before a condition.
    void note(Condition& c)
    {
        const Token& t = peek();
        Refusal refusal = Holds;
        if (t.isWord("SELECT"))
            refusal = Subquery;
        else if (t.isWord("IN"))
            refusal = ValueList;
        else if (t.isWord("NOT") && !(at_ > 0 && tokens_[at_ - 1].isWord("IS")) && !peek(1).isWord("LIKE")
            && !peek(1).isWord("BETWEEN"))
            refusal = Negated;
        else if (t.isWord("XOR") || t.isWord("EQV") || t.isWord("IMP"))
            failed_ = true; // words the engine keeps but does not run
        else if (atColumn())
            c.columns << column();
        c.refusal = std::max(c.refusal, refusal);
    }

    static constexpr int kMaxNesting = 200;
    int nesting_ = 0;
};

// Reads the items of a field list, a GROUP BY or an ORDER BY: expressions
// apart at the commas outside parentheses, each with its alias or its
// direction.
class ItemReader : TokenReader {
public:
    ItemReader(const QString& text, ItemList list)
        : TokenReader(text)
        , list_(list)
    {
    }

    ClauseItems Read()
    {
        ClauseItems result;
        if (!failed_ && peek().kind == Tok::End)
            return result;
        if (!failed_ && list_ == ItemList::Fields) {
            if (peek().isWord("DISTINCT"))
                result.cannotShow = QStringLiteral("its field list asks for rows that differ with DISTINCT");
            else if (peek().isWord("TOP"))
                result.cannotShow = QStringLiteral("its field list keeps only its first rows with TOP");
            else if (peek().isWord("ALL"))
                ++at_;
        }
        bool subquery = false;
        while (!failed_ && result.cannotShow.isEmpty()) {
            const size_t start = at_;
            int depth = 0;
            for (; peek().kind != Tok::End && !(depth == 0 && peek().isSymbol(",")); ++at_) {
                if (peek().isSymbol("("))
                    ++depth;
                else if (peek().isSymbol(")") && --depth < 0)
                    break;
                subquery = subquery || peek().isWord("SELECT");
            }
            if (at_ == start || depth != 0) {
                failed_ = true;
                break;
            }
            result.items.push_back(item(start, at_));
            if (peek().kind == Tok::End)
                break;
            ++at_;
        }
        static const char* const names[] = {"field list", "GROUP BY", "ORDER BY"};
        const QString name = QLatin1String(names[int(list_)]);
        if (failed_)
            result.cannotShow = QStringLiteral("it cannot read its %1, \"%2\"").arg(name, text_.trimmed());
        else if (subquery)
            result.cannotShow = QStringLiteral("its %1 holds a query written inside it").arg(name);
        if (!result.cannotShow.isEmpty())
            result.items.clear();
        return result;
    }

private:
    ClauseItem item(size_t start, size_t end)
    {
        ClauseItem it;
        it.text = slice(start, end);
        size_t bodyEnd = end;
        if (list_ == ItemList::Fields && end - start >= 3 && tokens_[end - 2].isWord("AS")) {
            it.alias = slice(end - 1, end);
            bodyEnd = end - 2;
        } else if (list_ == ItemList::OrderBy && end - start >= 2
            && (tokens_[end - 1].isWord("ASC") || tokens_[end - 1].isWord("DESC"))) {
            it.descending = tokens_[end - 1].isWord("DESC");
            bodyEnd = end - 1;
        }
        it.body = slice(start, bodyEnd);
        const Token& first = tokens_[start];
        if (bodyEnd - start == 1 && first.isSymbol("*"))
            it.star = true;
        else if (bodyEnd - start == 3 && tokens_[start + 2].isSymbol("*")
            && (tokens_[start + 1].isSymbol(".") || tokens_[start + 1].isSymbol("!"))) {
            it.star = true;
            it.column = first.text;
        }
        if (it.star)
            return it;
        for (int total = TotalSum; total <= TotalLast; ++total)
            if (first.kind == Tok::Name && first.text.compare(AggregateName(total), Qt::CaseInsensitive) == 0
                && tokens_[start + 1].isSymbol("(") && closing(start + 1) == bodyEnd - 1
                && bodyEnd - start > 3) {
                it.totalsIndex = total;
                it.argument = slice(start + 2, bodyEnd - 1);
                it.argumentColumn = columnOf(start + 2, bodyEnd - 1);
            }
        it.column = columnOf(start, bodyEnd);
        for (at_ = start; at_ < bodyEnd && it.firstColumn.isEmpty(); ++at_)
            if (atColumn())
                it.firstColumn = column();
        at_ = end;
        return it;
    }

    // The ")" that closes the "(" at `open`.
    size_t closing(size_t open) const
    {
        int depth = 0;
        for (size_t i = open; i < tokens_.size(); ++i) {
            if (tokens_[i].isSymbol("("))
                ++depth;
            else if (tokens_[i].isSymbol(")") && --depth == 0)
                return i;
        }
        return tokens_.size();
    }

    // The column that tokens [first, last) are, or "".
    QString columnOf(size_t first, size_t last)
    {
        at_ = first;
        if (first >= last || !atColumn())
            return {};
        const QString named = column();
        return at_ + 1 == last ? named : QString();
    }

    ItemList list_;
};

// The parts of a condition joined by `kind`, however its parentheses
// nest them: «(a AND b) AND c» is three cells.
void collect(const Condition& c, Condition::Kind kind, std::vector<const Condition*>& found)
{
    if (c.kind != kind) {
        found.push_back(&c);
        return;
    }
    for (const Condition& part : c.parts)
        collect(part, kind, found);
}

} // namespace

bool SameColumn(const QString& a, const QString& b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    const QString shorter = a.size() < b.size() ? a : b, longer = a.size() < b.size() ? b : a;
    return !shorter.contains(u'.') && longer.endsWith(u'.' + shorter, Qt::CaseInsensitive);
}

namespace {

// The strongest refusal and the columns of a cell's tests.
void gather(const Condition& c, Refusal& refusal, QStringList& columns)
{
    if (c.kind == Condition::Not)
        refusal = std::max(refusal, Negated);
    if (c.kind == Condition::Test) {
        refusal = std::max(refusal, c.refusal);
        for (const QString& column : c.columns)
            if (std::none_of(
                    columns.begin(), columns.end(), [&](const QString& k) { return SameColumn(k, column); }))
                columns << column;
    }
    for (const Condition& part : c.parts)
        gather(part, refusal, columns);
}

// What the grid cannot hold of a cell ("" when it holds it); the column
// the cell tests. A test comparing two columns is held in the first's
// cell, as the builder writes it; conditions joined by OR are held in one
// cell only when they test one column.
QString cellRefusal(const Condition& cell, const QString& text, QString& reference)
{
    Refusal refusal = Holds;
    QStringList columns;
    gather(cell, refusal, columns);
    const QString quoted = u'"' + text + u'"';
    switch (refusal) {
    case Subquery:
        return QStringLiteral("its WHERE clause holds a query written inside it, ") + quoted;
    case ValueList:
        return QStringLiteral("its WHERE clause tests a field against a list with IN, ") + quoted;
    case Negated:
        return QStringLiteral("its WHERE clause puts NOT before a condition, ") + quoted;
    case Holds:
        break;
    }
    if (columns.isEmpty())
        return QStringLiteral("its WHERE clause has a condition that tests no field, ") + quoted;
    if (cell.kind != Condition::Test && columns.size() > 1)
        return QStringLiteral("its WHERE clause joins conditions on different fields with OR inside a group "
                              "joined by AND, ")
            + quoted;
    reference = cell.kind == Condition::Test ? cell.columns.front() : columns.front();
    return {};
}

// The rows of a condition: its parts joined by OR, however its
// parentheses nest them («(a OR b) OR c» is three rows), but for
// conditions on one column in parentheses of their own, which are one
// cell as the builder's Or writes it («((a OR a2)) OR ((b))» is two).
void collectRows(const Condition& c, std::vector<const Condition*>& rows)
{
    if (c.kind == Condition::Or && c.from < c.innerFrom) {
        Refusal refusal = Holds;
        QStringList columns;
        gather(c, refusal, columns);
        if (refusal == Holds && columns.size() == 1) {
            rows.push_back(&c);
            return;
        }
    }
    if (c.kind != Condition::Or) {
        rows.push_back(&c);
        return;
    }
    for (const Condition& part : c.parts)
        collectRows(part, rows);
}

// «Members.Mem_ID = UserFields.Mem_ID», either way round, brackets or none.
bool isMemberJoin(const Condition& c, const QString& text)
{
    if (c.kind != Condition::Test)
        return false;
    QString packed = text.mid(c.innerFrom, c.innerTo - c.innerFrom).toUpper();
    packed.remove(u' ');
    packed.remove(u'[');
    packed.remove(u']');
    return packed == QLatin1String("MEMBERS.MEM_ID=USERFIELDS.MEM_ID")
        || packed == QLatin1String("USERFIELDS.MEM_ID=MEMBERS.MEM_ID");
}

} // namespace

CriteriaRows ReadCriteriaRows(const QString& where, bool dropMemberJoin)
{
    CriteriaRows result;
    if (where.trimmed().isEmpty())
        return result;
    Condition whole;
    if (!ConditionReader(where).Read(whole)) {
        result.cannotShow = QStringLiteral("it cannot read its WHERE clause, \"%1\"").arg(where.trimmed());
        return result;
    }
    if (dropMemberJoin) {
        std::vector<const Condition*> cells;
        collect(whole, Condition::And, cells);
        std::vector<Condition> kept;
        for (const Condition* cell : cells)
            if (!isMemberJoin(*cell, where))
                kept.push_back(*cell);
        if (kept.empty())
            return result;
        Condition rest;
        rest.kind = Condition::And;
        rest.parts = std::move(kept);
        whole = rest.parts.size() == 1 ? Condition(rest.parts.front()) : rest;
    }
    std::vector<const Condition*> rows;
    collectRows(whole, rows);
    if (rows.size() > size_t(kCriteriaRows)) {
        result.cannotShow
            = QStringLiteral("its WHERE clause has %1 groups joined by OR, more than the criteria "
                             "grid's %2 rows")
                  .arg(rows.size())
                  .arg(kCriteriaRows);
        return result;
    }
    for (const Condition* row : rows) {
        std::vector<const Condition*> cells;
        collect(*row, Condition::And, cells);
        std::vector<CriteriaTerm> terms;
        for (const Condition* cell : cells) {
            const QString text = where.mid(cell->innerFrom, cell->innerTo - cell->innerFrom);
            QString reference;
            result.cannotShow = cellRefusal(*cell, text, reference);
            if (!result.cannotShow.isEmpty()) {
                result.rows.clear();
                return result;
            }
            terms.push_back({text, reference});
        }
        result.rows.push_back(terms);
    }
    return result;
}

ClauseItems ReadClauseItems(const QString& text, ItemList list)
{
    return ItemReader(text, list).Read();
}

QString ColumnNamed(const QString& text)
{
    const ClauseItems read = ReadClauseItems(text, ItemList::GroupBy);
    return read.items.size() == 1 ? read.items.front().column : QString();
}

} // namespace tabulo
