#pragma once
// The application object of the programs: window events pass through its
// dispatch, which is the one place an error raised in an event handler is
// caught, so that such an error is told and the program goes on, and where
// every label is set to show its text as plain text. Every program of the
// system starts one and gives it its own report.

#include <QApplication>
#include <functional>

namespace kb {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Tells the user of the error being handled (it is called inside the
    // catch, so it can read the caught error). Any other std::exception
    // reaches the report as Error 51 "Unexpected error: " and its text.
    // Without a report the error passes on to the caller of the dispatch.
    static void setHandlerErrorReport(std::function<void()> report);
};

} // namespace kb
