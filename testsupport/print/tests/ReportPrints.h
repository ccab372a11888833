#pragma once

// Each fixed report of Keelbook and of the historians' add-ins, and
// Tabulo's data view, printed whole from a full-length unit database made
// in a folder: every page goes to a PDF file on the paper the program's
// printer has, and the report's data side tells the texts it prints from
// the database, each as often as it prints it.

#include <QString>
#include <QStringList>

namespace papertest {

// `onScreen`: what its preview showed wrong, every page shown at both
// scales after printing (PreviewCheck).
using PrintReport = QStringList (*)(const QString& folder, const QString& pdf, QStringList& onScreen);

namespace keelbook {

// The roster printer's kinds.
QStringList printRosterTable(const QString& folder, const QString& pdf, QStringList& onScreen);
// Entries of six rows, with the alphabetic separators, in a font of 12
// points, in which they are taller than the entry.
QStringList printSixRowRosterTableAt12Points(const QString& folder, const QString& pdf, QStringList& onScreen);
QStringList printRosterList(const QString& folder, const QString& pdf, QStringList& onScreen);
QStringList printLabels(const QString& folder, const QString& pdf, QStringList& onScreen);
// In a font of 14 points, with the bar code.
QStringList printLabelsAt14Points(const QString& folder, const QString& pdf, QStringList& onScreen);
// Six rows, without the bar code, in a font of 12 points, in which they
// are taller than the label.
QStringList printSixRowLabelsAt12Points(const QString& folder, const QString& pdf, QStringList& onScreen);
QStringList printOrgTable(const QString& folder, const QString& pdf, QStringList& onScreen);
QStringList printOrgList(const QString& folder, const QString& pdf, QStringList& onScreen);
QStringList printSquadronK622(const QString& folder, const QString& pdf, QStringList& onScreen);
// Reports > Print OD form, a squadron's (K-622) and a district's (K-621).
QStringList printSquadronOfficers(const QString& folder, const QString& pdf, QStringList& onScreen);
QStringList printDistrictOfficers(const QString& folder, const QString& pdf, QStringList& onScreen);
// Reports > Print Current MM Records.
QStringList printMeritMarks(const QString& folder, const QString& pdf, QStringList& onScreen);

} // namespace keelbook

// Tabulo's data view of a members' query, printed.
namespace designer {

QStringList printDataView(const QString& folder, const QString& pdf, QStringList& onScreen);

} // namespace designer

// The historians' add-ins' report pages: K518form's and K539form's.
namespace addins {

QStringList printK518(const QString& folder, const QString& pdf, QStringList& onScreen);
QStringList printK539(const QString& folder, const QString& pdf, QStringList& onScreen);

} // namespace addins

} // namespace papertest
