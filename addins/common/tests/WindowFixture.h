#pragma once

// A report window under test on top of an add-in's fixture: opened as the
// start-up shows it (kept on close, so a test can read it afterwards) and
// deleted at the end of the test, with the query of a submission decoded.

#include "testsupport/ui/OpenedUrls.h"

#include <QApplication>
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
    // A value of the one submission the browser was given, decoded.
    static QString submitted(const kbtest::OpenedUrls& opened, const char* key)
    {
        const QUrlQuery query(kbtest::OpenedUrls::throughPage(opened.urls().value(0)));
        return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    }
    Window* window = nullptr;
};

} // namespace addintest
