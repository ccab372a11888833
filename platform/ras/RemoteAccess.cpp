/*
 * Implements the remote access interface as a service that finds nothing and fails to dial, handed
 * out as one shared object.
 */
#include "platform/ras/RemoteAccess.h"

namespace kb::ras {

namespace {

class NoDialUp : public RemoteAccess {
public:
    bool enumConnections(std::vector<Connection>& connections) override
    {
        // An empty list is a success; false would mean a failed listing, which the caller may try
        // again.
        connections.clear();
        return true;
    }
    bool entryDialParams(const QString&, DialParams&) override { return false; }
    bool dial(const DialParams&, Handle& handle) override
    {
        handle = 0;
        return false;
    }
    bool connected(Handle) override { return false; }
    void hangUp(Handle) override { }
    int autoDial() override { return 0; }
};

} // namespace

RemoteAccess& systemRemoteAccess()
{
    static NoDialUp service;
    return service;
}

} // namespace kb::ras
