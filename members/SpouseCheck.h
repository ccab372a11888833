#pragma once

// Spouse links across the database: the spouse search that the spousal
// relationship editor and the cross-check share, the cross-check of every
// member (File menu "Repair Spouse Record Inconsistencies"), and the name
// texts that the user-field fills build from names.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kb {

// The office titles that ParseLastFirst skips, longer titles before the
// shorter ones they contain.
inline const QStringList gRankTitles = {QStringLiteral("P/D/Lt/C"), QStringLiteral("P/N/F/Lt"),
    QStringLiteral("P/Stf/C"), QStringLiteral("P/Lt/C"), QStringLiteral("D/F/Lt"), QStringLiteral("D/1/Lt"),
    QStringLiteral("D/Lt/C"), QStringLiteral("N/F/Lt"), QStringLiteral("P/D/C"), QStringLiteral("P/R/C"),
    QStringLiteral("P/V/C"), QStringLiteral("P/C/C"), QStringLiteral("Stf/C"), QStringLiteral("F/Lt"),
    QStringLiteral("1/Lt"), QStringLiteral("Lt/C"), QStringLiteral("D/Lt"), QStringLiteral("P/C"),
    QStringLiteral("Cdr"), QStringLiteral("D/C"), QStringLiteral("R/C"), QStringLiteral("V/C"),
    QStringLiteral("C/C"), QStringLiteral("Lt")};

// State of one cross-check run: the member being checked and the spouse
// found for it, whether the run tags what it changes, and the default
// button of the next pairing question (0 Yes, 256 No).
inline QVariant gCheckMemberBM;
inline QVariant gCheckSpouseBM;
inline bool gTagSpouseFixes = false;
inline int gSpouseAskDefault = 0;

// Looks for the spouse of gRS's current member among the other rows of gRS:
// the row its SpoCert names ("S"), a row naming it as spouse ("M"), a row
// whose primary certificate holder it is, or its own primary certificate
// holder ("P"). Returns the found row's bookmark and leaves gRS on it; kind
// empty and a null bookmark when none (gRS's position is then undefined).
QVariant FindSpouse(QString& kind);

// Brings every unchecked member's spouse link into agreement with the row it
// finds, asking about doubtful pairs. Raises gDBchanged when it wrote.
void SpouseCrossCheck();
// One member, gRS's current row; false when the user cancelled the pass.
bool CheckMemberSpouse();
// The two rows' last names are equal or one contains the other.
bool LastNamesSimilar();
// Makes the member and spouse rows name each other, both in one transaction.
void LinkSpousePair();
// Empties both rows' spouse data, both in one transaction.
void UnlinkSpousePair();
// The member has no spouse row: a stale spouse certificate goes.
void MarkNoSpouse();

// A first-name text without its initial ("J. Robert" gives "Robert",
// "Robert J" gives "Robert").
QString StripInitial(const QString& text);
// Splits "Last, [title] First[, suffix]"; a text without a comma is an
// invalid-argument error (5), before Last or First is set.
void ParseLastFirst(const QString& text, QString& last, QString& first);
// Another row of gRS names gRS's current member as spouse; gRS stays put.
bool IsListedAsSpouse();

} // namespace kb
