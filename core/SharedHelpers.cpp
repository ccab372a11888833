/*
 * Helpers shared by the program's windows: error messages, captions, backup names, the
 * authorization check, control states and printer margins. The error reporters take no error
 * argument; they read the exception being handled, so they belong inside a catch block. Error 482,
 * a missing default printer, links the printing parts: PrinterOffsetInches throws it, and both
 * reporters give it a text of its own. Captions and backup names are built from the global
 * database path, data folder and unit settings.
 */
#include "core/SharedHelpers.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>
#include <exception>

namespace kb {

namespace {

void information(const QString& text)
{
    MsgBox(text, vbOKOnly | vbInformation);
}

// The caught error's number and description; 0 and the fault's text for
// anything that is not an Error.
std::pair<long, QString> currentError()
{
    // Null outside a catch block. Rethrowing is the way to get at the type of the exception, and
    // it stays current for the caller's handler.
    const std::exception_ptr caught = std::current_exception();
    if (!caught)
        return {0, {}};
    try {
        std::rethrow_exception(caught);
    } catch (const Error& e) {
        return {e.Number(), e.Description()};
    } catch (const std::exception& e) {
        return {0, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {0, {}};
    }
}

bool existsInDataFolder(const QString& name)
{
    // The name is matched as a wildcard filter without regard to case, and hidden files count as
    // well, so a name differing only in case is taken.
    const QStringList found = QDir(gDataFolder).entryList({name}, QDir::Files | QDir::Hidden);
    return !found.isEmpty();
}

} // namespace

void GeneralError(const QString& context)
{
    const auto [number, description] = currentError();
    if (number == 482) {
        MsgBox(QString::number(number) + QStringLiteral(": Cannot find Windows default printer.\n")
                + QStringLiteral("PrintRoster must have this to define its operating parameters."),
            vbOKOnly | vbExclamation, QStringLiteral("PrintRoster Load error"));
        return;
    }
    MsgBox(QString::number(number) + QStringLiteral(": ") + description + u'\n' + context,
        vbOKOnly | vbExclamation, QStringLiteral("Keelbook General error"));
}

void PrintingError(const QWidget* window, const QString& context)
{
    const auto [number, description] = currentError();
    // Only the missing printer is worded here; GeneralError reads the same exception again, which
    // is still being handled.
    if (number != 482) {
        GeneralError(context);
        return;
    }
    MsgBox(QString::number(number) + QStringLiteral(": ") + description + u'\n'
            + QStringLiteral("Choose a printer, or \"Print to File (PDF)\", in the printer dialog."),
        vbOKOnly | vbExclamation, window->windowTitle());
}

void SetDBCaption(QWidget* form)
{
    const bool primary = gCurDBPath == gPrimaryDBPath;
    QString prefix;
    if (gUnitName == QStringLiteral("MM Only")) {
        prefix = primary ? QStringLiteral("KORV National Merit Marks Database, ")
                         : QStringLiteral("KORV National Merit Marks Backup database, ");
    } else if (gUnitName == QStringLiteral("District")) {
        const QString kind
            = gDistrictDirectory ? QStringLiteral(" directory database, ") : QStringLiteral(" database, ");
        prefix = QStringLiteral("KORV DISTRICT %1 ").arg(gDistrict)
            + (primary ? QStringLiteral("Primary") : QStringLiteral("Backup")) + kind;
    } else {
        prefix = QStringLiteral("KORV ") + gUnitName
            + (primary ? QStringLiteral(" Primary database, ") : QStringLiteral(" Backup database, "));
    }
    // The folder is cut off by its length alone, so gCurDBPath must begin with gDataFolder.
    form->setWindowTitle(prefix + gCurDBPath.mid(gDataFolder.size()));
}

QString MakeBackupName(const QString& unitCode)
{
    const QString code = unitCode.isEmpty() ? TrimBlanks(gUnitKind) : unitCode;
    const QString day = Clock::today().toString(QStringLiteral("MMddyy"));
    // With day 030524 and code X the first try is A030524X.mdb, then B030524X.mdb. After Z the
    // user is told and the empty name returned, which callers must check for.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString name = QChar::fromLatin1(letter) + day + code + QStringLiteral(".mdb");
        if (!existsInDataFolder(name))
            return name;
    }
    information(QStringLiteral("Too many backup files with today's date."));
    return {};
}

bool CheckAuthorization(const QString& mode)
{
    // Tests lengths only, without surrounding blanks: exactly 7 characters of ID and at least 4 of
    // password. The mode matters just for the message.
    if (TrimBlanks(gUserID).size() == 7 && TrimBlanks(gUserPW).size() >= 4)
        return true;
    QString message;
    if (mode == QStringLiteral("D")) {
        message = QStringLiteral("Before you can download from HQ you need authorization.\n"
                                 "From main screen select Settings\\Authorization\n"
                                 "Enter your ID, usually a certificate number,\n"
                                 "and your squadron or district password.\n");
    } else if (mode == QStringLiteral("U")) {
        message = QStringLiteral("Before you can upload to HQ, you need updater authorization.\n"
                                 "From main screen select Settings\\Authorization\n"
                                 "Enter your ID, usually a certificate number,\n"
                                 "and your squadron or district updater password.\n"
                                 "Make sure you check the updater checkbox.");
    }
    information(message);
    return false;
}

void FixPassword(QString& password)
{
    // Upper case comes first, then digits that look like letters become those letters: "ab10"
    // gives "ABIO".
    password = password.toUpper();
    password.replace(u'1', u'I');
    password.replace(u'0', u'O');
}

void EnableControls(QWidget* form, QWidget* frame, bool enabled)
{
    // findChildren goes down through all levels, so the parent test limits the change to the
    // frame's direct children. Widgets deeper down follow their parents' state in Qt.
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (control->parentWidget() == frame)
            control->setEnabled(enabled);
    }
    frame->setEnabled(enabled);
}

void SizeComboList(QWidget* frame, QWidget* form, QComboBox* combo)
{
    // combo->pos() is relative to the combo's parent, so the combo must sit directly in frame, and
    // form must be an ancestor of frame for mapTo.
    const int top = frame->mapTo(form, combo->pos()).y();
    const int listHeight = form->height() - top - 5;
    // An empty list has a row hint of -1; the floor of 1 keeps the division valid. In a form 400
    // high, a combo at 95 with rows of 20 shows (400 - 95 - 5) / 20 = 15 items.
    const int rowHeight = std::max(1, combo->view()->sizeHintForRow(0));
    combo->setMaxVisibleItems(std::max(1, listHeight / rowHeight));
}

void PrinterOffsetInches(double& left, double& top)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Error(482, QStringLiteral("No default printer"));
    QPrinter printer(info, QPrinter::HighResolution);
    const QPageLayout layout = printer.pageLayout();
    // The smallest margins the printer allows are taken as the page margins in the layout's own
    // units; setUnits then converts them to inches.
    QPageLayout inches(layout.pageSize(), layout.orientation(), layout.minimumMargins(), layout.units());
    inches.setUnits(QPageLayout::Inch);
    left = inches.margins().left();
    top = inches.margins().top();
}

} // namespace kb
