/*
 * Reads schema scripts and CSV files into memory, keeping with each statement or row the line it
 * starts on so that later errors can name the place. Both readers take the whole file through one
 * UTF-8 loader; scripts are then joined line by line, while CSV goes through a scanner that moves
 * a single position forward over the text. Malformed input ends in a thrown Failure, never in a
 * partial result.
 */
#include "tools/mkdb/TextSources.h"

#include "tools/mkdb/Failure.h"

#include <QDir>
#include <QFile>

namespace mkdb {

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("%1: cannot read the file (%2)").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Splits CSV text into records of values, each with the line it starts on.
class CsvScanner {
public:
    CsvScanner(const QString& path, const QString& text)
        : path_(path)
        , text_(text)
    {
    }

    // Blank lines between records are skipped but still counted, so line numbers match the file. A
    // final line break therefore adds no empty record.
    QList<CsvRow> records()
    {
        QList<CsvRow> result;
        while (pos_ < text_.size()) {
            if (atLineEnd()) {
                skipLineEnd();
                continue;
            }
            result.append(record());
        }
        return result;
    }

private:
    bool atLineEnd() const { return text_[pos_] == QLatin1Char('\n') || text_[pos_] == QLatin1Char('\r'); }

    // Takes CR LF as one line break, so that a Windows file does not count each line twice.
    void skipLineEnd()
    {
        if (text_[pos_] == QLatin1Char('\r') && pos_ + 1 < text_.size()
            && text_[pos_ + 1] == QLatin1Char('\n'))
            ++pos_;
        ++pos_;
        ++line_;
    }

    CsvRow record()
    {
        CsvRow row;
        row.line = line_;
        for (;;) {
            // Runs once more after a trailing comma, even at the end of the text, so "a," gives
            // two values, the second empty.
            row.values.append(value(row.line));
            if (pos_ >= text_.size())
                return row;
            if (atLineEnd()) {
                skipLineEnd();
                return row;
            }
            ++pos_; // the comma
        }
    }

    // A quote is special only as the first character; later ones stay in the value, as do spaces.
    QString value(int recordLine)
    {
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"'))
            return quotedValue(recordLine);
        QString result;
        while (pos_ < text_.size() && text_[pos_] != QLatin1Char(',') && !atLineEnd())
            result += text_[pos_++];
        return result;
    }

    QString quotedValue(int recordLine)
    {
        QString result;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                throw Failure(at(path_, recordLine, QStringLiteral("a quoted value is not closed")));
            const QChar c = text_[pos_++];
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one: the text "a""b" in quotes yields a"b.
                if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"')) {
                    result += c;
                    ++pos_;
                    continue;
                }
                break;
            }
            // A quoted value may span lines; counting them here keeps the numbers of later records
            // right.
            if (c == QLatin1Char('\n'))
                ++line_;
            result += c;
        }
        if (pos_ < text_.size() && text_[pos_] != QLatin1Char(',') && !atLineEnd())
            throw Failure(at(path_, recordLine, QStringLiteral("text follows a quoted value")));
        return result;
    }

    QString path_;
    QString text_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

} // namespace

QList<Statement> readScript(const QString& path)
{
    const QStringList lines = readText(path).split(QLatin1Char('\n'));
    QList<Statement> result;
    Statement current;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        // The first line of text fixes the reported line; further lines are joined with one space.
        // Only a ";" at the end of a line closes the statement, and it is dropped.
        if (current.text.isEmpty()) {
            current.file = path;
            current.line = i + 1;
        } else {
            current.text += QLatin1Char(' ');
        }
        current.text += line;
        if (line.endsWith(QLatin1Char(';'))) {
            current.text.chop(1);
            result.append(current);
            current = {};
        }
    }
    if (!current.text.isEmpty())
        throw Failure(at(path, current.line, QStringLiteral("the statement has no closing \";\"")));
    return result;
}

CsvFile readCsv(const QString& path)
{
    CsvFile csv;
    csv.path = path;
    csv.rows = CsvScanner(path, readText(path)).records();
    if (csv.rows.isEmpty())
        throw Failure(at(path, 1, QStringLiteral("the file has no header line")));
    // Removes the header from the rows, so the first row is data. Row lengths are not compared
    // with it here.
    csv.header = csv.rows.takeFirst().values;
    return csv;
}

// Name order lets numeric prefixes set the sequence: 10-t.sql comes before 20-bad.sql.
QStringList filesIn(const QString& folder, const QString& extension)
{
    QStringList result;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name))
        result.append(dir.filePath(name));
    return result;
}

} // namespace mkdb
