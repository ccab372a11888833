/*
 * Completes the address of a roster request from the unit number, password, email and certificate
 * number held in globals. BuildURL checks the three user values and either appends a query string
 * to the caller's url or asks whether to go on by hand. Choosing to supply the values opens the
 * Password form and runs the check again.
 */
#include "shell/KV_Main.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/Password.h"
#include "platform/inet/WebForms.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ShowModal.h"

namespace kb {

namespace {

// The unit number as the request page takes it: two and three digits get
// zeros in front up to four.
QString squadronText()
{
    const QString number = QString::number(gSquadNo);
    if (number.size() == 2)
        return QStringLiteral("00") + number;
    if (number.size() == 3)
        return QStringLiteral("0") + number;
    return number;
}

} // namespace

void KV_Main::BuildURL(bool& Stop, QString& url)
{
    // Each pass copies the globals afresh, so a change made to them while the Password form is
    // open counts on the next round. The loop ends with a complete query or with OK.
    for (;;) {
        Stop = false;
        const QString certificate = gUserID.trimmed();
        const QString email = gUserEM;
        const QString password = gUserPW.trimmed();
        QString needs;
        if (certificate.isEmpty())
            needs += QStringLiteral("Need Certificate No.\n");
        if (password.isEmpty())
            needs += QStringLiteral("Need Password.\n");
        if (email.isEmpty())
            needs += QStringLiteral("Need Email address.\n");
        if (needs.isEmpty()) {
            url += QStringLiteral("?sqdno=") + URLEncode(squadronText()) + QStringLiteral("&pwd=")
                + URLEncode(password) + QStringLiteral("&email=") + URLEncode(email)
                + QStringLiteral("&certno=") + URLEncode(certificate) + QStringLiteral("&submit=submit");
            return;
        }
        const int answer
            = MsgBox(QStringLiteral("Some information is missing which would allow the roster\n"
                                    "request to be automatically processed at the KORV web site:\n\n")
                    + needs
                    + QStringLiteral("\nSelect 'OK' to proceed with a manual request\n"
                                     "Select 'Cancel' to provide missing data."),
                vbOKCancel | vbExclamation, QStringLiteral("Roster request"));
        // OK leaves url as the caller passed it, with no query added.
        if (answer == vbOK)
            return;
        Password form(this);
        showModal(&form);
    }
}

} // namespace kb
