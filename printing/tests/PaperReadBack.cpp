// A printed PDF file read back text by text.
#include "printing/tests/PaperReadBack.h"

#include "platform/print/TextFit.h"
#include "testsupport/print/PdfTools.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace printtest {

namespace {

// The box pdftotext gives a word runs from the font's ascent above the
// baseline to its descent below it: for Liberation Sans (Arial's
// stand-in), 0.905 and 0.212 of the size.
constexpr double Ascent = 0.905;
constexpr double Descent = 0.212;

// Coordinates are in points with y growing down the page. Baseline and Size are worked out from
// the box, since the tool's output carries only the box's edges.
struct Word {
    QString Text;
    int Page;
    double Left;
    double Right;
    double Baseline;
    double Size;
};

// Returns the words in the order the tool lists them, with pages counted from 1. `sheet` is set by
// the first page alone and stays as passed in when the output holds no page.
std::vector<Word> readWords(const QString& pdf, QSizeF& sheet)
{
    QXmlStreamReader xml(
        kbtest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    std::vector<Word> words;
    int page = 0;
    // atEnd() also turns true on a parse error, so broken or empty output ends the loop with the
    // words gathered so far.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A copy, taken before readElementText() below moves the reader on to the word's end tag.
        const QXmlStreamAttributes a = xml.attributes();
        const auto at = [&](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            if (++page == 1)
                sheet = QSizeF(at("width"), at("height"));
        } else if (xml.name() == QLatin1String("word")) {
            // The box is 1.117 times the size high: one of 13.404 points gives size 12, and its
            // baseline lies 0.212 * 12 = 2.544 points above yMax.
            const double size = (at("yMax") - at("yMin")) / (Ascent + Descent);
            words.push_back({xml.readElementText(), page, at("xMin"), at("xMax"), at("yMax") - Descent * size, size});
        }
    }
    return words;
}

} // namespace

PrintedSheets readSheets(const QString& pdf)
{
    PrintedSheets read;
    std::vector<Word> words = readWords(pdf, read.Sheet);
    // The joining below compares a word with the last text only, so the words of a line must
    // follow one another from left to right.
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        if (a.Page != b.Page)
            return a.Page < b.Page;
        if (std::abs(a.Baseline - b.Baseline) > 0.5)
            return a.Baseline < b.Baseline;
        return a.Left < b.Left;
    });
    for (const Word& w : words) {
        // Fetched anew for each word, because push_back may move the texts. At size 10 a gap from
        // 0 up to just under 6 points joins two words; a wider one, as between columns, starts a
        // new text.
        PrintedText* last = read.Texts.empty() ? nullptr : &read.Texts.back();
        // The next word of the same text: on its baseline, in its size, a
        // space or so after it.
        if (last && last->Page == w.Page && std::abs(last->Baseline - w.Baseline) <= 0.5
            && std::abs(last->Size - w.Size) <= 0.2 && w.Left - last->Right >= 0
            && w.Left - last->Right < 0.6 * w.Size) {
            // Left, Baseline and Size stay those of the first word; Right moves on, so that the
            // next gap is measured from the word just added.
            last->Text += u' ' + w.Text;
            last->Right = w.Right;
            continue;
        }
        read.Texts.push_back({w.Text, w.Page, w.Left, w.Right, w.Baseline, w.Size});
    }
    return read;
}

// Each printed text answers for one value at most, so a value listed twice must be printed twice
// to be found twice.
ReadBack compareWith(const PrintedSheets& printed, const QStringList& values, double edge)
{
    ReadBack read;
    const auto where = [](const PrintedText& t, double number) {
        return QStringLiteral("%1 (page %2, %3)").arg(t.Text).arg(t.Page).arg(number, 0, 'f', 2);
    };
    QMultiHash<QString, size_t> byText;
    std::vector<size_t> marked;
    for (size_t i = 0; i < printed.Texts.size(); ++i) {
        const PrintedText& t = printed.Texts[i];
        byText.insert(t.Text, i);
        if (t.Text.contains(kb::CutMark))
            marked.push_back(i);
        // The small allowances here and for the size absorb rounding: with an edge of 594, a text
        // ending at 594.04 passes.
        if (t.Right > edge + 0.05)
            read.PastEdge << where(t, t.Right);
        if (t.Size < kb::SmallestPrintSize - 0.1)
            read.Small << where(t, t.Size);
    }
    std::vector<bool> used(printed.Texts.size(), false);
    const auto take = [&](size_t i, QStringList& into, const QString& value) {
        used[i] = true;
        into << value;
        read.Sizes.emplace_back(value, printed.Texts[i].Size);
    };
    QStringList parts;
    // The parts are counted one by one, so a value with a wide gap inside adds two entries to the
    // result.
    for (const QString& value : values)
        parts << value.split(QRegularExpression(QStringLiteral(" {3,}")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Brings inner blanks down to the single space that readSheets puts between words.
        const QString value = part.simplified();
        if (value.isEmpty())
            continue;
        const QList<size_t> same = byText.values(value);
        const auto whole = std::find_if(same.begin(), same.end(), [&](size_t i) { return !used[i]; });
        if (whole != same.end()) {
            take(*whole, read.Whole, value);
            continue;
        }
        // A beginning of the value, the mark, and an end of it or nothing.
        const auto cut = std::find_if(marked.begin(), marked.end(), [&](size_t i) {
            if (used[i])
                return false;
            // For "Rancho Santa Margarita Heights", a head "Rancho Santa" and a tail "Heights"
            // make 19 of 30 characters and match. The length test keeps head and tail from
            // overlapping and demands that something was left out; an empty tail fits any value.
            const QString& text = printed.Texts[i].Text;
            const qsizetype mark = text.indexOf(kb::CutMark);
            const QString head = text.left(mark).trimmed();
            const QString tail = text.mid(mark + 1).trimmed();
            return !head.isEmpty() && head.size() + tail.size() < value.size() && value.startsWith(head)
                && value.endsWith(tail);
        });
        if (cut != marked.end())
            take(*cut, read.Marked, value);
        else
            read.Unmarked << value;
    }
    return read;
}

// Row i takes entry i % 3 of each table, so those entries come round every three rows, while the
// row number sets apart names, ZIP codes, phones, certificates and e-mail addresses.
std::vector<QVariantMap> longestMembers(int n, const QString& last)
{
    const QStringList firsts = {QStringLiteral("Alexandra-Mariah"), QStringLiteral("Bartholomew-Jean"),
        QStringLiteral("Wilhelmina-Grace")};
    const QStringList grades = {QStringLiteral("AP"), QStringLiteral("JN"), QStringLiteral("SN")};
    const QStringList streets = {QStringLiteral("12345 North Shoreline Blvd Ext"),
        QStringLiteral("1039 Windward Passage Unit 488"), QStringLiteral("88 Mainsail Court Harbor Ridge")};
    const QStringList seconds = {QStringLiteral("Building 12 Apartment 4567 B-2"),
        QStringLiteral("Unit 3 Rear Cottage Suite 2100"), QStringLiteral("Attn Harbormaster Office No 77")};
    const QStringList cities = {QStringLiteral("Rancho Santa Margarita Heights"),
        QStringLiteral("Port Washington North Village"), QStringLiteral("Wawaset Park Riverside Terrace")};
    std::vector<QVariantMap> members;
    for (int i = 0; i < n; ++i) {
        const QString first = firsts[i % 3];
        // "alexandra-mariah.0" has 18 characters; the domain then gets 40 - 18 - 5 = 17, the 5
        // being the @ and ".com".
        const QString local = QStringLiteral("%1.%2").arg(first.toLower()).arg(i);
        // 23 letters and a two-digit row number make 25, so row 7 ends in "07"; from row 100 on
        // the name would grow to 26.
        QVariantMap m {{QStringLiteral("Last"), last.left(23) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("First"), first}, {QStringLiteral("Grade"), grades[i % 3]},
            {QStringLiteral("Address"), streets[i % 3]}, {QStringLiteral("Address2"), seconds[i % 3]},
            {QStringLiteral("City"), cities[i % 3]}, {QStringLiteral("State"), QStringLiteral("MD")},
            {QStringLiteral("Zip"), QStringLiteral("%1").arg(214010000 + i)},
            {QStringLiteral("Phone"), QStringLiteral("410 555-%1").arg(1000 + i)},
            {QStringLiteral("BusPhone"), QStringLiteral("443 555-%1").arg(2000 + i)},
            {QStringLiteral("Cert"), QStringLiteral("C%1").arg(300000 + i)},
            {QStringLiteral("Email"),
                local + u'@' + QStringLiteral("chesapeakebayboatingassociation").left(40 - local.size() - 5)
                    + QStringLiteral(".com")}};
        // Rows 2, 5, 8 and so on; the e-mail address keeps its small letters.
        if (i % 3 == 2)
            for (const char* field : {"Last", "First", "Address", "Address2", "City"})
                m[QLatin1String(field)] = m[QLatin1String(field)].toString().toUpper();
        members.push_back(m);
    }
    return members;
}

// Reads the member's own fields, so a row in capitals gives its name in capitals too.
QString firstLastGrade(const QVariantMap& member)
{
    return member[QStringLiteral("First")].toString() + u' ' + member[QStringLiteral("Last")].toString()
        + QStringLiteral(", ") + member[QStringLiteral("Grade")].toString();
}

// The first three counts add up to the parts looked for; the last two are taken over all printed
// texts and may count the same text again.
QString counts(const ReadBack& read)
{
    return QStringLiteral("%1 whole, %2 cut with the mark, %3 neither, %4 past the edge, %5 under 6 points")
        .arg(read.Whole.size())
        .arg(read.Marked.size())
        .arg(read.Unmarked.size())
        .arg(read.PastEdge.size())
        .arg(read.Small.size());
}

} // namespace printtest
