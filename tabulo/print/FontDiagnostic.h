#pragma once

// The font diagnostic: whether the font system drew the font an object
// asked for, and the report of the requested and the drawn font that the
// object drawing shows for a selected object while the diagnostic is on;
// and whether a font face is installed.

#include <QString>

class QWidget;

namespace kb {
class DeviceContext;
}

namespace tabulo {

class CReportObject;

// True when the font selected into dc was drawn as described: character
// set, pitch, TrueType, face (as the drawing surface stands a face in:
// Arial drawn as Liberation Sans counts) and italic.
bool FontMapperTest(kb::DeviceContext& dc);

// The report text on the requested and the drawn font of an object whose
// font is selected into dc.
QString FontDiagnosticReport(kb::DeviceContext& dc, const CReportObject& object);

// The character set of an installed font face: 2 for a symbol face, 0 for
// any other face and for a face that is not installed.
int IsFontInstalled(QWidget* window, const QString& faceName);

} // namespace tabulo
