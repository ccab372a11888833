#pragma once

// A squadron as the add-ins find it: a temporary home whose data folder
// holds a squadron database made from the template ("DBGWS.mdb", unit GWS,
// number 42, district 5) and the reference database, with Keelbook's
// settings naming them. Every test starts from the add-ins' empty state.

#include "addins/common/AddinGlobals.h"
#include "addins/common/AddinStart.h"
#include "addins/common/ReportCommon.h"
#include "platform/settings/Keyring.h"
#include "platform/settings/Settings.h"
#include "platform/shell/SingleInstance.h"
#include "platform/Error.h"
#include "platform/jet/Dao.h"
#include "testsupport/KbTest.h"

#include <QFile>
#include <QVariant>

namespace addintest {

// Puts every value of the add-ins back to its state before a start.
inline void resetAddinState();

class AddinTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Keelbook's four values for this squadron.
    static QString commandLine(const QString& scheme = QStringLiteral("color"));
    QString squadPath() const;
    QString refPath() const;
    // The report database and its backup that the start-up names.
    QString reportPath() const;
    QString bakPath() const;

    // Runs SQL on / reads one value from a database of the system
    // (password-protected) or a report database (without password).
    static void exec(const QString& path, const QString& sql, bool protectedFile = true);
    static QVariant scalar(const QString& path, const QString& sql, bool protectedFile = true);
    // Writes junk over a file, so that it is no database.
    static void damage(const QString& path);
};

inline void resetAddinState()
{
    using namespace kbaddin;
    for (jet::RecordsetPtr* rs : {&gMembersRS, &gSquadronsRS, &gMemberComRS}) {
        if (*rs)
            kb::skipErrors([&] { (*rs)->Close(); });
        rs->reset();
    }
    EndStart();
    CloseReportDB();
    gInstance.reset();
    for (QString* s : {&gAppName, &gColorScheme, &gUserPW, &gDataFolder, &gUploadPath, &gHelpFile, &gHistorianURL,
             &gPrimaryDBPath, &gRefDBPath, &gCurrentReportPath, &gCurrentBakPath, &gReportDBPath, &gReportBakPath,
             &Home_Name, &Home_Code, &gSquadNoText, &Sub_Date, &From_Date, &To_Date, &Year})
        s->clear();
    gMouseWheel = false;
    Home_No = Home_Dist = 0;
    gOfficerList.clear();
}

inline void AddinTest::SetUp()
{
    TempHomeTest::SetUp();
    resetAddinState();
    kb::useMemoryKeyring();
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), squadPath()));
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/hqref.mdb"), refPath()));
    for (const QString& path : {squadPath(), refPath()})
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    exec(squadPath(),
        QStringLiteral("INSERT INTO HomeSquad (Home_Name, Home_Code, Home_No, Home_Dist) "
                       "VALUES ('Gull Wing Sound', 'GWS', 42, 5)"));
    kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("DataPath"), documents());
    kb::SaveSetting(QStringLiteral("Keelbookv3"), QStringLiteral("Startup"), QStringLiteral("PrimaryDB"),
        QStringLiteral("DBGWS.mdb"));
}

inline void AddinTest::TearDown()
{
    resetAddinState();
    TempHomeTest::TearDown();
}

inline QString AddinTest::commandLine(const QString& scheme)
{
    return QStringLiteral("Keelbookv3,DBGWS.mdb,hqref.mdb,") + scheme;
}

inline QString AddinTest::squadPath() const
{
    return dataFolder() + QStringLiteral("DBGWS.mdb");
}

inline QString AddinTest::refPath() const
{
    return dataFolder() + QStringLiteral("hqref.mdb");
}

inline QString AddinTest::reportPath() const
{
    return dataFolder() + QStringLiteral("k518_GWS.mdb");
}

inline QString AddinTest::bakPath() const
{
    return dataFolder() + QStringLiteral("k518_GWS.bak");
}

inline jet::DatabasePtr openFile(const QString& path, bool protectedFile)
{
    return protectedFile ? kbaddin::OpenSystemDatabase(path) : jet::OpenDatabase(path);
}

inline void AddinTest::exec(const QString& path, const QString& sql, bool protectedFile)
{
    const jet::DatabasePtr db = openFile(path, protectedFile);
    db->Execute(sql, jet::dbFailOnError);
    db->Close();
}

inline QVariant AddinTest::scalar(const QString& path, const QString& sql, bool protectedFile)
{
    const jet::DatabasePtr db = openFile(path, protectedFile);
    const jet::RecordsetPtr rs = db->OpenRecordset(sql, jet::dbOpenSnapshot);
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    db->Close();
    return value;
}

inline void AddinTest::damage(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
}

} // namespace addintest
