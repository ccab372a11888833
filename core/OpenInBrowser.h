#pragma once

// Opening a web address in the desktop's browser for the windows that send
// the user to a page (the links, the merit-mark submission, the MQ guide),
// and telling the user, with the address, when no browser can be started.

#include <QString>

namespace kb {

// Opens an http or https address in the browser; an address that carries a
// secret (a password in its query) goes through a page only the user can
// read. When no browser can be started the user is told so, with the
// address to open by hand (without its query when it carries a secret, so
// the secret is never shown), in a box titled `title`. True when opened.
bool OpenInBrowser(const QString& address, bool secret = false, const QString& title = {});

} // namespace kb
