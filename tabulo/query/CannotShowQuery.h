#pragma once

// What File > Open > Query does with a saved query that the query designer
// cannot show as it is: it says what it cannot read, leaves the query as it
// was saved and offers a select query's rows in the data view.

#include <QString>

class QWidget;

namespace tabulo {

class CWorkspace;

// The query is the workspace's SourceQueryName; `reason` says what the
// designer cannot read of it.
void CannotShowQuery(CWorkspace& workspace, const QString& reason, QWidget* parent);

} // namespace tabulo
