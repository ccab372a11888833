#include "platform/ui/FileDialog.h"

#include "platform/Error.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace kb {

namespace {

// Characters that no file name of the system may hold: the proposed name
// must be usable on every platform that shares the data folder.
bool isBadCharacter(QChar c)
{
    static const QString bad = QStringLiteral("\\:*?\"<>|");
    return bad.contains(c) || c.unicode() < 32;
}

bool isInvalidName(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    return std::any_of(file.begin(), file.end(), isBadCharacter);
}

DialogAnswer showReal(const DialogRequest& request, bool save)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.initDir);
    const QStringList filters = FileDialog::filterList(request.text);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.first()));
    }
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.flags & cdlOFNAllowMultiselect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    if (!(request.flags & cdlOFNOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultText.isEmpty())
        dialog.selectFile(request.defaultText);
    DialogAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (answer.accepted) {
        answer.files = dialog.selectedFiles();
        answer.filterIndex = filters.indexOf(dialog.selectedNameFilter()) + 1;
    }
    return answer;
}

} // namespace

QStringList FileDialog::filterList(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // The dialog reads the globs from the last parenthesis of the entry.
        result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

bool FileDialog::ShowOpen()
{
    return show(false);
}

bool FileDialog::ShowSave()
{
    return show(true);
}

QString FileDialog::safeName(const QString& text)
{
    QString name = text;
    for (QChar& c : name)
        if (isBadCharacter(c) || c == u'/')
            c = u'_';
    return name;
}

QString FileDialog::FileTitle() const
{
    return QFileInfo(FileName).fileName();
}

bool FileDialog::show(bool save)
{
    if (isInvalidName(FileName))
        throw Error(cdlInvalidFileName, QStringLiteral("Invalid filename."), QStringLiteral("CommonDialog"));
    DialogRequest request;
    request.kind = save ? DialogKind::SaveFile : DialogKind::OpenFile;
    request.text = Filter;
    request.title
        = DialogTitle.isEmpty() ? (save ? QStringLiteral("Save As") : QStringLiteral("Open")) : DialogTitle;
    request.flags = Flags;
    request.defaultText = FileName;
    request.initDir = InitDir;
    request.filterIndex = FilterIndex;
    const DialogAnswer answer = askDialog(request, [&] { return showReal(request, save); });
    files_.clear();
    if (!answer.accepted || answer.files.isEmpty()) {
        FileName.clear();
        if (CancelError)
            raiseCancelError();
        return false;
    }
    files_ = answer.files;
    FileName = files_.first();
    FilterIndex = answer.filterIndex > 0 ? answer.filterIndex : FilterIndex;
    return true;
}

} // namespace kb
