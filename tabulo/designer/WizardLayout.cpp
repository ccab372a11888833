// The new-report steps' shared layout (see WizardLayout.h).
#include "tabulo/designer/WizardLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tabulo {

// Makes the parts of a wizard step and joins them. FieldListsGrid returns a grid without a parent,
// which LayOutStep must then add to the step's own layout; from there Qt owns it and deletes it
// with the step.
QPushButton* StepButton(QWidget* step, const char* text)
{
    return new QPushButton(QString::fromLatin1(text), step);
}

QGridLayout* FieldListsGrid(
    QWidget* step, QListWidget* available, const QString& caption, QListWidget* chosen)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Available Fields"), step), 0, 0);
    grid->addWidget(new QLabel(caption, step), 0, 2);
    grid->addWidget(available, 1, 0);
    grid->addWidget(chosen, 1, 2);
    return grid;
}

void LayOutStep(QWidget* step, QGridLayout* lists, QWidget* note, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the buttons right.
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    auto* layout = new QVBoxLayout(step);
    layout->addLayout(lists);
    if (note)
        layout->addWidget(note);
    layout->addLayout(row);
}

} // namespace tabulo
