// This Keelbook's claim on its primary database (see PrimaryClaim.h), a
// program claim of the database layer, which the kernel drops with the
// process.
#include "core/PrimaryClaim.h"

#include "platform/Error.h"
#include "platform/jet/DaoRecovery.h"
#include "platform/shell/FileLookup.h"
#include "platform/ui/MsgBox.h"

#include <memory>

namespace kb {

namespace {

std::unique_ptr<jet::ProgramClaim>& held()
{
    static std::unique_ptr<jet::ProgramClaim> claim;
    return claim;
}

// Names that differ only in case name one file of the data folder: the
// claim is on the name the file has.
QString claimedName(const QString& path)
{
    return ResolveFileName(path);
}

// Whether this Keelbook's claim is on `path` and holds it: a claim taken
// before its folder was made holds nothing, and is taken again.
bool heldHere(const QString& path)
{
    const QString name = claimedName(path);
    return held()
        && jet::ProgramClaimPath(held()->path(), PrimaryClaimName) == jet::ProgramClaimPath(name, PrimaryClaimName)
        && jet::ProgramClaimed(name, PrimaryClaimName);
}

// The claim on `path`, or none when another Keelbook holds it (the only
// error a claim raises). A folder that takes no lock file gives a claim
// that holds nothing, as it gives no lock to an open.
std::unique_ptr<jet::ProgramClaim> tryClaim(const QString& path)
{
    try {
        return std::make_unique<jet::ProgramClaim>(claimedName(path), PrimaryClaimName);
    } catch (const Error&) {
        return nullptr;
    }
}

void tellInUse(const QString& path, bool programEnds)
{
    MsgBox(QStringLiteral("The database ") + path + QStringLiteral(" is in use in another Keelbook.\n")
            + (programEnds ? QStringLiteral("Nothing was changed. Close Keelbook there first, then start it "
                                            "here again. Program ends.")
                           : QStringLiteral("Nothing was changed. Close Keelbook there first, then try again.")),
        vbExclamation);
}

} // namespace

bool ClaimPrimaryDatabase(const QString& path, bool programEnds)
{
    if (heldHere(path))
        return true;
    std::unique_ptr<jet::ProgramClaim> claim = tryClaim(path);
    if (!claim) {
        tellInUse(path, programEnds);
        return false;
    }
    held() = std::move(claim);
    return true;
}

bool InAnotherKeelbook(const QString& path)
{
    if (heldHere(path) || !jet::ProgramClaimed(claimedName(path), PrimaryClaimName))
        return false;
    tellInUse(path, false);
    return true;
}

void UnlessInAnotherKeelbook(const QString& path, const std::function<void()>& work)
{
    if (heldHere(path)) {
        work();
        return;
    }
    if (const std::unique_ptr<jet::ProgramClaim> claim = tryClaim(path))
        work();
}

void ReleasePrimaryClaim()
{
    held().reset();
}

} // namespace kb
