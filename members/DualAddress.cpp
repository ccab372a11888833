// The dual-address steps shared by the roster and the communications grid.
#include "members/DualAddress.h"

#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "members/GridDisplay.h"
#include "platform/ui/MsgBox.h"

#include <array>
#include <utility>

namespace kb {

namespace {

using Pair = std::pair<FixedText MemberRecord::*, FixedText MemberRecord::*>;

// The twelve fields that move together, main field first.
const std::array<Pair, 12> kAddressPairs = {{
    {&MemberRecord::Address, &MemberRecord::SB_Address},
    {&MemberRecord::Address2, &MemberRecord::SB_Address2},
    {&MemberRecord::City, &MemberRecord::SB_City},
    {&MemberRecord::State, &MemberRecord::SB_State},
    {&MemberRecord::Zip, &MemberRecord::SB_Zip},
    {&MemberRecord::Phone, &MemberRecord::SB_Phone},
    {&MemberRecord::Fax, &MemberRecord::SB_Fax},
    {&MemberRecord::BusPhone, &MemberRecord::SB_BusPhone},
    {&MemberRecord::BusExt, &MemberRecord::SB_BusExt},
    {&MemberRecord::Phonetag, &MemberRecord::SB_BusOK},
    {&MemberRecord::Email, &MemberRecord::SB_Email},
    {&MemberRecord::CellPhone, &MemberRecord::SB_CellPhone},
}};

} // namespace

void SwapAddressBlock(MemberRecord& edit, const MemberRecord& loaded)
{
    edit.SB_Where = RecordText(loaded, QStringLiteral("SB_Where")) == QLatin1String("A")
        ? QStringLiteral("H")
        : QStringLiteral("A");
    for (const auto& [main, second] : kAddressPairs) {
        edit.*main = loaded.*second;
        edit.*second = loaded.*main;
    }
}

void RemoveAddressBlock(MemberRecord& edit, QChar keep)
{
    const QString where = RecordText(edit, QStringLiteral("SB_Where"));
    const bool keepsOther
        = (keep == u'H' && where == QLatin1String("A")) || (keep == u'A' && where == QLatin1String("H"));
    for (const auto& [main, second] : kAddressPairs) {
        if (keepsOther)
            edit.*main = edit.*second;
        edit.*second = QString();
    }
    edit.SB_Status = false;
    edit.SB_Where = QString();
}

void OfferUploadAfterSwap(const QString& question)
{
    if (!gUpdater || gUnitName == QLatin1String("MM Only") || gUnitName == QLatin1String("District"))
        return;
    if (!RecordText(gMemEdit, QStringLiteral("OtherMember")).isEmpty() || gMemEdit.BDUchange)
        return;
    if (MsgBox(question, vbYesNo | vbQuestion) == vbYes)
        gMemEdit.BDUchange = true;
}

} // namespace kb
