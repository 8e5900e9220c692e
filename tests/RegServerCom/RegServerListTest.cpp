/*
 * Checks how CRegistrationData takes in, stores and alters its list of registration servers. The
 * list is text with one section per server and its URLs as keys, where a bar separates alternative
 * URLs. It arrives from a server through setRegServerListFromServer, is packed in encrypted form
 * for the database row, and comes back through unpackRegServerList; setRegServerUrl changes a
 * single address afterwards. Server replies are scripted in advance, and a log capture has to
 * exist before the call whose messages it is to hold.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "AccountTestSupport.h"
#include "QmLogCapture.h"
#include "RegServerCom/CRegistrationData.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

namespace {

// The port and the path are spelled out so that a test can see which parts of the address survive
// when only the host is replaced.
const QByteArray kOneServer = "[RegOne]\nreg-server-url=https://one.example:8443/reg\n"
                              "notification-url=https://one.example/notify\nping-url=https://one.example/ping\n";

QByteArray listReply(const QByteArray& listText)
{
    QByteArray escaped = listText;
    // The ampersand must be replaced first. In the other order "<" would become "&lt;" and then
    // "&amp;lt;", and the reader would get "&lt;" back.
    escaped.replace('&', "&amp;").replace('<', "&lt;");
    return "<?xml version=\"1.0\"?><reply><intresult>0</intresult><list>" + escaped + "</list></reply>";
}

// Returns the column as stored, still packed. A missing row gives an empty array.
QByteArray storedList(quint32 id)
{
    CDBQuery query = CDBAPI().getRegistrations(id);
    return query.isActive() && query.next() ? query.getByteArray(QStringLiteral("RegServerList")) : QByteArray();
}

} // namespace

using RegServerListTest = AccountDatabaseTest;

// One of the alternatives is chosen when the list is loaded and then kept until the next load,
// which the five repeated reads confirm. The outer loop stops once both have been seen; if both
// are equally likely, 64 loads that all give the same one have a chance of 1 in 2 to the power of
// 63.
TEST_F(RegServerListTest, AlternativeUrlsArePickedPerLoad)
{
    const QByteArray text = "[RegOne]\nreg-server-url=https://a.example/reg|https://b.example/reg\n";
    CRegistrationData data;
    QSet<QString> seen;
    for (int load = 0; load < 64 && seen.size() < 2; ++load) {
        ASSERT_TRUE(data.setRegServerListFromServer(text, QStringLiteral("RegOne"), QStringLiteral("test")));
        const QString picked = data.getRegServerUrl(QStringLiteral("RegOne")).asString();
        for (int again = 0; again < 5; ++again)
            ASSERT_EQ(data.getRegServerUrl(QStringLiteral("RegOne")).asString(), picked);
        seen.insert(picked);
    }
    EXPECT_EQ(seen, (QSet<QString>{QStringLiteral("https://a.example/reg"), QStringLiteral("https://b.example/reg")}));
    // The alternative that was not picked stays in the list.
    EXPECT_EQ(data.getRegServerUrls(QStringLiteral("RegOne")).urls(CRegServerUrls::eRegServer).size(), 2);
}

// A refused list must leave the earlier one in force and log the reason. The same text coming from
// the database is judged less strictly: a bad URL or a missing required server is let through
// there, corrupted or oversized text is not.
TEST_F(RegServerListTest, ReceivedListsThatAreRefused)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        const char* logged;
        bool installedByForce;
    };
    // 20 characters of address and 2100 of path make 2120, above the limit of 2048.
    const QByteArray longUrl = "https://one.example/" + QByteArray(2100, 'p');
    const Case cases[] = {
        {"an empty part", "[RegOne]\nreg-server-url=https://one.example/reg\nping-url=https://p.example||https://q.example\n",
         "Rejected Reg Server List", true},
        {"required server missing", "[RegTwo]\nreg-server-url=https://two.example/reg\n",
         "does not contain Reg Server", true},
        {"corrupted text", "[RegOne]\nnothing=here\n", "Corrupted Reg Server List", false},
        {"a URL over 2048 characters", "[RegOne]\nreg-server-url=" + longUrl + "\n", "Rejected Reg Server List", true},
        {"a list over 256 KiB", kOneServer + "#" + QByteArray(CRegistrationData::kMaxRegServerListSize, 'x') + "\n",
         "too large", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistrationData data;
        // A valid list goes in first, so that there is something a refused one could wrongly
        // replace.
        ASSERT_TRUE(data.setRegServerListFromServer(kOneServer, QStringLiteral("RegOne"), QStringLiteral("first")));
        const QStringList before = data.regServerNames();
        // Created after the first load, so it holds only what the refused call logs.
        QmLogCapture log;
        EXPECT_FALSE(data.setRegServerListFromServer(c.text, QStringLiteral("RegOne"), QStringLiteral("test")));
        // Cuts the log to 2000 characters in the failure message.
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << qPrintable(log.text().left(2000));
        EXPECT_EQ(data.regServerNames(), before);
        EXPECT_EQ(data.getRegServerUrlText(QStringLiteral("RegOne")), QStringLiteral("https://one.example:8443/reg"));

        // The same text stored with a registration is installed by force.
        const bool forced = data.unpackRegServerList(encrypt(c.text), QStringLiteral("RegOne"),
                                                     QStringLiteral("- List From DB -"), true, true);
        EXPECT_EQ(forced, c.installedByForce);
    }
}

TEST_F(RegServerListTest, EmptyColumnHoldsOnlyTheDistributorsServer)
{
    useDistributor("reg-server-name=DistReg\r\nreg-server-url=https://dist.example/reg\r\n");
    CRegistrationData data;
    ASSERT_TRUE(data.unpackRegServerList(QByteArray(""), QStringLiteral("DistReg"), QStringLiteral("- List From DB -"),
                                         true, true));
    EXPECT_EQ(data.regServerNames(), QStringList{QStringLiteral("DistReg")});
    EXPECT_EQ(data.getRegServerUrl(QStringLiteral("DistReg")).asString(), QStringLiteral("https://dist.example/reg"));
    // A name that is not listed gives an empty URL; the distributor's address does not step in for
    // it.
    EXPECT_TRUE(data.getRegServerUrl(QStringLiteral("Unknown")).isEmpty());
}

// The packed form must not show the host name, and a second object must be able to read it. Bytes
// that cannot be decrypted are refused with a message in the log and a false result.
TEST_F(RegServerListTest, PackedListRoundTrips)
{
    CRegistrationData data;
    ASSERT_TRUE(data.setRegServerListFromServer(kOneServer, QStringLiteral("RegOne"), QStringLiteral("test")));
    const QByteArray packed = data.packRegServerList();
    EXPECT_FALSE(packed.contains("one.example"));
    CRegistrationData back;
    ASSERT_TRUE(back.unpackRegServerList(packed, QStringLiteral("RegOne"), QStringLiteral("db"), true, true));
    EXPECT_EQ(back.getNotificationUrl(QStringLiteral("RegOne")).asString(), QStringLiteral("https://one.example/notify"));
    QmLogCapture log;
    EXPECT_FALSE(back.unpackRegServerList(QByteArray("not encrypted"), QStringLiteral("RegOne"), QStringLiteral("db"),
                                          true, true));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to decrypt Reg Server List from database")));
}

TEST_F(RegServerListTest, AnnouncedAddresses)
{
    struct Case
    {
        const char* name;
        QByteArray list;
        QString announced;
        QString after;
    };
    const QByteArray httpsList = kOneServer;
    const QByteArray httpList = "[RegOne]\nreg-server-url=http://one.example/reg\n";
    // Marks the rows where nothing may change; those are compared with the address read before the
    // announcement.
    const QString unchanged = QStringLiteral("https://one.example:8443/reg");
    const Case cases[] = {
        {"bare host name", httpsList, QStringLiteral("two.example"), QStringLiteral("https://two.example:8443/reg")},
        {"a new https URL", httpsList, QStringLiteral("https://new.example/reg"), QStringLiteral("https://new.example/reg")},
        {"host name with a bar", httpsList, QStringLiteral("a|b"), unchanged},
        {"https turned into http", httpsList, QStringLiteral("http://evil.example/reg"), unchanged},
        {"one of two URLs plain", httpsList, QStringLiteral("https://a.example/r|http://b.example/r"), unchanged},
        {"another protocol", httpsList, QStringLiteral("ftp://files.example/reg"), unchanged},
        {"no host", httpsList, QStringLiteral("file:///etc/passwd"), unchanged},
        {"a URL over 2048 characters", httpsList,
         QStringLiteral("https://long.example/") + QString(2100, QLatin1Char('p')), unchanged},
        {"plain stays plain", httpList, QStringLiteral("http://two.example/reg"), QStringLiteral("http://two.example/reg")},
        {"plain may become https", httpList, QStringLiteral("https://two.example/reg"),
         QStringLiteral("https://two.example/reg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistrationData data;
        // setRegServerUrl takes no server name, so the entry it changes is the one named here.
        data.setRegServerName(QStringLiteral("RegOne"));
        ASSERT_TRUE(data.setRegServerListFromServer(c.list, QStringLiteral("RegOne"), QStringLiteral("test")));
        const QString before = data.getRegServerUrlText(QStringLiteral("RegOne"));
        data.setRegServerUrl(c.announced);
        EXPECT_EQ(data.getRegServerUrlText(QStringLiteral("RegOne")), c.after == unchanged ? before : c.after);
    }
}

// The first announcement has to write the row by itself, since no save follows it. Reading the
// column into a second object shows the new address came from the database and not from memory.
TEST_F(RegServerListTest, RepeatedAnnouncementSavesNothing)
{
    CRegistrationData data;
    data.setUserName(QStringLiteral("mia"));
    data.setRegServerName(QStringLiteral("RegOne"));
    ASSERT_TRUE(data.setRegServerListFromServer(kOneServer, QStringLiteral("RegOne"), QStringLiteral("test")));
    ASSERT_TRUE(data.saveRegistrationData(false));
    const quint32 id = data.getRegistrationID();

    data.setRegServerUrl(QStringLiteral("two.example"));
    const QByteArray saved = storedList(id);
    CRegistrationData reread;
    ASSERT_TRUE(reread.unpackRegServerList(saved, QStringLiteral("RegOne"), QStringLiteral("db"), true, true));
    EXPECT_EQ(reread.getRegServerUrlText(QStringLiteral("RegOne")), QStringLiteral("https://two.example:8443/reg"));

    // The address is already in force, so the column must keep exactly the same bytes.
    data.setRegServerUrl(QStringLiteral("two.example"));
    EXPECT_EQ(storedList(id), saved);
}

// A server that is not in the list counts as having the key, so a caller asking whether a key is
// still to be sent gets no work for it. Loading a list clears the flags, even when the text is the
// same as before.
TEST_F(RegServerListTest, KeySentFlags)
{
    CRegistrationData data;
    ASSERT_TRUE(data.setRegServerListFromServer(kOneServer, QStringLiteral("RegOne"), QStringLiteral("test")));
    EXPECT_TRUE(data.isKeySent(QStringLiteral("Unlisted")));
    EXPECT_FALSE(data.isKeySent(QStringLiteral("RegOne")));
    data.setKeySent(QStringLiteral("RegOne"));
    data.setKeySent(QStringLiteral("Unlisted"));
    EXPECT_TRUE(data.isKeySent(QStringLiteral("RegOne")));
    ASSERT_TRUE(data.setRegServerListFromServer(kOneServer, QStringLiteral("RegOne"), QStringLiteral("test")));
    EXPECT_FALSE(data.isKeySent(QStringLiteral("RegOne")));

    EXPECT_EQ(regServerKeyName(QStringLiteral("RegOne")), QStringLiteral("regserver::RegOne"));
    // An empty server name gives an empty key name and not the bare prefix.
    EXPECT_TRUE(regServerKeyName(QString()).isEmpty());
}

// Looking up RegTwo, which the first list lacks, asks RegOne for its list once and finds the entry
// there. The later lookup of RegThree fails without a second request, and that is not reported as
// a communication error.
TEST_F(RegServerListTest, UnlistedServerIsFetchedOncePerRegistration)
{
    CRegistrationData data;
    data.setRegServerName(QStringLiteral("RegOne"));
    ASSERT_TRUE(data.setPreLoginState(QStringLiteral("ACME"), kOneServer, QStringLiteral("RegOne"),
                                      QStringLiteral("prelogin")));
    // A fresh registration has not fetched its list yet.
    data.setUserName(QStringLiteral("nina"));
    ASSERT_TRUE(data.saveRegistrationData(false));
    script().addRegServerListReply(listReply(kOneServer + "[RegTwo]\nreg-server-url=https://two.example/reg\n"));
    // Starts as true, so the false expected below must have been written by the call.
    bool commError = true;
    EXPECT_TRUE(data.findRegServer(QStringLiteral("RegTwo"), &commError));
    EXPECT_FALSE(commError);
    EXPECT_EQ(script().listCalls(), QStringList{QStringLiteral("RegOne")});

    EXPECT_FALSE(data.findRegServer(QStringLiteral("RegThree"), &commError));
    EXPECT_FALSE(commError);
    EXPECT_EQ(script().listCalls().size(), 1);
}

// An empty reply with code 0 and a reply that is not XML both become eNoTransport, while an error
// code such as -7 is handed on unchanged.
TEST_F(RegServerListTest, ServerReplies)
{
    struct Case
    {
        const char* name;
        QByteArray reply;
        int code;
        int result;
        const char* logged;
    };
    const Case cases[] = {
        {"no reply", QByteArray(), 0, IRegServerCommands::eNoTransport, "Failed to getRegServerList"},
        {"an error", QByteArray(), -7, -7, "Failed to getRegServerList"},
        {"not XML", "this is <not xml", 0, IRegServerCommands::eNoTransport, "Failed to parse XML"},
        {"a list", listReply(kOneServer), 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script().addRegServerListReply(c.reply, c.code);
        QByteArray list;
        QmLogCapture log;
        EXPECT_EQ(CRegistrationData::getRegServerList(CRegServerUrls(), &list), c.result);
        // A row without a log text is the success case, where the list has to come out of the XML
        // exactly as it went in.
        if (c.logged) {
            EXPECT_TRUE(log.contains(QLatin1String(c.logged)));
        } else {
            EXPECT_EQ(list, kOneServer);
        }
    }
    CRegistrationData data;
    data.setRegServerName(QStringLiteral("RegOne"));
    script().addRegServerListReply(QByteArray(), -3);
    bool commError = false;
    EXPECT_FALSE(data.findRegServer(QStringLiteral("RegTwo"), &commError));
    // The failed fetch has to set this, which lets a caller tell an unreachable server from one
    // that is not listed.
    EXPECT_TRUE(commError);
}
