#pragma once

// One object placed on a report area: a data field, a constant text, a
// run-time variable, a line, box, circle or picture. Its plain fields are
// kept in ReportObjectData so that a group head can copy itself whole into
// its companion; the links of a linked group and the companion stay apart.

#include "tabulo/report/ReportProperties.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

namespace kb {
class DeviceContext;
}

namespace tabulo {

class CReport;

enum ReportObjectKind : int {
    KindField = 1,
    KindPagination = 2,
    KindDateTime = 3,
    KindTime = 4,
    KindConstantText = 5,
    KindReportTitle = 6,
    KindLine = 8,
    KindBox = 9,
    KindCircle = 10,
    KindImage = 11,
    KindDatabaseNameSuffix = 12,
    KindSectionTrailerCounter = 13,
    KindDatabaseImage = 14,
};

// Bits of DesignFlags.
enum DesignFlagBits : int { DF_CompressIfEmpty = 0x1, DF_CanCompress = 0x2, DF_EmptyInRecord = 0x4 };

// A rectangle by its edges (left, top, right, bottom), as stored.
struct ObjRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const ObjRect&) const = default;
};

struct ReportObjectData : TextProperties {
    int ShiftUp = 0;
    int DesignFlags = 0;
    int MeasuredWidth = 0;
    int DiagnosticMarks = 0;
    int CharSpacing = 0;
    double SavedAccumulator = 0;
    QString SavedValueText;
    int HasValue = 0;
    QString ValueText;
    int FontWidth = 0;
    QString GroupCaption;
    int LabelLine = 0;
    // The loaded picture and its size in HIMETRIC (0.01 mm).
    QImage Picture;
    QSize PictureHimetric;
    ObjRect Rect;
    ObjRect LinkedRect;
    QString FieldName;
    int DuplicateCount = 0;
    int SourceDecimalPlaces = -1;
    double Accumulator = 0;
    double AspectWidth = 0;
    double AspectHeight = 0;
    int OrdinalSuffix = 0;
    ObjRect SavedRect;
    int LineCount = 1;
    int FormatKey = -1;
    int Linked = 0;
    int FieldIndex = 0;
    int FieldType = 0;
    int TextLength = 12;
    int Selected = 0;
    int Kind = KindConstantText;
    QString Text;
};

class CReportObject : public ReportObjectData {
public:
    explicit CReportObject(int kind = KindConstantText);
    CReportObject(int kind, const QString& text);
    // A full copy of the fields, without links or companion.
    CReportObject(const CReportObject& other);
    CReportObject& operator=(const CReportObject&) = delete;
    virtual ~CReportObject();

    CReportObject* PrevLinked = nullptr;
    CReportObject* NextLinked = nullptr;
    std::unique_ptr<CReportObject> Companion;

    // Kind tests.
    bool IsLine() const { return Kind == KindLine; }
    bool IsBox() const { return Kind == KindBox; }
    bool IsCircle() const { return Kind == KindCircle; }
    bool IsImage() const { return Kind == KindImage; }
    bool IsDatabaseImage() const { return Kind == KindDatabaseImage; }
    bool IsGraphic() const;
    bool IsBoxOrCircle() const { return IsBox() || IsCircle(); }
    bool IsCounter() const { return Kind == KindSectionTrailerCounter; }
    bool IsTextOrVariable() const;
    bool IsNumericField() const;
    bool IsDateField() const { return FieldType == 8; }
    bool IsTextField() const { return FieldType == 10; }
    bool HasPicture() const { return !Picture.isNull(); }
    bool IsTotal() const { return HasFlag(FF_TotalSum) || HasFlag(FF_TotalCount); }

    // Sets the field; a field object drops a leading table name and shows
    // the rest as its text.
    void SetFieldName(const QString& name);
    void MakeDatabaseImage();
    void TakeCompanionText();

    // Linked groups and rectangles.
    bool IsGroupHead() const { return NextLinked && !PrevLinked; }
    bool IsFollower() const { return PrevLinked != nullptr; }
    CReportObject* GroupHeadOf();
    bool InSameGroup(CReportObject* other);
    ObjRect GetCurrentRect() const;
    // False (and nothing changed) for a line whose thickness is outside 1..32.
    bool SetCurrentRect(const ObjRect& rect);
    void SaveRect() { SavedRect = Rect; }
    void Restore();
    void RestoreFromCompanion();
    void SetSelected(int flag);
    void ComputeAspect(const ObjRect& rect);

    // Fitting and texts (object operations).
    void FitToContent(kb::DeviceContext& dc);
    void WrapText(kb::DeviceContext& dc, bool fitWidth);
    QString DisplayText() const;
    void InheritFromArea(CReport& report, int type);

    // Run-time values.
    bool LoadPicture(const QString& path);
    void SetValueText(const QString& text);
    // Whether `text` differs from the remembered value; with store a new
    // value is remembered.
    bool CompareValue(const QString& text, bool store);
    void AddToAccumulator(double value) { Accumulator += value; }
    void CountOne() { Accumulator += 1.0; }
    void ResetAccumulator() { Accumulator = 0; }

private:
    void applyKindDefaults();
    // Selects the object's font into dc (with its character spacing).
    void selectFont(kb::DeviceContext& dc) const;
};

} // namespace tabulo
