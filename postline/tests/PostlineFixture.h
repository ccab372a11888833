#pragma once

// The fixture of the library's tests: the headquarters simulator, the test's
// program folder with its copy of libpostline.so loaded by name as the main
// program loads it, the library's log read back line by line, and real
// message boxes of the library answered like a user would.

#include "testsupport/HqSim.h"
#include "testsupport/LibraryBoxes.h"
#include "testsupport/KbTest.h"

#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>

namespace posttest {

// The exports, bound by name.
struct Exports {
    int32_t (*Connect)(int32_t*, int32_t) = nullptr;
    int32_t (*Connections)() = nullptr;
    int32_t (*Disconnect)() = nullptr;
    int32_t (*MoveToByteArray)(uint8_t*) = nullptr;
    int32_t (*Send)(uint32_t*, int32_t*, const char*, const uint8_t**, int32_t*) = nullptr;
    void (*SetLogging)(int32_t) = nullptr;
    int32_t (*SetQuietMode)(int32_t*) = nullptr;
    int32_t (*TryAutoDial)() = nullptr;
    int32_t (*VerifyMQ)() = nullptr;
    int32_t (*WriteLog)(const char*) = nullptr;
};

using kbtest::BoxWatcher;

// The words of one exchange, as the main program keeps them.
struct Words {
    int32_t linkStatus = 0;
    int32_t ecb = 0;
    uint32_t length = 0;
    const uint8_t* reply = nullptr;
    int32_t reason = 0;
    int32_t wait = 180;
};

class PostlineTest : public kbtest::TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator (with its switches) and loads the library.
    void start(const QStringList& switches = {});
    void load();
    // Loads the library file `file` and binds its exports; its handle.
    static void* load(const QString& file, Exports& exports);
    void unload();
    // The words read as the caller reads them: acquire.
    static int32_t read(const int32_t& word);
    // Waits, letting window events run, until the word is not 0; its value.
    static int32_t waitFor(const int32_t& word, int ms = 20000);
    // Connect in quiet mode and wait for the link; the link status.
    int32_t connect();
    // Sends a request (NUL counted) and waits for its ECB; the ECB.
    int32_t send(const QByteArray& request);
    // The last reply copied out with MoveToByteArray.
    QByteArray reply();
    // The texts of the log's lines, each line checked for its time and ticks.
    QStringList logTexts() const;

    static QByteArray rightsRequest(const QString& password);
    static QByteArray downloadRequest(const char* code);

    std::unique_ptr<kbtest::HqSim> hq;
    void* library = nullptr;
    Exports x;
    Words w;
};

} // namespace posttest
