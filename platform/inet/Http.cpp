#include "platform/inet/Http.h"

#include "platform/PeerLimits.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace kb {

HttpReply HttpGet(const QString& url, int timeoutMs, const QString& userAgent)
{
    HttpReply result;
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("Not a web address: ") + url;
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    if (!userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    bool timedOut = false;
    bool stalled = false;
    bool oversized = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Once the reply has begun, its body keeps coming or it has ended: a
    // reply whose connection closed before its last piece (a chunked reply
    // cut short) otherwise waits out the whole timeout.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(std::max(1, timeoutMs / 3));
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        stalled = true;
        reply->abort();
    });
    const auto moving = [&] {
        if (!timedOut && !stalled && !oversized)
            idle.start();
    };
    // A reply larger than any real page is not read to its end: its length
    // says so at once, or its bytes do as they come. They are counted at
    // each arrival: the progress signal is held back while data comes fast,
    // and after the last arrival of a stalled reply it would not come until
    // the idle wait ran out.
    const auto tooLong = [&](qint64 length) {
        if (length <= qint64(kMaxPeerReplyBytes) || oversized)
            return false;
        oversized = true;
        idle.stop();
        reply->abort();
        return true;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (!tooLong(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
            moving();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!tooLong(reply->bytesAvailable()))
            moving();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    idle.stop();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = oversized ? QString() : decodeWindows1252(reply->readAll());
    const bool cutShort = stalled || (result.status != 0 && reply->error() == QNetworkReply::RemoteHostClosedError);
    if (oversized)
        result.error = QStringLiteral("The web site's answer is larger than %1 MB, more than any real page: it was "
                                      "not taken.")
                           .arg(kMaxPeerReplyBytes / (1024 * 1024));
    else if (timedOut)
        result.error = QStringLiteral("The web site did not answer in time.");
    else if (cutShort)
        result.error = QStringLiteral("The web site's answer stopped before its end.");
    else if (reply->error() != QNetworkReply::NoError && result.status == 0)
        result.error = QStringLiteral("Cannot reach the web site: ") + reply->errorString();
    // A status alone is not a reply: the whole body must have come.
    result.ok = !oversized && !timedOut && !cutShort && reply->error() == QNetworkReply::NoError && result.status >= 200
        && result.status < 300;
    if (!result.ok && result.error.isEmpty())
        result.error = QStringLiteral("The web site answered with status %1.").arg(result.status);
    reply->deleteLater();
    return result;
}

bool InternetConnected()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning)
            && !(flags & QNetworkInterface::IsLoopBack) && !nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace kb
