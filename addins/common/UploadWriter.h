#pragma once

// The records both add-ins' upload files share, read from the report
// database in use: the head record, the officer records between the
// office list's headings, the free texts and the closing record with the
// publication and the submitting officer. Each program's upload file calls
// them in its own order, with its own codes.

#include "platform/jet/Dao.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace kbaddin {

class UploadWriter {
public:
    // The file's text so far.
    QString out;

    // Ends the record being built with its codes.
    void record(const QString& codes);
    // A column as a quoted text field with its comma; as a number field.
    void text(const jet::RecordsetPtr& rs, const char* column);
    void number(QString value);
    // A column as the record's last, quoted field.
    void close(const jet::RecordsetPtr& rs, const char* column);

    // Record I: unit name and number, district, the three dates, Incorp.
    void head(const jet::RecordsetPtr& rs, const QString& unitNumber, const QString& part);

    // An office list heading and the codes it sets for the rows after it.
    struct Heading {
        const char* Office;
        const char* Section;
        const char* Part;
    };
    // The officer records of Officers in Forder order from the heading
    // `from` (empty: the first row) up to `to` (empty: the end); headings
    // are never written.
    void officers(std::initializer_list<Heading> headings, const QString& from, const QString& to);

    // The free texts of the Activities row that are not empty, in order:
    // codes, their length in bytes, and the text in quotes.
    struct FreeText {
        const char* Section;
        const char* Part;
        const char* Column;
    };
    void freeTexts(const jet::RecordsetPtr& rs, std::initializer_list<FreeText> texts);

    // The publication and the submitting officer.
    void closing(const jet::RecordsetPtr& rs, const QString& section);

    // A table's first row, when it has one.
    void firstRow(const QString& table, const std::function<void(const jet::RecordsetPtr&)>& write);
    // Every row of a query.
    void eachRow(const QString& sql, const std::function<void(const jet::RecordsetPtr&)>& write);
};

// Builds the file from the report database in use with the program's
// steps and writes it to gUploadPath in one go; false when the report
// database could not be read or the file not written.
bool WriteUploadWith(const std::function<void(UploadWriter&)>& steps);

} // namespace kbaddin
