// Commander rank reconciliation: SquadRank follows the commander's Rank.
#include "dbfiles/CommanderRanks.h"

#include "core/DBcommon.h"
#include "platform/Error.h"

namespace kb {

// Aligns SquadRank with Rank in two passes over Members: the first finds the commander and keeps
// the Mem_ID, the second turns other holders of the title into past ones. gUnitName picks the
// titles: D/C and P/D/C for a district, otherwise Cdr and P/C.
void FixCommanderRanks()
{
    if (gUnitName == QStringLiteral("MM Only"))
        return;
    const bool district = gUnitName == QStringLiteral("District");
    const QString commander = district ? QStringLiteral("D/C") : QStringLiteral("Cdr");
    const QString past = district ? QStringLiteral("P/D/C") : QStringLiteral("P/C");
    const QString select = QStringLiteral("SELECT Mem_ID, Rank, SquadRank FROM Members WHERE ");
    skipErrors([&] {
        jet::RecordsetPtr rs = gDB->OpenRecordset(select + QStringLiteral("Rank = '") + commander + u'\'');
        // With no commander by Rank the work ends here, so present holders of the title in
        // SquadRank keep it.
        if (IsEmptyRS(rs)) {
            rs->Close();
            return;
        }
        rs->MoveFirst();
        const qlonglong commanderID = rs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
        rs->Edit();
        rs->Fields(QStringLiteral("SquadRank")) = commander;
        rs->Update();
        rs->Close();

        rs = gDB->OpenRecordset(select + QStringLiteral("SquadRank = '") + commander + u'\'');
        if (!IsEmptyRS(rs)) {
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                // The first pass has just given the commander this SquadRank, so the query returns
                // that row too; unskipped, it would become a past rank.
                if (rs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong() == commanderID)
                    continue;
                rs->Edit();
                rs->Fields(QStringLiteral("SquadRank")) = past;
                rs->Update();
            }
        }
        rs->Close();
    });
}

} // namespace kb
