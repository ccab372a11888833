// A Tabulo query's SQL text from its design (see QuerySql.h).
#include "tabulo/querytext/QuerySql.h"

#include "platform/Error.h"
#include "platform/jet/JetSqlLexer.h"
#include "platform/jet/JetTypes.h"

#include <map>

namespace tabulo {

// Builds a query's SQL text from its design columns and holds the text helpers that the design
// grid's cells share with it. BuildQueryText walks the columns once, gathering the select,
// aggregate, group and order lists along with one result entry a column, then appends the clauses
// around them. The criteria go through whereText, and the joins through BuildJoinClause, which
// OrderedJoin serves, unless the input brings a FROM text of its own. FindMakeTableInto works the
// other way and finds the INTO table in finished SQL. Nothing is kept between calls except
// OrderedJoin's memo, which lasts for one join text.
const QString kSortList = QStringLiteral(" \tNo\tAscending\tDescending\tBuild\tRebuild");
// After the blank and Group By entries, the functions stand in the same order as the names in
// AggregateName; a change to one list needs the same change in the other.
const QString kTotalList = QStringLiteral(" \tGroup By\tSum\tAvg\tMin\tMax\tCount\tStDev\tVar\tFirst\tLast");
// Divides a criteria cell in two: the short form before it, the full SQL after it. CriteriaCell
// writes it and CriteriaSql searches for it, so cells that already hold it depend on its exact
// text, spaces included.
const QString kProperFormMarker = QString(30, u' ') + QStringLiteral("{{SQL Proper Form}}");

namespace {

void chopTrailing(QString& text, QChar c)
{
    while (text.endsWith(c))
        text.chop(1);
}

// The source a Table row names, or none.
const QuerySource* sourceNamed(const QueryTextInput& input, const QString& name)
{
    // Names are compared exactly, case included, and the first match wins. The pointer leads into
    // input.sources, so it holds only while that list is unchanged.
    for (const QuerySource& source : input.sources)
        if (source.name == name)
            return &source;
    return nullptr;
}

// Cells on one criteria row must hold together, and the rows are alternatives. With [Qty]>5 and
// [Price]<9 on the first row and [Qty]=1 on the second, the result is (([Qty]>5) AND ([Price]<9))
// OR (([Qty]=1)).
QString whereText(const std::vector<DesignColumn>& columns)
{
    QStringList groups;
    for (int row = 0; row < kCriteriaRows; ++row) {
        QStringList terms;
        for (const DesignColumn& column : columns) {
            const QString cell = column.criteria.value(row);
            if (!cell.isEmpty())
                terms << CriteriaSql(cell);
        }
        // A row with no criteria adds no group; an empty one would put bare brackets into the
        // clause.
        if (!terms.isEmpty())
            groups << QStringLiteral("((") + terms.join(QStringLiteral(") AND (")) + QStringLiteral("))");
    }
    return groups.join(QStringLiteral(" OR "));
}

} // namespace

// The index is not checked here: it must be a totals code from TotalSum on that has a name in the
// table, so BuildQueryText tests the range before it calls.
QString AggregateName(int totalsIndex)
{
    static const char* const names[] = {"Sum", "Avg", "Min", "Max", "Count", "StDev", "Var", "First", "Last"};
    return QString::fromLatin1(names[totalsIndex - TotalSum]);
}

// Tells SplitAlias that the text after an AS is more of the expression and not a plain name: a
// second AS, a bracket, a comma, a dot, a bang or a backquote is enough.
bool IsComplexAlias(const QString& text)
{
    if (text.contains(QLatin1String(" AS ")))
        return true;
    for (QChar c : QStringLiteral("(,.!`"))
        if (text.contains(c))
            return true;
    return false;
}

// Divides "[Qty]*2 AS Total" into the body "[Qty]*2" and the returned alias "Total". Without a
// usable alias it returns "" and leaves the whole text in body, so body can be used either way.
QString SplitAlias(const QString& text, QString& body)
{
    body = text;
    // The separator takes four characters, so "a AS b" is the shortest text that can hold both
    // parts.
    if (text.size() < 6)
        return {};
    const qsizetype as = text.indexOf(QLatin1String(" AS "));
    if (as < 0)
        return {};
    // Only the first AS is tried. In "f(a AS b, c)" the rest is "b, c)", whose comma makes it
    // complex, so the text stays whole.
    const QString after = text.mid(as + 4);
    if (IsComplexAlias(after))
        return {};
    body = text.left(as);
    while (body.endsWith(u' '))
        body.chop(1);
    return after.trimmed();
}

QString CleanAlias(const QString& text)
{
    QString clean = text;
    for (QChar c : QStringLiteral(".!@#$%^&*()-+=/"))
        clean.remove(c);
    return clean;
}

// The reference is passed with its brackets and must match exactly: with "[Qty]", the text
// "[Qty]>5 And [Qty]<9" becomes ">5 And <9". An opening bracket that is never closed ends the
// search and the rest stays as it is.
QString StripFieldRefs(const QString& text, const QString& reference)
{
    QString result = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = result.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = result.indexOf(u']', open);
        if (close < 0)
            break;
        if (result.mid(open, close - open + 1) == reference) {
            result.remove(open, close - open + 1);
            // The text has closed up over the removed part, so the search goes on from the same
            // position.
            from = open;
        } else {
            // Moves past this one bracket only, so that another opening bracket before the same
            // closing one is still tried.
            from = open + 1;
        }
    }
    return result;
}

// A cell without the marker is taken as SQL as it stands.
QString CriteriaSql(const QString& cell)
{
    const qsizetype marker = cell.indexOf(kProperFormMarker);
    return marker < 0 ? cell : cell.mid(marker + kProperFormMarker.size());
}

// The reverse of CriteriaSql: for "[Qty]>5" on Qty the cell holds ">5", the marker, then
// "[Qty]>5". The short form alone would lose which field was meant.
QString CriteriaCell(const QString& sql, const QString& reference)
{
    return StripFieldRefs(sql, QStringLiteral("[") + reference + u']') + kProperFormMarker + sql;
}

// Reads the number of decimals from a text such as ".3", which gives 3. Text that does not start
// with a dot, or has no whole number between its dots, gives 2.
int ValidationDecimals(const QString& validationText)
{
    if (!validationText.startsWith(u'.'))
        return 2;
    QString digits = validationText;
    while (digits.startsWith(u'.'))
        digits.remove(0, 1);
    chopTrailing(digits, u'.');
    bool ok = false;
    const int places = digits.toInt(&ok);
    return ok ? places : 2;
}

// Only double and currency fields have a number of decimals here; -1 stands for every other type.
int ColumnDecimals(int fieldType, const QString& validationText)
{
    return fieldType == jet::dbDouble || fieldType == jet::dbCurrency ? ValidationDecimals(validationText) : -1;
}

// Finds a relation with one end in each side, whichever side holds its primary table. The pairs
// are tried in the sequence of `order`, not of the relations list, so the choice follows the
// source list when several relations cross.
const RelationLink* CrossingRelation(const QStringList& order, const QStringList& left,
    const QStringList& right, const std::vector<RelationLink>& relations)
{
    for (const QString& a : order)
        for (const QString& b : order) {
            if (!((left.contains(a) && right.contains(b)) || (right.contains(a) && left.contains(b))))
                continue;
            for (const RelationLink& r : relations)
                if (r.table == a && r.foreignTable == b)
                    return &r;
        }
    return nullptr;
}

// The sources joined along their relations. The FROM text names the
// tables in the order of the source list, so that the query opened again
// lists them as the user added them and is saved with the same text.
namespace {

// The tables in `order` joined with their own order kept: split in two
// sides at the first place where each side joins on its own and a
// relation crosses between them, «[A] INNER JOIN ([B] INNER JOIN [C] ON ..)
// ON ..» or «([A] INNER JOIN [B] ON ..) INNER JOIN [C] ON ..». "" when no
// split joins them all in that order. Each run of the list is joined once
// and remembered, joined or not: a list whose order cannot be kept would
// otherwise try its splits over and over, a number that grows
// exponentially with the tables.
class OrderedJoin {
public:
    OrderedJoin(const QStringList& order, const QStringList& all, const std::vector<RelationLink>& relations)
        : order_(order)
        , all_(all)
        , relations_(relations)
    {
    }

    // Joins the whole list; an empty result sends BuildJoinClause to its second ordering.
    QString Text() { return run(0, order_.size()); }

private:
    // Joins the tables from `from` up to but not including `to`. For A, B, C with relations A-B
    // and A-C, splitting after A fails because B and C do not join; splitting after B gives ([A]
    // INNER JOIN [B] ON ..) INNER JOIN [C] ON ...
    QString run(qsizetype from, qsizetype to)
    {
        if (to - from == 1)
            return u'[' + order_.at(from) + u']';
        const auto known = memo_.find({from, to});
        if (known != memo_.end())
            return known->second;
        QString text;
        for (qsizetype k = from + 1; k < to && text.isEmpty(); ++k) {
            const QStringList left = order_.mid(from, k - from), right = order_.mid(k, to - k);
            const RelationLink* r = CrossingRelation(all_, left, right, relations_);
            if (!r)
                continue;
            const QString leftText = run(from, k);
            // The right side is tried only once the left has joined, as one failed side already
            // rules out the split.
            const QString rightText = leftText.isEmpty() ? QString() : run(k, to);
            if (rightText.isEmpty())
                continue;
            const auto side = [](const QStringList& part, const QString& sideText) {
                return part.size() == 1 ? sideText : u'(' + sideText + u')';
            };
            // The multi-argument arg fills all four places in one pass, so a percent sign and
            // digit inside a table or field name is not taken for another place.
            text = side(left, leftText) + QStringLiteral(" INNER JOIN ") + side(right, rightText)
                + QStringLiteral(" ON ")
                + QStringLiteral("[%1].[%3]=[%2].[%4]")
                      .arg(r->table, r->foreignTable, r->field, r->foreignField);
        }
        // A failed run is stored too, as "", and the lookup above returns it without trying its
        // splits again.
        memo_[{from, to}] = text;
        return text;
    }

    // The lists are held by reference and must outlive the object; BuildJoinClause uses it as a
    // temporary within one statement.
    const QStringList& order_;
    const QStringList& all_;
    const std::vector<RelationLink>& relations_;
    std::map<std::pair<qsizetype, qsizetype>, QString> memo_;
};

bool related(const QString& a, const QString& b, const std::vector<RelationLink>& relations)
{
    for (const RelationLink& r : relations)
        if ((r.table == a && r.foreignTable == b) || (r.table == b && r.foreignTable == a))
            return true;
    return false;
}

} // namespace

QString BuildJoinClause(const QStringList& sources, const std::vector<RelationLink>& relations)
{
    // The sources that relations connect, group by group, each in the order
    // in which a table joins the ones before it (a table related only to a
    // later one waits for it); a source related to none is left out.
    QStringList left = sources;
    QStringList joins;
    while (!left.isEmpty()) {
        QStringList group {left.takeFirst()};
        for (bool grew = true; grew;) {
            grew = false;
            // Stops after one table is taken, since that shifts the indexes, and starts again from
            // the front so that an earlier source that was waiting gets its turn first.
            for (qsizetype i = 0; i < left.size() && !grew; ++i)
                for (const QString& member : std::as_const(group))
                    if (related(left[i], member, relations)) {
                        group << left.takeAt(i);
                        grew = true;
                        // Leaves the loop over the group at once, because appending to the group
                        // may have moved the items being walked.
                        break;
                    }
        }
        if (group.size() < 2)
            continue;
        QStringList listed;
        for (const QString& name : sources)
            if (group.contains(name))
                listed << name;
        QString text = OrderedJoin(listed, sources, relations).Text();
        // With relations A-C, A-D and B-D, the order A, B, C, D cannot be split, while the growth
        // order A, C, D, B can. The second attempt finds a split because each table in `group`
        // relates to one before it, so the last can always be split off.
        if (text.isEmpty())
            text = OrderedJoin(group, sources, relations).Text();
        joins << text;
    }
    // Groups with no relation between them are separated by commas, and the text is empty when no
    // two sources are related.
    return joins.join(QStringLiteral(", "));
}

// Leaves a name such as Orders bare and writes Order Details as [Order Details]. Reserved words
// and the constants get brackets so that they are read as names.
QString SqlName(const QString& name)
{
    // Besides the engine's own words, the constants it reads by name.
    static const QStringList constants = {QStringLiteral("NULL"), QStringLiteral("TRUE"), QStringLiteral("FALSE")};
    bool plain = !name.isEmpty() && (name.front().isLetter() || name.front() == u'_');
    for (QChar c : name)
        plain = plain && (c.isLetterOrNumber() || c == u'_');
    return plain && !jet::sql::isReservedWord(name) && !constants.contains(name, Qt::CaseInsensitive)
        ? name
        : u'[' + name + u']';
}

MakeTableInto FindMakeTableInto(const QString& sql)
{
    using jet::sql::Tok;
    MakeTableInto found;
    std::vector<jet::sql::Token> tokens;
    try {
        tokens = jet::sql::tokenize(sql, 0, QString());
    } catch (const kb::Error&) {
        return found; // a text left open names no table, as the engine runs none
    }
    int depth = 0;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        const jet::sql::Token& t = tokens[i];
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        // Only bare words outside all parentheses count, so an INTO inside a nested query or a
        // field called [Into] is passed over.
        if (depth != 0 || t.kind != Tok::Name)
            continue;
        // Once the main FROM is reached no INTO is looked for any further.
        if (t.isWord("FROM"))
            return found;
        if (!t.isWord("INTO"))
            continue;
        const jet::sql::Token& next = tokens[i + 1];
        found.keyword = t.pos;
        // Without a usable name the range still runs from the keyword to the next token and the
        // name stays empty, so a caller can tell INTO without a table from a found one by the
        // name.
        found.end = next.pos;
        if ((next.kind == Tok::Bracketed && !next.text.trimmed().isEmpty())
            || (next.kind == Tok::Name && !jet::sql::isReservedWord(next.text))) {
            found.end = next.end;
            found.name = next.text;
        }
        return found;
    }
    return found;
}

QString MakeTableTarget(const QString& sql)
{
    return FindMakeTableInto(sql).name;
}

QString NoMakeTableTarget(const QString& query)
{
    return QStringLiteral("The make-table query '%1' names no table to build.").arg(query);
}

bool BuildQueryText(const std::vector<DesignColumn>& columns, const QueryTextInput& input, bool displayForm,
    bool forSave, QString& text, std::vector<ResultColumn>& results)
{
    // The old results are dropped even when there are no columns; in that case `text` is left
    // untouched.
    results.clear();
    if (columns.empty())
        return false;
    const bool several = input.sources.size() > 1;
    bool oneSource = true;
    QString selectList, aggregateList, groupList, orderList;
    for (size_t i = 0; i < columns.size(); ++i) {
        const DesignColumn& column = columns[i];
        ResultColumn entry;
        const QuerySource* source = sourceNamed(input, column.table);
        if (column.table != columns.front().table)
            oneSource = false;
        // A column whose table or field is not found keeps the entry's defaults and an empty
        // output name.
        if (source && column.fieldIndex >= 0 && size_t(column.fieldIndex) < source->fields.size()) {
            const SourceField& field = source->fields[size_t(column.fieldIndex)];
            entry.fieldType = short(field.type);
            entry.fieldSize = field.size;
            // With several sources the table goes into the name, so the item is written
            // [Orders.Qty], in one pair of brackets; with one source it is [Qty].
            entry.outputName = several ? source->name + u'.' + field.name : field.name;
            entry.validationText = field.validationText;
        }
        entry.ordinal = int(i);
        const bool calculated = !column.calcText.isEmpty();
        QString body;
        if (calculated) {
            // The alias is kept bare, so "[Qty]*2 AS [Total]" gives Total; SqlName puts brackets
            // back where they are needed.
            entry.alias = SplitAlias(column.calcText, body);
            if (entry.alias.startsWith(u'['))
                entry.alias.remove(0, 1);
            chopTrailing(entry.alias, u']');
        }
        entry.show = column.show ? 1 : 0;
        entry.sortCode = column.SortCode();
        entry.totalsIndex = column.totalsIndex;
        const QString plainItem = QStringLiteral("[") + entry.outputName + u']';
        if (entry.totalsIndex == TotalGroupBy) {
            groupList += groupList.isEmpty() ? QStringLiteral("GROUP BY ") : QStringLiteral(",");
            groupList += calculated ? body : plainItem;
        } else if (entry.totalsIndex >= TotalSum && entry.totalsIndex <= TotalLast) {
            const QString function = AggregateName(entry.totalsIndex);
            if (!aggregateList.isEmpty())
                aggregateList += u',';
            QString alias = entry.alias;
            // An aggregate without its own alias is named after its function and field: Sum over
            // Orders.Qty becomes SumOfOrdersQty, the dot removed by CleanAlias.
            if (alias.isEmpty())
                alias = CleanAlias(function + QStringLiteral("Of") + entry.outputName);
            aggregateList += function + u'(' + (calculated ? body : plainItem) + QStringLiteral(") AS ")
                + SqlName(alias);
            // From here on the entry goes by its alias, so a plain column's sort key below becomes
            // the aggregate's name and not the field's.
            entry.outputName = alias;
        }
        // Aggregates are already in their own list and would otherwise be selected twice; their
        // show flag does not keep them out of it.
        if (entry.show && entry.totalsIndex < TotalSum) {
            selectList += (calculated ? column.calcText : plainItem) + u',';
            const qsizetype as = column.calcText.indexOf(QLatin1String(") AS "));
            if (calculated && as >= 0)
                entry.outputName = column.calcText.mid(as + 5);
        }
        const bool aliased = !entry.alias.isEmpty() || entry.totalsIndex >= TotalSum;
        const QString key = !calculated ? entry.outputName
            : (entry.show && aliased)   ? QString::number(i + 1)
                                        : body;
        switch (entry.sortCode) {
        case 1:
            orderList += (calculated ? key : QStringLiteral("[") + key + u']') + u',';
            break;
        case 2:
            orderList += calculated ? key + QStringLiteral(" DESC,")
                                    : QStringLiteral("[") + key + QStringLiteral("]DESC,");
            break;
        case 3:
            orderList += column.sortExpression + u',';
            break;
        default:
            break;
        }
        results.push_back(entry);
    }
    chopTrailing(selectList, u',');
    chopTrailing(orderList, u',');
    const QString where = whereText(columns);
    const QString cr = displayForm ? QStringLiteral("\r\n") : QStringLiteral(" ");
    text = QStringLiteral("SELECT ") + selectList;
    // "SELECT " is seven characters long, so a longer text means plain items precede the
    // aggregates and need a comma.
    if (!aggregateList.isEmpty())
        text += (text.size() > 7 ? QStringLiteral(",") : QString()) + aggregateList;
    // The INTO clause appears only in text to be shown or saved; in any other text a make-table
    // query reads as a plain select.
    if (input.makeTable && (displayForm || forSave))
        text += cr + QStringLiteral("INTO ") + SqlName(input.targetTable);
    text += cr + QStringLiteral("FROM ");
    // A FROM text supplied by the caller goes in unchanged and takes precedence over the sources
    // and relations. Otherwise a single source, or the one table that all columns share, needs no
    // join.
    if (!input.from.isEmpty())
        text += input.from;
    else if (input.sources.size() == 1)
        text += SqlName(input.sources.front().name);
    else if (oneSource)
        text += SqlName(columns.front().table);
    else {
        QStringList names;
        for (const QuerySource& source : input.sources)
            names << source.name;
        text += BuildJoinClause(names, input.relations);
    }
    if (displayForm)
        text += cr;
    if (!where.isEmpty())
        text += displayForm ? QStringLiteral("WHERE ") + where + cr : QStringLiteral(" WHERE ") + where;
    if (!orderList.isEmpty())
        text += displayForm ? QStringLiteral("ORDER BY ") + orderList + cr
                            : QStringLiteral(" ORDER BY ") + orderList;
    if (!groupList.isEmpty())
        text += (displayForm ? QString() : QStringLiteral(" ")) + groupList;
    if (displayForm)
        text += cr;
    return true;
}

} // namespace tabulo
