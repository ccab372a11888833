#pragma once

// One band of a report (header, detail, footer, section header or trailer,
// cover or trailer page) and the objects placed on it, in z-order.

#include "tabulo/report/CReportObject.h"

#include <memory>
#include <vector>

namespace jet {
class Recordset;
}

namespace tabulo {

class CReport;

enum ReportAreaType : int {
    AreaReportHeader = 3,
    AreaPageHeader = 5,
    AreaDetail = 7,
    AreaControlTotal = 9,
    AreaPageFooter = 11,
    AreaReportFooter = 13,
    AreaFirstSectionHeader = 15,
    AreaFirstSectionTrailer = 17,
};

// Bits of PageKind.
enum PageKindBits : int { PK_CoverPage = 0x1, PK_TrailerPage = 0x2 };

// A field of the data source, as the source field list holds it.
using FieldList = std::vector<std::unique_ptr<CReportObject>>;

class CReportArea : public TextProperties {
public:
    explicit CReportArea(CReport* report = nullptr);
    virtual ~CReportArea();

    CReport* Report = nullptr;
    int Type = -1;
    int PageKind = 0;
    int ForceNewPage = 0;
    QString Name;
    std::vector<std::unique_ptr<CReportObject>> Objects;
    int EveryPage = 1;
    double Height = 0;
    double Width = 0;

    void InitFromReport(CReport& report);
    void ApplyToObjects(quint32 mask);
    bool IsSectionHeader() const { return HasFlag(FF_SectionHeader); }
    // 1-based position of the object; count + 1 when it is not here.
    int IndexOf(const CReportObject* object) const;
    CReportObject* ObjectAt(int index) const;
    std::unique_ptr<CReportObject> Take(const CReportObject* object);

    // Data binding and run-time values.
    int ValidateFields(const FieldList& fields);
    void BindRecordset(jet::Recordset& recordset);
    bool BreakChanged(jet::Recordset& recordset, bool store);
    void RememberBreakValues(jet::Recordset& recordset);
    void AccumulateTotals(jet::Recordset& recordset);
    CReportObject* FirstBreakField() const;
};

} // namespace tabulo
