// The run-time values a preview keeps while it walks the records: section
// breaks (Null breaks like Null), trailer values, sums and counts saved and
// restored around a page drawn twice; and the date and time patterns of the
// date/time variables, Windows' "#" and "%z" included.
#include "platform/jet/Dao.h"
#include "tabulo/report/CReport.h"
#include "testsupport/CommaLocale.h"
#include "testsupport/KbTest.h"

#include <QRegularExpression>

namespace {

using namespace tabulo;

TEST(ReportMoments, DateAndTimePatternsReadAsWindowsWritesThem)
{
    const QDateTime moment(QDate(2009, 3, 5), QTime(7, 4, 9));
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"%m/%d/%Y", "03/05/2009"},
        {"%#m/%#d/%Y", "3/5/2009"},
        {"%m/%d/%y", "03/05/09"},
        {"%b %d, %Y", "Mar 05, 2009"},
        {"%B %#d, %Y", "March 5, 2009"},
        {"%d %B %y", "05 March 09"},
        {"%H:%M", "07:04"},
        {"%#H:%#M", "7:4"},
        {"%I:%M %p", "07:04 AM"},
        {"%#x", "Thursday, March 5, 2009"},
        {"%#c %p", "Thursday, March 5, 2009 7:04:09 AM"},
        {"%A", "Thursday"},
        {"100%%", "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoment(moment, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.pattern;
    EXPECT_EQ(FormatMoment(moment, QStringLiteral("%z")), moment.timeZoneAbbreviation());

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                    .match(CReport::FormatNow(1084, false))
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9]\\d?/[1-9]\\d?/\\d{4}$"))
                    .match(CReport::FormatNow(1084, true))
                    .hasMatch());
}

// A report of one section over squadrons: the header breaks on Squad, the
// trailer shows the squad and the last amount, the control total sums and
// counts every record.
class ReportBinding : public kbtest::TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        db = jet::CreateDatabase(path(QStringLiteral("Dues.mdb")));
        db->Execute(QStringLiteral("CREATE TABLE Dues (Squad TEXT(10), Amount DOUBLE)"));
        for (const char* row : {"'A', 12.5", "'A', NULL", "NULL, 7", "NULL, 1", "'B', 3"})
            db->Execute(QStringLiteral("INSERT INTO Dues VALUES (%1)").arg(QLatin1String(row)));
        rs = db->OpenRecordset(QStringLiteral("SELECT Squad, Amount FROM Dues"), jet::dbOpenSnapshot);
        rs->MoveLast();
        rs->MoveFirst();

        report.AddArea(AreaFirstSectionHeader);
        report.AddArea(AreaFirstSectionTrailer);
        auto squad = field(QStringLiteral("Squad"), 0, 10);
        squad->SetFlag(FF_BreakField);
        report.AddObject(AreaFirstSectionHeader, std::move(squad));
        report.AddObject(AreaFirstSectionTrailer, field(QStringLiteral("Squad"), 0, 10));
        report.AddObject(AreaFirstSectionTrailer, field(QStringLiteral("Amount"), 1, 7));
        auto sum = field(QStringLiteral("Amount"), 1, 7);
        sum->SetFlag(FF_TotalSum);
        report.AddObject(AreaControlTotal, std::move(sum));
        auto count = field(QStringLiteral("Amount"), 1, 7);
        count->SetFlag(FF_TotalCount);
        report.AddObject(AreaControlTotal, std::move(count));
    }
    void TearDown() override
    {
        rs->Close();
        db->Close();
        TempHomeTest::TearDown();
    }
    static std::unique_ptr<CReportObject> field(const QString& name, int index, int type)
    {
        auto o = std::make_unique<CReportObject>(KindField, name);
        o->FieldIndex = index;
        o->FieldType = type;
        o->DecimalPlaces = type == 7 ? 2 : -1;
        return o;
    }
    QString trailer(int index) { return report.GetObject(AreaFirstSectionTrailer, index)->ValueText; }

    jet::DatabasePtr db;
    jet::RecordsetPtr rs;
    CReport report;
};

TEST_F(ReportBinding, SectionsBreakOnChangedValuesAndTotalsRunOverEveryRecord)
{
    // The walk of a preview: the first record's break values are remembered,
    // each later record asks which header breaks (storing its values), and
    // whether the record after it starts a section.
    report.RememberBreakValues(*rs);
    EXPECT_EQ(trailer(0), QStringLiteral("A"));
    QList<int> breaking;
    QList<bool> ahead;
    QStringList amounts;
    for (bool first = true; !rs->EOF_(); rs->MoveNext(), first = false) {
        if (!first)
            breaking << report.FirstBreakingSection(*rs);
        report.AccumulateTotals(*rs, AreaControlTotal);
        report.CaptureTrailerValues(*rs);
        amounts << trailer(1);
        ahead << report.IsBreakAhead(*rs);
    }
    EXPECT_EQ(breaking, (QList<int> {-1, AreaFirstSectionHeader, -1, AreaFirstSectionHeader}))
        << "two Nulls are one section";
    EXPECT_EQ(ahead, (QList<bool> {false, true, false, true, true}));
    EXPECT_EQ(amounts, (QStringList {"12.50", "", "7.00", "1.00", "3.00"}));
    report.CopyBreakValueToTrailer(AreaFirstSectionHeader);
    EXPECT_EQ(trailer(0), QStringLiteral("B"));
    EXPECT_EQ(report.GetObject(AreaControlTotal, 0)->Accumulator, 23.5);
    EXPECT_EQ(report.GetObject(AreaControlTotal, 1)->Accumulator, 5);

    // A page drawn twice starts again from the saved values.
    rs->MoveFirst();
    report.SaveValues(AreaControlTotal, true);
    report.AccumulateTotals(*rs, AreaControlTotal);
    EXPECT_EQ(report.GetObject(AreaControlTotal, 1)->Accumulator, 6);
    report.SaveValues(AreaControlTotal, false);
    EXPECT_EQ(report.GetObject(AreaControlTotal, 0)->Accumulator, 23.5);
    EXPECT_EQ(report.GetObject(AreaControlTotal, 1)->Accumulator, 5);
    report.ResetAccumulators(AreaControlTotal);
    report.ClearValues(AreaFirstSectionTrailer);
    EXPECT_EQ(report.GetObject(AreaControlTotal, 0)->Accumulator, 0);
    EXPECT_EQ(trailer(1), QString());
}

// Totals read each value's leading number, the same under every locale:
// "12.500000" is 12.5 where the decimal mark is a comma, and "inf", "nan"
// or "0x1A" are no numbers.
TEST_F(ReportBinding, TotalsReadTheLeadingNumberWhateverTheLocale)
{
    kbtest::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale could be made here";
    db->Execute(QStringLiteral("CREATE TABLE Notes (N TEXT(12))"));
    for (const char* text : {"12.500000", "inf", "nan", "0x1A", "3 boats", "-1e1", "21st"})
        db->Execute(QStringLiteral("INSERT INTO Notes VALUES ('%1')").arg(QLatin1String(text)));
    auto notes = db->OpenRecordset(QStringLiteral("SELECT N FROM Notes"), jet::dbOpenSnapshot);
    CReport sums;
    auto sum = field(QStringLiteral("N"), 0, 10);
    sum->SetFlag(FF_TotalSum);
    sums.AddObject(AreaControlTotal, std::move(sum));
    for (; !notes->EOF_(); notes->MoveNext())
        sums.AccumulateTotals(*notes, AreaControlTotal);
    EXPECT_DOUBLE_EQ(sums.GetObject(AreaControlTotal, 0)->Accumulator, 12.5 + 3 - 10 + 21);
    notes->Close();

    for (; !rs->EOF_(); rs->MoveNext())
        report.AccumulateTotals(*rs, AreaControlTotal);
    EXPECT_DOUBLE_EQ(report.GetObject(AreaControlTotal, 0)->Accumulator, 23.5);
}

// The source's fields checked against the objects: a field that moved takes
// its new place; a field gone, for a field object and for a database image
// alike, takes its objects with it when nothing substitutes it.
TEST(ReportFields, ObjectsOfAFieldGoneGoWhateverTheirKind)
{
    CReport report;
    const auto add = [&](int kind, const QString& name, int index) {
        auto o = std::make_unique<CReportObject>(KindField, name);
        o->FieldIndex = index;
        if (kind == KindDatabaseImage) {
            o->FieldName = QStringLiteral("Boats.") + name;
            o->MakeDatabaseImage();
        }
        report.AddObject(AreaDetail, std::move(o));
    };
    add(KindField, QStringLiteral("Cert"), 0);
    add(KindDatabaseImage, QStringLiteral("Photo"), 1);
    add(KindDatabaseImage, QStringLiteral("Plan"), 2);
    FieldList fields;
    for (const char* name : {"Members.Plan", "Cert"}) {
        fields.push_back(std::make_unique<CReportObject>(KindField, QString::fromLatin1(name)));
        fields.back()->FieldName = QString::fromLatin1(name);
        fields.back()->FieldIndex = int(fields.size()) - 1;
    }
    EXPECT_EQ(report.ValidateFields(fields), -1);
    ASSERT_EQ(report.GetObjectCount(AreaDetail), 2);
    EXPECT_EQ(report.GetObject(AreaDetail, 0)->FieldIndex, 1) << "Cert moved";
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->Kind, int(KindDatabaseImage));
    EXPECT_EQ(report.GetObject(AreaDetail, 1)->FieldIndex, 0) << "Plan moved";
}

} // namespace
