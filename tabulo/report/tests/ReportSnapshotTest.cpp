// The report's snapshot blocks: the byte layout the report file keeps,
// reading files of every version (made here byte by byte from that layout),
// rescaling to the screen, linked groups, and the structural check that
// refuses a truncated, damaged or foreign file before anything changes.
#include "tabulo/report/CLabelType.h"
#include "tabulo/report/CReport.h"
#include "tabulo/report/ReportSnapshot.h"
#include "platform/ui/MsgBox.h"
#include "testsupport/ui/DialogScript.h"

#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace tabulo;

namespace {

// A report file put together field by field at the offsets of the layout.
class FileBuilder {
public:
    explicit FileBuilder(int version)
    {
        records_.fill('\0', HeaderRecordSize);
        put(160, version);
        put(24, 1); // Columns
        put(28, 0x200840);
        put(68, 1); // BackStyle
        put(76, 0xFFFFFF);
        put(92, 400);
        put(96, 10);
        putDouble(104, 10.0);
        put(144, 96);
        put(148, 96);
        put(152, 1); // PaperSize (int16) and two reserved bytes
        put(156, 1);
        put(168, 2);
        put(180, 1);
        put(4, text("DB0123.mdb"));
        put(8, text("Members"));
        put(12, text("Roster"));
        put(16, text("Arial"));
        put(20, text(""));
    }

    void put(qsizetype offset, qint32 value) { qToLittleEndian<qint32>(value, records_.data() + at_ + offset); }
    void putDouble(qsizetype offset, double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        qToLittleEndian<quint64>(bits, records_.data() + at_ + offset);
    }
    qint32 text(const char* s)
    {
        const qint32 offset = qint32(texts_.size());
        texts_.append(s);
        texts_.append('\0');
        return offset;
    }
    // Starts an area record with `objects` object records to follow.
    void area(qint32 objects, const char* name = nullptr)
    {
        at_ = records_.size();
        records_.append(QByteArray(AreaRecordSize, '\0'));
        put(0, objects);
        put(4, 1);
        putDouble(8, 0.5);
        put(28, 1);
        put(36, 0xFFFFFF);
        put(52, 400);
        put(56, 10);
        put(60, text("Arial"));
        putDouble(64, 10.0);
        put(104, 0x200840);
        put(108, name ? text(name) : 0);
        put(136, 1);
        ++areas_;
    }
    // Starts an object record.
    void object(int kind, const char* textValue, const char* fieldName, ObjRect rect)
    {
        at_ = records_.size();
        records_.append(QByteArray(ObjectRecordSize, '\0'));
        put(20, 1);
        put(24, -1);
        put(48, 1);
        put(56, 0xFFFFFF);
        put(72, 400);
        put(76, 10);
        put(88, 12);
        put(96, kind);
        put(100, text("Arial"));
        put(108, text(textValue));
        put(112, text(fieldName));
        put(152, rect.left);
        put(156, rect.top);
        put(160, rect.right);
        put(164, rect.bottom);
        putDouble(168, 10.0);
        put(208, 0x200900); // an object word that needs no repair
        put(228, 1);
        put(240, 2);
        ++objects_;
    }
    QByteArray file()
    {
        QByteArray whole = records_;
        qToLittleEndian<qint32>(objects_, whole.data());
        if (qFromLittleEndian<qint32>(whole.constData() + 164) == 0)
            qToLittleEndian<qint32>(areas_, whole.data() + 164);
        return whole + texts_;
    }
    void header(qsizetype offset, qint32 value) { qToLittleEndian<qint32>(value, records_.data() + offset); }

private:
    QByteArray records_;
    QByteArray texts_;
    qsizetype at_ = 0;
    qint32 areas_ = 0, objects_ = 0;
};

// The six standard areas, the detail (third) holding what `detail` adds.
QByteArray sixAreas(FileBuilder& b, int detailObjects, const std::function<void()>& detail)
{
    b.area(0);
    b.area(0);
    b.area(detailObjects);
    detail();
    for (int i = 0; i < 3; ++i)
        b.area(0);
    return b.file();
}

// Reads a file as OpenReport does: the section areas first, then the blocks.
std::unique_ptr<CReport> readFile(const QByteArray& file, double scaleX = 0, double scaleY = 0)
{
    qsizetype textStart = 0;
    EXPECT_TRUE(CheckReportFile(file, textStart));
    auto report = std::make_unique<CReport>();
    report->DatabasePath = QStringLiteral("/home/sec/Keelbookv3/DB0123.mdb");
    report->AddStoredAreas(file);
    report->ReadBlocks(file.left(textStart), file.mid(textStart), scaleX, scaleY);
    return report;
}

// Where two files first differ, for a failure's message.
std::string firstDifference(const QByteArray& a, const QByteArray& b)
{
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return "first difference at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and "
        + std::to_string(b.size());
}

QByteArray snapshot(const CReport& report)
{
    qsizetype records = 0, texts = 0;
    report.GetBlockSizes(records, texts);
    QByteArray r(records, '\0'), t(texts, '\0');
    report.WriteBlocks(r, t);
    qToLittleEndian<qint32>(96, r.data() + HeaderDpiX);
    qToLittleEndian<qint32>(96, r.data() + HeaderDpiY);
    return r + t;
}

} // namespace

TEST(ReportSnapshot, AnEmptyReportWritesTheHeaderAndSixAreaRecords)
{
    CReport report;
    report.DatabasePath = QStringLiteral("/home/sec/Keelbookv3/DB0123.mdb");
    report.SetDataSource(QStringLiteral("Members"), 0);
    report.FontColor = 0x00332211;
    qsizetype records = 0, texts = 0;
    report.GetBlockSizes(records, texts);
    EXPECT_EQ(records, 208 + 6 * 168);
    // The full path is counted though only the name is written.
    EXPECT_EQ(texts, 31 + 1 + 7 + 0 + 5 + 0 + 4 + 6 * 6);
    const QByteArray file = snapshot(report);
    EXPECT_EQ(ReadInt32(file, 0), 0);
    EXPECT_EQ(ReadInt32(file, 4), 0);
    EXPECT_EQ(ReadInt32(file, 160), 4);
    EXPECT_EQ(ReadInt32(file, 164), 6);
    EXPECT_EQ(ReadInt32(file, 28), 0x200840);
    EXPECT_EQ(ReadInt32(file, 72), 0x00332211);
    EXPECT_EQ(ReadInt32(file, 76), 0xFFFFFF);
    EXPECT_EQ(qFromLittleEndian<qint16>(file.constData() + 152), 1);
    const QByteArray textBlock = file.mid(records);
    EXPECT_EQ(textBlock.left(11), QByteArray("DB0123.mdb\0", 11));
    EXPECT_EQ(QByteArray(textBlock.constData() + ReadInt32(file, 8)), QByteArray("Members"));
    // The first area record: no name, its face after the report's texts.
    EXPECT_EQ(ReadInt32(file, 208 + 108), 0);
    EXPECT_EQ(QByteArray(textBlock.constData() + ReadInt32(file, 208 + 60)), QByteArray("Arial"));
    // Spare bytes and reserved fields are zero.
    EXPECT_EQ(file.mid(112, 32), QByteArray(32, '\0'));
    EXPECT_TRUE(file.endsWith(QByteArray(20, '\0')));
}

TEST(ReportSnapshot, AVersionFourFileReadsAndWritesBackByteForByte)
{
    FileBuilder b(4);
    const QByteArray file = sixAreas(b, 2, [&] {
        b.object(KindField, "Last", "Last", {10, 2, 110, 18});
        b.put(84, 10);
        b.put(224, 1); // character spacing
        b.object(KindConstantText, "Name:", "Name:", {120, 2, 160, 18});
        b.put(52, 0x0000FF);
    });
    auto report = readFile(file);
    EXPECT_FALSE(report->IsModified());
    EXPECT_EQ(report->Title, QStringLiteral("Roster"));
    ASSERT_EQ(report->GetObjectCount(AreaDetail), 2);
    const CReportObject* last = report->GetObject(AreaDetail, 0);
    EXPECT_EQ(last->FieldName, QStringLiteral("Last"));
    EXPECT_EQ(last->CharSpacing, 1);
    EXPECT_EQ(last->Rect, (ObjRect{10, 2, 110, 18}));
    EXPECT_EQ(report->GetObject(AreaDetail, 1)->FontColor, 0x0000FFu);
    EXPECT_DOUBLE_EQ(report->GetArea(AreaDetail)->Height, 0.5);

    QByteArray written = snapshot(*report);
    // Our writer counts the database's full path for the text block; the
    // builder's block has no spare bytes, so compare what both hold.
    ASSERT_GE(written.size(), file.size());
    EXPECT_TRUE(written.left(file.size()) == file) << firstDifference(written, file);
    EXPECT_EQ(written.mid(file.size()), QByteArray(written.size() - file.size(), '\0'));
    // And a file we wrote reads back and writes again identically.
    const QByteArray again = snapshot(*readFile(written));
    EXPECT_TRUE(again == written) << firstDifference(again, written);
}

// Saved, opened and saved again: the same bytes, for a section title the
// user cleared, a field name with dots and an area word that is header and
// trailer at once.
TEST(ReportSnapshot, ASavedReportOpensAndSavesToTheSameBytes)
{
    FileBuilder b(4);
    b.area(0);
    b.area(0);
    b.area(1);
    b.object(KindField, "a.b.c", "a.b.c", {10, 2, 110, 18});
    for (int i = 0; i < 3; ++i)
        b.area(0);
    b.area(0); // a section header whose title was cleared
    b.put(104, 0x200841);
    b.area(0, "Totals");
    b.put(104, qint32(0xCDCDCDCF));
    const QByteArray file = b.file();
    auto opened = readFile(file);
    ASSERT_EQ(opened->GetExtraAreaCount(), 2);
    EXPECT_EQ(opened->GetArea(AreaFirstSectionHeader)->Name, QString());
    EXPECT_EQ(opened->GetObject(AreaDetail, 0)->FieldName, QStringLiteral("c"));
    const QByteArray saved = snapshot(*opened);
    const QByteArray again = snapshot(*readFile(saved));
    EXPECT_TRUE(again == saved) << firstDifference(again, saved);
}

TEST(ReportSnapshot, ALinkedGroupOfThreeTakesFourRecordsAndComesBackLinked)
{
    CReport report;
    report.DatabasePath = QStringLiteral("/home/sec/Keelbookv3/DB0123.mdb");
    for (const auto& [name, left] : {std::pair{"First", 10}, std::pair{"Last", 80}, std::pair{"Cert", 160}}) {
        auto o = std::make_unique<CReportObject>(KindField, QString::fromLatin1(name));
        o->Rect = {left, 4, left + 60, 20};
        o->SetNumberAlignment(AlignDecimal); // a word that needs no repair
        report.AddObject(AreaDetail, std::move(o));
    }
    report.SelectAll(AreaDetail);
    report.LinkSelected(AreaDetail);
    const QByteArray file = snapshot(report);
    EXPECT_EQ(ReadInt32(file, 0), 4);
    const qsizetype detail = 208 + 2 * 168;
    EXPECT_EQ(ReadInt32(file, detail), 4);
    // The list is Cert, Last, First (the last member first); First heads.
    const qsizetype first = detail + 168 + 2 * 272;
    EXPECT_EQ(ReadInt32(file, first + 44), 1);
    EXPECT_EQ(ReadInt32(file, first + 40), 2);
    EXPECT_EQ(ReadInt32(file, first + 272 + 104), -1);
    EXPECT_EQ(ReadInt32(file, first + 272 + 32), 0);

    auto back = readFile(file);
    ASSERT_EQ(back->GetObjectCount(AreaDetail), 3);
    CReportObject* head = back->GetObject(AreaDetail, 2);
    ASSERT_TRUE(head->IsGroupHead());
    EXPECT_EQ(head->GroupCaption, QStringLiteral("First->Last->Cert"));
    EXPECT_EQ(head->NextLinked, back->GetObject(AreaDetail, 1));
    EXPECT_EQ(head->NextLinked->NextLinked, back->GetObject(AreaDetail, 0));
    ASSERT_TRUE(head->Companion);
    EXPECT_EQ(head->Companion->FieldName, QStringLiteral("First"));
    const QByteArray again = snapshot(*back);
    EXPECT_TRUE(again == file) << firstDifference(again, file);
}

TEST(ReportSnapshot, OlderVersionsTakeDefaultsAndMarkTheReportModified)
{
    // Version 1: five area records (no control total), a section pair, old
    // fields left as 0xCDCDCDCD.
    FileBuilder b(1);
    b.header(164, 7);
    b.header(156, qint32(AbsentField));
    b.header(180, qint32(AbsentField));
    b.header(28, 0);
    b.area(0);
    b.area(0);
    b.area(1);
    b.object(KindField, "Dues", "Members.Dues", {0, 0, 50, 16});
    b.put(84, 7);
    b.put(240, qint32(AbsentField)); // decimals: older files have 2
    b.put(228, qint32(AbsentField));
    b.area(0);
    b.area(0);
    b.area(0, "Section Header 1");
    b.put(104, 0x200841);
    b.area(1);
    b.put(104, 0x200842);
    b.object(KindField, "Dues", "Dues", {0, 0, 50, 16});
    b.put(84, 7);
    auto report = readFile(b.file());
    EXPECT_TRUE(report->IsModified());
    EXPECT_EQ(report->GetAreaCount(), 8);
    EXPECT_EQ(report->StartingPageNumber, 1);
    EXPECT_EQ(report->VerticalAlignment, 1);
    EXPECT_EQ(report->FormatFlags, 0x200840u);
    EXPECT_DOUBLE_EQ(report->FontSize, 10.0);
    EXPECT_EQ(report->GetObjectCount(AreaControlTotal), 0);
    const CReportObject* dues = report->GetObject(AreaDetail, 0);
    EXPECT_EQ(dues->FieldName, QStringLiteral("Dues"));
    EXPECT_EQ(dues->Text, QStringLiteral("Dues"));
    EXPECT_EQ(dues->DecimalPlaces, 2);
    EXPECT_EQ(dues->VerticalAlignment, 1);
    EXPECT_EQ(report->GetArea(15)->Name, QStringLiteral("Section Header 1"));
    // A number in a trailer without a total becomes a sum.
    EXPECT_TRUE(report->GetObject(17, 0)->HasFlag(FF_TotalSum));
}

TEST(ReportSnapshot, ObjectsAreRescaledToAScreenOfAnotherResolution)
{
    FileBuilder b(4);
    const QByteArray file = sixAreas(b, 1, [&] { b.object(KindField, "Last", "Last", {10, 20, 110, 36}); });
    auto wider = readFile(file, 120.0 / 96, 120.0 / 96);
    EXPECT_EQ(wider->GetObject(AreaDetail, 0)->Rect, (ObjRect{12, 25, 137, 45}));
    EXPECT_TRUE(wider->IsModified());
    auto same = readFile(file);
    EXPECT_EQ(same->GetObject(AreaDetail, 0)->Rect, (ObjRect{10, 20, 110, 36}));
    EXPECT_FALSE(same->IsModified());

    // A damaged file's coordinates that scale past the range stay at its ends.
    FileBuilder far(4);
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    const QByteArray huge
        = sixAreas(far, 1, [&] { far.object(KindField, "Last", "Last", {least, 0, most - 1, 36}); });
    EXPECT_EQ(readFile(huge, 1.25, 1.25)->GetObject(AreaDetail, 0)->Rect, (ObjRect{least, 0, most, 45}));
}

TEST(ReportSnapshot, AnotherDatabaseIsToldAndALabelReportGetsItsStock)
{
    FileBuilder b(4);
    b.header(28, 0x200840 | FF_LabelReport);
    b.header(24, 32);
    const QByteArray file = sixAreas(b, 0, [] {});
    kbtest::DialogScript script;
    script.msgBox(QStringLiteral("The source of this report is not the current database"), kb::vbOK);
    qsizetype textStart = 0;
    ASSERT_TRUE(CheckReportFile(file, textStart));
    CReport report;
    report.DatabasePath = QStringLiteral("/home/sec/Keelbookv3/DB9999.mdb");
    report.ReadBlocks(file.left(textStart), file.mid(textStart), 0, 0);
    EXPECT_TRUE(report.IsModified());
    ASSERT_NE(report.LabelType(), nullptr);
    EXPECT_EQ(report.LabelType()->GetDisplayName(), QStringLiteral("Avery 5160"));
}

TEST(ReportSnapshot, DamagedFilesAreRefusedBeforeAnythingIsRead)
{
    FileBuilder b(4);
    const QByteArray good = sixAreas(b, 1, [&] { b.object(KindField, "Last", "Last", {0, 0, 10, 10}); });
    qsizetype textStart = 0;
    ASSERT_TRUE(CheckReportFile(good, textStart));

    const qsizetype objectRecord = 208 + 3 * 168;
    struct Damage {
        const char* what;
        std::function<QByteArray(QByteArray)> make;
    };
    const auto set = [](qsizetype offset, qint32 value) {
        return [offset, value](QByteArray f) {
            qToLittleEndian<qint32>(value, f.data() + offset);
            return f;
        };
    };
    const std::vector<Damage> damages = {
        {"shorter than a header", [](QByteArray f) { return f.left(100); }},
        {"cut inside the records", [&](QByteArray f) { return f.left(objectRecord + 100); }},
        {"cut inside the texts", [](QByteArray f) { return f.left(f.size() - 3); }},
        {"huge area count", set(164, 0x7FFFFFFF)},
        {"negative object count", set(0, -1)},
        {"area counts disagree", set(208 + 2 * 168, 2)},
        {"text offset past the end", set(objectRecord + 108, 100000)},
        {"negative text offset", set(objectRecord + 100, -5)},
        {"group head without companion", set(objectRecord + 44, 1)},
        {"label stock outside the table", [&](QByteArray f) {
             qToLittleEndian<qint32>(0x200842, f.data() + 28);
             qToLittleEndian<qint32>(69, f.data() + 24);
             return f;
         }},
        {"foreign bytes", [](QByteArray f) { return QByteArray(f.size(), 'x'); }},
    };
    for (const Damage& d : damages)
        EXPECT_FALSE(CheckReportFile(d.make(good), textStart)) << d.what;
}
