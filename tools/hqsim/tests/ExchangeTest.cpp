// What the simulated headquarters answers to each message, and how it
// reassembles uploads that arrive in pieces, the last piece first.

#include "tools/hqsim/Exchange.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace hqsim;

// Gives each test a temporary headquarters folder with one unit, 74, an exchange answering from it
// and one client session. ask() sends a raw message and upload() builds one with its header;
// stored() and storedText() then show what reached the unit's uploads folder.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(folder_.writeAccounts({{74, QStringLiteral("QZX"), QStringLiteral("DLPASS"), QStringLiteral("UPDATER8")}}));
        QDir().mkpath(folder_.unitFolder(74));
        // One line in each file, which AnswersByRequest expects back word for word.
        for (const auto& [name, content] : {std::pair {"roster.dat", "\"B100001\",Sailor,Ann\r\n"},
                 {"modules.cc", "\"B100001\",\"AP-101A\",202401\r\n"}, {"jobcodes.dat", "\"51701\",\"B100001\",74\r\n"}}) {
            QFile file(QDir(folder_.unitFolder(74)).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }

    // Every call shares session_, so successive messages come from one client. A test that needs a
    // client with no past makes its own Session.
    QByteArray ask(const QByteArray& request) { return exchange_.answer(request, session_).reply; }

    // Builds a 50-byte header before the piece: code 10, unit 4, password padded to 8, flag 3,
    // user id 7 and 18 blanks. The user id isn't padded here, so callers pass all seven
    // characters.
    QByteArray upload(const char* code, const char* password, const char* flag, const char* user, const QByteArray& piece)
    {
        return ask(QByteArray(code) + "0074" + QByteArray(password).leftJustified(8, ' ') + flag + user
            + QByteArray(18, ' ') + piece + '\0');
    }

    QStringList stored() const
    {
        // Empty while the uploads folder doesn't exist yet, so it can be asked before anything was
        // stored.
        return QDir(folder_.unitFolder(74) + QStringLiteral("/uploads")).entryList(QDir::Files);
    }

    QByteArray storedText(const QString& name) const
    {
        QFile file(folder_.unitFolder(74) + QStringLiteral("/uploads/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The order matters: the folder takes the path of dir_, and the exchange takes the folder, so
    // each must be built before the next.
    QTemporaryDir dir_;
    HqFolder folder_ {dir_.path()};
    Exchange exchange_ {folder_, {QByteArrayLiteral("KEELBOOK VERIFY"), QByteArrayLiteral("KORV HQ READY")}};
    Session session_;
};

TEST_F(ExchangeTest, AnswersByRequest)
{
    // Accepted requests have the code in 10 characters, the unit in 4, the password in 8, then the
    // unit code and member id. The refused ones, answered "9", break one of these: a password in
    // lower case, unit 75 without an account, a message cut short, or a blank that moves the unit
    // code by one place.
    const struct {
        QByteArray request;
        QByteArray reply;
    } cases[] = {
        {"KEELBOOK VERIFY", "KORV HQ READY"},
        {QByteArray("5001KORVMQ0074UPDATER8", 22) + '\0', "RIGHTSDL=1 UPLOADS=1"},
        {QByteArray("5001KORVMQ0074DLPASS  ") + '\0', "RIGHTSDL=1 UPLOADS=0"},
        {QByteArray("5001KORVMQ0074dlpass  ") + '\0', "9"},
        {QByteArray("5001KORVMQ0075DLPASS  ") + '\0', "9"},
        {QByteArray("5001KORVMQ00") + '\0', "9"},
        {QByteArray("5001KORVMQ00X4DLPASS  ") + '\0', "9"},
        {QByteArray("5002KORVMQ0074DLPASS  QZXB100001") + '\0', "\"B100001\",Sailor,Ann\r\n"},
        {QByteArray("5003KORVMQ0074UPDATER8 QZB100001") + '\0', "9"},
        {QByteArray("5003KORVMQ0074UPDATER8QZXB100001") + '\0', "\"B100001\",\"AP-101A\",202401\r\n"},
        {QByteArray("5006KORVMQ0074DLPASS  QZXB10000") + '\0', "\"51701\",\"B100001\",74\r\n"},
        {QByteArray("5006KORVMQ0074DLPASS  ") + '\0', "9"},
        {QByteArray("HELLO") + '\0', "9"},
        {QByteArray(), "9"},
    };
    for (const auto& c : cases) {
        // A new session for each case, so that rights gained by one request can't change the
        // answer to the next.
        Session fresh;
        EXPECT_EQ(exchange_.answer(c.request, fresh).reply, c.reply) << c.request.constData();
    }
    const QByteArray rights = ask(QByteArray("5001KORVMQ0074UPDATER8") + '\0');
    // Positions 9 and 19 hold the two digits of "RIGHTSDL=1 UPLOADS=1"; moving them would fail
    // here even if the words were still right.
    EXPECT_EQ(rights[9], '1');
    EXPECT_EQ(rights[19], '1');
}

TEST_F(ExchangeTest, MemberChangesReassembledFromPiecesLastFirst)
{
    // A six-character user id carries one blank of its own.
    EXPECT_EQ(upload("5011KORVMQ", "UPDATER8", "001", "B10001 ", ""), "RECEIVED 0");
    // The count is of the piece alone, without its header: twelve characters and the line end make
    // 14.
    EXPECT_EQ(upload("5011KORVMQ", "UPDATER8", "001", "B10001 ", "second piece\r\n"), "RECEIVED 14");
    EXPECT_EQ(upload("5011KORVMQ", "UPDATER8", "001", "B10001 ", "\"first\",1\r\n"), "RECEIVED 11");
    ASSERT_EQ(stored().size(), 1);
    EXPECT_TRUE(stored().first().startsWith(QLatin1String("5011KORVMQ-")));
    // The piece sent last stands first, and no header is kept in the file.
    EXPECT_EQ(storedText(stored().first()), QByteArray("\"first\",1\r\nsecond piece\r\n"));

    // The download password is refused for an upload, and so is flag 000 with code 5011, though
    // 5012 takes that flag in the next line.
    EXPECT_EQ(upload("5011KORVMQ", "DLPASS", "001", "B100001", "x"), "9");
    EXPECT_EQ(upload("5011KORVMQ", "UPDATER8", "000", "B100001", "x"), "9");
    EXPECT_EQ(upload("5012KORVMQ", "UPDATER8", "000", "B100001", "death report\r\n"), "RECEIVED 14");
    EXPECT_EQ(ask(QByteArray("5012KORVMQ0074UPDATER8000B100001  no eighteen blanks") + '\0'), "9");
    // One file for 5011 and one for 5012: the three refused messages left nothing behind.
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(ExchangeTest, OfficerChangesNeedTheUpdaterRightsAndTheirHeader)
{
    const QByteArray records = "5170120260000000B1000011\r\n";
    // Records without a header name no unit or password, so they are refused until the session has
    // shown updater rights, as the next request does.
    EXPECT_EQ(ask(records + '\0'), "9");
    EXPECT_EQ(ask(QByteArray("5001KORVMQ0074UPDATER8") + '\0'), "RIGHTSDL=1 UPLOADS=1");
    EXPECT_EQ(ask(QByteArray(1, '\0')), "RECEIVED 0");
    EXPECT_EQ(ask(records + '\0'), QByteArray("RECEIVED ") + QByteArray::number(records.size()));
    // The records were taken but wait in the session; they are stored once the piece with the
    // header comes.
    EXPECT_TRUE(stored().isEmpty());
    const QByteArray header = "5025KORVMQ0074UPDATER8000B100001" + QByteArray(18, ' ');
    const QByteArray first = header + "5170220260000000B1000021\r\n";
    // Here the count includes the header, 50 bytes and 26 of records, and the stored file keeps it
    // too, unlike the member changes.
    EXPECT_EQ(ask(first + '\0'), QByteArray("RECEIVED ") + QByteArray::number(first.size()));
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(storedText(stored().first()), first + records);

    // A second client with the download password is refused even with a complete header.
    Session other;
    EXPECT_EQ(exchange_.answer("5025KORVMQ0074DLPASS  000B100001" + QByteArray(18, ' ') + '\0', other).reply, "9");
}

TEST(HqFolder, MalformedAccountsNameFileAndLine)
{
    QTemporaryDir dir;
    const HqFolder folder(dir.path());
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"# units\n74,QZX,DLPASS,UPDATER8\n\n75,ABC,P1,P2\n", nullptr},
        {"74,QZX,DLPASS\n", "line 1: four fields expected"},
        {"# units\n74,QZX,DLPASS,UPDATER8\nx,ABC,P1,P2\n", "line 3: \"x\" is not a unit number"},
        {"74,ABCD,P1,P2\n", "line 1: \"ABCD\" is not a unit code"},
        {"74,ABC,,P2\n", "line 1: a password has one to eight"},
        {"74,ABC,P1,NINECHARS\n", "line 1: a password has one to eight"},
    };
    for (const auto& c : cases) {
        QFile file(folder.accountsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        // Closed so that the text is on disk before accounts() reads the file; opening for writing
        // has already cleared the text of the case before.
        file.close();
        std::optional<AccountsError> error;
        const QList<Account> accounts = folder.accounts(&error);
        if (c.error == nullptr) {
            EXPECT_FALSE(error) << error->text.toStdString();
            ASSERT_EQ(accounts.size(), 2);
            EXPECT_EQ(accounts[1].unit, 75);
            EXPECT_EQ(accounts[1].updaterPassword, QStringLiteral("P2"));
        } else {
            ASSERT_TRUE(error) << c.text;
            EXPECT_TRUE(error->text.startsWith(folder.accountsPath())) << error->text.toStdString();
            // Only a part of the message is compared, after the check that it begins with the path
            // of the file.
            EXPECT_TRUE(error->text.contains(QLatin1String(c.error))) << error->text.toStdString();
        }
    }
}

} // namespace
