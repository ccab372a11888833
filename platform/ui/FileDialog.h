#pragma once

#include <QString>
#include <QStringList>

namespace kb {

// Flags of the file dialogs, added together.
enum FileDialogFlags : int {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNAllowMultiselect = 0x200,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNExplorer = 0x80000,
};

// The error raised when the proposed file name cannot name a file.
constexpr long cdlInvalidFileName = 20477;

// The open and save file dialog, set up through its members and then shown.
// Filter is "Description|pattern|Description|pattern", a pattern may list
// several globs separated by ";". FilterIndex counts from 1.
class FileDialog {
public:
    bool CancelError = false;
    QString DialogTitle;
    QString Filter;
    int FilterIndex = 1;
    QString InitDir;
    QString FileName; // proposed name in; chosen full path out
    int Flags = 0;

    // Show the dialog. True when a file was chosen: FileName holds its full
    // path, FileTitle() its name, FileNames() every chosen path (several with
    // cdlOFNAllowMultiselect). On Cancel: FileName is emptied and the result
    // is false, or kb::Error cdlCancel is thrown when CancelError is set.
    // A proposed name with characters no file name may hold raises
    // cdlInvalidFileName.
    bool ShowOpen();
    bool ShowSave();

    QString FileTitle() const;
    const QStringList& FileNames() const { return files_; }

    // "Description|*.a;*.b|..." as the dialog's own filter list.
    static QStringList filterList(const QString& filter);

    // A name to propose made of any text (a query's name, a table's): each
    // character that no file name may hold, and each folder separator,
    // becomes "_", so the proposal is one file's name the dialog takes.
    static QString safeName(const QString& text);

private:
    bool show(bool save);
    QStringList files_;
};

} // namespace kb
