#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace kb {

// The general error box: the caught error's number and description, and
// the context that names the form or module and the procedure. Called from
// a catch block; error 482 (no printer) gets the printer text instead.
void GeneralError(const QString& context);

// The error box of a printing window other than the roster printer, called
// from a catch block: a missing printer (482) is told under the window's own
// title, with what to choose instead; any other error goes to GeneralError.
void PrintingError(const QWidget* window, const QString& context);

// Captions the form with the kind of the open database and its file name.
void SetDBCaption(QWidget* form);

// A free name for a dated backup in the data folder: a letter A-Z, today's
// mmddyy and the unit code (empty: gUnitKind), with ".mdb". Empty, after a
// message, when all 26 exist.
QString MakeBackupName(const QString& unitCode);

// Whether the headquarters-link credentials are set; tells the user how to
// set them when not. mode: "D" download, "U" upload.
bool CheckAuthorization(const QString& mode);

// A typed password as the link stores it: upper case, 1 as I and 0 as O.
void FixPassword(QString& password);

// Enables or disables the controls that sit directly in a frame of the
// form, and the frame itself.
void EnableControls(QWidget* form, QWidget* frame, bool enabled);

// Lets the combo box's drop-down list reach to near the bottom of the form,
// as many rows as fit below the box's top in the frame that holds it.
void SizeComboList(QWidget* frame, QWidget* form, QComboBox* combo);

// The default printer's unprintable margins at the left and the top, in
// inches. Without a default printer, Error 482 reaches the caller.
void PrinterOffsetInches(double& left, double& top);

} // namespace kb
