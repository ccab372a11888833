// The exported functions of libpostline.so and the library's one
// application object, made when the library is loaded and ended (its
// threads joined) when it is unloaded.

#include "postline/Postline.h"
#include "postline/PostlineApp.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {

// The folder the library was loaded from: the program folder.
QString libraryFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&VerifyMQ), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

postline::CPostlineApp theApp(libraryFolder());

} // namespace

extern "C" {

int32_t Connect(int32_t* linkStatus, int32_t hangupOption)
{
    return theApp.Connect(linkStatus, hangupOption);
}

int32_t Connections(void)
{
    return theApp.Connections();
}

int32_t Disconnect(void)
{
    return theApp.Disconnect();
}

int32_t MoveToByteArray(uint8_t* destination)
{
    return theApp.MoveToByteArray(destination);
}

int32_t Send(uint32_t* length, int32_t* ecb, const char* message, const uint8_t** replyPointer, int32_t* waitSeconds)
{
    return theApp.Send(length, ecb, message, replyPointer, waitSeconds);
}

void SetLogging(int32_t on)
{
    theApp.SetLogging(on);
}

int32_t SetQuietMode(int32_t* reasonWord)
{
    return theApp.SetQuietMode(reasonWord);
}

int32_t TryAutoDial(void)
{
    return theApp.TryAutoDial();
}

int32_t VerifyMQ(void)
{
    return theApp.VerifyMQ();
}

int32_t WriteLog(const char* text)
{
    return text == nullptr ? 0 : theApp.WriteLog(QByteArray(text));
}
}
