// Answers the message-queue library's own message boxes.
#include "testsupport/LibraryBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace kbtest {

BoxWatcher::BoxWatcher()
    : savedDialogs_(qgetenv("KB_TEST_DIALOGS"))
{
    // The library shows real boxes; this watcher is the user.
    qunsetenv("KB_TEST_DIALOGS");
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            texts << box->text();
            if (QAbstractButton* button = box->defaultButton())
                button->click();
            else
                box->accept();
        }
    });
    timer_.start(20);
}

BoxWatcher::~BoxWatcher()
{
    qputenv("KB_TEST_DIALOGS", savedDialogs_);
}

} // namespace kbtest
