// MQSubs: requests, upload pieces and link control of the headquarters
// exchange, over the library libpostline.so bound by name.
#include "hqexchange/MQSubs.h"

#include "core/DBcommon.h"
#include "core/ExchangeServices.h"
#include "core/MainGlobals.h"
#include "core/ProgramPaths.h"
#include "core/TextHelpers.h"
#include "hqexchange/ExchangeState.h"
#include "hqexchange/MQrunning.h"
#include "platform/Codepage.h"
#include "platform/Error.h"
#include "platform/mq/BrokerLogin.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MsgBox.h"
#include "core/MainServices.h"

#include <QFile>
#include <QLibrary>
#include <QTimer>
#include <memory>

namespace kb {

namespace {

// Exchanges messages with headquarters through a library loaded at first use. PrepareMQHeader
// fills the header texts, which the request functions join into one message for sendMessage;
// TakeReply later copies the answer into the same buffer. The gMQ words are shared with the
// library, which receives their addresses. Uploads are cut into pieces by NextUploadChunk, one for
// each SendUploadChunk. EndMQSession returns the state to its start after a failure or at the end.
constexpr qsizetype kPieceLength = 28000;

// The seven exports the program uses, bound at the first call.
struct Postline {
    QLibrary library;
    void (*SetLogging)(std::int32_t) = nullptr;
    std::int32_t (*SetQuietMode)(std::int32_t*) = nullptr;
    std::int32_t (*MoveToByteArray)(std::uint8_t*) = nullptr;
    std::int32_t (*Send)(std::uint32_t*, std::int32_t*, const char*, const std::uint8_t**, std::int32_t*)
        = nullptr;
    std::int32_t (*Disconnect)() = nullptr;
    std::int32_t (*Connect)(std::int32_t*, std::int32_t) = nullptr;
    std::int32_t (*VerifyMQ)() = nullptr;
};

// Lets ReleasePostline and EndMQSession see whether the library is loaded without loading it; the
// pointer is empty until postline() succeeds.
std::unique_ptr<Postline>& bound()
{
    static std::unique_ptr<Postline> library;
    return library;
}

template <typename F> void bind(Postline& p, F& function, const char* name)
{
    function = reinterpret_cast<F>(p.library.resolve(name));
    if (function == nullptr)
        throw Error(453, QStringLiteral("Can't find DLL entry point ") + QLatin1String(name) + QStringLiteral(" in ")
                + p.library.fileName(),
            QStringLiteral("MQSubs"));
}

Postline& postline()
{
    std::unique_ptr<Postline>& p = bound();
    if (p)
        return *p;
    auto made = std::make_unique<Postline>();
    made->library.setFileName(ProgramFolder() + QStringLiteral("/libpostline.so"));
    if (!made->library.load())
        throw Error(53, QStringLiteral("File not found: ") + made->library.errorString(), QStringLiteral("MQSubs"));
    bind(*made, made->SetLogging, "SetLogging");
    bind(*made, made->SetQuietMode, "SetQuietMode");
    bind(*made, made->MoveToByteArray, "MoveToByteArray");
    bind(*made, made->Send, "Send");
    bind(*made, made->Disconnect, "Disconnect");
    bind(*made, made->Connect, "Connect");
    bind(*made, made->VerifyMQ, "VerifyMQ");
    // Stored only when all seven functions were found, so a failed load leaves the pointer empty
    // and the next call tries again.
    p = std::move(made);
    return *p;
}

// The release order makes earlier writes visible to a thread that reads the word with acquire
// order.
template <typename T> void storeWord(T& word, T value)
{
    std::atomic_ref<T>(word).store(value, std::memory_order_release);
}

// Hands a request to the library: the text and its NUL, the words reset.
void sendMessage(const QString& text)
{
    // The words are reset before Send, since the library may set them from then on and a later
    // reset could wipe out its answer. The text is kept in a global so that it outlives this call.
    // The length counts the NUL: 10 characters of code, 4 of unit number and 8 of password give
    // 23.
    storeWord(gMQReason, 0);
    gMQMessage = encodeWindows1252(text);
    gMQMessage.append('\0');
    storeWord(gMQLength, std::uint32_t(gMQMessage.size()));
    storeWord(gMQReplyPtr, static_cast<const std::uint8_t*>(nullptr));
    storeWord(gMQECB, 0);
    gMQResult
        = postline().Send(&gMQLength, &gMQECB, gMQMessage.constData(), &gMQReplyPtr, &gSendTimeout);
}

QString mqReasonLine(std::int32_t reason)
{
    const QString tail = QStringLiteral("\nTry again later.\nIf error persists contact HQ support desk.");
    switch (reason) {
    case 2059:
        return QStringLiteral(" No response from server. Reason code = 2059") + tail;
    case 2033:
        return QStringLiteral(" No response from server and timeout has expired. Reason code = 2033\n"
                              " Server may be down, wait a while and try again.\n");
    case 2058:
        return QStringLiteral(" Queue manager name is not valid. Reason code = 2058") + tail;
    case 2538:
        return QStringLiteral(" MQ host unavailable, cannot complete transaction. Reason code = 2538") + tail;
    // Tells three causes apart: no login named, a login without a stored password, and a login
    // that was refused.
    case 2035: {
        const QString user = mq::BrokerUserName(ProgramFolder() + QStringLiteral("/MQnames.ini"));
        // Without a login named the link asks in anonymously; a broker that
        // refuses that wants a login, which only MQnames.ini can name.
        if (user.isEmpty())
            return QStringLiteral(" The headquarters broker wants a login, and MQnames.ini in the program "
                                  "folder names none\n (UserName in the section its ProcessMode names).\n"
                                  " Ask HQ support for the broker login. Reason code = 2035");
        if (mq::ReadBrokerPassword(user).isEmpty())
            return QStringLiteral(" No password is kept for the headquarters broker login \"%1\".\n"
                                  " Enter it under Settings, User Authorization. Reason code = 2035")
                .arg(user);
        return QStringLiteral(" The headquarters broker refused the login \"%1\".\n"
                              " Check its password under Settings, User Authorization. Reason code = 2035")
            .arg(user);
    }
    case 2080:
        return QStringLiteral(" The server's reply is larger than any reply headquarters sends: it was refused."
                              " Reason code = 2080")
            + tail;
    default:
        break;
    }
    if (reason >= 0)
        return QStringLiteral(" Server error, cannot complete transaction. Reason code = ") + QString::number(reason)
            + tail;
    return QStringLiteral(" Logical error code = ") + QString::number(reason) + tail;
}

} // namespace

void SetLogging(std::int32_t on)
{
    postline().SetLogging(on);
}

void ReleasePostline()
{
    std::unique_ptr<Postline>& p = bound();
    if (!p)
        return;
    // Disconnect must come before the unload, after which the function pointers are dead. QLibrary
    // does not unload in its destructor, so it is done explicitly; a later call to postline()
    // loads it afresh.
    p->Disconnect();
    p->library.unload();
    p.reset();
}

// Must run before the requests, which join these texts without separators and so depend on their
// widths. Unit 57 becomes "0057", the password is padded or cut to 8, and a one-letter unit code
// gets two blanks in front. An updater id of 6 characters gets one blank; other lengths stay as
// they are.
void PrepareMQHeader()
{
    QString number = QString::number(gSquadNo).trimmed();
    if (number.size() < 4)
        number = number.rightJustified(4, u'0');
    gHdrUnitNumber = number;
    gHdrUnitPassword = gUserPW.leftJustified(8, u' ', true);
    const QString id = TrimBlanks(gUserID);
    gUserID = id.leftJustified(8, u' ');
    gHdrUpdaterID = id.size() == 6 ? id + u' ' : id;
    const QString code = TrimBlanks(gUnitKind);
    gUnitKind = code;
    gHdrUnitCode = code.rightJustified(3, u' ');
}

void RequestUserRights()
{
    sendMessage(QStringLiteral("5001KORVMQ") + gHdrUnitNumber + gHdrUnitPassword);
}

void RequestDownload(int kind)
{
    const QString code = kind == 1 ? QStringLiteral("5002KORVMQ")
        : kind == 2                ? QStringLiteral("5003KORVMQ")
                                   : QStringLiteral("5006KORVMQ");
    sendMessage(code + gHdrUnitNumber + gHdrUnitPassword + gHdrUnitCode + gHdrUpdaterID);
}

void SendUploadChunk()
{
    const QString piece = NextUploadChunk();
    // Under this code the piece is the whole message; the others get the header, a three-digit
    // flag and 18 blanks in front.
    if (gUploadCode == QStringLiteral("5025KORVMQ")) {
        sendMessage(piece);
        return;
    }
    const QString flag = gUploadCode == QStringLiteral("5011KORVMQ") ? QStringLiteral("001") : QStringLiteral("000");
    sendMessage(gUploadCode + gHdrUnitNumber + gHdrUnitPassword + flag + gHdrUpdaterID + QString(18, u' ') + piece);
}

bool TakeReply()
{
    const qsizetype length = ReadWord(gMQLength);
    // MoveToByteArray is given no size, so the buffer must be large enough beforehand. A reply of
    // 5 bytes gets 7, the last two set to NUL. An empty reply returns false before its first byte
    // is tested.
    gMQMessage.resize(length + 2);
    gMQResult = postline().MoveToByteArray(reinterpret_cast<std::uint8_t*>(gMQMessage.data()));
    gMQMessage[length] = '\0';
    gMQMessage[length + 1] = '\0';
    return length > 0 && gMQMessage.at(0) == '9';
}

// The first call reads and splits the file, and each call hands out one piece, the last piece
// first. gUploadPieceCount is the number still to come; at zero the result is empty.
QString NextUploadChunk()
{
    if (gUploadFirstPiece) {
        QFile file(gUploadFile);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(53, QStringLiteral("File not found: ") + gUploadFile, QStringLiteral("NextUploadChunk"));
        QString text = decodeWindows1252(file.readAll());
        const qsizetype n = text.size();
        // Drops the file's final character, such as the byte 26 that MakeK604upload writes.
        text.chop(1);
        // Cleared after the file was opened, so a missing file raises the error again on the next
        // call.
        gUploadFirstPiece = false;
        // Rounds up: 60001 characters give (60001 + 27999) / 28000 = 3 pieces.
        const int count = n <= 0 ? 0 : int((n + kPieceLength - 1) / kPieceLength);
        if (count <= 1) {
            gUploadPieceCount = 0;
            gUploadPieces.clear();
            return text;
        }
        gUploadPieces = QStringList();
        for (int i = 0; i < count; ++i)
            gUploadPieces.append(QString());
        qsizetype at = 0;
        for (int i = 0; i < count; ++i) {
            if (text.size() - at <= kPieceLength) {
                gUploadPieces[i] = text.mid(at);
                break;
            }
            // The cut falls after the first line end at or beyond the limit, so a piece may exceed
            // 28000 characters but no line is split. Without a further line end the rest goes into
            // one piece.
            const qsizetype lineEnd = text.indexOf(QStringLiteral("\r\n"), at + kPieceLength - 1);
            const qsizetype end = lineEnd < 0 ? text.size() : lineEnd + 2;
            gUploadPieces[i] = text.mid(at, end - at);
            at = end;
        }
        gUploadPieceCount = count;
    }
    if (gUploadPieceCount <= 0)
        return QString();
    // With three pieces the indexes run 2, 1, 0. The piece is copied before the list is cleared.
    const QString piece = gUploadPieces.at(gUploadPieceCount - 1);
    if (gUploadPieceCount == 1)
        gUploadPieces.clear();
    --gUploadPieceCount;
    return piece;
}

bool IsMQClientInstalled()
{
    // Judges by the settings file alone; the library is not loaded for this.
    return QFile::exists(ProgramFolder() + QStringLiteral("/MQnames.ini"));
}

void CheckMQInstall(KV_Main& main)
{
    gMQResult = postline().SetQuietMode(&gMQReason);
    gMQResult = postline().VerifyMQ();
    if (gMQResult == 0) {
        // Zero means failure. The session ends before the message box, so the exchange timer does
        // not fire while the box waits.
        EndMQSession(main);
        ShowMQError(main, QStringLiteral("MQ installation problem or 'mqnames.ini' file is bad."));
    }
}

void ConnectMQ(KV_Main& main)
{
    storeWord(gMQECB, 0);
    gMQResult = postline().Connect(&gMQECB, std::int32_t(gHangupOption.toInt()));
    if (gMQResult == 0) {
        EndMQSession(main);
        ShowMQError(main, QStringLiteral("Cannot connect to server."));
    }
}

void EnableMQMenus(KV_Main& main, bool enabled)
{
    SetFileExportMenusEnabled(main, enabled);
}

void EndMQSession(KV_Main& main)
{
    gMQEnding = true;
    ExchangeTimer(main).stop();
    gMQState = mqInitialize;
    // A session that ends before the library was loaded must not load it just to disconnect.
    if (bound())
        gMQResult = postline().Disconnect();
    gExchangeRunning = false;
    K604UploadPending = false;
    ODUploadPending = false;
    EnableMQMenus(main, true);
    // Comes after the menus were enabled, since a user who is not an updater has to end up with
    // the export menu off.
    if (!gUpdater) {
        SetExportMenuEnabled(main, false);
        SaveSetting(gAppName, gDBSection, QStringLiteral("Updater"), QStringLiteral("False"));
    }
    UnloadMQrunning();
}

void ShowMQError(KV_Main& main, const QString& text)
{
    // The reason is read before the session ends, ahead of the Disconnect there.
    MsgBox(text + u'\n' + mqReasonLine(ReadWord(gMQReason)), vbOKOnly);
    EndMQSession(main);
}

} // namespace kb
