#include "core/MemberRecord.h"

#include <gtest/gtest.h>

using namespace kb;

TEST(PadToWidth, CutsOrFillsWithBlanks)
{
    struct Case {
        const char* in;
        int width;
        const char* out;
    };
    const Case cases[]
        = {{"Smith", 8, "Smith   "}, {"Jefferson", 4, "Jeff"}, {"Exact", 5, "Exact"}, {"", 2, "  "}};
    for (const Case& c : cases) {
        QString t = QString::fromLatin1(c.in);
        PadToWidth(t, c.width);
        EXPECT_EQ(t, QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(MemberRecord, FieldsKeepTheirWidth)
{
    MemberRecord r;
    EXPECT_EQ(r.Last.text(), QString(25, QChar(0)));
    r.Last = QStringLiteral("Brown");
    EXPECT_EQ(r.Last.text(), QStringLiteral("Brown").leftJustified(25));
    r.Address = QString(31, u'x');
    EXPECT_EQ(r.Address.text(), QString(30, u'x'));
    EXPECT_EQ(r.SB_City.width(), 25);
    EXPECT_EQ(r.City.width(), 30);
}

TEST(MemberRecord, FieldListCoversTheRecordInOrder)
{
    const auto& fields = MemberFields();
    ASSERT_EQ(fields.size(), 98u);
    EXPECT_EQ(fields.front().name, QStringLiteral("Mem_ID"));
    EXPECT_EQ(fields[33].name, QStringLiteral("TotYrs"));
    EXPECT_EQ(fields[33].kind, MemberFieldKind::Integer);
    EXPECT_EQ(fields.back().name, QStringLiteral("Xcheck"));
    EXPECT_EQ(MemberFieldNamed(QStringLiteral("PinQuest")).kind, MemberFieldKind::Long);
    EXPECT_EQ(MemberFieldNamed(QStringLiteral("Tag")).kind, MemberFieldKind::Flag);
}

TEST(MemberRecord, ClearAndCopyToEdit)
{
    gMemOrig.Mem_ID = 42;
    gMemOrig.Cert = QStringLiteral("B123456");
    gMemOrig.TotYrs = 12;
    gMemOrig.Tag = true;
    gMemEdit.Email = QStringLiteral("left@over.org");
    CopyMemberToEdit();
    for (const MemberField& f : MemberFields())
        EXPECT_FALSE(f.differs(gMemOrig, gMemEdit)) << f.name.toStdString();

    ClearMemberRecord(gMemOrig);
    EXPECT_EQ(gMemOrig.Mem_ID, 0);
    EXPECT_EQ(gMemOrig.TotYrs, 0);
    EXPECT_FALSE(gMemOrig.Tag);
    EXPECT_EQ(gMemOrig.Cert.text(), QString(7, QChar(0)));
    EXPECT_TRUE(MemberFieldNamed(QStringLiteral("Cert")).differs(gMemOrig, gMemEdit));
    ClearMemberRecord(gMemEdit);
}

TEST(SpouseRecord, ResetEmptiesEverything)
{
    SpouseRecord s {7, QVariant(3), true, "M", "Pat", "B111111", "F", "20000101"};
    ResetSpouseRecord(s);
    EXPECT_EQ(s.Mem_ID, 0);
    EXPECT_TRUE(s.Bookmark.isNull());
    EXPECT_FALSE(s.Partner);
    EXPECT_TRUE(s.Memsex.isEmpty() && s.Spouse.isEmpty() && s.SpoCert.isEmpty() && s.Sposex.isEmpty()
        && s.Wedding.isEmpty());
}
