#pragma once
// The application object of the programs: window events pass through its
// dispatch, which is the one place an error raised in an event handler is
// caught, so that such an error is told and the program goes on, and where
// every label is set to show its text as plain text.

#include <QApplication>
#include <functional>

namespace kb {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Tells the user of the error being handled (it is called inside the
    // catch, so it can read the caught error). Without a report the error
    // passes on to the caller of the dispatch.
    static void setHandlerErrorReport(std::function<void()> report);
};

} // namespace kb
