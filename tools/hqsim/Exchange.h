#pragma once

// What headquarters answers to each message that reaches its put queue: the
// verification message, the user-rights request, the three download requests
// and the pieces of the three uploads. A wrong password, an unknown unit and
// a malformed or unknown request get "9" (refused); the server goes on.

#include "tools/hqsim/HqFolder.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace hqsim {

struct ExchangeOptions {
    QByteArray verificationMsg;
    QByteArray verificationResponse;
    bool wrongVerification = false; // answer the verification message with another text
    int padTo = 0; // pad every reply with blanks to at least this many bytes
    int rightsLength = -1; // cut the user-rights reply to this many bytes (a damaged reply)
};

// What one connection has done so far: the unit and rights its user-rights
// request found, and the upload files whose pieces it is sending, the last
// piece of a file first.
struct Session {
    int unit = 0;
    bool mayUpload = false;
    QMap<QString, QByteArray> uploads; // transaction code -> text received so far
    QMap<QString, QString> uploadNames; // transaction code -> file name in the unit's uploads
};

struct Answer {
    QByteArray reply;
    QString note; // one line for the simulator's output, without passwords
    bool verification = false;
    // Blanks that follow the reply (padding): counted, not made, so that a
    // reply padded to tens of megabytes is made as it is sent.
    qsizetype padding = 0;
};

class Exchange {
public:
    Exchange(const HqFolder& folder, ExchangeOptions options);

    Answer answer(const QByteArray& request, Session& session) const;

private:
    Answer rights(const QByteArray& text, Session& session) const;
    Answer download(const QString& code, const QByteArray& text) const;
    Answer memberUpload(const QString& code, const QByteArray& text, Session& session) const;
    Answer officerUpload(const QByteArray& text, Session& session) const;
    Answer store(const QString& code, const QByteArray& piece, Session& session, bool complete) const;
    // The account of a request's unit number when its password is one of
    // the account's (the updater password alone when `updater`).
    std::optional<Account> authorized(const QByteArray& text, bool updater) const;
    Answer padded(Answer answer) const;

    const HqFolder& folder_;
    ExchangeOptions options_;
};

// The reply that refuses a request.
inline const QByteArray kRefused = QByteArrayLiteral("9");

} // namespace hqsim
