#pragma once

// A report window under test on top of an add-in's fixture: opened as the
// start-up shows it (kept on close, so a test can read it afterwards) and
// deleted at the end of the test, with the query of a submission decoded
// and archives deleted through the chooser.

#include "addins/common/AddinGlobals.h"
#include "addins/common/ChangeDB.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QUrlQuery>

namespace addintest {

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
    // A value of the one submission the browser was given, decoded.
    static QString submitted(const kbtest::OpenedUrls& opened, const char* key)
    {
        const QUrlQuery query(kbtest::OpenedUrls::throughPage(opened.urls().value(0)));
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    }
    Window* window = nullptr;
};

} // namespace addintest
