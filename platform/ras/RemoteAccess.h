#pragma once

// The dial-up service of the machine (remote access): the active dial-up
// connections, a phone-book entry's stored dial parameters, dialling,
// connection status, hanging up, and the user's auto-dial function. This
// machine has no dial-up service: systemRemoteAccess() lists no connection,
// dials nothing and has no auto-dial function, and no library named by a
// setting is ever loaded. Tests give the message-queue library a fake.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace kb::ras {

// A connection's handle; 0 is none.
using Handle = quintptr;

struct Connection {
    Handle handle = 0;
    QString entryName;
};

struct DialParams {
    QString entryName;
    QString phoneNumber;
    QString userName;
};

class RemoteAccess {
public:
    virtual ~RemoteAccess() = default;
    // Lists the active dial-up connections; false when the listing failed
    // (the caller may try again).
    virtual bool enumConnections(std::vector<Connection>& connections) = 0;
    // The stored dial parameters of a phone-book entry; false when it has none.
    virtual bool entryDialParams(const QString& entryName, DialParams& params) = 0;
    // Dials and waits for the connection; false when it failed.
    virtual bool dial(const DialParams& params, Handle& handle) = 0;
    // Whether a connection reports itself connected.
    virtual bool connected(Handle handle) = 0;
    virtual void hangUp(Handle handle) = 0;
    // Calls the user's auto-dial function; its result, 0 when it cannot be called.
    virtual int autoDial() = 0;
};

RemoteAccess& systemRemoteAccess();

} // namespace kb::ras
