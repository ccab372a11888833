#pragma once

#include <QStringList>

namespace mkdb::words {

// Word lists from which the sample databases draw their people, places and
// boats. Every name is made up for these samples.
extern const QStringList maleFirst;
extern const QStringList femaleFirst;
extern const QStringList lastNames;
extern const QStringList nicknames;
extern const QStringList streets;
extern const QStringList streetKinds;
extern const QStringList towns;
extern const QStringList awayTowns;
extern const QStringList boatNames;
extern const QStringList boatTypes;
extern const QStringList engines;
extern const QStringList services;
extern const QStringList dinners;

} // namespace mkdb::words
