/*
 * Keeps the simulator's data as plain files under one folder, with no state besides the path. Each
 * call opens the file it needs, so a change on disk is seen by the next call. The accounts are
 * checked strictly as they are read, and account() searches the resulting list. Accounts and
 * uploads are replaced whole through QSaveFile, while the request record only grows.
 */
#include "tools/hqsim/HqFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace hqsim {

namespace {

const QString kAccounts = QStringLiteral("accounts.txt");

// A comma needs no test here, since it would already have split the line into more than four
// fields.
bool validPassword(const QString& password)
{
    return !password.isEmpty() && password.size() <= 8 && !password.contains(u' ');
}

} // namespace

// 17 becomes "0017". The width is a minimum, so a number above 9999 would come out longer.
QString unitText(int unit)
{
    return QStringLiteral("%1").arg(unit, 4, 10, QLatin1Char('0'));
}

HqFolder::HqFolder(QString path)
    : path_(std::move(path))
{
}

QString HqFolder::accountsPath() const
{
    return QDir(path_).filePath(kAccounts);
}

QList<Account> HqFolder::accounts(std::optional<AccountsError>* error) const
{
    QList<Account> result;
    QFile file(accountsPath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = AccountsError{QStringLiteral("%1: cannot be read").arg(file.fileName())};
        return {};
    }
    // Counts skipped lines too, so that the number in an error matches the line in an editor.
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u',');
        // Returns an empty list, so the accounts read before the bad line are dropped as well: one
        // mistake disables every unit.
        auto fail = [&](const QString& why) {
            if (error)
                *error = AccountsError{QStringLiteral("%1 line %2: %3").arg(file.fileName()).arg(number).arg(why)};
            return QList<Account>();
        };
        if (fields.size() != 4)
            return fail(QStringLiteral("four fields expected (number,code,password,updater password), found %1")
                            .arg(fields.size()));
        Account account;
        bool ok = false;
        account.unit = fields[0].trimmed().toInt(&ok);
        if (!ok || account.unit <= 0 || account.unit > 9999)
            return fail(QStringLiteral("\"%1\" is not a unit number from 1 to 9999").arg(fields[0].trimmed()));
        account.code = fields[1].trimmed();
        if (account.code.isEmpty() || account.code.size() > 3)
            return fail(QStringLiteral("\"%1\" is not a unit code of one to three characters").arg(account.code));
        account.password = fields[2].trimmed();
        account.updaterPassword = fields[3].trimmed();
        if (!validPassword(account.password) || !validPassword(account.updaterPassword))
            return fail(QStringLiteral("a password has one to eight characters without blanks"));
        result.append(account);
    }
    return result;
}

// An unreadable or malformed file looks like an unknown unit here, because the error is not asked
// for. When a unit is listed twice, the first line counts.
std::optional<Account> HqFolder::account(int unit) const
{
    for (const Account& account : accounts())
        if (account.unit == unit)
            return account;
    return std::nullopt;
}

QString HqFolder::unitFolder(int unit) const
{
    return QDir(path_).filePath(unitText(unit));
}

QByteArray HqFolder::download(int unit, const QString& name) const
{
    QFile file(QDir(unitFolder(unit)).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns an empty string when the file cannot be opened or committed; an earlier upload of that
// name is then kept.
QString HqFolder::storeUpload(int unit, const QString& name, const QByteArray& text) const
{
    const QString folder = QDir(unitFolder(unit)).filePath(QStringLiteral("uploads"));
    QDir().mkpath(folder);
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return file.commit() ? file.fileName() : QString();
}

void HqFolder::recordRosterRequest(const QString& line) const
{
    // Append mode creates the record on first use and keeps the lines already there.
    QFile file(QDir(path_).filePath(QStringLiteral("roster-requests.txt")));
    if (file.open(QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

bool HqFolder::writeAccounts(const QList<Account>& accounts) const
{
    QDir().mkpath(path_);
    QSaveFile file(accountsPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the first password is written to the file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream out(&file);
    out << "# unit number,unit code,password (download),updater password (download and upload)\n";
    for (const Account& a : accounts)
        out << unitText(a.unit) << ',' << a.code << ',' << a.password << ',' << a.updaterPassword << '\n';
    // QTextStream holds text back in its own buffer; without the flush, commit could put an
    // incomplete file in place.
    out.flush();
    return file.commit();
}

} // namespace hqsim
