#pragma once

// Members whose printed values are as long as their fields allow, for the
// tests that print them and read the paper back (the roster printer's, the
// officer listing's, the unit databases of every report on paper).

#include <QString>
#include <QVariantMap>

#include <vector>

namespace kbtest {

// The i-th member's 40-character e-mail address: the first name and the
// number before the "@", a long domain after it.
QString fullLengthEmail(const QString& first, int i);

// Members (Members' columns) whose values are as long as their fields
// allow: 25-letter last names beginning with `last`, 16-letter first names
// with grades, 30-letter streets, second lines, cities and spouses' names
// (every fourth member has no spouse), ZIP+4 codes, phones and
// 40-character e-mail addresses; every third in capitals, as some rosters
// are kept, too wide for most columns even at 6 points. Every value but
// the first names, cities and spouses is its own, so that each is found
// once on paper.
std::vector<QVariantMap> fullLengthMembers(
    int n, const QString& last = QStringLiteral("Gallowglass-Featherstone"));
// "First Last, Grade" of such a member, as the officer listings print it.
QString firstLastGrade(const QVariantMap& member);

} // namespace kbtest
