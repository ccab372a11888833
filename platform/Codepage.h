#pragma once

// Text in the Windows ANSI code page (Windows-1252), one byte a character:
// the web pages the program reads and the text files it writes for other
// programs.

#include <QByteArray>
#include <QString>

namespace kb {

// Windows-1252 bytes as text.
QString decodeWindows1252(const QByteArray& bytes);

// Text as Windows-1252 bytes; a character the code page lacks becomes "?".
QByteArray encodeWindows1252(const QString& text);

} // namespace kb
