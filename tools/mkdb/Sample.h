#pragma once

#include <QString>

namespace mkdb {

// What a sample squadron database is made of: members of one unit of the
// reference database, drawn repeatably from a seed. With a district number
// it is a district database instead: the members of the district's
// squadrons (each with its commander) and the district's posts.
struct SampleRequest {
    int members = 0;
    QString unitCode;
    int district = 0;
    quint64 seed = 1;
    QString templatePath;
    QString referencePath;
};

// The most members a sample may have (certificate numbers stay unique).
inline constexpr int kMaxSampleMembers = 90000;

// Makes a squadron database from the template: the unit's identity and
// build stamp, the members (names, addresses, telephones, dates, grades and
// course dates, spouses, boats, dual addresses), affiliates, user fields,
// office assignments of both watches and merit marks.
void buildSample(const SampleRequest& request, const QString& target, bool replace);

} // namespace mkdb
