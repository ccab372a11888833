#pragma once

// A report window under test on top of an add-in's fixture: opened as the
// start-up shows it, active (kept on close, so a test can read it
// afterwards) and deleted at the end of the test, with menu items chosen as
// a user chooses them, the query of a submission decoded and archives
// deleted through the chooser.

#include "addins/common/AddinGlobals.h"
#include "addins/common/ChangeDB.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeySequence>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QUrlQuery>

namespace addintest {

// How a menu is opened and its item chosen.
enum class MenuWay { Mouse, Keyboard };

// Chooses a menu item as a user does, on a shown and active window: the
// menu opened by a click on the menu bar and the item clicked, or the menu
// opened with Alt and its letter and the item reached with the arrow keys
// and Enter.
inline void chooseFromMenu(QMainWindow& w, QAction* item, MenuWay way)
{
    QMenuBar* bar = w.menuBar();
    QMenu* menu = nullptr;
    for (QAction* top : bar->actions())
        if (top->menu() && top->menu()->actions().contains(item))
            menu = top->menu();
    ASSERT_TRUE(menu) << item->text().toStdString();
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    if (way == MenuWay::Mouse) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    } else {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        const QKeyCombination letter = QKeySequence::mnemonic(menu->title())[0];
        QTest::keyClick(focus, letter.key(), letter.keyboardModifiers());
        ASSERT_TRUE(menu->isVisible()) << menu->title().toStdString();
        for (qsizetype step = 0; menu->activeAction() != item; ++step) {
            ASSERT_LT(step, menu->actions().size()) << item->text().toStdString();
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    }
    EXPECT_FALSE(menu->isVisible()) << item->text().toStdString();
}

template<class Fixture, class Window> class WindowTest : public Fixture {
protected:
    void TearDown() override
    {
        closeWindow();
        Fixture::TearDown();
    }
    Window& open()
    {
        window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(window->isActiveWindow());
        return *window;
    }
    void closeWindow()
    {
        delete window;
        window = nullptr;
    }
    // "Delete Unwanted Archives" on the chooser's one archive, for good; the
    // chooser in delete mode is checked and kept as the picture `shot`.
    void deleteTheArchive(const QString& shot)
    {
        kbtest::DialogScript script;
        script.modal(QStringLiteral("ChangeDB"), [shot](QWidget* dialog) {
            auto* chooser = static_cast<kbaddin::ChangeDB*>(dialog);
            chooser->show();
            EXPECT_TRUE(chooser->chkConfirm->isVisible());
            EXPECT_EQ(kbtest::layoutFaults(*chooser), QStringList());
            kbtest::grabShot(*chooser, shot);
            chooser->List1->setCurrentRow(0);
            // Journals beside the archive and its backup go with them.
            const QString archive = kbaddin::gDataFolder + chooser->List1->item(0)->text();
            const QString backup = archive.left(archive.lastIndexOf(u'.')) + QStringLiteral(".bak");
            for (const QString& file : {archive, backup}) {
                QFile journal(file + QStringLiteral("-journal"));
                ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
                journal.write("left by a stop");
            }
            chooser->optDelete[1]->setChecked(true);
            chooser->chkConfirm->setChecked(true);
            chooser->cmdOpen_Click();
            EXPECT_EQ(chooser->List1->count(), 0);
            for (const QString& file : {archive, backup})
                EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal"))) << file.toStdString();
            // The information box no longer describes the deleted file.
            EXPECT_EQ(chooser->Label1->text(), chooser->Message);
            chooser->cmdExit_Click();
        });
        window->mnuFileDelete->trigger();
    }
    // Topic 0 chosen and typed into, the caret moved to the text's start,
    // then a click on the same topic, a text typed at the focus, and "Save
    // Current Changes" from the menu.
    void typeAfterAClickOnTheChosenTopic()
    {
        Window& w = *window;
        QTest::mouseClick(w.OptActivities[0], Qt::LeftButton);
        QTest::keyClicks(w.txtActivities, QStringLiteral("Ten meetings"));
        QTest::keyClick(w.txtActivities, Qt::Key_Home);
        QTest::mouseClick(w.OptActivities[0], Qt::LeftButton);
        EXPECT_TRUE(w.txtActivities->hasFocus());
        EXPECT_EQ(w.txtActivities->textCursor().position(), 12);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Ocelot"));
        chooseFromMenu(w, w.mnuFileSave, MenuWay::Mouse);
    }
    // A value of the one submission the browser was given, decoded.
    static QString submitted(const kbtest::OpenedUrls& opened, const char* key)
    {
        const QUrlQuery query(kbtest::OpenedUrls::throughPage(opened.urls().value(0)));
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    }
    Window* window = nullptr;
};

} // namespace addintest
