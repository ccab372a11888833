// The join order search remembers each run of the source list it has tried;
// held here to the full search, which tries every split afresh, over many
// relation sets and orders, those whose order cannot be kept among them.
#include "tabulo/querytext/QuerySql.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

namespace {

using namespace tabulo;

// The full search: every split of `order`, first to last, each side joined
// anew; "" when no split keeps the order.
QString fullSearch(
    const QStringList& order, const QStringList& all, const std::vector<RelationLink>& relations)
{
    if (order.size() == 1)
        return u'[' + order.front() + u']';
    for (qsizetype k = 1; k < order.size(); ++k) {
        const QStringList left = order.mid(0, k), right = order.mid(k);
        const RelationLink* r = CrossingRelation(all, left, right, relations);
        if (!r)
            continue;
        const QString leftText = fullSearch(left, all, relations);
        const QString rightText = leftText.isEmpty() ? QString() : fullSearch(right, all, relations);
        if (rightText.isEmpty())
            continue;
        const auto side = [](const QStringList& part, const QString& text) {
            return part.size() == 1 ? text : u'(' + text + u')';
        };
        return side(left, leftText) + QStringLiteral(" INNER JOIN ") + side(right, rightText)
            + QStringLiteral(" ON ")
            + QStringLiteral("[%1].[%3]=[%2].[%4]").arg(r->table, r->foreignTable, r->field, r->foreignField);
    }
    return {};
}

bool related(const QString& a, const QString& b, const std::vector<RelationLink>& relations)
{
    for (const RelationLink& r : relations)
        if ((r.table == a && r.foreignTable == b) || (r.table == b && r.foreignTable == a))
            return true;
    return false;
}

// The FROM text with the full search: each group of related sources in the
// list's order, or, where that order cannot be kept, in the order in which
// each table joins the ones before it.
QString withFullSearch(const QStringList& sources, const std::vector<RelationLink>& relations)
{
    QStringList left = sources;
    QStringList joins;
    while (!left.isEmpty()) {
        QStringList group {left.takeFirst()};
        for (qsizetype i = 0; i < left.size();) {
            bool joined = false;
            for (const QString& member : std::as_const(group))
                joined = joined || related(left[i], member, relations);
            if (joined) {
                group << left.takeAt(i);
                i = 0;
            } else {
                ++i;
            }
        }
        if (group.size() < 2)
            continue;
        QStringList listed;
        for (const QString& name : sources)
            if (group.contains(name))
                listed << name;
        QString text = fullSearch(listed, sources, relations);
        if (text.isEmpty())
            text = fullSearch(group, sources, relations);
        joins << text;
    }
    return joins.join(QStringLiteral(", "));
}

QString table(int i)
{
    return QStringLiteral("T%1").arg(i);
}

// A chain of `n` tables listed as its two halves interleaved (T0, T4, T1,
// T5, ... for 8): from six tables on, no split keeps that order, and the
// full search tries a number of splits that grows exponentially with the
// tables.
void interleavedChain(int n, QStringList& sources, std::vector<RelationLink>& relations)
{
    for (int i = 0; i + 1 < n; ++i)
        relations.push_back(
            {table(i), table(i + 1), QStringLiteral("k%1").arg(i), QStringLiteral("f%1").arg(i)});
    for (int i = 0; i < n / 2; ++i)
        sources << table(i) << table(n / 2 + i);
}

TEST(JoinOrder, RememberedSearchGivesTheFullSearchsText)
{
    // Relation sets drawn at random over up to nine tables, each listed in a
    // random order: chains, stars, rings, groups apart, a pair related
    // twice or both ways, tables related to none.
    std::mt19937 draw(518);
    int unkept = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 2 + int(draw() % 8);
        QStringList sources;
        for (int i = 0; i < n; ++i)
            sources << table(i);
        std::shuffle(sources.begin(), sources.end(), draw);
        std::vector<RelationLink> relations;
        const int links = int(draw() % (2 * n));
        for (int l = 0; l < links; ++l) {
            const int a = int(draw() % n), b = int(draw() % n);
            if (a != b)
                relations.push_back(
                    {table(a), table(b), QStringLiteral("k%1").arg(l), QStringLiteral("f%1").arg(l)});
        }
        const QString expected = withFullSearch(sources, relations);
        EXPECT_EQ(BuildJoinClause(sources, relations), expected) << "round " << round;
        unkept += !expected.isEmpty() && fullSearch(sources, sources, relations).isEmpty();
    }
    // The draw holds orders that cannot be kept, whose search is the one
    // the remembering shortens.
    EXPECT_GT(unkept, 20);
}

TEST(JoinOrder, AnOrderThatCannotBeKeptJoinsInTheOrderTheTablesRelate)
{
    for (int n : {6, 8, 10}) {
        QStringList sources;
        std::vector<RelationLink> relations;
        interleavedChain(n, sources, relations);
        ASSERT_TRUE(fullSearch(sources, sources, relations).isEmpty()) << n;
        const QString text = BuildJoinClause(sources, relations);
        EXPECT_EQ(text, withFullSearch(sources, relations)) << n;
        // Every table named once outside the ON conditions, every relation
        // of the chain used.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\[%1\\](?!\\.)").arg(table(i)))), 1)
                << n << " " << i;
        for (const RelationLink& r : relations)
            EXPECT_TRUE(text.contains(QStringLiteral("[%1].[%2]").arg(r.table, r.field))) << n;
    }
}

} // namespace
