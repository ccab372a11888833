#pragma once

// A user in the real printer dialog: opens the printer's Properties as often
// as asked, reads the paper they show, may choose another paper there and
// presses OK or Cancel, then presses Print.

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kbtest {

// One opening of the Properties.
struct PropertiesVisit {
    QPageSize::PageSizeId choose = QPageSize::Custom; // Custom: choose none
    bool ok = false; // OK, else Cancel
    QString shot; // a name to keep a picture of the Properties under, or ""
};

struct PrinterDialogWalk {
    // The paper each opening of the Properties showed, by its standard key
    // ("Letter", "A4"); "" when they had no paper list.
    QStringList shown;
    // What went wrong on the way, or "".
    QString fault;
};

// Runs `act`, which shows the printer dialog, and walks it through `visits`
// and Print. A dialog that is not done with in a minute is cancelled.
PrinterDialogWalk walkPrinterDialog(const std::vector<PropertiesVisit>& visits, const std::function<void()>& act);

} // namespace kbtest
