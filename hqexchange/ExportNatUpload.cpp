// ExportNat: the member-changes upload file ("SQUAY" + unit code + ".bdu"),
// one record of 35 fields per changed member.
#include "hqexchange/ExportNat.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace kb {

namespace {

// The digits of a stored phone; ten zeros for none.
QString phoneDigits(QString phone)
{
    DigitsOnly(phone);
    return phone.isEmpty() ? QStringLiteral("0000000000") : phone;
}

QString yesNo(const QVariant& value)
{
    return value.isValid() && !value.isNull() && value.toLongLong() != 0 ? QStringLiteral("Y")
                                                                         : QStringLiteral("N");
}

// Appends one field of a record and its comma.
void AddField(QString& record, QString& value, bool isNumber)
{
    if (isNumber && value.isEmpty())
        value = QStringLiteral("0");
    // Appended piece by piece into the record's room: a file of thousands
    // of records makes no string per field.
    if (isNumber) {
        record += value;
        record += u',';
        return;
    }
    record += u'"';
    record += FixQuotes(value);
    record += QLatin1String("\",");
}

} // namespace

UploadRecords::UploadRecords(jet::RecordsetPtr members, jet::RecordsetPtr ranks)
    : members_(std::move(members))
    , ranks_(std::move(ranks))
{
    static constexpr const char* names[ColumnCount] = {"Cert", "Last", "First", "Memsex", "Address",
        "Address2", "City", "State", "Zip", "Birthday", "Phone", "BusPhone", "BusExt", "Phonetag", "Fax",
        "Email", "BoatType", "BoatName", "BoatPort", "Spouse", "Sposex", "SquadRank", "Squad1", "Squad2",
        "SpoCert", "Nickname", "NickOK", "mmsinum", "CallSign", "CellPhone", "Seascout"};
    for (int c = 0; c < ColumnCount; ++c)
        ordinals_[c] = members_->Fields(QLatin1String(names[c])).OrdinalPosition();
}

QVariant UploadRecords::value(Column column) const
{
    return members_->Fields(ordinals_[column]).Value();
}

QString UploadRecords::text(Column column) const
{
    return FieldText(members_->Fields(ordinals_[column]));
}

QString UploadRecords::rankCode(const QString& rank)
{
    if (rank.isEmpty())
        return {};
    const auto known = rankCodes_.constFind(rank);
    if (known != rankCodes_.constEnd())
        return *known;
    ranks_->FindFirst(QStringLiteral("Rank_Abr = ?"), {rank});
    const QString code = ranks_->NoMatch() ? QString() : FieldText(ranks_, QStringLiteral("Rank_Code"));
    rankCodes_.insert(rank, code);
    return code;
}

QString UploadRecords::of(const QString& day)
{
    const QString zip = text(Zip);
    const QString birthday = text(Birthday);
    std::pair<QString, bool> fields[] = {
        {TrimBlanks(gUserID), false},
        {TrimBlanks(gUserPW), false},
        {text(Cert), false},
        {text(Last), false},
        {text(First).left(15), false},
        {text(Memsex), false},
        {text(Address), false},
        {text(Address2), false},
        {text(City), false},
        {text(State), false},
        {zip.left(5), false},
        {zip.size() < 7 ? QString() : zip.mid(6), false},
        {birthday.isEmpty() ? QStringLiteral("999999")
                            : birthday.mid(4, 2) + birthday.mid(6, 2) + birthday.mid(2, 2),
            true},
        {phoneDigits(text(Phone)), false},
        {phoneDigits(text(BusPhone)), false},
        {text(BusExt), false},
        {text(Phonetag), false},
        {phoneDigits(text(Fax)), false},
        {text(Email), false},
        {text(BoatType), false},
        {text(BoatName), false},
        {text(BoatPort), false},
        {text(Spouse), false},
        {text(Sposex), false},
        {rankCode(text(SquadRank)), false},
        {text(Squad1), false},
        {text(Squad2), false},
        {day, true},
        {text(SpoCert), false},
        {text(Nickname), false},
        {yesNo(value(NickOK)), false},
        {text(mmsinum), true},
        {text(CallSign), false},
        {phoneDigits(text(CellPhone)), false},
    };
    QString record;
    record.reserve(512);
    for (auto& [field, isNumber] : fields)
        AddField(record, field, isNumber);
    record += u'"';
    record += yesNo(value(Seascout));
    record += QLatin1String("\"\r\n");
    return record;
}

void ExportNat::CleanFolders(const QString& fileName, const QString& companionName)
{
    for (const QString& name : {fileName, companionName}) {
        const QString inData = gDataFolder + name;
        if (QFile::exists(inData) && !QFile::remove(inData))
            throw Error(75, QStringLiteral("Cannot delete ") + inData, QStringLiteral("CleanFolders"));
        const QString inCurrent = QDir::current().filePath(name);
        if (QFile::exists(inCurrent) && !QFile::remove(inCurrent))
            throw Error(75, QStringLiteral("Cannot delete ") + inCurrent, QStringLiteral("CleanFolders"));
    }
}

void ExportNat::MakeUpload()
{
    try {
        const QString code = TrimBlanks(gUnitKind);
        const QString fileName = QStringLiteral("SQUAY") + code + QStringLiteral(".bdu");
        CleanFolders(fileName, QStringLiteral("SQUAY") + code + QStringLiteral(".crb"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // Written a record at a time: the records of a whole roster would be
        // held three times over (the text, its bytes, the file's buffer).
        WholeFile file(gDataFolder + fileName, OwnerOnly, QStringLiteral("MakeUpload"));
        file.create();
        skipErrors([] { gRS->Close(); });
        gRS = gDB->OpenRecordset(ListSQL);
        UploadRecords records(gRS, rankRS_);
        const jet::Field& changed = gRS->Fields(QStringLiteral("BDUchange"));
        for (; !gRS->EOF_(); gRS->MoveNext()) {
            if (yesNo(changed.Value()) == QStringLiteral("Y"))
                file.put(encodeWindows1252(records.of(today)));
        }
        file.put(QByteArray(1, char(26)));
        file.commit();
        gNoUploadFile = false;
        hide();
    } catch (const Error&) {
        ErrorMsg();
    }
}

} // namespace kb
