#pragma once

#include <QString>

namespace jet {

// Field types by their DAO codes, as the callers test and create them.
enum FieldType {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
};

// How a field is kept in the file: the SQLite column's declared type names
// the Jet type (so the sqlite3 tool shows it and the layer reads it back),
// and gives SQLite the storage class that keeps the value as Jet would:
//
//   Text(n)     "TEXT(n)"      Memo        "LONGTEXT"
//   Boolean     "YESNO"        Byte        "BYTE"
//   Integer     "SHORT"        Long        "LONG"
//   Currency    "CURRENCY"     Single      "SINGLE"
//   Double      "DOUBLE"       Date        "DATETIME"
//   LongBinary  "LONGBINARY"
//
// An auto-increment Long is the table's "INTEGER PRIMARY KEY AUTOINCREMENT".
// Text and memo columns compare with the collation below.
struct FieldKind {
    FieldType type = dbText;
    int size = 0; // DAO's Size: n for Text(n), 0 for Memo and LongBinary
    bool autoIncrement = false;
};

inline constexpr const char* kTextCollation = "JETTEXT";

// Text and Memo: the types that compare with that collation.
inline bool isTextType(int type)
{
    return type == dbText || type == dbMemo;
}

// The declared type for a field kind (without the collation).
QString declaredType(FieldType type, int textSize);

// The check a Text column of that declared type carries in its definition
// (" CONSTRAINT kb3163 CHECK (...)"): no writer of the file, the layer or
// another program, puts a longer text in it (3163). Empty for other types.
QString sizeCheck(const QString& quotedName, const QString& declared);
inline constexpr const char* kSizeCheck = "kb3163";

// The field kind of a declared type; anything unknown reads as Memo text.
FieldKind kindOfDeclared(const QString& declared, bool integerPrimaryKey);

// DAO's Size of a type (Text: its own size).
int sizeOfType(FieldType type, int textSize);

} // namespace jet
