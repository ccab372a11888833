#pragma once

// A private CUPS scheduler for the tests that print through a real queue.
// Its configuration, spool, cache, state and logs lie under a temporary
// folder, it listens on a socket of its own there, and CUPS_SERVER points
// the test program at it, so that neither the system's scheduler nor a
// parallel test meets it. Its one queue is the default destination, named
// by LPDEST, which CUPS puts before any default of the user's own (the
// Default line of ~/.cups/lpoptions, PRINTER). It prints through cups-pdf
// into a folder of its own, with A4 as its default paper. cups-pdf reads
// its settings only from the system's CUPS folder, by the name in the
// queue's device address: that settings file is there while the scheduler
// runs. cups-pdf runs only under a scheduler started as root.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <sys/types.h>

namespace kbtest {

class CupsQueue {
public:
    // The queue shared by the tests of one test program, started at its
    // first use and stopped when the program ends; null, with the reason in
    // `why`, where CUPS or cups-pdf is missing, the test does not run as
    // root, or the scheduler does not come up. CUPS's client library keeps
    // the first scheduler it was shown, so it is started before the program
    // asks CUPS anything; callers check that the default printer is
    // name() (it is not when CUPS was asked before).
    static CupsQueue* shared(QString* why);

    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    // The queue's name, as a print dialog lists it.
    static QString name();
    // The paper the queue prints on unless a job names another.
    static QString defaultPaper() { return QStringLiteral("A4"); }

    // Waits (a minute at most) until the queue has no job left and cups-pdf
    // has written one PDF file, and moves that file to `to`; false with the
    // reason in `why`.
    bool takePdf(const QString& to, QString* why) const;

private:
    CupsQueue() = default;
    bool start();
    // A path in the scheduler's temporary folder.
    QString at(const QString& name) const;
    bool writeConfig() const;
    // Runs a CUPS command against this scheduler; whether it succeeded, its
    // standard output in `output`.
    bool command(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const;
    bool awaitScheduler(int ms) const;
    QString logTail() const;
    // Sets an environment variable of the program while the scheduler runs.
    void setWhileRunning(const char* name, const QString& value);
    void stop();

    QTemporaryDir folder_;
    QString socket_;
    QString pdfSettings_; // cups-pdf's settings file for the queue
    QString error_;
    // The program's own values of the variables set for the scheduler.
    std::map<QByteArray, std::optional<QByteArray>> savedEnvironment_;
    pid_t scheduler_ = 0;
};

} // namespace kbtest
