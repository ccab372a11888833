// Copying a row's fields from one recordset into another's new or edited
// row: the same values and refusals as assigning each field its source's
// value, texts fitted as fixed-width records keep them, and nothing written
// by a write that fails.
#include "platform/jet/tests/DaoFixture.h"

namespace {

using daotest::errorOf;

class DaoRowCopy : public daotest::DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        db = jet::CreateDatabase(dbPath());
        db->Execute(QStringLiteral("CREATE TABLE Src (ID COUNTER PRIMARY KEY, T TEXT(10), M MEMO, L LONG, "
                                   "I SHORT, B YESNO, D DATETIME, F DOUBLE, C CURRENCY)"));
        db->Execute(QStringLiteral("CREATE TABLE Dst (ID COUNTER PRIMARY KEY, T TEXT(10), T4 TEXT(4), M MEMO, "
                                   "L LONG, I SHORT, B YESNO, D DATETIME, F DOUBLE, C CURRENCY, LT TEXT(20), "
                                   "DT TEXT(20), TL LONG, FL LONG, BT TEXT(8))"));
        // Ordinary values; Nulls; values some targets refuse or convert.
        db->Execute(QStringLiteral("INSERT INTO Src (T, M, L, I, B, D, F, C) VALUES ('Ann', 'long notes', 412, "
                                   "-7, True, #2024-03-15#, 2.5, 12.3456)"));
        db->Execute(QStringLiteral("INSERT INTO Src (T) VALUES (Null)"));
        db->Execute(QStringLiteral("INSERT INTO Src (T, M, L, I, B, D, F, C) VALUES ('ABCDEFGHIJ', '', 70000, "
                                   "32767, False, #2024-03-15 10:20:30#, -1E300, 0)"));
        db->Execute(QStringLiteral("INSERT INTO Src (T, L, D, F) VALUES ('42', 0, 45000.25, 7)"));
        db->Execute(QStringLiteral("INSERT INTO Src (T, D) VALUES ('', 'not a date')"));
    }

    // Each source field paired with the target fields it may go to.
    std::vector<jet::FieldCopy> pairs(const jet::RecordsetPtr& from, const jet::RecordsetPtr& to, bool fit = false)
    {
        const char* const names[][2] = {{"T", "T"}, {"T", "T4"}, {"M", "M"}, {"L", "L"}, {"L", "I"}, {"I", "I"},
            {"B", "B"}, {"D", "D"}, {"F", "F"}, {"C", "C"}, {"L", "LT"}, {"D", "DT"}, {"T", "TL"}, {"F", "FL"},
            {"B", "BT"}, {"M", "T4"}, {"I", "ID"}};
        std::vector<jet::FieldCopy> map;
        for (const auto& name : names)
            map.push_back({from->Fields(QLatin1String(name[0])).OrdinalPosition(),
                to->Fields(QLatin1String(name[1])).OrdinalPosition(), fit});
        return map;
    }

    // The stored form of a row of Dst: each column's storage class and text.
    QStringList stored(qint64 id)
    {
        QStringList values;
        const auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM Dst WHERE ID = %1").arg(id), jet::dbOpenSnapshot);
        for (int c = 1; c < rs->Fields().Count(); ++c) {
            const QVariant v = rs->Fields(c).Value();
            values << (v.isNull() ? QStringLiteral("Null") : QString::fromLatin1(v.typeName()) + u':' + v.toString());
        }
        return values;
    }

    jet::DatabasePtr db;
};

// Every pairing, over rows of ordinary values, Nulls and values a target
// refuses: the copy gives each field what assigning it the source field's
// Value gives, refuses what that refuses, and writes the same row.
TEST_F(DaoRowCopy, CopiedFieldsAreWhatTheTypedAssignmentGives)
{
    const auto from = db->OpenRecordset(QStringLiteral("SELECT * FROM Src ORDER BY ID"));
    const auto copy = db->OpenRecordset(QStringLiteral("SELECT * FROM Dst"));
    const auto typed = db->OpenRecordset(QStringLiteral("SELECT * FROM Dst"));
    const std::vector<jet::FieldCopy> map = pairs(from, copy);
    for (; !from->EOF_(); from->MoveNext()) {
        const QString row = from->Fields(QStringLiteral("ID")).Value().toString();
        SCOPED_TRACE(row.toStdString());
        copy->AddNew();
        const std::vector<int> refused = copy->CopyFields(*from, map);
        std::vector<QVariant> copiedValues;
        for (const jet::FieldCopy& pair : map)
            copiedValues.push_back(copy->Fields(pair.target).Value());
        copy->Update();
        copy->setBookmark(copy->LastModified());
        const qint64 copied = copy->Fields(0).Value().toLongLong();

        typed->AddNew();
        std::vector<int> typedRefused;
        for (const jet::FieldCopy& pair : map)
            if (errorOf([&] { typed->Fields(pair.target) = from->Fields(pair.source).Value(); }) != 0)
                typedRefused.push_back(pair.target);
        EXPECT_EQ(refused, typedRefused);
        for (size_t p = 0; p < map.size(); ++p) {
            // (A refused counter keeps the number each row was given.)
            if (map[p].target == 0)
                continue;
            const QVariant& got = copiedValues[p];
            const QVariant want = typed->Fields(map[p].target).Value();
            EXPECT_TRUE(got.typeId() == want.typeId() && got == want)
                << typed->Fields(map[p].target).Name().toStdString() << ": " << got.typeName() << " "
                << got.toString().toStdString() << " for " << want.typeName() << " " << want.toString().toStdString();
        }
        typed->Update();
        typed->setBookmark(typed->LastModified());
        EXPECT_EQ(stored(copied), stored(typed->Fields(0).Value().toLongLong()));
    }
}

TEST_F(DaoRowCopy, FittedTextsAreFilledWithBlanksCutOrNull)
{
    const auto from = db->OpenRecordset(QStringLiteral("SELECT * FROM Src ORDER BY ID"));
    const auto to = db->OpenRecordset(QStringLiteral("SELECT * FROM Dst"));
    const std::vector<jet::FieldCopy> map {
        {from->Fields(QStringLiteral("T")).OrdinalPosition(), to->Fields(QStringLiteral("T")).OrdinalPosition(), true},
        {from->Fields(QStringLiteral("T")).OrdinalPosition(), to->Fields(QStringLiteral("T4")).OrdinalPosition(), true},
        {from->Fields(QStringLiteral("L")).OrdinalPosition(), to->Fields(QStringLiteral("LT")).OrdinalPosition(), true},
    };
    const struct {
        long row;
        QVariant t, t4, lt;
    } cases[] = {
        {1, QStringLiteral("Ann       "), QStringLiteral("Ann "), QStringLiteral("412")},
        {2, QVariant(), QVariant(), QVariant()},
        {3, QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCD"), QStringLiteral("70000")},
        {5, QVariant(), QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        from->FindFirst(QStringLiteral("ID = ?"), {int(c.row)});
        to->AddNew();
        EXPECT_TRUE(to->CopyFields(*from, map).empty()) << c.row;
        EXPECT_EQ(to->Fields(QStringLiteral("T")).Value(), c.t) << c.row;
        EXPECT_EQ(to->Fields(QStringLiteral("T4")).Value(), c.t4) << c.row;
        // Only texts are fitted.
        EXPECT_EQ(to->Fields(QStringLiteral("LT")).Value(), c.lt) << c.row;
        to->Update();
    }
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Dst WHERE T4 = 'ABCD'"))->Fields(0).Value().toInt(), 1);
}

// A field that refuses its value keeps what it held; a source being edited
// gives its edited values; the copy needs a row being written.
TEST_F(DaoRowCopy, RefusedFieldsKeepTheirValues)
{
    db->Execute(QStringLiteral("INSERT INTO Dst (T, I) VALUES ('Old', 5)"));
    const auto from = db->OpenRecordset(QStringLiteral("SELECT * FROM Src ORDER BY ID"));
    const auto to = db->OpenRecordset(QStringLiteral("SELECT * FROM Dst"));
    const int l = from->Fields(QStringLiteral("L")).OrdinalPosition();
    const int t = from->Fields(QStringLiteral("T")).OrdinalPosition();
    const int i = to->Fields(QStringLiteral("I")).OrdinalPosition();
    const int t4 = to->Fields(QStringLiteral("T4")).OrdinalPosition();
    const std::vector<jet::FieldCopy> map {{l, i}, {t, t4}, {t, to->Fields(QStringLiteral("T")).OrdinalPosition()}};
    EXPECT_EQ(errorOf([&] { to->CopyFields(*from, map); }), 3020);
    from->Move(2);
    to->Edit();
    EXPECT_EQ(errorOf([&] { to->CopyFields(*from, {{l, 99}}); }), 3265);
    EXPECT_EQ(to->CopyFields(*from, map), (std::vector<int> {i, t4}));
    to->Update();
    EXPECT_EQ(stored(1).mid(0, 5), (QStringList {QStringLiteral("QString:ABCDEFGHIJ"), QStringLiteral("Null"),
                                       QStringLiteral("Null"), QStringLiteral("Null"), QStringLiteral("int:5")}));
    from->Edit();
    from->Fields(QStringLiteral("T")) = QStringLiteral("Edited");
    to->Edit();
    to->CopyFields(*from, map);
    EXPECT_EQ(to->Fields(QStringLiteral("T4")).Value(), QVariant());
    EXPECT_EQ(to->Fields(QStringLiteral("T")).Value(), QStringLiteral("Edited"));
}

// A copied row that the table refuses is not written, and the recordset
// writes the next one.
TEST_F(DaoRowCopy, AFailedWriteLeavesNothing)
{
    db->Execute(QStringLiteral("CREATE UNIQUE INDEX ByText ON Dst (T)"));
    db->Execute(QStringLiteral("INSERT INTO Dst (T) VALUES ('Ann')"));
    const auto from = db->OpenRecordset(QStringLiteral("SELECT * FROM Src ORDER BY ID"));
    const auto to = db->OpenRecordset(QStringLiteral("SELECT * FROM Dst"));
    const std::vector<jet::FieldCopy> map = pairs(from, to);
    to->AddNew();
    to->CopyFields(*from, map);
    EXPECT_EQ(errorOf([&] { to->Update(); }), 3022);
    to->CancelUpdate();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Dst"))->Fields(0).Value().toInt(), 1);
    from->MoveNext();
    to->AddNew();
    to->CopyFields(*from, map);
    to->Update();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Dst"))->Fields(0).Value().toInt(), 2);
}

} // namespace
