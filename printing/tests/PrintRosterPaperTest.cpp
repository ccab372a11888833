// Roster pages on the paper the printer has, A4 as well as Letter: read
// back from the PDF file, every text of the roster table and the list is
// the stored value, whole or cut with the mark, none smaller than 6 points
// nor past the printable edge, and A4 prints what Letter prints; the
// preview shows the sheet the page prints on; through a real CUPS queue, the
// printer's Properties show the job's paper and the job goes out on the
// paper the user chose.
#include "printing/tests/PrintRosterFixture.h"

#include "platform/print/PreviewPane.h"
#include "platform/print/PrintTarget.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Twips.h"
#include "testsupport/print/CupsQueue.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/PrinterDialogWalk.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>

#include <map>

using namespace kb;
using namespace printtest;

namespace {

using kbtest::PdfWord;
using kbtest::PdfWords;
using kbtest::readWords;

// Members whose printed values are as long as their fields allow, or
// nearly: 25-letter last names with grades, 30-letter streets with
// apartment numbers on the second line, 30-letter cities with ZIP+4,
// spouses' full names, 40-character e-mail addresses; every sixth in
// capitals, as some rosters are kept, too wide for a column even at the
// smallest size. Each value is its own, so that each is found once.
std::vector<QVariantMap> fullLengthMembers(int n)
{
    const QStringList lasts = {QStringLiteral("Worthington-Fairweather"), QStringLiteral("Oyelaran-Castellanos"),
        QStringLiteral("MacGillivray-Sorensen"), QStringLiteral("Abernathy-Whitcombe"), QStringLiteral("Brightwater")};
    const QStringList firsts = {QStringLiteral("Alexandra-Maria"), QStringLiteral("Bartholomew"),
        QStringLiteral("Wilhelmina"), QStringLiteral("Maximiliano")};
    const QStringList grades = {QStringLiteral("AP"), QStringLiteral("JN"), QString(), QStringLiteral("SN")};
    const QStringList streets = {QStringLiteral("12345 North Shoreline Blvd Ext"), QStringLiteral("7416 Sternpost Avenue"),
        QStringLiteral("1039 Windward Passage Unit 48"), QStringLiteral("88 Mainsail Ct")};
    const QStringList seconds = {QStringLiteral("Building 12 Apartment 4567 B"), QStringLiteral("Apt 1107"), QString(),
        QStringLiteral("Unit 3 Rear Cottage Suite 210")};
    const QStringList cities = {QStringLiteral("Rancho Santa Margarita Heights"),
        QStringLiteral("Port Washington North Village"), QStringLiteral("Eelgrass Point"),
        QStringLiteral("Wawaset Park Riverside Terrace")};
    const QStringList states = {QStringLiteral("CA"), QStringLiteral("NY"), QStringLiteral("WA"), QStringLiteral("DE")};
    const QStringList spouses = {QStringLiteral("Gwendolyn Abernathy-Whitcombe"), QString(),
        QStringLiteral("Maximiliana Oyelaran"), QStringLiteral("Bartholomew Fairweather-Smythe")};
    std::vector<QVariantMap> members;
    for (int i = 0; i < n; ++i) {
        const QString first = firsts[i % 4];
        const QString local = QStringLiteral("%1.%2").arg(first.toLower()).arg(i);
        const QString domain = QStringLiteral("chesapeakebayboatingassociation").left(40 - local.size() - 5);
        members.push_back({{QStringLiteral("Last"), lasts[i % 5].left(23) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("First"), first}, {QStringLiteral("Grade"), grades[(i / 5) % 4]},
            {QStringLiteral("Address"), streets[i % 4]}, {QStringLiteral("Address2"), seconds[(i / 4) % 4]},
            {QStringLiteral("City"), cities[(i + 1) % 4]}, {QStringLiteral("State"), states[(i + 1) % 4]},
            {QStringLiteral("Zip"), QStringLiteral("9268%1").arg(81000 + i)},
            {QStringLiteral("Phone"), QStringLiteral("228 555-%1").arg(1000 + i)},
            {QStringLiteral("Spouse"), spouses[(i / 2) % 4]}, {QStringLiteral("Squadron"), QStringLiteral("412")},
            {QStringLiteral("Cert"), QStringLiteral("C%1").arg(100000 + i)},
            {QStringLiteral("Email"), local + u'@' + domain + QStringLiteral(".com")}});
        if (i % 6 == 5)
            for (const char* field : {"Last", "First", "Address", "Address2", "City", "Spouse"})
                members.back()[QLatin1String(field)] = members.back()[QLatin1String(field)].toString().toUpper();
    }
    return members;
}

// The members in the order the roster prints them, by last and first name
// whatever their case.
std::vector<QVariantMap> inPrintOrder(std::vector<QVariantMap> members)
{
    std::sort(members.begin(), members.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const auto key = [](const QVariantMap& m) {
            return m[QStringLiteral("Last")].toString().toLower() + u'\t' + m[QStringLiteral("First")].toString().toLower();
        };
        return key(a) < key(b);
    });
    return members;
}

// A member's values as a roster prints them, from what was stored.
QString value(const QVariantMap& m, const char* field)
{
    return m[QLatin1String(field)].toString();
}
QString nameGrade(const QVariantMap& m)
{
    const QString name = value(m, "Last") + QStringLiteral(", ") + value(m, "First");
    return value(m, "Grade").isEmpty() ? name : name + QStringLiteral(", ") + value(m, "Grade");
}
QString street(const QVariantMap& m)
{
    return (value(m, "Address") + u' ' + value(m, "Address2")).simplified();
}
QString cityStateZip(const QVariantMap& m)
{
    const QString zip = value(m, "Zip");
    return value(m, "City") + QStringLiteral(", ") + value(m, "State") + u' ' + zip.left(5) + u'-' + zip.mid(5);
}

// What a PDF file prints, read back: its words in the order they were
// drawn, and the sizes (points) of the fonts its words are printed in.
struct Printed {
    QStringList Words;
    QList<double> Sizes;
};

Printed readPrinted(const PdfWords& read)
{
    return {read.texts(), read.sizes()};
}

// A pattern of a text that matches it whole, or cut with the mark: a
// beginning of it, the mark, and an end of it or nothing.
QString wholeOrMarked(const QString& text)
{
    // An e-mail address may be put on two lines after its "@".
    const auto one = [&](qsizetype i) {
        const QString c = QRegularExpression::escape(QString(text[i]));
        return text[i] == u'@' ? c + QStringLiteral(" ?") : c;
    };
    QString beginning;
    for (qsizetype i = text.size() - 1; i >= 1; --i)
        beginning = QStringLiteral("(?:") + one(i) + beginning + QStringLiteral(")?");
    beginning = one(0) + beginning;
    QString end;
    for (qsizetype i = 0; i < text.size(); ++i)
        end = QStringLiteral("(?:") + end + one(i) + QStringLiteral(")?");
    QString whole;
    for (qsizetype i = 0; i < text.size(); ++i)
        whole += one(i);
    return QStringLiteral("(?<![^ ])(?:%1|%2%3%4)(?![^ ])").arg(whole, beginning, QRegularExpression::escape(CutMark), end);
}

// Finds each of `texts`, in their order, in the printed words: whole, or
// cut with the mark. Between them only words that `furniture` accepts (a
// header, a footer, a page number, a letter) may stand. Returns each text
// not found so, with what stood in its way; counts the cut ones.
QStringList notWholeNorMarked(
    const QStringList& words, const QStringList& texts, const std::function<bool(const QString&)>& furniture, int& cut)
{
    const QString stream = words.join(u' ');
    QStringList faults;
    qsizetype at = 0;
    cut = 0;
    for (const QString& expected : texts) {
        const QRegularExpressionMatch m = QRegularExpression(wholeOrMarked(expected)).match(stream, at);
        if (!m.hasMatch()) {
            faults << expected + QStringLiteral(" (not found after: ") + stream.mid(at, 60) + u')';
            continue;
        }
        QStringList between = stream.mid(at, m.capturedStart() - at).split(u' ', Qt::SkipEmptyParts);
        between.removeIf(furniture);
        if (!between.isEmpty())
            faults << expected + QStringLiteral(" (found after: ") + between.join(u' ') + u')';
        if (QString(m.captured()).replace(QStringLiteral("@ "), QStringLiteral("@")) != expected)
            ++cut;
        at = m.capturedEnd();
    }
    // Nothing but furniture after the last.
    QStringList rest = stream.mid(at).split(u' ', Qt::SkipEmptyParts);
    rest.removeIf(furniture);
    if (!rest.isEmpty())
        faults << QStringLiteral("printed and not expected: ") + rest.join(u' ');
    return faults;
}

// Words that are furniture of every page: those of `titles`, page numbers
// and the letters of alphabetic separators.
std::function<bool(const QString&)> furnitureOf(const QString& titles)
{
    const QStringList known = titles.split(u' ', Qt::SkipEmptyParts);
    return [known](const QString& word) {
        static const QRegularExpression numberOrLetter(QStringLiteral("^(\\d+|[A-Z])$"));
        return known.contains(word) || numberOrLetter.match(word).hasMatch();
    };
}

class PaperTest : public PrintRosterTest {
protected:
    void TearDown() override
    {
        programPrinter().setPageSize(QPageSize(QPageSize::Letter));
        PrintRosterTest::TearDown();
    }

    // Prints every page to a PDF file named `name`, keeps a picture of its
    // first page and reads its words back.
    PdfWords printAll(PrintRoster& form, const QString& name)
    {
        const QString pdf = path(name + QStringLiteral(".pdf"));
        printEveryPage(form, pdf);
        kbtest::keepShot(pdfPage(pdf, 1, 100, path(name)), QStringLiteral("printroster-") + name);
        return readWords(pdf);
    }

    // The words that end past the printer's printable edge (points, with a
    // twentieth of a point for pdftotext's rounding).
    static QStringList pastTheEdge(const PdfWords& read)
    {
        const double edge = (GetPrinterMargins().Left + GetPrinterMargins().Width) * 72 + 0.05;
        QStringList past;
        for (const PdfWord& word : read.Words)
            if (word.Right > edge)
                past << QStringLiteral("%1 (page %2, %3 pt)").arg(word.Text).arg(word.Page).arg(word.Right);
        return past;
    }
};

// The words of a column that come within `gap` points of the next column
// (`starts`: where the columns begin, in points); the page's furniture, as
// the header across them, aside.
QStringList intoTheNextColumn(const PdfWords& read, const std::vector<double>& starts, double gap,
    const std::function<bool(const QString&)>& furniture)
{
    QStringList close;
    for (const PdfWord& word : read.Words)
        for (size_t c = 0; c + 1 < starts.size() && !furniture(word.Text); ++c)
            if (word.Left >= starts[c] - 0.05 && word.Left < starts[c + 1] && word.Right > starts[c + 1] - gap + 0.05)
                close << QStringLiteral("%1 (page %2, %3 pt)").arg(word.Text).arg(word.Page).arg(word.Right);
    return close;
}

struct Paper {
    QPageSize::PageSizeId Id;
    const char* Name;
    QSizeF Points;
};
const Paper Papers[] = {{QPageSize::A4, "a4", {595.3, 841.9}}, {QPageSize::Letter, "letter", {612, 792}}};

// Through a real CUPS queue whose own paper is A4 while the system's is
// Letter: the papers the printer's Properties show in the real printer
// dialog, and the sheet of the PDF file that cups-pdf writes for the job.
// The user has a default printer of their own, which the queue must not
// depend on.
class QueuePaperTest : public PaperTest {
protected:
    void SetUp() override
    {
        PaperTest::SetUp();
        QDir().mkpath(path(QStringLiteral(".cups")));
        QFile options(path(QStringLiteral(".cups/lpoptions")));
        ASSERT_TRUE(options.open(QIODevice::WriteOnly) && options.write("Default PDF\n") > 0);
        options.close();
        QString why;
        queue_ = kbtest::CupsQueue::shared(&why);
        if (queue_ == nullptr)
            GTEST_SKIP() << why.toStdString();
        if (!QPrinterInfo::availablePrinterNames().contains(kbtest::CupsQueue::name()))
            GTEST_SKIP() << "CUPS was asked before the test's scheduler started: run the test in a program of its "
                            "own, as ctest does";
        ASSERT_EQ(QPrinterInfo::defaultPrinterName(), kbtest::CupsQueue::name());
        qunsetenv("KB_TEST_DIALOGS");
    }

    void TearDown() override
    {
        qputenv("KB_TEST_DIALOGS", "1");
        PaperTest::TearDown();
    }

    // Prints the page shown through the printer dialog, walked through
    // `visits`: the papers the Properties showed, and the sheet of the PDF
    // file, kept as a picture under `name`.
    QSizeF printShown(PrintRoster& form, const std::vector<kbtest::PropertiesVisit>& visits,
        QStringList* shown, const QString& name)
    {
        const kbtest::PrinterDialogWalk walk = kbtest::walkPrinterDialog(visits, [&] { form.PrintBut_Click(0); });
        EXPECT_EQ(walk.fault, QString()) << name.toStdString();
        *shown = walk.shown;
        const QString pdf = path(name + QStringLiteral(".pdf"));
        QString why;
        if (!queue_->takePdf(pdf, &why)) {
            ADD_FAILURE() << name.toStdString() << ": " << why.toStdString();
            return {};
        }
        kbtest::keepShot(pdfPage(pdf, 1, 50, path(name)), QStringLiteral("printroster-queue-") + name);
        return kbtest::pdfSheet(pdf);
    }

private:
    kbtest::CupsQueue* queue_ = nullptr;
};

} // namespace

// The sample directory page, with page numbers, over full-length values:
// every text reads back from the paper as stored, or cut with the mark;
// none is printed under 6 points nor past the printable edge; A4 prints
// exactly what Letter prints.
TEST_F(PaperTest, EveryRosterTableTextReadsBackWholeOrMarkedAndA4PrintsWhatLetterPrints)
{
    const std::vector<QVariantMap> members = fullLengthMembers(60);
    addMembers(members);
    QStringList expected;
    for (const QVariantMap& m : inPrintOrder(members)) {
        const QString spouse = value(m, "Spouse");
        expected << nameGrade(m) << street(m) << cityStateZip(m)
                 << value(m, "Phone") + (spouse.isEmpty() ? QString() : QStringLiteral(" (") + spouse + u')')
                 << QStringLiteral("Gullwing Sound (%1)").arg(value(m, "Cert")) << value(m, "Email");
    }
    const auto furniture = furnitureOf(QStringLiteral("DIRECTORY OF OFFICERS & COMMITTEES 2015-16 Watch Year"));
    std::map<QString, Printed> printed;
    for (const Paper& paper : Papers) {
        programPrinter().setPageSize(QPageSize(paper.Id));
        auto form = open();
        form->SampleDir();
        form->CKPageNo->setChecked(true);
        const QString name = QStringLiteral("table-%1").arg(QLatin1String(paper.Name));
        kbtest::keepShot(form->Picture1->PicPage->image(), QStringLiteral("printroster-%1-preview").arg(name));
        const PdfWords read = printAll(*form, name);
        EXPECT_NEAR(read.Sheet.width(), paper.Points.width(), 0.5) << paper.Name;
        EXPECT_NEAR(read.Sheet.height(), paper.Points.height(), 0.5) << paper.Name;
        EXPECT_EQ(read.Words.back().Page, 3) << paper.Name;
        EXPECT_EQ(pastTheEdge(read), QStringList()) << paper.Name;
        // The columns keep their Letter widths, moved left on A4, and a
        // text stops a tenth of an inch short of the next column.
        const double shift = std::max(0.0, 8.5 - read.Sheet.width() / 72);
        std::vector<double> starts;
        for (const double position : {17, 66, 118})
            starts.push_back((position / 20 - shift) * 72);
        EXPECT_EQ(intoTheNextColumn(read, starts, 7.2, furniture), QStringList()) << paper.Name;
        const Printed& back = printed[paper.Name] = readPrinted(read);
        int cut = 0;
        EXPECT_EQ(notWholeNorMarked(back.Words, expected, furniture, cut), QStringList()) << paper.Name;
        // The longest streets in capitals are cut even at 6 points.
        EXPECT_GT(cut, 0) << paper.Name;
        ASSERT_FALSE(back.Sizes.isEmpty());
        EXPECT_GE(back.Sizes.first(), 6) << paper.Name;
        EXPECT_LT(back.Sizes.first(), 9) << paper.Name;
    }
    EXPECT_EQ(printed["a4"].Words, printed["letter"].Words);
    EXPECT_EQ(printed["a4"].Sizes, printed["letter"].Sizes);
}

// A list of full-length values, far too wide for the paper: each cell
// reads back as stored, on one line or, where the lines are far enough
// apart, on two, or cut with the mark; none is printed under 6 points nor
// past the printable edge.
TEST_F(PaperTest, EveryListTextReadsBackWholeOrMarkedAtSixPointsOrMore)
{
    // More than a page of single-spaced lines, which is not put on one.
    const std::vector<QVariantMap> members = fullLengthMembers(60);
    addMembers(members);
    QStringList expected;
    for (const QVariantMap& m : inPrintOrder(members))
        expected << value(m, "Last") + QStringLiteral(", ") + value(m, "First") << street(m) << cityStateZip(m)
                 << value(m, "Email") << value(m, "Phone");
    const auto furniture = furnitureOf(QStringLiteral("Gullwing Sound"));
    const struct {
        bool single;
        const char* name;
    } spacings[] = {{true, "single"}, {false, "double"}};
    for (const Paper& paper : Papers) {
        programPrinter().setPageSize(QPageSize(paper.Id));
        for (const auto& spacing : spacings) {
            auto form = open();
            choose(*form, KindRosterList);
            form->ListRow = QStringLiteral("\"0\",\"A\",\"S\",\"Email\",\"Phone\",");
            form->chkSS->setChecked(spacing.single);
            const QString name = QStringLiteral("list-full-%1-%2").arg(QLatin1String(paper.Name), QLatin1String(spacing.name));
            const std::string what = name.toStdString();
            const PdfWords read = printAll(*form, name);
            EXPECT_EQ(pastTheEdge(read), QStringList()) << what;
            const Printed back = readPrinted(read);
            int cut = 0;
            EXPECT_EQ(notWholeNorMarked(back.Words, expected, furniture, cut), QStringList()) << what;
            // Single-spaced lines leave no room for a second line: what
            // does not fit is cut; double-spaced ones take it whole.
            if (spacing.single)
                EXPECT_GT(cut, 0) << what;
            else
                EXPECT_EQ(cut, 0) << what;
            ASSERT_FALSE(back.Sizes.isEmpty());
            EXPECT_GE(back.Sizes.first(), 6) << what;
        }
    }
}

TEST_F(PaperTest, ThePreviewShowsTheSheetThePagePrintsOn)
{
    addNumbered(30);
    programPrinter().setPageSize(QPageSize(QPageSize::A4));
    kbtest::DialogScript script;
    auto form = open();
    form->show();
    const auto shape = [&] {
        const QSize page = form->Picture1->PicPage->size();
        return double(page.width()) / page.height();
    };
    const double a4 = 210.0 / 297;
    const double letter = 8.5 / 11;
    EXPECT_NEAR(shape(), a4, 0.005);
    EXPECT_NEAR(form->PicPage().ScaleWidth(), 210 / 25.4, 0.01);
    // The table keeps its Letter columns, moved left by what A4 lacks.
    EXPECT_NEAR(xOf(previewPage(*form), QStringLiteral("Member019, Pat")), 5.8 - (8.5 - 210 / 25.4), 0.02);
    kbtest::grabShot(*form, QStringLiteral("printroster-preview-a4"));
    // At full size, an inch of the sheet is an inch of the page.
    form->Picture1->SwitchScale();
    EXPECT_NEAR(form->Picture1->PicPage->width(), toPixelsX(210 / 25.4 * TwipsPerInch), 1);
    EXPECT_NEAR(form->PreviewScale(), 1.0, 0.001);
    form->Picture1->SwitchScale();
    // Label stock shows its Letter sheet, the list the printer's A4 again.
    choose(*form, KindLabel);
    EXPECT_NEAR(shape(), letter, 0.005);
    choose(*form, KindRosterList);
    EXPECT_NEAR(shape(), a4, 0.005);

    // A4 chosen in the printer dialog for a Letter page: the page prints on
    // A4, and the preview shows A4 after.
    programPrinter().setPageSize(QPageSize(QPageSize::Letter));
    choose(*form, KindRosterTable);
    form->ScalePreview(0);
    EXPECT_NEAR(shape(), letter, 0.005);
    const QString pdf = path(QStringLiteral("chosen-a4.pdf"));
    {
        PdfPrinter printer(pdf);
        setDialogHandler([](const DialogRequest& request) {
            DialogAnswer answer;
            answer.accepted = request.kind == DialogKind::Printer;
            answer.paper = QPageSize(QPageSize::A4);
            return answer;
        });
        form->PrintBut_Click(0);
        setDialogHandler({});
    }
    const QString info = kbtest::runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    EXPECT_NEAR(shape(), a4, 0.005);
    kbtest::grabShot(*form, QStringLiteral("printroster-preview-chosen-a4"));
}

// The paper a label job shows in the printer's Properties, on a CUPS queue
// whose own paper is A4, after A4 was chosen for an earlier job.
TEST_F(QueuePaperTest, ThePrintersPropertiesShowTheLabelStocksPaper)
{
    addNumbered(3);
    programPrinter().setPageSize(QPageSize(QPageSize::A4));
    auto form = openLabels();
    QStringList shown;
    const QSizeF sheet = printShown(*form, {{QPageSize::Custom, false, QStringLiteral("printroster-label-properties")}},
        &shown, QStringLiteral("labels"));
    EXPECT_EQ(shown, QStringList {QStringLiteral("Letter")});
    EXPECT_NEAR(sheet.width(), 612, 1);
    EXPECT_NEAR(sheet.height(), 792, 1);
}

// The roster table's jobs in one run: the system's Letter until A4 is
// accepted in the Properties, whatever the queue's own paper; a paper
// accepted there holds for the jobs after it, and the preview shows it.
TEST_F(QueuePaperTest, TheRosterGoesOutOnThePaperTheUserChose)
{
    using kbtest::PropertiesVisit;
    addNumbered(30);
    auto form = open();
    form->show();
    const auto shape = [&] {
        const QSize page = form->Picture1->PicPage->size();
        return double(page.width()) / page.height();
    };
    const Paper& a4 = Papers[0];
    const Paper& letter = Papers[1];
    const struct {
        const char* job;
        std::vector<PropertiesVisit> visits;
        QStringList shown;
        const Paper& paper;
    } jobs[] = {
        {"the first", {}, {}, letter},
        {"properties cancelled", {{QPageSize::Custom, false, QStringLiteral("printroster-table-properties")}},
            {"Letter"}, letter},
        {"the next", {}, {}, letter},
        {"A4 chosen then cancelled, opened again and cancelled", {{QPageSize::A4, false, {}}, {QPageSize::Custom, false, {}}},
            {"Letter", "Letter"}, letter},
        {"A4 accepted", {{QPageSize::A4, true, {}}}, {"Letter"}, a4},
        {"the last", {}, {}, a4},
    };
    int n = 0;
    for (const auto& job : jobs) {
        QStringList shown;
        const QSizeF sheet = printShown(*form, job.visits, &shown, QStringLiteral("table-job%1").arg(++n));
        EXPECT_EQ(shown, job.shown) << job.job;
        EXPECT_NEAR(sheet.width(), job.paper.Points.width(), 1) << job.job;
        EXPECT_NEAR(sheet.height(), job.paper.Points.height(), 1) << job.job;
        EXPECT_NEAR(shape(), job.paper.Points.width() / job.paper.Points.height(), 0.005) << job.job;
    }
    kbtest::grabShot(*form, QStringLiteral("printroster-preview-after-jobs"));
}
