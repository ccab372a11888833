// One transaction around a piece of work: its change is kept whole or not at
// all, and a failure, of the work or of the commit, never leaves the
// workspace a transaction deep.
#include "core/DBcommon.h"
#include "core/Transactions.h"
#include "core/tests/CoreDbFixture.h"
#include "platform/Error.h"

#include <sqlite3.h>

using namespace kb;
using coretest::CoreDbTest;

namespace {

// Another program reading the file: it holds a read lock until released, so
// that a writer's commit waits and then fails, as on a file locked past the
// wait.
class ReaderOf {
public:
    explicit ReaderOf(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    ~ReaderOf() { release(); }
    void release()
    {
        if (db_)
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

class TransactionsTest : public CoreDbTest {
protected:
    void SetUp() override
    {
        CoreDbTest::SetUp();
        memId = addMember({{QStringLiteral("Last"), QStringLiteral("Before")}});
        bool unprotected = false;
        OpenCurrentDB(unprotected);
    }

    void rename(const QString& last)
    {
        gDB->Execute(QStringLiteral("UPDATE Members SET Last = '%1' WHERE Mem_ID = %2").arg(last).arg(memId));
    }

    // Whether the workspace is outside every transaction: a commit then has
    // nothing to commit.
    static bool outsideTransactions()
    {
        try {
            jet::DBEngine::CommitTrans();
            return false;
        } catch (const Error& e) {
            return e.Number() == 3034;
        }
    }

    long memId = 0;
};

TEST_F(TransactionsTest, KeepsTheWorkWhole)
{
    InOneTransaction([&] { rename(QStringLiteral("After")); });
    EXPECT_EQ(column(memId, QStringLiteral("Last")).toString().trimmed(), QStringLiteral("After"));
    EXPECT_TRUE(outsideTransactions());
}

TEST_F(TransactionsTest, AFailingWorkIsRolledBackAndRaised)
{
    EXPECT_THROW(InOneTransaction([&] {
        rename(QStringLiteral("Half"));
        throw Error(3022, QStringLiteral("duplicate"));
    }),
        Error);
    EXPECT_TRUE(outsideTransactions());
    EXPECT_EQ(column(memId, QStringLiteral("Last")).toString().trimmed(), QStringLiteral("Before"));
}

TEST_F(TransactionsTest, AFailedCommitIsRolledBackAndLeavesNoTransactionOpen)
{
    ReaderOf reader(dbPath);
    EXPECT_THROW(InOneTransaction([&] { rename(QStringLiteral("Locked")); }), Error);
    reader.release();
    EXPECT_TRUE(outsideTransactions());
    EXPECT_EQ(column(memId, QStringLiteral("Last")).toString().trimmed(), QStringLiteral("Before"));
    // The next change stands on its own: written at once, not held in a
    // transaction that the failure left open.
    rename(QStringLiteral("Later"));
    EXPECT_EQ(column(memId, QStringLiteral("Last")).toString().trimmed(), QStringLiteral("Later"));
}

} // namespace
