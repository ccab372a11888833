#pragma once

#include "platform/Codepage.h"

#include <QString>

namespace kb {

// The outcome of an HTTP GET: the status apart from the body.
struct HttpReply {
    bool ok = false; // a reply with a 2xx status arrived
    int status = 0; // HTTP status; 0 when no reply arrived
    QString body; // decoded from Windows-1252
    QString error; // why there is no reply, in the program's own words
};

// Fetches an http or https address, never from a cache, waiting in a local
// event loop so window events and timers keep running. Gives up after
// `timeoutMs`, and on a reply that has begun when nothing more comes for a
// third of that. A reply cut short is no reply (`ok` false, whatever its
// status). Other schemes are refused without a request.
HttpReply HttpGet(const QString& url, int timeoutMs = 30000, const QString& userAgent = {});

// Whether the machine has a network connection other than loopback.
bool InternetConnected();

} // namespace kb
