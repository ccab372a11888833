#pragma once

// A designed report: its page and booklet settings, its data source, the
// default text properties of new areas, and its areas in list order (the
// six standard areas, the section header and trailer pairs, then cover and
// trailer pages). The report file and the undo list keep it as a
// ReportSnapshot (ReportSnapshot.h).

#include "tabulo/report/CReportArea.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <array>
#include <functional>

namespace tabulo {

class CLabelType;

class CReport : public TextProperties {
public:
    CReport();
    virtual ~CReport();

    // The report's own fields (the text property set is inherited).
    int CoverPageSlots = 0;
    int TrailerPageSlots = 0;
    int AskNameOnSave = 0;
    qint16 PaperSize = 1;
    int BlankCoverPage = 0;
    int CenterLine = 0;
    int ColumnLine = 0;
    int StartingPageNumber = 1;
    int Modified = 0;
    int Columns = 1;
    int ColumnOrientation = 0;
    int DataSourceKind = 0;
    double PageVerticalOffset = 0;
    double PageHorizontalOffset = 0;
    double BindingOffset = 0;
    QString DataSourceName;
    std::vector<std::unique_ptr<CReportArea>> Areas;
    int LastPosition = -1;
    QString ReservedText;
    QString Title;
    // The open database's path, for the file's first text and the name
    // suffix variable; not stored as such.
    QString DatabasePath;

    // --- areas
    CReportArea* AddArea(int type);
    CReportArea* GetArea(int type) const;
    void SetAreaType(int oldType, int newType);
    void RemoveAreas(int key, bool single);
    void CountCoverPage(int n);
    void CountTrailerPage(int n);
    int GetAreaCount() const { return int(Areas.size()); }
    int PageCount() const { return (CoverPageSlots + TrailerPageSlots) / 2; }
    int GetExtraAreaCount() const { return GetAreaCount() - PageCount() - 6; }
    bool HasExtraAreas() const { return 6 + PageCount() < GetAreaCount(); }
    static int NextSection(int type) { return type + 4; }
    static int PreviousSection(int type) { return type - 4; }
    int CoverPageType(int i) const;
    int TrailerPageType(int i) const;
    bool HasControlTotals() const;
    bool ControlTotalsOnNewPage() const;
    void SetAreaHeightFromPixels(int type, QSize size, int dpiX, int dpiY);
    int GetAreaHeightPixels(int type, int dpiY) const;
    int GetAreaWidthPixels(int type, int dpiX) const;
    int SectionHeaderHeightPixels(int dpiY) const;
    int SectionTrailerHeightPixels(int dpiY) const;

    // --- objects of an area
    std::vector<std::unique_ptr<CReportObject>>* GetAreaObjects(int type) const;
    int GetObjectCount(int type) const;
    CReportObject* GetObject(int type, int index);
    void AddObject(int type, std::unique_ptr<CReportObject> object);
    std::unique_ptr<CReportObject> RemoveObject(int type, const CReportObject* object);
    void MoveObject(int type, const CReportObject* object, bool toFront);
    void MoveToFront(int type, int index);
    void DeleteObjects(int type);
    void ClearLayout();
    void SetTitle(const QString& text);
    bool GetAreaExtent(int type, ObjRect& rect) const;

    // --- report properties
    void SetDataSource(const QString& name, int kind);
    bool IsMultiColumn() const { return Columns > 1; }
    bool RulesOutCompress() const { return Columns >= 2 && ColumnOrientation == 0; }
    bool HasBindingOffset() const { return BindingOffset != 0; }
    bool Booklet() const { return HasFlag(FF_Booklet); }
    bool LabelReport() const { return HasFlag(FF_LabelReport); }
    bool Duplex() const { return HasFlag(FF_Duplex); }
    bool Landscape() const { return HasFlag(FF_Landscape); }
    bool Portrait() const { return !Landscape(); }
    int NumberAlignment() const { return TextProperties::NumberAlignment(AlignLeft); }
    CLabelType* LabelType() const { return labelType_.get(); }
    void SetLabelType(std::unique_ptr<CLabelType> labelType);
    void SetModified(bool flag) { Modified = flag ? 1 : 0; }
    bool IsModified() const { return Modified != 0; }
    void ApplyToAreas(quint32 mask);
    void ApplyAreaToObjects(int type, quint32 mask);
    int CollectColors(int type, std::array<quint32, 16>& colors, bool useBack) const;
    int CollectAreaColors(int type, std::array<quint32, 16>& colors, bool useBack) const;
    bool HasBarCodeFont() const;
    QString DatabaseNameSuffix() const;
    // Builds the label type from the stock number in Columns.
    void LoadLabelTypes();

    // --- object operations on one area (selection, aligning, linking)
    int CountSelected(int type, bool headsOnly) const;
    bool HasSelectedGroupMember(int type) const;
    CReportObject* GetSingleSelection(int type, bool requireOne) const;
    bool GetSelectionBounds(int type, ObjRect& rect) const;
    void SelectAll(int type);
    void SelectNext(int type, CReportObject* current, bool forward);
    void AlignSelected(int type, int edge);
    void SameWidth(int type);
    void SameHeight(int type);
    void AbutVertically(int type);
    void AbutHorizontally(int type);
    void LinkSelected(int type);
    void UnlinkGroup(int type);

    // --- snapshot blocks (ReportSnapshot.cpp)
    void GetBlockSizes(qsizetype& recordSize, qsizetype& textSize) const;
    void WriteBlocks(QByteArray& recordBlock, QByteArray& textBlock) const;
    void ReadBlocks(const QByteArray& recordBlock, const QByteArray& textBlock, double scaleX, double scaleY);
    // Adds the section and page areas a report file holds records for
    // (types 15, 17, ... in order), before its blocks are read.
    void AddStoredAreas(const QByteArray& file);

    // --- data binding and run-time values (ReportBinding.cpp)
    int ValidateFields(const FieldList& fields);
    void BindRecordset(jet::Recordset& recordset);
    void RememberBreakValues(jet::Recordset& recordset);
    void CopyBreakValueToTrailer(int headerType);
    bool IsBreakAhead(jet::Recordset& recordset, int* typeOut = nullptr);
    int FirstBreakingSection(jet::Recordset& recordset);
    void CaptureTrailerValues(jet::Recordset& recordset);
    void AccumulateSectionTotals(jet::Recordset& recordset);
    void AccumulateTotals(jet::Recordset& recordset, int type);
    void SaveValues(int type, bool save);
    void ResetAccumulators(int type);
    void ResetSectionAccumulators();
    void ClearValues(int type);
    void ClearSectionValues();
    static QString FormatNow(int key, bool suppressZeros);

    // Asked when a field object's field is missing from the source; true
    // when the object now names another field. Unset: every missing field
    // is removed.
    std::function<bool(CReportObject&, const FieldList&)> SubstituteField;

private:
    std::vector<CReportArea*> sectionAreas(int firstType) const;
    std::unique_ptr<CLabelType> labelType_;
};

// Formats a moment by a Windows strftime pattern ("%#d" drops the leading
// zero, "%z" is the time zone's name).
QString FormatMoment(const QDateTime& moment, const QString& pattern);

// The decimals a field's validation text declares (".2." is 2), or -1.
int DeclaredDecimals(const QString& validationText);

// The field value of the current record as report text: formatted with
// `decimals`, right-trimmed, "NULL" read as empty.
QString FieldValueText(jet::Recordset& recordset, int fieldIndex, int decimals);

// Widens each field's TextLength and MeasuredWidth to its widest value as
// report text over the rows from the current one to the end, measured in
// Arial 10 points at the screen's `dpiX` x `dpiY`.
void MeasureFieldValues(
    jet::Recordset& recordset, const std::vector<std::unique_ptr<CReportObject>>& fields, int dpiX, int dpiY);

// Whether the Detail rows of `report` may shrink where their marked text
// fields are empty (single column or down-then-across, no sections, pages or
// control totals, footers on every page), marking the objects that may.
bool CanCompressDetail(CReport& report);

} // namespace tabulo
