#include "tools/email/EmailCommand.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>

namespace kbemail {

namespace {

// One "@" with a dotted domain, and nothing that could end the address or
// start another part of a "mailto:" address; no leading "-".
bool isPlainAddress(const QString& address)
{
    static const QRegularExpression shape(QStringLiteral(
        "^[^-@\\s;,:?&<>\"()\\[\\]\\\\][^@\\s;,:?&<>\"()\\[\\]\\\\]*@[^@\\s;,:?&<>\"()\\[\\]\\\\]+"
        "\\.[^@\\s;,:?&<>\"()\\[\\]\\\\.]+$"));
    return shape.match(address).hasMatch();
}

void tell(const QString& message)
{
    std::fprintf(stderr, "email: %s\n", message.toLocal8Bit().constData());
}

} // namespace

QStringList XdgEmailArguments(
    const QString& file, const QString& recipient, const QString& subject, QString& error)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        error = QStringLiteral("Cannot find the file ") + file;
        return {};
    }
    if (!isPlainAddress(recipient)) {
        error = QStringLiteral("Not an e-mail address: ") + recipient;
        return {};
    }
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--attach"),
        info.absoluteFilePath(), recipient};
}

int RunEmail(const QStringList& arguments)
{
    if (arguments.size() != 3) {
        tell(QStringLiteral("Usage: email <file> <recipient> <subject>"));
        return 2;
    }
    QString error;
    const QStringList xdg = XdgEmailArguments(arguments[0], arguments[1], arguments[2], error);
    if (xdg.isEmpty()) {
        tell(error);
        return 1;
    }
    const int result = QProcess::execute(QStringLiteral("xdg-email"), xdg);
    if (result == 0)
        return 0;
    tell(result == -2 ? QStringLiteral("xdg-email is not installed; open the mail client and attach ")
                + arguments[0] + QStringLiteral(" by hand.")
                      : QStringLiteral("The mail client could not be asked to send ") + arguments[0] + u'.');
    return 3;
}

} // namespace kbemail
