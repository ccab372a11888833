#pragma once

// A report window under test on top of an add-in's fixture: opened as the
// start-up shows it (kept on close, so a test can read it afterwards) and
// deleted at the end of the test, with the query of a submission decoded
// and archives deleted through the chooser.

#include "addins/common/ChangeDB.h"
#include "testsupport/KbTest.h"
#include "testsupport/ui/DialogScript.h"
#include "testsupport/ui/OpenedUrls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
            chooser->optDelete[1]->setChecked(true);
            chooser->chkConfirm->setChecked(true);
            chooser->cmdOpen_Click();
            EXPECT_EQ(chooser->List1->count(), 0);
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
