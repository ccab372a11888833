#pragma once

// The report being designed, as far as the workspace needs it so far: its
// data source and whether it was changed since it was last saved.

#include <QString>

namespace tabulo {

class CReport {
public:
    QString DataSourceName;
    bool Modified = false;
};

} // namespace tabulo
