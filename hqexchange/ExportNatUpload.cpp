// ExportNat: the member-changes upload file ("SQUAY" + unit code + ".bdu"),
// one record of 35 fields per changed member.
#include "hqexchange/ExportNat.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/SharedHelpers.h"
#include "core/TextHelpers.h"
#include "hqexchange/UploadFiles.h"
#include "platform/Codepage.h"
#include "platform/Error.h"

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
    if (isNumber)
        record += value + u',';
    else
        record += u'"' + FixQuotes(value) + QStringLiteral("\",");
}

} // namespace

QString UploadRecord(const jet::RecordsetPtr& member, const jet::RecordsetPtr& ranks, const QString& day)
{
    auto field = [&](const char* column) { return FieldText(member, QLatin1String(column)); };
    const QString zip = field("Zip");
    const QString birthday = field("Birthday");
    QString rankCode;
    const QString rank = field("SquadRank");
    if (!rank.isEmpty()) {
        ranks->FindFirst(QStringLiteral("Rank_Abr = ?"), {rank});
        if (!ranks->NoMatch())
            rankCode = FieldText(ranks, QStringLiteral("Rank_Code"));
    }
    const std::pair<QString, bool> fields[] = {
        {TrimBlanks(gUserID), false},
        {TrimBlanks(gUserPW), false},
        {field("Cert"), false},
        {field("Last"), false},
        {field("First").left(15), false},
        {field("Memsex"), false},
        {field("Address"), false},
        {field("Address2"), false},
        {field("City"), false},
        {field("State"), false},
        {zip.left(5), false},
        {zip.size() < 7 ? QString() : zip.mid(6), false},
        {birthday.isEmpty() ? QStringLiteral("999999") : birthday.mid(4, 2) + birthday.mid(6, 2) + birthday.mid(2, 2),
            true},
        {phoneDigits(field("Phone")), false},
        {phoneDigits(field("BusPhone")), false},
        {field("BusExt"), false},
        {field("Phonetag"), false},
        {phoneDigits(field("Fax")), false},
        {field("Email"), false},
        {field("BoatType"), false},
        {field("BoatName"), false},
        {field("BoatPort"), false},
        {field("Spouse"), false},
        {field("Sposex"), false},
        {rankCode, false},
        {field("Squad1"), false},
        {field("Squad2"), false},
        {day, true},
        {field("SpoCert"), false},
        {field("Nickname"), false},
        {yesNo(member->Fields(QStringLiteral("NickOK")).Value()), false},
        {field("mmsinum"), true},
        {field("CallSign"), false},
        {phoneDigits(field("CellPhone")), false},
    };
    QString record;
    for (auto [value, isNumber] : fields)
        AddField(record, value, isNumber);
    return record + u'"' + yesNo(member->Fields(QStringLiteral("Seascout")).Value()) + QStringLiteral("\"\r\n");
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
        QString text;
        skipErrors([] { gRS->Close(); });
        gRS = gDB->OpenRecordset(ListSQL);
        for (; !gRS->EOF_(); gRS->MoveNext()) {
            if (yesNo(gRS->Fields(QStringLiteral("BDUchange")).Value()) != QStringLiteral("Y"))
                continue;
            text += UploadRecord(gRS, rankRS_, today);
        }
        WriteUploadFile(gDataFolder + fileName, encodeWindows1252(text) + char(26), QStringLiteral("MakeUpload"));
        gNoUploadFile = false;
        hide();
    } catch (const Error&) {
        ErrorMsg();
    }
}

} // namespace kb
