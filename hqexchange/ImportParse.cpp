// ImportRoster's roster lines: one line split into its 69 values and
// normalised (ParseRecord, GetRankAbr), and the values copied into the
// member edit record (Newdat2NewArray): the fields headquarters keeps
// always, the discretionary groups only for a new member or a checked box;
// and the same values compared with a member's stored row
// (RosterFieldsDiffer), so that a line that changes nothing costs no load of
// the whole member record.
#include "hqexchange/ImportRoster.h"

#include "core/DBcommon.h"
#include "core/MemberRecord.h"
#include "core/TextHelpers.h"

#include "platform/Error.h"

#include <QCheckBox>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <set>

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

RosterValues ImportRoster::RosterLineValues()
{
    // Split into the entries of the line before, whose room the values
    // reuse; the copy returned shares the texts.
    RosterValues& v = lineValues_;
    SplitLine(CurrentLine, v);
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
    return v;
}

void ImportRoster::ParseRecord()
{
    RosterValues v = RosterLineValues();
    mergeLine(v);
}

namespace {

// Where the values of a roster line go in a member record: put(member,
// value) for each field the line sets, the address and contact groups and
// the discretionary ones only where take(group) allows. One list serves
// both the copy into the edit record and the comparison with a stored row,
// so the two cannot disagree on a field.
template<class Take, class Put> void rosterFields(const RosterValues& v, Take take, Put put)
{
    using M = MemberRecord;
    const auto trimmed = [&](int k) { return TrimBlanks(v[size_t(k)]); };
    const auto zeroEmpty = [&](int k) {
        const QString& value = v[size_t(k)];
        return value.size() == 1 && value[0] == u'0' ? QString() : value;
    };
    const auto noZeros = [&](int k, int width) {
        QString text = v[size_t(k)].left(width);
        return RLZ(text, width);
    };
    const auto number = [&](int k, qint64 min, qint64 max) {
        qint64 value = 0;
        return RoundedValue(v[size_t(k)], min, max, value) ? value : 0;
    };

    put(&M::Cert, trimmed(1));
    put(&M::Last, trimmed(2));
    put(&M::First, trimmed(3));
    put(&M::Rank, trimmed(4));
    put(&M::Grade, trimmed(5) == QLatin1String("FC") ? QStringLiteral("SN") : trimmed(5));
    put(&M::District, v[6]);
    put(&M::Squadron, noZeros(7, 4));
    put(&M::MemTypeStat, v[8]);
    put(&M::CertDate, v[17]);
    put(&M::GH_Senior, zeroEmpty(19));
    put(&M::GH_Life, zeroEmpty(20));
    put(&M::PCert, v[27]);
    put(&M::PD, noZeros(31, 2));
    put(&M::PS, noZeros(32, 4));
    put(&M::OD, noZeros(33, 2));
    put(&M::OS, noZeros(34, 4));
    put(&M::TotYrs, qint16(number(35, -32768, 32767)));
    put(&M::GH_Merit, qint16(number(36, -32768, 32767)));
    FixedText M::*const grades[] = {&M::GH_S, &M::GH_P, &M::GH_AP, &M::GH_JN, &M::GH_N, &M::GH_EM, &M::GH_IQ,
        &M::GH_ME, &M::GH_Sail, &M::GH_W, &M::GH_IT, &M::GH_IA, &M::GH_OT, &M::GH_CP};
    for (int k = 0; k < 14; ++k)
        put(grades[k], zeroEmpty(43 + k));
    put(&M::LastBDU, zeroEmpty(57));
    put(&M::LastHQ, zeroEmpty(58));
    put(&M::EmailOK, v[59]);
    put(&M::Nickname, v[60]);
    put(&M::NickOK, v[61] == QLatin1String("Y"));
    put(&M::PinNumber, v[65]);
    put(&M::PinQuest, qint32(number(66, INT32_MIN, INT32_MAX)));
    put(&M::PinAns, v[67]);
    put(&M::Transfer, zeroEmpty(68));
    put(&M::Seascout, v[69] == QLatin1String("Y"));
    put(&M::OtherMember, QString());

    if (take(0)) {
        put(&M::Address, trimmed(11));
        put(&M::Address2, trimmed(12));
        put(&M::City, trimmed(13));
        put(&M::State, trimmed(14));
        QString zip = trimmed(15).left(10);
        if (zip.size() < 10) {
            DigitsOnly(zip);
            FormatZip(zip);
        }
        put(&M::Zip, zip);
    }
    if (take(1)) {
        put(&M::Phone, v[21]);
        put(&M::BusPhone, v[22]);
        put(&M::BusExt, v[23]);
        put(&M::Phonetag, v[24].left(1).toUpper());
        put(&M::Fax, v[25]);
        put(&M::Email, v[26]);
        put(&M::mmsinum, qint32(number(62, INT32_MIN, INT32_MAX)));
        put(&M::CallSign, v[63]);
        put(&M::CellPhone, v[64]);
    }
    if (take(2))
        put(&M::SquadRank, trimmed(40));
    if (take(3)) {
        put(&M::BoatType, v[28]);
        put(&M::BoatName, trimmed(29));
        put(&M::BoatPort, trimmed(30));
    }
    if (take(4)) {
        put(&M::Memsex, v[10]);
        put(&M::Birthday, v[18]);
        put(&M::Spouse, trimmed(37));
        put(&M::SpoCert, v[38]);
        put(&M::Sposex, v[39]);
    }
    if (take(5)) {
        put(&M::Squad1, v[41]);
        put(&M::Squad2, v[42]);
    }
}

// Where a field lies in the member record: the key that finds its column.
template<class T> qsizetype placeOf(T MemberRecord::*member)
{
    return reinterpret_cast<const char*>(&(gMemOrig.*member)) - reinterpret_cast<const char*>(&gMemOrig);
}

qsizetype placeOf(const MemberField& field)
{
    switch (field.kind) {
    case MemberFieldKind::Text:
        return placeOf(field.text);
    case MemberFieldKind::Long:
        return placeOf(field.longValue);
    case MemberFieldKind::Integer:
        return placeOf(field.integer);
    case MemberFieldKind::Flag:
        return placeOf(field.flag);
    }
    return -1;
}

// Whether two texts are the same once each is cut or filled with blanks to
// the width, as a fixed-width field holds them. A plain walk over the
// characters: a line compares some sixty texts, most of a few characters.
bool sameAtWidth(QStringView a, QStringView b, int width)
{
    const qsizetype limit = std::max(width, 0);
    const qsizetype aSize = std::min(a.size(), limit);
    const qsizetype bSize = std::min(b.size(), limit);
    const qsizetype common = std::min(aSize, bSize);
    const QChar* const x = a.data();
    const QChar* const y = b.data();
    for (qsizetype i = 0; i < common; ++i)
        if (x[i] != y[i])
            return false;
    for (qsizetype i = common; i < aSize; ++i)
        if (x[i] != u' ')
            return false;
    for (qsizetype i = common; i < bSize; ++i)
        if (y[i] != u' ')
            return false;
    return true;
}

// Whether a stored value loads into the member record as the value would be
// put there; a value that would not load cleanly counts as different.
bool loadsAs(const QString& stored, const QString& value, int width)
{
    const QStringView text(stored);
    return sameAtWidth(text.startsWith(u' ') ? TrimBlanks(text) : text, value, width);
}

bool loadsAs(const QVariant& stored, qint64 value, qint64 low, qint64 high)
{
    // A whole number as stored reads as itself; anything else as the record
    // reads it, through its text.
    const int type = stored.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int) {
        const qint64 number = stored.toLongLong();
        return number >= low && number <= high && number == value;
    }
    const double rounded = std::nearbyint(Val(stored.toString()));
    return std::isfinite(rounded) && rounded >= double(low) && rounded <= double(high) && qint64(rounded) == value;
}

} // namespace

const std::vector<const MemberField*>& ImportRoster::MergedFields()
{
    static const std::vector<const MemberField*> fields = [] {
        std::set<qsizetype> set;
        rosterFields(RosterValues(), [](int) { return true; },
            [&](auto member, const auto&) { set.insert(placeOf(member)); });
        set.insert(placeOf(&MemberRecord::Mem_ID));
        set.insert(placeOf(&MemberRecord::SB_Status));
        std::vector<const MemberField*> list;
        for (const MemberField& field : MemberFields())
            if (set.count(placeOf(field)))
                list.push_back(&field);
        return list;
    }();
    return fields;
}

bool ImportRoster::takesGroup(int group, bool isNew, bool away) const
{
    if (!isNew && chkUpdate[size_t(group)]->checkState() == Qt::Unchecked)
        return false;
    return group > 1 || !away;
}

void ImportRoster::Newdat2NewArray(const RosterValues& values, bool isNew)
{
    rosterFields(
        values, [&](int group) { return takesGroup(group, isNew, gMemOrig.SB_Status); },
        [](auto member, const auto& value) { gMemEdit.*member = value; });
}

void ImportRoster::mapRosterColumns()
{
    rosterColumns_.assign(size_t(sizeof(MemberRecord)), nullptr);
    mappedRS_ = gRS;
    // The recordset's names asked first, as the record has some 25 fields
    // the recordset does not read: a name not found is an error thrown.
    QSet<QString> read;
    for (const auto& column : gRS->Fields())
        read.insert(column->Name().toLower());
    for (const MemberField& field : MemberFields())
        if (read.contains(field.name.toLower()))
            rosterColumns_[size_t(placeOf(field))] = &gRS->Fields(field.name);
    mergedColumns_.clear();
    for (const MemberField* field : MergedFields())
        mergedColumns_.push_back({field, rosterColumns_[size_t(placeOf(*field))]});
}

bool ImportRoster::RosterFieldsDiffer(const RosterValues& values)
{
    if (mappedRS_.lock() != gRS)
        mapRosterColumns();
    const auto stored = [&](qsizetype place) -> const jet::Field& {
        const jet::Field* field = rosterColumns_[size_t(place)];
        if (!field)
            throw Error(3265, QStringLiteral("Item not found in this collection."));
        return *field;
    };
    bool differs = false;
    // Each stored text is read into the room the one before it left: a
    // line compares some sixty of them.
    QString text;
    const auto compare = [&](auto member, const auto& value) {
        if (differs)
            return;
        const jet::Field& field = stored(placeOf(member));
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, QString>) {
            field.TextInto(text);
            differs = !loadsAs(text, value, (gMemOrig.*member).width());
        } else if constexpr (std::is_same_v<Value, bool>) {
            const QVariant here = field.Value();
            differs = (!here.isNull() && here.toBool()) != value;
        } else {
            differs = !loadsAs(field.Value(), value, std::numeric_limits<Value>::min(), std::numeric_limits<Value>::max());
        }
    };
    try {
        const QVariant away = stored(placeOf(&MemberRecord::SB_Status)).Value();
        const bool isAway = !away.isNull() && away.toBool();
        rosterFields(values, [&](int group) { return takesGroup(group, false, isAway); }, compare);
    } catch (const Error&) {
        return true;
    }
    return differs;
}

} // namespace kb
