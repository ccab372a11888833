#pragma once

#include <QDialog>
#include <QString>

namespace kb {

// The printer's header text: the unit's name or a saved query's name. It
// keeps what the printer last left in it while the program runs.
inline QString gRosterHeader;
// The printer's footer text, set with the header by the form that opens it.
inline QString gPrintFooter;

// The roster, directory and label printer. Before it is shown: gQuerySQL
// holds the member selection, gFormResult "tags" for the tagged records,
// and gRosterHeader the header text.
class PrintRoster : public QDialog {
    Q_OBJECT
public:
    explicit PrintRoster(QWidget* parent = nullptr);
};

} // namespace kb
