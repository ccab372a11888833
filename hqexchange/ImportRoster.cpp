// ImportRoster: the entry point of the roster import.
#include "hqexchange/ImportRoster.h"

#include "hqexchange/ExchangeState.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kb {

ImportRoster::ImportRoster(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportRoster"));
    setWindowTitle(QStringLiteral("Import"));
    auto* layout = new QVBoxLayout(this);
    // Each download carries two zero bytes after its text.
    auto size = [](const QByteArray& bytes) { return QString::number(qMax<qsizetype>(bytes.size() - 2, 0)); };
    Label1 = new QLabel(QStringLiteral("Downloaded from HQ:\nRoster: %1 bytes\nCourse modules: %2 bytes\n"
                                       "Job codes: %3 bytes")
                            .arg(size(gRosterBytes), size(gModuleBytes), size(gJobCodeBytes)),
        this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(Label1);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
}

} // namespace kb
