#pragma once

#include "platform/ui/DialogService.h"
#include "shell/KV_Main.h"
#include "testsupport/KbTest.h"

#include <QString>
#include <QStringList>

class QAction;
#include <deque>
#include <memory>

namespace shelltest {

// Answers message boxes in order: each answer names a piece of the text it
// expects. Every box met is recorded; a box with no answer left, or one that
// does not match, fails the test.
class Boxes {
public:
    Boxes();
    ~Boxes();
    Boxes& expect(const QString& piece, int button = 1);
    QStringList seen;
    QStringList titles;

private:
    kb::DialogAnswer answer(const kb::DialogRequest& request);
    std::deque<std::pair<QString, int>> answers_;
};

// A temporary home with the program folder, the template and the reference
// database in place, and the shell's globals as at a fresh start.
class ShellTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program folder of the test (holds the template when present).
    QString programFolder() const { return path(QStringLiteral("program")); }
    QString templatePath() const { return programFolder() + QStringLiteral("/KeelbookMT.mdb"); }
    // A unit database in the data folder, from the template: with a
    // HomeSquad row (name, code, number, district) and `members` members.
    QString makeUnitDatabase(const QString& fileName, const QString& unitName, const QString& code,
        long number, long district, int members);
    // A copy of the template without its password mark.
    QString makeUnprotected(const QString& fileName);
    // Runs SQL on a database file of the system.
    void exec(const QString& file, const QString& sql);
    QVariant scalar(const QString& file, const QString& sql);

    // The main window, made on first use.
    kb::KV_Main& window();
    // Load and first activation, as the start does.
    void start();
    // The start of a unit database, which tells that the message-queue
    // library is missing.
    void startUnit();
    // Makes a data-folder file the remembered primary database.
    void rememberPrimary(const QString& fileName);
    // Runs a menu item as a user does, with the mouse: the main window shown
    // and active, a click on its menu's title in the menu bar, on each
    // submenu on the way, then on the item. False, with the menus closed
    // again, when the item cannot be chosen: it or a menu above it is greyed.
    bool choose(QAction* item);

    std::unique_ptr<kb::KV_Main> main_;
};

} // namespace shelltest
