#pragma once

// The squadron report held in memory while the report window is open (the
// values both reports share live in ReportCommon.h), and its moves to and
// from the report database in use: load, save, clear and a new report.

#include "addins/common/ReportCommon.h"

#include <QString>
#include <array>

namespace kbaddin {

// Education counts, each group in its columns' order: advanced grades
// (AG_S, AG_P, AG_AP, AG_JN, AG_N), electives (EG_EM, EG_ME, EG_SA, EG_WE,
// EG_ID, EG_CP), public courses (PB_SVC, PB_HWC, PB_SBC), other courses
// (PB_TGC, OC_OT, OC_LD, OC_Sem).
inline std::array<long, 5> AG {};
inline std::array<long, 6> EG {};
inline std::array<long, 3> PB {};
inline std::array<long, 4> OC {};
inline bool PB_HWR = false;

inline long No_MM = 0;
inline long No_Active = 0;
inline long No_Senior = 0;

// The activity texts, in the order of kActivityColumns.
inline std::array<QString, 13> ActivityText;
inline const std::array<const char*, 13> kActivityColumns = {"Meetings", "Cruise", "CoopChart", "District",
    "National", "Community", "OtherPart", "Award_D", "Award_N", "Award_C", "Award_O", "VSC", "Award_S"};
// The activity text of a column.
QString& Activity(const char* column);

// One place of a recognition list.
struct RecognizedEntry {
    QString Cert, Last, First, Rank, Grade, Office;
    long Category = 0;
};
constexpr int kCategories = 7;
constexpr int kPlaces = 24;
// Categories 1 to 7, places 1 to 24 (index 0 unused).
inline std::array<std::array<RecognizedEntry, kPlaces + 1>, kCategories + 1> gRecognized;

void LoadRecognized();
// Failures reach the caller.
void LoadReportValues();
// Writes the report back. A table without its row is left out; a report
// database that cannot be opened or a write that fails is told by name and
// nothing of the save is kept. Returns whether the report was stored.
bool SaveReport();
void ClearReportData();
// Archives the report database in use and starts an empty one (see
// StartNew.h); stops with a message unless the save and the archive both
// succeeded. Returns whether the report in use is to be loaded again.
bool NewReport();

} // namespace kbaddin
