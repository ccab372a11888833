// ImportRoster's roster lines: one line split into its 69 values and
// normalised (ParseRecord, GetRankAbr), and the values copied into the
// member edit record (Newdat2NewArray): the fields headquarters keeps
// always, the discretionary groups only for a new member or a checked box.
#include "hqexchange/ImportRoster.h"

#include "core/MemberRecord.h"
#include "core/TextHelpers.h"

#include <QCheckBox>

namespace kb {

void ImportRoster::GetRankAbr(QString& code)
{
    code = TrimBlanks(code);
    if (code.isEmpty())
        return;
    if (code.size() > 2)
        code = code.right(2);
    // A code the rank table lacks has no abbreviation.
    code = rankAbr_.value(code.toUpper());
}

void ImportRoster::ParseRecord()
{
    RosterValues v;
    const QStringList split = SplitLine(CurrentLine, 69);
    for (int k = 1; k <= 69; ++k)
        v[size_t(k)] = split.value(k - 1);
    v[8] += v[9];
    GetRankAbr(v[4]);
    GetRankAbr(v[40]);
    v[15] = v[15] + u'-' + v[16];
    for (int k : {21, 22, 25})
        v[size_t(k)] = PhoneLayout(v[size_t(k)]);
    if (v[64].isEmpty() || v[64] == QLatin1String("0"))
        v[64] = QStringLiteral("0000000000");
    v[64] = PhoneLayout(v[64]);
    v[17] = FormatDate(v[17], rosterYear_, false, 0);
    const int certYear = int(Val(v[17].mid(2, 2)));
    v[18] = FormatDate(v[18], rosterYear_, true, certYear);
    PadToWidth(v[2], 25);
    PadToWidth(v[3], 16);
    mergeLine(v);
}

void ImportRoster::Newdat2NewArray(const RosterValues& v, bool isNew)
{
    MemberRecord& m = gMemEdit;
    const auto trimmed = [&](int k) { return TrimBlanks(v[size_t(k)]); };
    const auto zeroEmpty
        = [&](int k) { return v[size_t(k)] == QLatin1String("0") ? QString() : v[size_t(k)]; };
    const auto noZeros = [&](int k, int width) {
        QString text = v[size_t(k)].left(width);
        return RLZ(text, width);
    };
    const auto number = [&](int k, qint64 min, qint64 max) {
        qint64 value = 0;
        return RoundedValue(v[size_t(k)], min, max, value) ? value : 0;
    };

    m.Cert = trimmed(1);
    m.Last = trimmed(2);
    m.First = trimmed(3);
    m.Rank = trimmed(4);
    m.Grade = trimmed(5) == QLatin1String("FC") ? QStringLiteral("SN") : trimmed(5);
    m.District = v[6];
    m.Squadron = noZeros(7, 4);
    m.MemTypeStat = v[8];
    m.CertDate = v[17];
    m.GH_Senior = zeroEmpty(19);
    m.GH_Life = zeroEmpty(20);
    m.PCert = v[27];
    m.PD = noZeros(31, 2);
    m.PS = noZeros(32, 4);
    m.OD = noZeros(33, 2);
    m.OS = noZeros(34, 4);
    m.TotYrs = qint16(number(35, -32768, 32767));
    m.GH_Merit = qint16(number(36, -32768, 32767));
    FixedText* grades[] = {&m.GH_S, &m.GH_P, &m.GH_AP, &m.GH_JN, &m.GH_N, &m.GH_EM, &m.GH_IQ, &m.GH_ME,
        &m.GH_Sail, &m.GH_W, &m.GH_IT, &m.GH_IA, &m.GH_OT, &m.GH_CP};
    for (int k = 0; k < 14; ++k)
        *grades[k] = zeroEmpty(43 + k);
    m.LastBDU = zeroEmpty(57);
    m.LastHQ = zeroEmpty(58);
    m.EmailOK = v[59];
    m.Nickname = v[60];
    m.NickOK = v[61] == QLatin1String("Y");
    m.PinNumber = v[65];
    m.PinQuest = qint32(number(66, INT32_MIN, INT32_MAX));
    m.PinAns = v[67];
    m.Transfer = zeroEmpty(68);
    m.Seascout = v[69] == QLatin1String("Y");
    m.OtherMember = QString();

    const auto take = [&](int group) {
        if (!isNew && chkUpdate[size_t(group)]->checkState() == Qt::Unchecked)
            return false;
        return group > 1 || !gMemOrig.SB_Status;
    };
    if (take(0)) {
        m.Address = trimmed(11);
        m.Address2 = trimmed(12);
        m.City = trimmed(13);
        m.State = trimmed(14);
        QString zip = trimmed(15).left(10);
        if (zip.size() < 10) {
            DigitsOnly(zip);
            FormatZip(zip);
        }
        m.Zip = zip;
    }
    if (take(1)) {
        m.Phone = v[21];
        m.BusPhone = v[22];
        m.BusExt = v[23];
        m.Phonetag = v[24].left(1).toUpper();
        m.Fax = v[25];
        m.Email = v[26];
        m.mmsinum = qint32(number(62, INT32_MIN, INT32_MAX));
        m.CallSign = v[63];
        m.CellPhone = v[64];
    }
    if (take(2))
        m.SquadRank = trimmed(40);
    if (take(3)) {
        m.BoatType = v[28];
        m.BoatName = trimmed(29);
        m.BoatPort = trimmed(30);
    }
    if (take(4)) {
        m.Memsex = v[10];
        m.Birthday = v[18];
        m.Spouse = trimmed(37);
        m.SpoCert = v[38];
        m.Sposex = v[39];
    }
    if (take(5)) {
        m.Squad1 = v[41];
        m.Squad2 = v[42];
    }
}

} // namespace kb
