#include "platform/jet/DaoCore.h"

// What a field holds, whichever way a row is written: recordsets, SQL
// statements, another program on the same file. A text field never holds
// more than its size (3163); a Currency field holds its value rounded to four
// decimal places. A Text column made by this layer carries its size check in
// its definition (sizeCheck); a table with a Text column without one (made
// by an earlier copy of the layer, or outside it) gets triggers that check
// every Text column instead. A trigger on inserts costs every row written a
// statement journal, which a column's check does not. The Currency
// triggers and these are made again from the fields whenever the table's
// definition changes.
namespace jet::detail {

namespace {

QString triggerName(const char* kind, const QString& table)
{
    return quoteName(QStringLiteral("kbcheck_%1_%2").arg(QLatin1String(kind), table));
}

void createTrigger(DatabaseCore& core, const char* kind, const QString& table, const QString& event,
    const QString& when, const QString& body)
{
    // A table renamed outside the layer may still carry a trigger of this name.
    core.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(kind, table)));
    core.exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END")
                  .arg(triggerName(kind, table), event, quoteName(table), when, body));
}

// Whether every Text column of a size carries its own check: the checks
// the table's definition holds, counted against those columns.
bool sizesChecked(DatabaseCore& core, const QString& table, int sizedTexts)
{
    const QString definition
        = core.scalar(
                  QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table})
              .toString();
    return definition.count(QStringLiteral("CONSTRAINT %1 CHECK").arg(QLatin1String(kSizeCheck))) == sizedTexts;
}

} // namespace

void dropFieldChecks(DatabaseCore& core, const QString& table)
{
    const QStringList names = core.firstColumn(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE "
                       "NOCASE AND name LIKE 'kbcheck!_%' ESCAPE '!'"),
        {table});
    for (const QString& name : std::as_const(names))
        core.exec(QStringLiteral("DROP TRIGGER %1").arg(quoteName(name)));
}

void syncFieldChecks(DatabaseCore& core, const QString& table)
{
    dropFieldChecks(core, table);
    if (isSystemTable(table))
        return;
    QStringList tooLong, texts, unrounded, currencies, rounding;
    for (const ColumnInfo& column : tableColumns(core, table)) {
        const QString name = quoteName(column.name);
        if (column.kind.type == dbText && column.kind.size > 0) {
            // Null is tested first: most fields of a row are empty, and a
            // test is cheaper than calling length() for every one.
            tooLong << QStringLiteral("(NEW.%1 NOTNULL AND length(NEW.%1) > %2)").arg(name).arg(column.kind.size);
            texts << name;
        } else if (column.kind.type == dbCurrency) {
            unrounded << QStringLiteral("(typeof(NEW.%1) = 'real' AND NEW.%1 <> round(NEW.%1, 4))").arg(name);
            currencies << name;
            rounding << QStringLiteral("%1 = round(%1, 4)").arg(name);
        }
    }
    const QString comma = QStringLiteral(", ");
    if (!tooLong.isEmpty() && !sizesChecked(core, table, int(texts.size()))) {
        const QString when = tooLong.join(QStringLiteral(" OR "));
        const QString refuse = QStringLiteral("SELECT RAISE(ABORT, 'kb3163|');");
        createTrigger(core, "size_i", table, QStringLiteral("BEFORE INSERT"), when, refuse);
        createTrigger(
            core, "size_u", table, QStringLiteral("BEFORE UPDATE OF ") + texts.join(comma), when, refuse);
    }
    if (!unrounded.isEmpty()) {
        const QString when = unrounded.join(QStringLiteral(" OR "));
        const QString round = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = NEW.rowid;")
                                  .arg(quoteName(table), rounding.join(comma));
        createTrigger(core, "currency_i", table, QStringLiteral("AFTER INSERT"), when, round);
        createTrigger(core, "currency_u", table, QStringLiteral("AFTER UPDATE OF ") + currencies.join(comma),
            when, round);
    }
}

} // namespace jet::detail
