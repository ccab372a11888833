#pragma once

// Naming something to be saved: a report title, a query, a grid title or a
// make-table target, each checked as its kind requires.

#include <QDialog>

class QLineEdit;

namespace tabulo {

class CWorkspace;

enum SaveAsKind { SaveReport = 1, SaveQuery = 2, SaveGridTitle = 3, SaveTable = 4 };

class CSaveAsDlg : public QDialog {
    Q_OBJECT
public:
    CSaveAsDlg(SaveAsKind kind, CWorkspace& workspace, const QString& proposed, QWidget* parent = nullptr);
    void OnOK();
    QString Name() const { return name_; }
    // The saved query a confirmed overlay replaces ("" for none); the caller
    // deletes it together with storing the new one.
    QString Overlaid() const { return overlaid_; }

    QLineEdit* Edit;
    // For a query: the table its text builds ("" for a select query); a
    // query can take the name of no table, its own least of all.
    QString MakesTable;

private:
    // Keeps the dialog open with the name selected, after the message if any.
    void Refuse(const QString& message, int icon);
    SaveAsKind kind_;
    CWorkspace& workspace_;
    QString name_;
    QString overlaid_;
};

} // namespace tabulo
