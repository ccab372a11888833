// Values written row after row through one kept statement arrive whole,
// whatever the sizes of the texts bound before them.
#include "platform/jet/tests/DaoFixture.h"

namespace {

class DaoValue : public daotest::DaoTest { };

TEST_F(DaoValue, TextsWrittenRowAfterRowArriveWhole)
{
    const jet::DatabasePtr db = jet::CreateDatabase(dbPath());
    db->Execute(QStringLiteral("CREATE TABLE Notes (ID COUNTER PRIMARY KEY, A TEXT(255), B MEMO, C MEMO, N LONG)"));
    const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Notes"));
    // Short and empty texts, texts that fill several of the statement's
    // rooms in one row, one longer than any room, and short ones again.
    const int sizes[] = {3, 0, 200, 3000, 9000, 70000, 40000, 5, 1};
    QList<QStringList> written;
    int n = 0;
    for (const int size : sizes) {
        const QString a = QString(std::min(size, 255), QChar(u'a' + n % 26));
        const QString b = QString(size, QChar(u'A' + n % 26)) + QStringLiteral("é");
        const QString c = QString(size / 2, QChar(u'0' + n % 10));
        rs->AddNew();
        rs->Fields(QStringLiteral("A")) = a;
        rs->Fields(QStringLiteral("B")) = b;
        rs->Fields(QStringLiteral("C")) = c;
        rs->Fields(QStringLiteral("N")) = ++n;
        rs->Update();
        written << QStringList {a, b, c};
    }
    const auto check = db->OpenRecordset(QStringLiteral("SELECT A, B, C FROM Notes ORDER BY N"), jet::dbOpenSnapshot);
    QList<QStringList> read;
    for (; !check->EOF_(); check->MoveNext())
        read << QStringList {check->Fields(0).Value().toString(), check->Fields(1).Value().toString(),
            check->Fields(2).Value().toString()};
    EXPECT_TRUE(read == written);
}

} // namespace
