#include "platform/Error.h"
#include "platform/Installation.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <stdexcept>

using kb::Error;

TEST(Error, CarriesNumberDescriptionAndSource)
{
    const Error e(3021, QStringLiteral("No current record."), QStringLiteral("DAO.Recordset"));
    EXPECT_EQ(e.Number(), 3021);
    EXPECT_EQ(e.Description(), QStringLiteral("No current record."));
    EXPECT_EQ(e.Source(), QStringLiteral("DAO.Recordset"));
    EXPECT_STREQ(e.what(), "3021: No current record.");
}

TEST(SkipErrors, SkipsAFailingStatementAndGoesOn)
{
    int ran = 0;
    EXPECT_FALSE(kb::skipErrors([&] { throw Error(53, QStringLiteral("File not found")); }));
    EXPECT_TRUE(kb::skipErrors([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
}

TEST(SkipErrors, LetsFaultsThatAreNotErrorsThrough)
{
    EXPECT_THROW(kb::skipErrors([] { throw std::logic_error("bug"); }), std::logic_error);
}

TEST(Clock, RunsUnlessFixed)
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 59));
    kb::Clock::setFixed(fixed);
    EXPECT_EQ(kb::Clock::today(), QDate(2024, 2, 29));
    EXPECT_EQ(kb::Clock::now(), fixed);
    kb::Clock::setFixed({});
    EXPECT_LE(qAbs(kb::Clock::now().secsTo(QDateTime::currentDateTime())), 2);
}

TEST(Installation, ReadsTheSettingsTheBuildPutInTheProgramFolder)
{
    EXPECT_EQ(kb::installSetting(QStringLiteral("DatabasePassword")).size(), 12);
    EXPECT_EQ(kb::installSetting(QStringLiteral("NoSuchKey"), QStringLiteral("d")), QStringLiteral("d"));
}
