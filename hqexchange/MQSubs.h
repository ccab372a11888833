#pragma once

// MQSubs: the main program's side of the headquarters link. It binds the
// message-queue bridge library libpostline.so of the program folder at the
// first call, builds the request header and the requests, cuts an upload
// file into pieces, opens and ends the link, and turns the library's reason
// codes into messages. The exchange state machine (ExchangeState) drives it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

namespace kb {

class KV_Main;

// The words the library writes from its own threads: read them with
// ReadWord (acquire), and never while a request is outstanding for the
// length word.
inline std::int32_t gMQResult = 0;
inline std::uint32_t gMQLength = 0;
inline std::int32_t gMQECB = 0;
inline const std::uint8_t* gMQReplyPtr = nullptr;
inline std::int32_t gMQReason = 0;
// The request's bytes as sent; after a reply, the reply's bytes.
inline QByteArray gMQMessage;

// The request header's fields, built by PrepareMQHeader.
inline QString gHdrUnitNumber;
inline QString gHdrUnitPassword;
inline QString gHdrUnitCode;
inline QString gHdrUpdaterID;

// The upload being sent: its transaction code and file, and its pieces
// (gUploadPieces[i - 1] is piece i; handed out from the last).
inline QString gUploadCode;
inline QString gUploadFile;
inline bool gUploadFirstPiece = false;
inline int gUploadPieceCount = 0;
inline QStringList gUploadPieces;

// Reads a word the library writes, as its writer publishes it.
inline std::int32_t ReadWord(std::int32_t& word)
{
    return std::atomic_ref<std::int32_t>(word).load(std::memory_order_acquire);
}
inline std::uint32_t ReadWord(std::uint32_t& word)
{
    return std::atomic_ref<std::uint32_t>(word).load(std::memory_order_acquire);
}

// The library's calls the program makes. Each loads the library at its
// first use; a library that cannot be loaded raises kb::Error 53.
void SetLogging(std::int32_t on);
// Ends the link and lets the library go, so that the next call loads it
// again from the program folder (tests change the program folder).
void ReleasePostline();

// Builds the four header fields from the unit and the user's credentials;
// writes the trimmed user id and unit code back.
void PrepareMQHeader();
// The requests: user rights, a download (1 roster, 2 course modules, 3 job
// codes) and the next piece of the upload.
void RequestUserRights();
void RequestDownload(int kind);
void SendUploadChunk();
// Takes the reply over into gMQMessage: its bytes, then two zero bytes.
// True when headquarters refused the request (its first byte is "9").
bool TakeReply();
// The next piece of gUploadFile; raises kb::Error 53 when the file is gone.
QString NextUploadChunk();

// True when the program folder holds the client's configuration file.
bool IsMQClientInstalled();
// Quiet mode and the configuration's check; a bad one is told and ends the
// exchange.
void CheckMQInstall(KV_Main& main);
// Starts building the link; a refusal is told and ends the exchange.
void ConnectMQ(KV_Main& main);
// The main window's "File" and "Upload Changes" menus.
void EnableMQMenus(KV_Main& main, bool enabled);
// Ends the exchange: timer, state, link, menus, progress window.
void EndMQSession(KV_Main& main);
// Tells the text with the line of the reason code, then ends the exchange.
void ShowMQError(KV_Main& main, const QString& text);

} // namespace kb
