#pragma once

// Values of the message-queue client layer: completion and reason codes,
// open, get and match options, as the message-queue client classes number
// them, and the message and get options objects. The layer carries them over
// AMQP 1.0 (QueueManager.h, Queue.h).

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace kb::mq {

// Completion codes.
constexpr int MQCC_OK = 0;
constexpr int MQCC_WARNING = 1;
constexpr int MQCC_FAILED = 2;

// Reason codes the layer reports.
constexpr int MQRC_NONE = 0;
constexpr int MQRC_CONNECTION_BROKEN = 2009; // the link dropped after it was up
constexpr int MQRC_HCONN_ERROR = 2018; // call on a queue manager that is not connected
constexpr int MQRC_HOBJ_ERROR = 2019; // call on a queue that is not open
constexpr int MQRC_NO_MSG_AVAILABLE = 2033; // no matching message within the wait
constexpr int MQRC_NOT_AUTHORIZED = 2035; // the login was refused, or there is no password to give
constexpr int MQRC_NOT_OPEN_FOR_INPUT = 2037;
constexpr int MQRC_NOT_OPEN_FOR_OUTPUT = 2039;
constexpr int MQRC_PUT_INHIBITED = 2051; // the server refused the message
constexpr int MQRC_Q_MGR_NAME_ERROR = 2058; // the server has no queue manager of that name
constexpr int MQRC_Q_MGR_NOT_AVAILABLE = 2059; // no connection: refused, silent, or not trusted
constexpr int MQRC_TRUNCATED_MSG_FAILED = 2080; // the message is longer than the buffer; it stays queued
constexpr int MQRC_UNKNOWN_OBJECT_NAME = 2085; // the server has no queue of that name
constexpr int MQRC_FORMAT_ERROR = 2110; // the message cannot be read as a reply; it is not kept
constexpr int MQRC_CONNECTION_QUIESCING = 2202; // the connection is being ended by its owner
constexpr int MQRC_HOST_NOT_AVAILABLE = 2538; // the host name does not resolve

// Channel transport.
constexpr int MQXPT_TCP = 2;

// Queue open options.
constexpr int MQOO_INPUT_SHARED = 2;
constexpr int MQOO_OUTPUT = 16;
constexpr int MQOO_FAIL_IF_QUIESCING = 8192;

// Get-message options and match options.
constexpr int MQGMO_WAIT = 1;
constexpr int MQGMO_FAIL_IF_QUIESCING = 8192;
constexpr int MQGMO_CONVERT = 16384;
constexpr int MQGMO_COMPLETE_MSG = 65536;
constexpr int MQMO_MATCH_MSG_ID = 1;
constexpr int MQMO_MATCH_CORREL_ID = 2;

// The format name of a text message.
inline const QString MQFMT_STRING = QStringLiteral("MQSTR   ");

// One message. For a put it holds its data; for a get it reads into the
// caller's buffer given by useFullBuffer. A put gives the message a new
// identifier when it has none. On the wire a message's identifier is the
// AMQP message id, and the identifier a reply carries (the request's) is its
// AMQP correlation id: a get that matches by identifier takes the message
// whose correlation id is that identifier.
class Message {
public:
    QString format;
    QByteArray messageId;
    QByteArray correlationId;
    QString replyToQueueManagerName;
    QString replyToQueueName;

    // Data of a message to put.
    void write(const char* data, size_t length) { data_ = QByteArray(data, qsizetype(length)); }
    const QByteArray& data() const { return data_; }

    // Where a get places the message's data: the whole buffer may be filled.
    void useFullBuffer(char* buffer, size_t size)
    {
        buffer_ = buffer;
        bufferSize_ = size;
    }
    char* buffer() const { return buffer_; }
    size_t bufferSize() const { return bufferSize_; }

    // After a get: the bytes placed in the buffer, and the message's whole
    // length (larger than the buffer when the get failed with 2080; the
    // length it declares when it failed with 2110).
    size_t dataLength() const { return dataLength_; }
    size_t totalMessageLength() const { return totalLength_; }
    void setLengths(size_t data, size_t total)
    {
        dataLength_ = data;
        totalLength_ = total;
    }

private:
    QByteArray data_;
    char* buffer_ = nullptr;
    size_t bufferSize_ = 0;
    size_t dataLength_ = 0;
    size_t totalLength_ = 0;
};

// Options of one get.
struct GetMessageOptions {
    int options = 0;
    int matchOptions = 0;
    int waitInterval = 0; // milliseconds
};

} // namespace kb::mq
