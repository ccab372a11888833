#pragma once

// The layout the steps of a new report share (the field selection and the
// label design): the source's "Available Fields" beside the step's own list,
// each under its caption, and the step's buttons in a row at the bottom
// right.

#include <QString>
#include <initializer_list>

class QGridLayout;
class QListWidget;
class QPushButton;
class QWidget;

namespace tabulo {

// A push button of the step.
QPushButton* StepButton(QWidget* step, const char* text);
// "Available Fields" over `available` in column 0 and `caption` over `chosen`
// in column 2; column 1 and the rows below are the step's own.
QGridLayout* FieldListsGrid(
    QWidget* step, QListWidget* available, const QString& caption, QListWidget* chosen);
// The step's whole layout: `lists`, then `note` when there is one, then
// `buttons` in a row at the right.
void LayOutStep(
    QWidget* step, QGridLayout* lists, QWidget* note, std::initializer_list<QPushButton*> buttons);

} // namespace tabulo
