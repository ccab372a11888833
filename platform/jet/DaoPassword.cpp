/*
 * Keeps a database's password as a random salt and a mark computed from both, in a table of at
 * most one row. To check a password, the mark is computed again with the stored salt and compared.
 * A missing or empty table means there is no password, and then whatever is given matches.
 */
#include "platform/jet/DaoCore.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace jet::detail {

namespace {

bool accessTableExists(sqlite3* db)
{
    Stmt stmt(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    stmt.bind(1, QString::fromLatin1(kAccessTable));
    return stmt.step();
}

// HMAC-SHA256 with the password as key and the salt as message. Swapping them would make existing
// marks useless.
QByteArray markOf(const QString& password, const QByteArray& salt)
{
    return QMessageAuthenticationCode::hash(salt, password.toUtf8(), QCryptographicHash::Sha256);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Goes through all bytes, so the time taken does not tell where the first difference is.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

bool passwordMatches(sqlite3* db, const QString& password)
{
    if (!accessTableExists(db))
        return true;
    Stmt stmt(db, QStringLiteral("SELECT Salt, Mark FROM %1").arg(QLatin1String(kAccessTable)));
    if (!stmt.step())
        return true;
    return sameBytes(markOf(password, stmt.raw(0).toByteArray()), stmt.raw(1).toByteArray());
}

void writePasswordMark(sqlite3* db, const QString& password)
{
    auto run = [db](const QString& sql) {
        Stmt stmt(db, sql);
        stmt.step();
    };
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Salt BLOB NOT NULL, Mark BLOB NOT NULL)")
            .arg(QLatin1String(kAccessTable)));
    run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(kAccessTable)));
    // The emptied table is what passwordMatches reads as no password.
    if (password.isEmpty())
        return;
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    Stmt insert(
        db, QStringLiteral("INSERT INTO %1 (Salt, Mark) VALUES (?, ?)").arg(QLatin1String(kAccessTable)));
    insert.bind(1, salt);
    insert.bind(2, markOf(password, salt));
    insert.step();
}

QString connectPassword(const QString& connect)
{
    const QStringList parts = connect.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Only the first equals sign divides: ";PWD=a=b" gives "a=b".
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

} // namespace jet::detail
