// Tabulo's test fixture (see TabuloFixture.h).
#include "tabulo/app/tests/TabuloFixture.h"

#include "platform/Installation.h"
#include "tabulo/app/MainFrame.h"

#include <QFile>

namespace tabulotest {

void TabuloTest::SetUp()
{
    TempHomeTest::SetUp();
    qputenv("KEELBOOK_CONF", QFile::encodeName(kbtest::binDir() + QStringLiteral("/keelbook.conf")));
    connect = QStringLiteral(";PWD=") + kb::installSetting(QStringLiteral("DatabasePassword"));
    dbPath = dataFolder() + QStringLiteral("SQ0123.mdb");
    ASSERT_TRUE(QFile::copy(kbtest::binDir() + QStringLiteral("/KeelbookMT.mdb"), dbPath));
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
}

void TabuloTest::TearDown()
{
    tabulo::theApp().ExitInstance();
    qunsetenv("KEELBOOK_CONF");
    TempHomeTest::TearDown();
}

tabulo::CTabuloApp& TabuloTest::start(const QStringList& arguments)
{
    tabulo::CTabuloApp& app = tabulo::theApp();
    app.ExitInstance();
    EXPECT_TRUE(app.InitInstance(arguments));
    return app;
}

tabulo::CWorkspaceWnd& TabuloTest::workspace() const
{
    return *tabulo::theApp().MainFrame()->Workspace();
}

jet::DatabasePtr TabuloTest::open() const
{
    return jet::OpenDatabase(dbPath, false, false, connect);
}

long TabuloTest::addMember(const QVariantMap& values) const
{
    const jet::DatabasePtr db = open();
    const jet::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("Members"), jet::dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("Squadron")).setValue(QStringLiteral("123"));
    for (const char* flag : {"Tag", "BDUchange", "SB_Status", "NickOK", "Seascout", "Partner", "Xcheck"})
        rs->Fields(QString::fromLatin1(flag)).setValue(false);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rs->Fields(it.key()).setValue(it.value());
    rs->Update();
    rs->setBookmark(rs->LastModified());
    const long id = rs->Fields(QStringLiteral("Mem_ID")).Value().toLongLong();
    db->Execute(QStringLiteral("INSERT INTO UserFields (Mem_ID) VALUES (%1)").arg(id));
    db->Close();
    return id;
}

QVariant TabuloTest::column(long memId, const QString& table, const QString& name) const
{
    const jet::DatabasePtr db = open();
    const jet::RecordsetPtr rs
        = db->OpenRecordset(QStringLiteral("SELECT [%1] FROM [%2] WHERE Mem_ID = %3").arg(name, table).arg(memId));
    const QVariant value = rs->EOF_() ? QVariant() : rs->Fields(0).Value();
    db->Close();
    return value;
}

} // namespace tabulotest
