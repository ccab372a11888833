/*
 * Runs the edit cycle of a recordset over one table or a join of several. Edit and AddNew prepare
 * a row buffer and set the edit mode, setValue fills the buffer and marks columns dirty, and
 * Update writes them to each source table by rowid. Nothing reaches the database before Update, so
 * CancelUpdate only has to leave the edit mode; Delete needs no buffer and writes at once. The
 * buffer, its held and dirty marks and the edit mode live in the RecordsetCore and are shared by
 * all these steps.
 */
#include "platform/jet/DaoRecordsetCore.h"
#include "platform/jet/JetSql.h"

namespace jet {

namespace detail {

namespace {

void requireUpdatable(const RecordsetCore& rs)
{
    if (!rs.updatable())
        raise(3027, QStringLiteral("Cannot update. Database or object is read-only."));
}

// A field's default value, as its kept expression gives it.
QVariant defaultOf(DatabaseCore& core, const RsColumn& col)
{
    const QString expression = col.props.defaultValue.trimmed();
    if (expression.isEmpty())
        return {};
    try {
        // The expression is run as a query of its own, so a default of 1+1 is evaluated as SELECT
        // 1+1 and then converted to the field's type and size.
        const QVariant v = core.scalar(translateSql(QStringLiteral("SELECT ") + expression));
        return fieldValue(v, col.type, col.size);
    } catch (const kb::Error&) {
        // A default that cannot be evaluated or converted leaves the field Null instead of making
        // AddNew fail.
        return {};
    }
}

// The first value of a one-row statement kept by the recordset.
QVariant scalarOf(RecordsetCore& rs, const QString& sql, const QVariantList& values = {})
{
    Stmt& stmt = rs.statement(sql);
    stmt.bindAll(values);
    // The value is taken before the reset, which ends the row. A statement without a row gives a
    // null value.
    const QVariant value = stmt.step() ? stmt.raw(0) : QVariant();
    stmt.reset();
    return value;
}

// Gives one more than the larger of the table's recorded sequence and its highest rowid. With a
// sequence of 12 and a highest rowid of 9, because the last rows were deleted, the result is 13,
// so a used number does not come back. Null counts as 0, which makes the first number of an empty
// table 1.
QVariant nextCounter(RecordsetCore& rs, const QString& table)
{
    // Once made, a file's sqlite_sequence stays.
    if (!rs.sequenceTable)
        rs.sequenceTable = !rs.db->objectName(QStringLiteral("sqlite_sequence")).isEmpty();
    // SQLite makes sqlite_sequence only once a table with AUTOINCREMENT exists; naming it before
    // that would fail the query.
    const QVariant seq = rs.sequenceTable
        ? scalarOf(rs, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table})
        : QVariant();
    const QVariant max = scalarOf(rs, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteName(table)));
    return QVariant(int(std::max(seq.toLongLong(), max.toLongLong()) + 1));
}

void checkRequired(const RecordsetCore& rs, int c)
{
    const RsColumn& col = rs.columns[c];
    // A counter is exempt because AddNew gives it its number and setValue refuses to change it.
    if (col.props.required && !col.autoIncrement && rs.buffer[c].isNull())
        raise(3314,
            QStringLiteral(
                "The field '%1.%2' cannot contain a Null value because the Required property for this "
                "field is set to True. Enter a value in this field.")
                .arg(col.sourceTable, col.sourceField));
}

// Writes a row: one statement is atomic by itself, the statements for a
// row of several tables run under one savepoint.
template<class F> void writeRow(DatabaseCore& db, int statements, F&& body)
{
    if (statements == 1)
        body();
    else
        atomically(db, "kbupdate", body);
}

// Binds the buffer's values of a source's columns that the statement
// writes (shape), in order from the first parameter.
void bindWritten(Stmt& stmt, const RecordsetCore& rs, const RsSource& source, const std::vector<bool>& shape)
{
    // Parameters count from 1 and skip unwritten columns: a shape of true, false, true binds the
    // first column to parameter 1 and the third to parameter 2. The statement must list its
    // columns in this same order.
    int parameter = 0;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i])
            stmt.bind(++parameter, rs.buffer[size_t(source.columns[i])]);
}

} // namespace

void RecordsetCore::setValue(int column, const QVariant& value)
{
    check();
    if (editMode == dbEditNone)
        raiseNoEdit();
    const RsColumn& col = columns[column];
    // A column with no source table has nowhere to be written.
    if (col.source < 0 || col.autoIncrement)
        raise(3164, QStringLiteral("Field cannot be updated."));
    // The conversion comes first: when it raises, the field keeps its earlier value and marks.
    buffer[column] = fieldValue(value, col.type, col.size);
    held[size_t(column)] = 1;
    dirty[column] = true;
}

} // namespace detail

void Recordset::Edit()
{
    core_->check();
    detail::requireUpdatable(*core_);
    // An edit still pending is dropped here, and the mode is set again only at the end, so a
    // failure in between leaves no edit in progress.
    core_->editMode = dbEditNone;
    core_->noticeCommits();
    const detail::RsRow& row = core_->currentWhole();
    const size_t count = core_->columns.size();
    core_->editRow = row.packed;
    // The row's values are not copied. The buffer starts Null with no column held, and editRow
    // remembers which stored row the edit is about.
    core_->buffer.assign(count, QVariant());
    core_->held.assign(count, 0);
    core_->dirty.assign(count, false);
    core_->editMode = dbEditInProgress;
}

void Recordset::AddNew()
{
    core_->check();
    detail::requireUpdatable(*core_);
    const int count = int(core_->columns.size());
    // A fresh buffer: emptying each value of the last row costs more.
    core_->buffer = std::vector<QVariant>(size_t(count));
    // A new row has no stored values behind it, so every column counts as held in the buffer, Null
    // ones included.
    core_->held.assign(count, 1);
    // Counters and defaults put in below stay undirtied, so in a join they do not by themselves
    // cause a row in a table where the caller set nothing.
    core_->dirty.assign(count, false);
    // The buffer starts Null: only a counter or a default value is put in.
    for (int c = 0; c < count; ++c) {
        const detail::RsColumn& col = core_->columns[c];
        if (col.source < 0)
            continue;
        if (col.autoIncrement)
            core_->buffer[c] = detail::nextCounter(*core_, col.sourceTable);
        else if (!col.props.defaultValue.isEmpty())
            core_->buffer[c] = detail::defaultOf(*core_->db, col);
    }
    core_->editMode = dbEditAdd;
}

void Recordset::Update()
{
    core_->check();
    detail::RecordsetCore& rs = *core_;
    if (rs.editMode == dbEditNone)
        detail::raiseNoEdit();
    detail::DatabaseCore& db = *rs.db;
    const int sourceCount = int(rs.sources.size());

    const detail::RecordsetCore::WriteMark changesBefore = rs.writeMark();
    if (rs.editMode == dbEditAdd) {
        // A table that gets no row in this insert keeps kNoRow as its key, which later updates and
        // deletes skip.
        std::vector<qint64> rids(size_t(sourceCount), detail::kNoRow);
        detail::writeRow(db, sourceCount, [&] {
            for (int s = 0; s < sourceCount; ++s) {
                detail::RsSource& source = rs.sources[s];
                std::vector<bool> shape;
                shape.reserve(source.columns.size());
                // A row of a single table is inserted even when no field was set; in a join, a
                // table takes part only if one of its columns is dirty.
                bool touched = sourceCount == 1;
                for (int c : source.columns) {
                    touched = touched || rs.dirty[c];
                    detail::checkRequired(rs, c);
                    // Counters and defaults are written though not dirty, and a Null the caller
                    // set is written too, so that it wins over a default of the table itself. With
                    // a buffer of 7, Null, "a" where only the last is dirty, the shape is true,
                    // false, true and the second column is left out.
                    shape.push_back(rs.dirty[c] || !rs.buffer[c].isNull());
                }
                if (!touched)
                    continue;
                if (!source.insert || shape != source.insertShape) {
                    QStringList names, marks;
                    for (size_t i = 0; i < shape.size(); ++i) {
                        if (!shape[i])
                            continue;
                        names << detail::quoteName(rs.columns[source.columns[i]].sourceField);
                        marks << QStringLiteral("?");
                    }
                    source.insertShape = shape;
                    // SQL allows no empty column list, so a row without any value needs this form.
                    source.insertSql = names.isEmpty()
                        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(detail::quoteName(source.table))
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(detail::quoteName(source.table), names.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", ")));
                    source.insert = &rs.statement(source.insertSql);
                }
                // The same row shape writes with the statement prepared for it.
                detail::Stmt& stmt = *source.insert;
                // A step that raised skipped the reset after it, and SQLite takes no new bindings
                // until the statement is reset.
                stmt.reset();
                detail::bindWritten(stmt, rs, source, shape);
                stmt.step();
                stmt.reset();
                // Read before the next table's insert replaces it.
                rids[s] = sqlite3_last_insert_rowid(db.db);
            }
        });
        rs.rows.push_back({});
        // Each row owns sourceCount consecutive keys, so rows and keys must grow together and
        // before the calls below, which are given only the row's index.
        rs.keys.insert(rs.keys.end(), rids.begin(), rids.end());
        const long index = long(rs.rows.size()) - 1;
        ++rs.live;
        rs.indexRow(index);
        rs.keep(index);
        rs.countOwnWrite(changesBefore);
        // The new row is marked as last modified, but the current position stays where it was.
        rs.lastModified = index;
        rs.editMode = dbEditNone;
        return;
    }

    const qint64* rids = rs.rids(rs.pos);
    detail::writeRow(db, sourceCount, [&] {
        for (int s = 0; s < sourceCount; ++s) {
            detail::RsSource& source = rs.sources[s];
            std::vector<bool> shape;
            shape.reserve(source.columns.size());
            int written = 0;
            for (int c : source.columns) {
                // Only dirty columns are written, so the statement leaves the row's other columns
                // as they are in the file.
                shape.push_back(rs.dirty[c]);
                if (!rs.dirty[c])
                    continue;
                detail::checkRequired(rs, c);
                ++written;
            }
            // An UPDATE needs at least one column to set and a rowid to find its row.
            if (written == 0 || rids[s] == detail::kNoRow)
                continue;
            if (!source.update || shape != source.updateShape) {
                QStringList sets;
                for (size_t i = 0; i < shape.size(); ++i)
                    if (shape[i])
                        sets << detail::quoteName(rs.columns[source.columns[i]].sourceField) + QStringLiteral(" = ?");
                source.updateShape = shape;
                source.updateSql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                       .arg(detail::quoteName(source.table), sets.join(QStringLiteral(", ")));
                source.update = &rs.statement(source.updateSql);
            }
            // The same row shape writes with the statement prepared for it.
            detail::Stmt& stmt = *source.update;
            stmt.reset();
            detail::bindWritten(stmt, rs, source, shape);
            // The rowid takes the parameter after the values: with two dirty columns it is number
            // 3.
            stmt.bind(written + 1, QVariant(qlonglong(rids[s])));
            stmt.step();
            stmt.reset();
        }
    });
    rs.keep(rs.pos);
    rs.countOwnWrite(changesBefore);
    rs.lastModified = rs.pos;
    rs.editMode = dbEditNone;
}

void Recordset::CancelUpdate()
{
    core_->check();
    if (core_->editMode == dbEditNone)
        detail::raiseNoEdit();
    // The buffer can stay as it is, since Edit and AddNew both refill it.
    core_->editMode = dbEditNone;
}

void Recordset::Delete()
{
    core_->check();
    detail::requireUpdatable(*core_);
    core_->editMode = dbEditNone;
    detail::RsRow& row = core_->current();
    const qint64* rids = core_->rids(core_->pos);
    detail::atomically(*core_->db, "kbupdate", [&] {
        // The tables are taken in the reverse of the order in which Update inserts into them.
        for (int s = int(core_->sources.size()) - 1; s >= 0; --s) {
            if (rids[s] == detail::kNoRow)
                continue;
            detail::Stmt& stmt = core_->statement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?")
                                                      .arg(detail::quoteName(core_->sources[s].table)));
            stmt.bind(1, QVariant(qlonglong(rids[s])));
            stmt.step();
            stmt.reset();
        }
    });
    // The row is only marked and stays in the list, so the indexes of the rows after it do not
    // shift; just the live count drops.
    row.deleted = true;
    --core_->live;
}

} // namespace jet
