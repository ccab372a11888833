/*
 * Moves a recordset's position to the row that meets a criterion or an index key. The four Find
 * methods share one routine, which collects the numbers of all matching rows and then picks one by
 * direction. It first asks the base tables by SQL and traces the rowids found back to rows; where
 * that cannot work, it judges each row on the values the recordset holds. Seek instead asks the
 * table for the single nearest row, using the columns that setIndex stored, so an index must be
 * set first. Both report through noMatch and leave the position alone when nothing matches.
 */
#include "platform/jet/DaoRecordsetCore.h"
#include "platform/jet/JetSql.h"

#include <QSet>
#include <algorithm>

namespace jet {

namespace detail {

namespace {

enum class Direction { First, Last, Next, Previous };

// A criterion's name as the criterion was written, for a name that is no
// field of the recordset.
QString writtenName(const QString& qualifier, const QString& name)
{
    QStringList parts = qualifier.isEmpty() ? QStringList() : qualifier.split(QLatin1Char('.'));
    parts << name;
    // Each part is quoted by itself, so the dots between them remain separators.
    for (QString& part : parts)
        part = quoteName(part);
    return parts.join(QLatin1Char('.'));
}

// Looks the name up as one string, "qualifier.name" or the bare name. Callers take a negative
// result to mean that it is no field.
int fieldOf(const RecordsetCore& rs, const QString& qualifier, const QString& name)
{
    return rs.column(qualifier.isEmpty() ? name : qualifier + QLatin1Char('.') + name);
}

// Which names of a criterion are Currency fields of the recordset.
ColumnTest currencyFields(const RecordsetCore& rs)
{
    // The test holds the recordset by reference, so it must not outlive it.
    return [&rs](const QString& qualifier, const QString& name) {
        const int c = fieldOf(rs, qualifier, name);
        return c >= 0 && rs.columns[c].type == dbCurrency;
    };
}

// The statements that find a criterion's rows by their keys. A name in the
// criterion means the recordset's field of that name: its column in its
// table, or the expression that computes it. Where every name is a field of
// one keyed table, the search runs over that table alone and the rows found
// lead to the recordset's rows through their keys: a dynaset holds the rows
// it was opened with, whatever joined them then, and a search over every
// table of a join steps through all their pairs. A loop searches for the
// same criterion again and again, so each is translated once per recordset.
const KeyedFind& keyedFind(RecordsetCore& rs, const QString& criteria)
{
    // The key is the criterion's text alone. The values are no part of it, so they have to be
    // bound anew for each search.
    if (const auto known = rs.keyedFinds.constFind(criteria); known != rs.keyedFinds.constEnd())
        return *known;
    // Both are filled by the namer while translateCriteria runs, so they mean nothing before that
    // call returns: the tables whose fields are named, and whether some name could not be tied to
    // one table.
    QSet<int> named;
    bool elsewhere = false;
    const ColumnNamer namer = [&](const QString& qualifier, const QString& name) {
        const int c = fieldOf(rs, qualifier, name);
        if (c >= 0 && rs.columns[c].source >= 0) {
            const RsColumn& col = rs.columns[c];
            named.insert(col.source);
            return quoteName(rs.sources[col.source].reference) + QLatin1Char('.') + quoteName(col.sourceField);
        }
        // The parentheses keep a computed field together: with a + b behind it, a criterion's x *
        // 2 becomes (a + b) * 2. Such an expression may read several tables, which rules out the
        // search over one.
        if (c >= 0 && !rs.columns[c].expression.isEmpty()) {
            elsewhere = true;
            return QLatin1Char('(') + rs.columns[c].expression + QLatin1Char(')');
        }
        // A name that is no field may still be a column the recordset left out. If its qualifier
        // is one of the tables, the criterion stays tied to that table.
        const auto source = std::find_if(rs.sources.begin(), rs.sources.end(),
            [&](const RsSource& s) { return s.reference.compare(qualifier, Qt::CaseInsensitive) == 0; });
        if (c < 0 && source != rs.sources.end())
            named.insert(int(source - rs.sources.begin()));
        else
            elsewhere = true;
        return writtenName(qualifier, name);
    };
    const QString condition = translateCriteria(criteria, namer, currencyFields(rs));
    KeyedFind find;
    QStringList keys;
    // One rowid per table, in the order of the sources. keyedMatches reads them by position and
    // builds the row's key from them, so the order must stay the same in both.
    for (const auto& source : rs.sources)
        keys << quoteName(source.reference) + QStringLiteral(".rowid");
    // All three texts go in with one call to arg, so a %1 inside the criterion itself is not taken
    // for a place to fill.
    find.overAll = QStringLiteral("SELECT %1 FROM %2 WHERE (%3)")
                       .arg(keys.join(QStringLiteral(", ")), rs.fromClause, condition);
    // With a single table the statement above is already the short one. A criterion that names no
    // field at all also stays with it.
    if (named.size() == 1 && !elsewhere && rs.sources.size() > 1) {
        find.source = *named.begin();
        const RsSource& source = rs.sources[find.source];
        find.overOne = QStringLiteral("SELECT %1.rowid FROM %2 AS %1 WHERE (%3)")
                           .arg(quoteName(source.reference), quoteName(source.table), condition);
    }
    return *rs.keyedFinds.insert(criteria, find);
}

// The rows of the recordset that meet a criterion, judged on the current
// values in the base tables.
std::vector<long> keyedMatches(RecordsetCore& rs, const QString& criteria, const QVariantList& values)
{
    const KeyedFind& find = keyedFind(rs, criteria);
    std::vector<long> found;
    if (find.source >= 0) {
        // Must run before sourceMissing and sourceIndex are read.
        rs.ensureSourceIndex();
        if (!rs.sourceMissing[find.source]) {
            const auto& index = rs.sourceIndex[find.source];
            Stmt& stmt = rs.statement(find.overOne);
            stmt.bindAll(values);
            while (stmt.step()) {
                // One table row can stand in several rows of a join: an order with three items
                // leads to three rows here, and each of them counts as found.
                const auto [first, last] = index.equal_range(sqlite3_column_int64(stmt.get(), 0));
                for (auto it = first; it != last; ++it)
                    if (!rs.rows[it->second].deleted)
                        found.push_back(it->second);
            }
            stmt.reset();
            return found;
        }
    }
    Stmt& stmt = rs.statement(find.overAll);
    stmt.bindAll(values);
    rs.ensureKeyIndex();
    std::vector<qint64> rids(rs.sources.size());
    while (stmt.step()) {
        for (int k = 0; k < int(rids.size()); ++k)
            rids[k] = ridAt(stmt.get(), k);
        // The tables may hold a matching combination that the recordset does not. Its key is not
        // in the index, and it is passed over.
        const auto it = rs.keyIndex.constFind(keyOf(rids.data(), int(rids.size())));
        if (it != rs.keyIndex.constEnd() && !rs.rows[*it].deleted)
            found.push_back(*it);
    }
    stmt.reset();
    return found;
}

// The same judged row by row on the recordset's own values, for rows that
// cannot be traced back to tables. Each value compares as Jet compares
// text, whatever made it.
std::vector<long> rowMatches(RecordsetCore& rs, const QString& criteria, const QVariantList& values)
{
    const ColumnNamer namer = [&rs](const QString& qualifier, const QString& name) {
        // A field is known to the statement by its number, so field 2 becomes "__kbc2" and its
        // real name need not be unique or valid in SQL.
        const int c = fieldOf(rs, qualifier, name);
        return c < 0 ? writtenName(qualifier, name) : QStringLiteral("\"__kbc%1\"").arg(c);
    };
    const QString expression = translateCriteria(criteria, namer, currencyFields(rs));
    QStringList columns;
    // Parameters count from 1 and columns from 0: column 0 is ?1 under the name "__kbc0".
    for (int c = 0; c < int(rs.columns.size()); ++c)
        columns << QStringLiteral("?%1 COLLATE JETTEXT AS \"__kbc%2\"").arg(c + 1).arg(c);
    const QString select = columns.isEmpty() ? QStringLiteral("SELECT 1")
                                             : QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));
    // The inner select gives exactly one row made of the bound values, so the statement returns a
    // row if the criterion holds and none if it does not.
    Stmt stmt(rs.db->db, QStringLiteral("SELECT 1 FROM (%1) WHERE (%2)").arg(select, expression));
    std::vector<long> found;
    const int count = int(rs.columns.size());
    for (long i = 0; i < long(rs.rows.size()); ++i) {
        rs.whole(i);
        const RsRow& row = rs.rows[i];
        if (row.deleted)
            continue;
        // SQLite refuses new values on a statement that has been stepped and not reset.
        stmt.reset();
        for (int c = 0; c < count; ++c)
            stmt.bind(c + 1, rs.valueOf(row, c));
        // The criterion's values come after the columns: with three columns the first value is
        // parameter 4.
        for (int v = 0; v < values.size(); ++v)
            stmt.bind(count + v + 1, values[v]);
        if (stmt.step())
            found.push_back(i);
    }
    return found;
}

// Drops a pending edit before searching, so the edit is gone even if no row is found or the
// criterion is refused.
void find(RecordsetCore& rs, const QString& criteria, const QVariantList& values, Direction direction)
{
    rs.check();
    rs.editMode = dbEditNone;
    rs.noticeCommits();
    std::vector<long> found;
    // Tells an empty result from a search that could not be made. Only the latter goes on to
    // rowMatches.
    bool done = false;
    if (!rs.sources.empty() && !rs.fromClause.isEmpty()) {
        try {
            found = keyedMatches(rs, criteria, values);
            done = true;
        } catch (const kb::Error& e) {
            // These errors mean that the criterion could not be put to the base tables; it may
            // still hold on the recordset's own values. Any other error goes to the caller.
            if (e.Number() != 3061 && e.Number() != 3075 && e.Number() != 3078 && e.Number() != 3079)
                throw;
        }
    }
    if (!done) {
        try {
            found = rowMatches(rs, criteria, values);
        } catch (const kb::Error& e) {
            if (e.Number() == 3061)
                raise(3070,
                    QStringLiteral(
                        "The Microsoft Jet database engine does not recognize '%1' as a valid field name or "
                        "expression.")
                        .arg(criteria));
            if (e.Number() == 3075)
                raise(3077, QStringLiteral("Syntax error in expression."));
            throw;
        }
    }
    // The matches come in no promised order, so each direction looks through all of them. With
    // rows 7, 2 and 5 found and the position at 4, First gives 2, Last 7, Next 5 and Previous 2.
    long best = -1;
    for (long i : found) {
        switch (direction) {
        case Direction::First:
            if (best < 0 || i < best)
                best = i;
            break;
        case Direction::Last:
            if (i > best)
                best = i;
            break;
        case Direction::Next:
            // The comparison is strict, so a repeated FindNext moves on and cannot find the
            // current row again.
            if (i > rs.pos && (best < 0 || i < best))
                best = i;
            break;
        case Direction::Previous:
            if (i < rs.pos && i > best)
                best = i;
            break;
        }
    }
    rs.noMatch = best < 0;
    if (best >= 0)
        rs.pos = best;
}

void requireTable(const RecordsetCore& rs)
{
    if (rs.tableName.isEmpty())
        raise(3251, QStringLiteral("Operation is not supported for this type of object."));
}

} // namespace

} // namespace detail

void Recordset::FindFirst(const QString& criteria, const QVariantList& values)
{
    detail::find(*core_, criteria, values, detail::Direction::First);
}

void Recordset::FindNext(const QString& criteria, const QVariantList& values)
{
    detail::find(*core_, criteria, values, detail::Direction::Next);
}

void Recordset::FindLast(const QString& criteria, const QVariantList& values)
{
    detail::find(*core_, criteria, values, detail::Direction::Last);
}

void Recordset::FindPrevious(const QString& criteria, const QVariantList& values)
{
    detail::find(*core_, criteria, values, detail::Direction::Previous);
}

QString Recordset::Index() const
{
    core_->check();
    return core_->indexName;
}

// Nothing is stored until the name is resolved, so an unknown index raises and leaves the former
// one in force. An empty name clears both index and order.
void Recordset::setIndex(const QString& name)
{
    core_->check();
    detail::requireTable(*core_);
    QStringList columns, order;
    QString found;
    if (!name.isEmpty()) {
        for (const auto& index : detail::tableIndexes(*core_->db, core_->tableName)) {
            if (index->Name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            found = index->Name();
            for (const auto& field : index->Fields()) {
                columns << field->Name();
                // An index on A and a descending B gives ORDER BY A, B DESC, with the names
                // quoted.
                order << detail::quoteName(field->Name())
                        + ((field->Attributes() & dbDescending) ? QStringLiteral(" DESC") : QString());
            }
        }
        if (found.isEmpty())
            detail::raise(3015, QStringLiteral("'%1' isn't an index in this table.").arg(name));
    }
    core_->indexName = found;
    core_->indexColumns = columns;
    core_->order
        = order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // Comes last, when the new order is in place.
    core_->fill();
}

void Recordset::Seek(const QString& comparison, const QVariantList& keys)
{
    core_->check();
    detail::requireTable(*core_);
    if (core_->indexColumns.isEmpty())
        detail::raise(3019, QStringLiteral("Operation invalid without a current index."));
    const QString op = comparison.trimmed();
    static const QStringList ops {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
        QStringLiteral(">"), QStringLiteral(">=")};
    // The operator is put into the SQL text as it stands, so it must be one of these five. Fewer
    // keys than index columns are allowed and apply to the leading columns.
    if (!ops.contains(op) || keys.isEmpty() || keys.size() > core_->indexColumns.size())
        detail::raise(3001, QStringLiteral("Invalid argument."));
    core_->editMode = dbEditNone;
    core_->noticeCommits();
    QStringList names, marks, order;
    // LIMIT 1 must give the row nearest to the key. Among 10, 20 and 30, "<" with 25 has to sort
    // downward to reach 20; upward it would stop at 10.
    const bool downward = op.startsWith(QLatin1Char('<'));
    for (int i = 0; i < keys.size(); ++i) {
        names << detail::quoteName(core_->indexColumns[i]);
        marks << QStringLiteral("?");
        order << names.last() + (downward ? QStringLiteral(" DESC") : QString());
    }
    // The columns are compared as one row value, from left to right: (1, 9) comes before (2, 0).
    detail::Stmt& stmt
        = core_->statement(QStringLiteral("SELECT rowid FROM %1 WHERE (%2) %3 (%4) ORDER BY %5 LIMIT 1")
                               .arg(detail::quoteName(core_->tableName), names.join(QStringLiteral(", ")), op,
                                   marks.join(QStringLiteral(", ")), order.join(QStringLiteral(", "))));
    stmt.bindAll(keys);
    core_->noMatch = true;
    if (stmt.step()) {
        core_->ensureKeyIndex();
        const qint64 rid = sqlite3_column_int64(stmt.get(), 0);
        const auto it = core_->keyIndex.constFind(detail::keyOf(&rid, 1));
        // The table may hold a row that the recordset does not, or one deleted from it. That
        // counts as no match.
        if (it != core_->keyIndex.constEnd() && !core_->rows[*it].deleted) {
            core_->pos = *it;
            core_->noMatch = false;
        }
    }
    stmt.reset();
}

} // namespace jet
