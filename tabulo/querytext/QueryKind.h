#pragma once

// The kinds of saved query Tabulo takes: select and make-table queries over
// this database's tables, the only kinds it lists, opens and designs. A
// query file of any other kind is refused when it is imported, in words
// that name its kind, before anything is stored.

#include <QString>

namespace tabulo {

// "" when Tabulo takes the text's kind of query; else that kind in words
// ("UNION queries") for "Tabulo does not take ...". Read on the engine's
// own tokens; a text they cannot read is left to the engine to refuse.
QString QueryKindNotTaken(const QString& sql);

// What the user is told when the query file `title` is of a kind Tabulo
// does not take.
QString QueryNotImported(const QString& title, const QString& kind);

} // namespace tabulo
