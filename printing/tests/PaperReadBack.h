#pragma once

// A printed PDF file read back text by text and compared with the values it
// prints: the words pdftotext finds are joined again into the texts they
// were printed as (a text's words stand one space apart on one baseline, in
// one size), and each value of the database is looked for among them,
// whole or cut with the mark. Shared by the tests of every report that
// prints columns of members' values (the watch's tests include it too).

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace printtest {

// A text as printed, in points from the sheet's top-left corner.
struct PrintedText {
    QString Text;
    int Page = 0;
    double Left = 0;
    double Right = 0;
    double Baseline = 0;
    double Size = 0; // the font's, in points
};

struct PrintedSheets {
    QSizeF Sheet; // of the first page, points
    std::vector<PrintedText> Texts;
};

PrintedSheets readSheets(const QString& pdf);

// How a report's values came out on paper. Each list names its texts.
struct ReadBack {
    QStringList Whole;
    // Cut with the mark: a beginning of the value, the mark and perhaps an
    // end of it.
    QStringList Marked;
    // Found neither whole nor cut with the mark: cut without it, run into
    // another text, or missing.
    QStringList Unmarked;
    // Printed texts (the values' or any other) that end past `edge`, or are
    // smaller than 6 points.
    QStringList PastEdge;
    QStringList Small;
    // The values found whole or marked, each with the size it is printed in.
    std::vector<std::pair<QString, double>> Sizes;
};

// `edge`: the printable edge on the right, in points from the sheet's left.
// Two blanks inside a value count as one, as on paper; three or more part
// it in two texts, as they do on paper.
ReadBack compareWith(const PrintedSheets& printed, const QStringList& values, double edge);

// A line of the counts, for a failure's message.
QString counts(const ReadBack& read);

// Members (Members' columns) whose values are as long as their fields
// allow: 25-letter last names beginning with `last`, 16-letter first names
// with grades, 30-letter streets, second lines and cities, ZIP+4 codes,
// phones and 40-character e-mail addresses; every third in capitals, as
// some rosters are kept, too wide for most columns even at 6 points. Every
// value is its own.
std::vector<QVariantMap> longestMembers(int n, const QString& last = QStringLiteral("Gallowglass-Featherstone"));
// "First Last, Grade" of such a member, as the officer listings print it.
QString firstLastGrade(const QVariantMap& member);

} // namespace printtest
