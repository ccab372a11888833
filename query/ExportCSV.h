#pragma once

#include <QDialog>

namespace kb {

// The CSV export of member fields. Before it is shown: gQuerySQL holds the
// member selection, gQueryName the saved query's name or nothing, gFormResult
// "tags" for the tagged records, and gExportFromMain is true when the main
// window opens it.
class ExportCSV : public QDialog {
    Q_OBJECT
public:
    explicit ExportCSV(QWidget* parent = nullptr);
};

} // namespace kb
