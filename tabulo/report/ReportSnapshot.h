#pragma once

// A whole report as two memory blocks, as the report file (".tbr") and the
// undo list keep it: a record block of fixed-size records (a 208-byte
// header, then each area's 168-byte record followed by its objects' 272-byte
// records) and a text block of NUL-ended Windows-1252 texts that the records
// point into. Numbers are little-endian; 0xCDCDCDCD in a field written by
// an older version means absent.

#include <QByteArray>
#include <QString>

namespace tabulo {

constexpr int HeaderRecordSize = 208;
constexpr int AreaRecordSize = 168;
constexpr int ObjectRecordSize = 272;
constexpr int ReportFileVersion = 4;
constexpr quint32 AbsentField = 0xCDCDCDCD;

// Header offsets that others read.
enum HeaderOffsets : int {
    HeaderObjectCount = 0,
    HeaderFormatFlags = 28,
    HeaderColumns = 24,
    HeaderDpiX = 144,
    HeaderDpiY = 148,
    HeaderVersion = 160,
    HeaderAreaCount = 164,
};

struct ReportSnapshot {
    QByteArray RecordBlock;
    QByteArray TextBlock;
};

qint32 ReadInt32(const QByteArray& block, qsizetype offset);
void WriteInt32(QByteArray& block, qsizetype offset, qint32 value);

// The stored area count: 0 or absent is read as 5.
int StoredAreaCount(const QByteArray& file);
int StoredVersion(const QByteArray& file);

// Checks a whole report file before anything is replaced: the header, every
// area and object record inside the file, the object counts agreeing, every
// text offset inside the text block and ended by a NUL there, and a label
// report's stock number in the stock table. On success `textStart` is where
// the text block begins.
bool CheckReportFile(const QByteArray& file, qsizetype& textStart);

} // namespace tabulo
