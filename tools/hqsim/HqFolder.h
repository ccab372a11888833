#pragma once

// The headquarters simulator's data: one folder holding the accounts file
// and, per unit, the three downloads, the change-of-watch reply and the
// uploads received.
//
//   accounts.txt            one unit a line: number,code,password,updater password
//                           (blank lines and lines beginning with "#" are skipped)
//   NNNN/roster.dat         roster download (NNNN: the unit number, four digits)
//   NNNN/modules.cc         course-module download
//   NNNN/jobcodes.dat       job-code download
//   NNNN/cow.txt            change-of-watch reply of the web site
//   NNNN/uploads/           upload files, reassembled from their pieces
//   roster-requests.txt     one line per roster request made on the web site

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace hqsim {

struct Account {
    int unit = 0;
    QString code;
    QString password; // gives the download right
    QString updaterPassword; // gives both rights
};

// The accounts file could not be read as accounts: which file and line.
struct AccountsError {
    QString text;
};

class HqFolder {
public:
    explicit HqFolder(QString path);

    const QString& path() const { return path_; }
    QString accountsPath() const;
    // Every account; on a malformed file, the error naming file and line.
    QList<Account> accounts(std::optional<AccountsError>* error = nullptr) const;
    std::optional<Account> account(int unit) const;

    QString unitFolder(int unit) const;
    // A download file of a unit ("roster.dat", ...); empty when missing.
    QByteArray download(int unit, const QString& name) const;
    // Stores an upload file of a unit whole, replacing an earlier text of the
    // same name; returns its path.
    QString storeUpload(int unit, const QString& name, const QByteArray& text) const;
    // Appends one line to the roster request record.
    void recordRosterRequest(const QString& line) const;

    // Writes the accounts file, readable by its owner only.
    bool writeAccounts(const QList<Account>& accounts) const;

private:
    QString path_;
};

// The unit number as written in requests and folder names: four digits.
QString unitText(int unit);

} // namespace hqsim
