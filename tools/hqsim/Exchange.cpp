/*
 * Answers the text requests of the headquarters protocol. answer() picks a handler by the
 * ten-character code at the front, the handler checks unit and password against the folder through
 * authorized(), and the result leaves through padded(). What a client has done lives in the
 * caller's Session: rights() notes its unit and whether it may upload, and store() gathers its
 * pieces there. An officer upload therefore relies on an earlier rights request in the same
 * session for the pieces that carry no header.
 */
#include "tools/hqsim/Exchange.h"

#include <QDateTime>

namespace hqsim {

namespace {

constexpr int kCodeWidth = 10;
// 10 for the code, 4 for the unit number and 8 for the password.
constexpr int kHeaderWidth = 22; // code, unit number, password

Answer refused(const QString& why)
{
    return Answer{kRefused, why};
}

QString transactionCode(const QByteArray& text)
{
    // Latin-1 maps each byte to one character, so binary input cannot fail here; a text under ten
    // bytes gives a shorter code that matches none.
    return QString::fromLatin1(text.left(kCodeWidth));
}

// The user id of an upload header and the end of the header's 18 blanks.
// A six-character id is followed by one blank of its own. -1 when the
// header does not have that shape.
qsizetype pieceStart(const QByteArray& text)
{
    // The user id starts at 25, after the header and the three-character flag. Ids of six and
    // seven characters both put the blanks at 32 and the piece at 50; a five-character id puts
    // them at 30 and 48.
    qsizetype at = kHeaderWidth + 3;
    qsizetype id = 0;
    while (at + id < text.size() && id < 7 && text[at + id] != ' ')
        ++id;
    at += id;
    if (id == 6)
        ++at;
    // mid() returns fewer bytes when the text is too short, so a cut-off header fails this
    // comparison as well.
    if (text.mid(at, 18) != QByteArray(18, ' '))
        return -1;
    return at + 18;
}

} // namespace

Exchange::Exchange(const HqFolder& folder, ExchangeOptions options)
    : folder_(folder)
    , options_(std::move(options))
{
}

Answer Exchange::answer(const QByteArray& request, Session& session) const
{
    QByteArray text = request;
    // One closing NUL is not part of the text; left on, it would spoil the comparison below and
    // end up in stored uploads.
    if (text.endsWith('\0'))
        text.chop(1);
    if (!options_.verificationMsg.isEmpty() && text == options_.verificationMsg) {
        Answer answer{options_.wrongVerification ? QByteArrayLiteral("NOT THE RESPONSE") : options_.verificationResponse,
            QStringLiteral("verification message answered"), true};
        return padded(answer);
    }
    const QString code = transactionCode(text);
    if (code == QLatin1String("5001KORVMQ"))
        return padded(rights(text, session));
    if (code == QLatin1String("5002KORVMQ") || code == QLatin1String("5003KORVMQ")
        || code == QLatin1String("5006KORVMQ"))
        return padded(download(code, text));
    if (code == QLatin1String("5011KORVMQ") || code == QLatin1String("5012KORVMQ"))
        return padded(memberUpload(code, text, session));
    // Comes after the other codes because a client with upload rights may send pieces that have no
    // code at all; whatever is not recognized above is then taken as such a piece.
    if (code == QLatin1String("5025KORVMQ") || session.mayUpload)
        return padded(officerUpload(text, session));
    return refused(QStringLiteral("unknown request of %1 bytes refused").arg(request.size()));
}

std::optional<Account> Exchange::authorized(const QByteArray& text, bool updater) const
{
    if (text.size() < kHeaderWidth)
        return std::nullopt;
    bool ok = false;
    const int unit = text.mid(kCodeWidth, 4).toInt(&ok);
    if (!ok)
        return std::nullopt;
    const std::optional<Account> account = folder_.account(unit);
    if (!account)
        return std::nullopt;
    // Shorter passwords are filled up with blanks in their eight characters, hence the trim.
    const QString password = QString::fromLatin1(text.mid(kCodeWidth + 4, 8)).trimmed();
    // The updater password opens everything; the ordinary one is enough only where `updater` is
    // false.
    if (password == account->updaterPassword || (!updater && password == account->password))
        return account;
    return std::nullopt;
}

Answer Exchange::rights(const QByteArray& text, Session& session) const
{
    const std::optional<Account> account = authorized(text, false);
    if (!account)
        return refused(QStringLiteral("5001KORVMQ refused: unknown unit or wrong password"));
    session.unit = account->unit;
    // Compared again because authorized() does not tell which of the two passwords matched.
    session.mayUpload = QString::fromLatin1(text.mid(kCodeWidth + 4, 8)).trimmed() == account->updaterPassword;
    const char upload = session.mayUpload ? '1' : '0';
    QByteArray reply = QByteArrayLiteral("RIGHTSDL=1 UPLOADS=") + upload;
    // A negative length leaves the reply whole. The full text has 20 characters, so a length of 10
    // cuts it to "RIGHTSDL=1".
    if (options_.rightsLength >= 0)
        reply.truncate(options_.rightsLength);
    return Answer{reply,
        QStringLiteral("5001KORVMQ unit %1: download 1, upload %2").arg(unitText(account->unit), QChar(upload))};
}

Answer Exchange::download(const QString& code, const QByteArray& text) const
{
    const std::optional<Account> account = authorized(text, false);
    const QString unitCode = QString::fromLatin1(text.mid(kHeaderWidth, 3)).trimmed();
    // The account is tested first, since the last comparison reads through it.
    if (!account || text.size() < kHeaderWidth + 3 || unitCode.compare(account->code, Qt::CaseInsensitive) != 0)
        return refused(QStringLiteral("%1 refused: unknown unit, wrong password or unit code").arg(code));
    const QString file = code.startsWith(QLatin1String("5002")) ? QStringLiteral("roster.dat")
        : code.startsWith(QLatin1String("5003"))                 ? QStringLiteral("modules.cc")
                                                                 : QStringLiteral("jobcodes.dat");
    const QByteArray content = folder_.download(account->unit, file);
    return Answer{content,
        QStringLiteral("%1 unit %2: %3, %4 bytes").arg(code, unitText(account->unit), file).arg(content.size())};
}

Answer Exchange::memberUpload(const QString& code, const QByteArray& text, Session& session) const
{
    const std::optional<Account> account = authorized(text, true);
    if (!account)
        return refused(QStringLiteral("%1 refused: unknown unit or not the updater password").arg(code));
    // The flag in the header has to agree with the code: 001 goes with 5011, 000 with 5012.
    const QByteArray flag = code.startsWith(QLatin1String("5011")) ? QByteArrayLiteral("001") : QByteArrayLiteral("000");
    const qsizetype start = pieceStart(text);
    if (text.mid(kHeaderWidth, 3) != flag || start < 0)
        return refused(QStringLiteral("%1 refused: malformed upload header").arg(code));
    session.unit = account->unit;
    return store(code, text.mid(start), session, false);
}

Answer Exchange::officerUpload(const QByteArray& text, Session& session) const
{
    const QString code = QStringLiteral("5025KORVMQ");
    // A piece without the code carries no password. answer() lets it through only when the session
    // may upload, and it goes under the unit that rights() noted.
    if (!text.startsWith(code.toLatin1()))
        return store(code, text, session, false);
    const std::optional<Account> account = authorized(text, true);
    if (!account) {
        // Drops the pieces held so far, so that they cannot end up in a later upload.
        session.uploads.remove(code);
        return refused(QStringLiteral("%1 refused: unknown unit or not the updater password").arg(code));
    }
    session.unit = account->unit;
    // The piece with the code completes the upload and is stored with its header still on.
    return store(code, text, session, true);
}

Answer Exchange::store(const QString& code, const QByteArray& piece, Session& session, bool complete) const
{
    // Pieces arrive last first: C, then B, then A become ABC.
    session.uploads[code].prepend(piece);
    // The name is chosen once per code and session, so later pieces are stored under the same name
    // with the longer text.
    if (!session.uploadNames.contains(code))
        session.uploadNames[code] = code + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-hhmmss-zzz"))
            + QStringLiteral(".txt");
    // Only officer pieces wait for their header piece; a member upload is stored again at each
    // piece. A held piece is acknowledged all the same.
    const bool held = code.startsWith(QLatin1String("5025")) && !complete;
    if (!held && folder_.storeUpload(session.unit, session.uploadNames[code], session.uploads[code]).isEmpty())
        return refused(QStringLiteral("%1: the upload could not be stored").arg(code));
    return Answer{QByteArrayLiteral("RECEIVED ") + QByteArray::number(piece.size()),
        QStringLiteral("%1 unit %2: piece of %3 bytes").arg(code, unitText(session.unit)).arg(piece.size())};
}

Answer Exchange::padded(Answer answer) const
{
    // Only the number of blanks is noted here, not the blanks themselves: a 20-byte reply with
    // padTo 1000 gets 980. Refusals and replies already long enough stay as they are.
    if (answer.reply.size() < options_.padTo && answer.reply != kRefused)
        answer.padding = options_.padTo - answer.reply.size();
    return answer;
}

} // namespace hqsim
