#pragma once

// The exported functions of libpostline.so, the message-queue bridge library
// that the main program loads from its program folder and binds by name.
// The caller passes its words by address and polls them; the library writes
// them from its own threads: read the ECB (or the link status) with acquire
// order, e.g. std::atomic_ref<int32_t>(word).load(std::memory_order_acquire),
// and the length and reply-pointer words only after the ECB became 1.
//
// Values written: link status 0 building, 1 up and verified, -1 no
// connection, -2/-3/-4/-10 the verification failed with that ECB, -5 wrong
// verification reply; ECB 0 pending, 1 reply received, -2 put failed, -3 no
// buffer for the reply, -4 no reply (or get failed), -10 refused; reason
// word: a message-queue reason code (2033, 2058, 2059, 2538, ...), -9
// configuration invalid, -10 refused.

#include <cstdint>

extern "C" {

// Starts building the link; 1 started (or already up), 0 failed.
int32_t Connect(int32_t* linkStatus, int32_t hangupOption);
// 1 when a dial-up connection is up.
int32_t Connections(void);
// Ends the link; always 1.
int32_t Disconnect(void);
// Copies the last reply and one zero byte after it to `destination`.
int32_t MoveToByteArray(uint8_t* destination);
// Hands a request over: `length` holds its byte count (the reply's after the
// reply), the reply pointer word receives the library's reply buffer.
int32_t Send(uint32_t* length, int32_t* ecb, const char* message, const uint8_t** replyPointer,
    int32_t* waitSeconds);
// 0 switches the log off, anything else on.
void SetLogging(int32_t on);
// The reason-code word of quiet mode, or null for message boxes.
int32_t SetQuietMode(int32_t* reasonWord);
// The result of the user's auto-dial function; 0 when it cannot be called.
int32_t TryAutoDial(void);
// 1 when MQnames.ini is valid.
int32_t VerifyMQ(void);
// Appends a line to the log; 0 when logging is off.
int32_t WriteLog(const char* text);
}
