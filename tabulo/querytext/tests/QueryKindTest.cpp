// The kinds of query Tabulo takes, proved on generated texts: a select
// query whose values, names and queries inside it hold the words of the
// kinds refused is taken, and the engine takes it too; the same query
// joined to another by UNION, or over another database, is refused as the
// engine refuses it.
#include "tabulo/querytext/QueryKind.h"

#include "platform/Error.h"
#include "platform/jet/JetSql.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using tabulo::QueryKindNotTaken;

// Whether the engine reads the text as a query it can store.
bool engineTakes(const QString& sql)
{
    try {
        jet::translateSql(sql);
        return true;
    } catch (const kb::Error&) {
        return false;
    }
}

class Texts {
public:
    explicit Texts(unsigned seed)
        : draw_(seed)
    {
    }

    // A select query over TA (K, Name) and TB (K, Rank) that neither joins
    // another query's rows nor names another database, though its values
    // and names may spell their words.
    QString select(bool oneTable)
    {
        QString text = QStringLiteral("SELECT ") + items() + QStringLiteral(" FROM ")
            + (oneTable ? QStringLiteral("TA") : from());
        if (pick(2))
            text += QStringLiteral(" WHERE ") + condition(2);
        if (pick(3) == 0)
            text += QStringLiteral(" ORDER BY ") + field();
        return text;
    }

    // A select query joined to another by UNION, where a query may stand.
    QString unionOf()
    {
        const QString joined = QStringLiteral("SELECT TB.K FROM TB UNION ")
            + (pick(2) ? QStringLiteral("ALL ") : QString()) + QStringLiteral("SELECT TA.K FROM TA");
        switch (pick(3)) {
        case 0:
            return select(false) + QStringLiteral(" UNION SELECT TB.K FROM TB");
        case 1:
            return QStringLiteral("SELECT TA.Name FROM TA WHERE TA.K IN (") + joined + u')';
        default:
            return QStringLiteral("SELECT X.K FROM (") + joined + QStringLiteral(") AS X");
        }
    }

    // A select or make-table query over another database's table.
    QString elsewhere(QString& file)
    {
        file = QStringLiteral("C:\\Units\\SQ%1.mdb").arg(pick(9000) + 1000);
        if (pick(2))
            return QStringLiteral("SELECT TA.Name INTO Crew IN '%1' FROM TA").arg(file);
        QString text = select(true);
        const qsizetype at = text.indexOf(QLatin1String(" FROM TA")) + 8;
        return text.insert(at, QStringLiteral(" IN '%1'").arg(file));
    }

private:
    int pick(int n) { return int(draw_() % unsigned(n)); }

    // Texts that spell what a refused query holds, in either quote.
    QString literal()
    {
        static const char* const values[] = {"'UNION'", "'IN ''x.mdb'''", "\"IN 'x.mdb'\"",
            "'a UNION SELECT b'", "'Union ('", "'it''s IN'", "'PARAMETERS'", "\"Noank\""};
        return QString::fromLatin1(values[pick(8)]);
    }

    QString field()
    {
        static const char* const fields[] = {"TA.K", "TA.Name", "[TA].[Name]", "TB.Rank", "TA.[Name]"};
        return QString::fromLatin1(fields[pick(5)]);
    }

    QString items()
    {
        QStringList list;
        for (int n = pick(3) + 1; n > 0; --n) {
            switch (pick(4)) {
            case 0:
                list << field() + QStringLiteral(" AS [Union]");
                break;
            case 1:
                list << QStringLiteral("IIf(TA.K > 1, ") + literal() + QStringLiteral(", 'no') AS Said");
                break;
            default:
                list << field();
            }
        }
        return list.join(QStringLiteral(", "));
    }

    QString from()
    {
        switch (pick(4)) {
        case 0:
            return QStringLiteral("TA");
        case 1:
            return QStringLiteral("TA INNER JOIN TB ON TA.K = TB.K");
        case 2:
            return QStringLiteral("TA LEFT JOIN TB ON TA.K = TB.K AND TB.Rank IN ('P', 'AP')");
        default:
            return QStringLiteral("TA, TB");
        }
    }

    QString condition(int depth)
    {
        switch (depth > 0 ? pick(7) : pick(4)) {
        case 0:
            return field() + QStringLiteral(" = ") + literal();
        case 1:
            return field() + QStringLiteral(" IN (") + literal() + QStringLiteral(", 'P')");
        case 2:
            return QStringLiteral("TA.K IN (SELECT TB.K FROM TB WHERE TB.Rank Like ") + literal() + u')';
        case 3:
            return field() + QStringLiteral(" Is Null");
        case 4:
            return QStringLiteral("NOT (") + condition(depth - 1) + u')';
        default:
            return u'(' + condition(depth - 1) + (pick(2) ? QStringLiteral(" AND ") : QStringLiteral(" OR "))
                + condition(depth - 1) + u')';
        }
    }

    std::mt19937 draw_;
};

TEST(QueryKind, GeneratedQueriesAreTakenExactlyAsTheEngineTakesThem)
{
    Texts texts(539);
    for (int i = 0; i < 300; ++i) {
        const QString taken = texts.select(i % 5 == 0);
        EXPECT_EQ(QueryKindNotTaken(taken), QString()) << taken.toStdString();
        EXPECT_TRUE(engineTakes(taken)) << taken.toStdString();

        const QString joined = texts.unionOf();
        EXPECT_EQ(QueryKindNotTaken(joined), QStringLiteral("UNION queries")) << joined.toStdString();
        EXPECT_FALSE(engineTakes(joined)) << joined.toStdString();

        QString file;
        const QString other = texts.elsewhere(file);
        EXPECT_EQ(
            QueryKindNotTaken(other), QStringLiteral("queries that use another database (IN '%1')").arg(file))
            << other.toStdString();
        EXPECT_FALSE(engineTakes(other)) << other.toStdString();
    }
}

// A text the engine's tokens cannot read is left to the engine, which says
// what is wrong with it.
TEST(QueryKind, AnUnreadableTextIsLeftToTheEngine)
{
    for (const char* text :
        {"SELECT 'open FROM TA UNION SELECT K FROM TB", "SELECT [K FROM TA IN 'x.mdb'", ""})
        EXPECT_EQ(QueryKindNotTaken(QString::fromLatin1(text)), QString()) << text;
}

} // namespace
