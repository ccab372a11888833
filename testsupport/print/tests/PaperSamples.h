#pragma once

// Unit databases whose printed values are as long as their fields hold, for
// the reports printed on paper: a squadron and a district made as the
// sample builder makes them (members, offices of both watches, merit
// marks), over a reference database whose squadron names fill their field,
// then every member's names, address, telephones, spouse and e-mail filled
// to their widths, every sixth member in capitals.

#include <QString>
#include <QStringList>

namespace papertest {

// The full-length text of a value: `seed`'s words, then more of `words`,
// cut to `width` characters, or one fewer where a blank would be last.
QString fullLength(const QString& seed, int width, const QStringList& words);

// The i-th person's full-length name columns, as the unit and report
// databases name them; every sixth in capitals.
struct Person {
    QString Cert, Last, First, Rank, Grade;
};
Person personAt(int i);

// Copies the reference database into `folder` as hqref.mdb, its squadron
// names filled to their width; returns its path.
QString makeReference(const QString& folder);
// A squadron database (unit GWS, 412, district 4) of `members` members in
// `folder`, over the reference database there; returns its path.
QString makeSquadron(const QString& folder, int members);
// A district database (district 4, its squadrons' members) in `folder`.
QString makeDistrict(const QString& folder, int members);

} // namespace papertest
