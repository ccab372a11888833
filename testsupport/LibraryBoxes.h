#pragma once

// Message boxes that the message-queue library shows itself (it carries its
// own copy of the box code, out of reach of the dialog script): this watcher
// answers each with its default button, as a user would, and keeps its text.

#include <QByteArray>
#include <QStringList>
#include <QTimer>

namespace kbtest {

class BoxWatcher {
public:
    BoxWatcher();
    ~BoxWatcher();
    QStringList texts;

private:
    QTimer timer_;
    QByteArray savedDialogs_;
};

} // namespace kbtest
