#include "postline/tests/PostlineFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <dlfcn.h>

namespace posttest {

void PostlineTest::SetUp()
{
    TempHomeTest::SetUp();
    qputenv("KEELBOOK_MQ_WAIT_SCALE", "0.02");
    hq = std::make_unique<kbtest::HqSim>(path(QStringLiteral("site")));
}

void PostlineTest::TearDown()
{
    unload();
    hq.reset();
    qunsetenv("KEELBOOK_MQ_WAIT_SCALE");
    qunsetenv("KEELBOOK_MQ_CONNECT_SCALE");
    TempHomeTest::TearDown();
}

void PostlineTest::start(const QStringList& switches)
{
    ASSERT_TRUE(hq->start(switches)) << hq->error().toStdString();
    load();
}

void PostlineTest::load()
{
    library = load(hq->programFolder() + QStringLiteral("/libpostline.so"), x);
    ASSERT_NE(library, nullptr);
}

void* PostlineTest::load(const QString& file, Exports& exports)
{
    void* handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    if (handle == nullptr)
        return nullptr;
    auto bind = [handle](const char* name, auto& function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        EXPECT_NE(function, nullptr) << name;
    };
    bind("Connect", exports.Connect);
    bind("Connections", exports.Connections);
    bind("Disconnect", exports.Disconnect);
    bind("MoveToByteArray", exports.MoveToByteArray);
    bind("Send", exports.Send);
    bind("SetLogging", exports.SetLogging);
    bind("SetQuietMode", exports.SetQuietMode);
    bind("TryAutoDial", exports.TryAutoDial);
    bind("VerifyMQ", exports.VerifyMQ);
    bind("WriteLog", exports.WriteLog);
    return handle;
}

void PostlineTest::unload()
{
    if (library == nullptr)
        return;
    dlclose(library);
    library = nullptr;
    x = Exports();
    const QByteArray file = (hq->programFolder() + QStringLiteral("/libpostline.so")).toLocal8Bit();
    void* still = dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the library stayed loaded";
    if (still != nullptr)
        dlclose(still);
}

int32_t PostlineTest::read(const int32_t& word)
{
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(word)).load(std::memory_order_acquire);
}

int32_t PostlineTest::waitFor(const int32_t& word, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (read(word) == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return read(word);
}

int32_t PostlineTest::connect()
{
    x.SetQuietMode(&w.reason);
    if (x.Connect(&w.linkStatus, 0) == 0)
        return 0;
    return waitFor(w.linkStatus);
}

int32_t PostlineTest::send(const QByteArray& request)
{
    w.length = uint32_t(request.size());
    w.reply = nullptr;
    x.Send(&w.length, &w.ecb, request.constData(), &w.reply, &w.wait);
    return waitFor(w.ecb);
}

QByteArray PostlineTest::reply()
{
    QByteArray copy(qsizetype(w.length) + 1, 'x');
    EXPECT_EQ(x.MoveToByteArray(reinterpret_cast<uint8_t*>(copy.data())), 1);
    EXPECT_EQ(copy.back(), '\0');
    return copy.left(qsizetype(w.length));
}

QStringList PostlineTest::logTexts() const
{
    QFile file(dataFolder() + QStringLiteral("postlinedll.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line(
        QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d -  Ticks: \\d{6,} - (.*)$"));
    // A logged reply keeps its own line ends: a line without the time and
    // ticks continues the text before it.
    QStringList texts;
    const QByteArray all = file.readAll();
    EXPECT_TRUE(all.isEmpty() || all.endsWith('\n'));
    QStringList lines = QString::fromLatin1(all).split(u'\n');
    lines.removeLast();
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            texts << match.captured(1);
        else if (!texts.isEmpty())
            texts.last() += u'\n' + text;
        else
            ADD_FAILURE() << "the log begins without time and ticks: " << text.toStdString();
    }
    return texts;
}

QByteArray PostlineTest::rightsRequest(const QString& password)
{
    return (QStringLiteral("5001KORVMQ0074") + password.leftJustified(8, u' ')).toLatin1() + '\0';
}

QByteArray PostlineTest::downloadRequest(const char* code)
{
    return QByteArray(code) + "0074" + kbtest::HqSim::kPassword.leftJustified(8, u' ').toLatin1()
        + kbtest::HqSim::kUnitCode.toLatin1() + "B100001" + '\0';
}

} // namespace posttest
