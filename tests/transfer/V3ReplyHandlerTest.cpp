// Handling command-protocol replies against real Spaces in a real database:
// every failure row, the signature over JSON text and the Space password, and
// that a forged or unsigned reply changes nothing of a Space or the clock.
#include <gtest/gtest.h>

#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "core/CSpaceManager.h"
#include "cryptography/CHash.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/CV3ReplyHandler.h"

namespace {

const CHttpStatus kV3Ok(0, 200, QStringLiteral("GET"), QString());
const QByteArray kV3Auth = "AUTHCODEabcdefghijklmnopqrstuvwxyz012345678";

class V3ReplyHandlerTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        CHostServerProtocolV3::sOffset = 0;
        m_Space->record().SpaceURL = CTransferUrl(QStringLiteral("https://s1:pw1@host.example/space"));
        m_Space->record().HostProtocolCapability = 3;
        spaceManager()->addSpace(m_Space);
        bool duplicate = false;
        ASSERT_TRUE(CDBAPI().insertSpace(&m_OtherID, &duplicate, 7, CSpace::P_ACTIVE, 0, 0, 0,
            QStringLiteral("other"), QByteArray("-"), QByteArray("OTHERGLOBALID"), m_Database.path(), QString(), 3600,
            QByteArray("-"), 10, QByteArray(), 100, QDateTime::currentDateTimeUtc(), 0));
        m_Other = QSharedPointer<CSpace>::create(m_OtherID);
        m_Other->record().SpaceURL = CTransferUrl(QStringLiteral("https://s2:pw2@host.example/space"));
        m_Other->record().HostProtocolCapability = 3;
        spaceManager()->addSpace(m_Other);
    }
    void TearDown() override
    {
        spaceManager()->forgetSpace(m_SpaceID);
        spaceManager()->forgetSpace(m_OtherID);
        CHostServerProtocolV3::sOffset = 0;
    }

    static QByteArray v3Signed(const QByteArray& json, const QByteArray& key)
    {
        return json + "\n" + CV3ReplyHandler::makeSignature(json, key);
    }
    CV3ReplyHandler::CLookup one() const { return {{QStringLiteral("s1"), m_SpaceID}}; }
    CV3ReplyHandler::CLookup both() const
    {
        return {{QStringLiteral("s1"), m_SpaceID}, {QStringLiteral("s2"), m_OtherID}};
    }
    template <typename T = CNothingAdditionally>
    COneSpaceReply<T> handle(const QByteArray& body, const CHttpStatus& status = kV3Ok, int index = 1)
    {
        return CV3ReplyHandler::parseAndHandleOneSpaceReply<T>(body, index, kV3Auth, one(), true, status);
    }
    // Everything a reply could change of the Space and the process.
    struct Trace {
        quint32 slot;
        QString text;
        quint64 restoreID;
        int capability;
        qint32 offset;
        bool operator==(const Trace& o) const
        {
            return slot == o.slot && text == o.text && restoreID == o.restoreID && capability == o.capability
                && offset == o.offset;
        }
    };
    Trace trace(const QSharedPointer<CSpace>& space, int index = 1) const
    {
        return {space->getErrorCode(index), space->record().ErrorText, space->record().RestoreID.load(),
            space->record().HostProtocolCapability.load(), CHostServerProtocolV3::offset()};
    }

    quint32 m_OtherID = 0;
    QSharedPointer<CSpace> m_Other;
};

TEST_F(V3ReplyHandlerTest, SignedReplyIsApplied)
{
    const QByteArray json = R"({"auth":")" + kV3Auth + R"(","spid":1,"slist":[{"spid":1,"stat":8,"err":-1}]})";
    // The server's Space number is not the URL's user name here: no spid check then.
    QmLogCapture log;
    auto reply = CV3ReplyHandler::parseAndHandleOneSpaceReply<CNothingAdditionally>(
        v3Signed(json, "pw1"), 1, kV3Auth, {{QStringLiteral("1"), m_SpaceID}}, true, kV3Ok);
    EXPECT_EQ(reply.result.protocolError, int(ATransfer::eProtocolNoError));
    EXPECT_EQ(reply.result.errorCode, -1);
    EXPECT_EQ(m_Space->getErrorCode(1), 8u);

    // Signatures come with or without their fill characters.
    const QByteArray plain = R"({"auth":")" + kV3Auth + R"(","ts":5})";
    const QByteArray padded = plain + " " + CHash::sha256(QByteArray(plain + "pw1")).toBase64(QByteArray::Base64UrlEncoding) + "\r\n";
    EXPECT_EQ(handle(padded).result.protocolError, int(ATransfer::eProtocolNoError));
    EXPECT_EQ(m_Space->getErrorCode(1), 0u);
}

TEST_F(V3ReplyHandlerTest, FailureTable)
{
    const QByteArray good = R"({"auth":")" + kV3Auth + R"(","spid":"0","ts":5})";
    struct Case {
        const char* name;
        QByteArray body;
        CHttpStatus status;
        int protocolError;
        const char* log;
    };
    const Case cases[] = {
        {"transport", v3Signed(good, "pw1"), CHttpStatus(99, 0, QStringLiteral("GET"), QString()), 0, nullptr},
        {"time-out with body", v3Signed(good, "pw1"), CHttpStatus(4, 200, QStringLiteral("GET"), QString()), 0,
            nullptr},
        {"empty body", QByteArray(), kV3Ok, 0, nullptr},
        {"space before json", " " + v3Signed(good, "pw1"), kV3Ok, 4, "failed to parse reply"},
        {"html page", "<html><body>Bad gateway</body></html>", kV3Ok, 4, "failed to parse reply"},
        {"broken json", "{\"auth\":", kV3Ok, 4, "failed to parse reply"},
        {"json array", "[1]", kV3Ok, 4, "failed to parse reply"},
        {"auth mismatch", v3Signed(R"({"auth":"other","ts":5})", "pw1"), kV3Ok, 7, "auth code mismatch"},
        {"auth case", v3Signed(R"({"auth":")" + kV3Auth.toLower() + R"(","ts":5})", "pw1"), kV3Ok, 7,
            "auth code mismatch"},
        {"wrong space", v3Signed(R"({"spid":99,"ts":5})", "pw1"), kV3Ok, 7, "wrong space. !?"},
        {"unsigned", good, kV3Ok, 7, "authorization failed."},
        {"wrong key", v3Signed(good, "pw2"), kV3Ok, 7, "authorization failed."},
        {"garbage signature", good + " %%%%", kV3Ok, 7, "authorization failed."},
    };
    for (const auto& c : cases) {
        QmLogCapture log;
        m_Space->setNetworkError(ATransfer(), nullptr, 1);
        const Trace before = trace(m_Space);
        const auto reply = handle(c.body, c.status);
        EXPECT_EQ(reply.result.protocolError, c.protocolError) << c.name;
        EXPECT_EQ(reply.result.httpStatus, c.status.m_HttpStatus) << c.name;
        if (c.log) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.log))) << c.name << log.text().toStdString();
        }
        EXPECT_TRUE(trace(m_Space) == before) << c.name;
    }

    // An HTML page keeps what the page parser recognises besides.
    QmLogCapture log;
    EXPECT_EQ(handle("<?xml version=\"1.0\"?><velloran><errorcode>-25012</errorcode></velloran>").result.protocolError,
        int(ATransfer::eProtocolUnexpectedHTMLPage));

    // A broken precondition leaves the default reply.
    const auto reply = CV3ReplyHandler::parseAndHandleOneSpaceReply<CNothingAdditionally>(
        v3Signed(good, "pw1"), 1, QByteArray(), one(), true, kV3Ok);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!authCode.isEmpty()")));
    EXPECT_EQ(reply.result, ATransfer());
    CV3ReplyHandler::parseAndHandleOneSpaceReply<CNothingAdditionally>(
        v3Signed(good, "pw1"), 1, kV3Auth, both(), true, kV3Ok);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("lookupSpaceId.size() == 1")));
}

TEST_F(V3ReplyHandlerTest, ForgedReplyChangesNothingThatASignedOneWould)
{
    // A restore order, a status flag and a clock correction in one reply.
    const QByteArray restore = R"({"auth":")" + kV3Auth + R"(","ts":)"
        + QByteArray::number(qint64(quint32(QDateTime::currentSecsSinceEpoch())) + 1000)
        + R"(,"slist":[{"spid":0,"stat":8,"err":-25018,"rid":77}]})";
    const QByteArray lapse = R"({"auth":")" + kV3Auth + R"(","ts":)"
        + QByteArray::number(qint64(quint32(QDateTime::currentSecsSinceEpoch())) + 1000) + R"(,"err":-25019})";
    QmLogCapture log;
    for (const QByteArray& json : {restore, lapse}) {
        const Trace before = trace(m_Space);
        for (const QByteArray& forged : {json, v3Signed(json, "pw2"), v3Signed(json, "pw1x")}) {
            EXPECT_EQ(handle(forged).result.protocolError, int(ATransfer::eProtocolAuthenticationError));
            EXPECT_TRUE(trace(m_Space) == before) << json.constData();
        }
    }
    // The same replies, signed, do act: the test would see the effects.
    handle(v3Signed(restore, "pw1"));
    EXPECT_EQ(m_Space->record().RestoreID.load(), 77u);
    handle(v3Signed(lapse, "pw1"));
    EXPECT_GE(CHostServerProtocolV3::offset(), 990);
}

TEST_F(V3ReplyHandlerTest, UnsignedSwitchOffSetsOnlyTheCapability)
{
    for (const int code : {-25010, -25013}) {
        m_Space->record().HostProtocolCapability = 3;
        m_Space->setNetworkError(ATransfer(), nullptr, 1);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const QByteArray echoed
            = R"({"auth":")" + kV3Auth + R"(","spid":0,"ts":1,"stat":8,"err":)" + QByteArray::number(code) + "}";
        const auto reply = handle(echoed);
        EXPECT_EQ(reply.result.errorCode, code);
        EXPECT_EQ(reply.result.protocolError, int(ATransfer::eProtocolNoError));
        EXPECT_EQ(m_Space->record().HostProtocolCapability.load(), 0);
        EXPECT_EQ(m_Space->getErrorCode(1), 0u);
        EXPECT_TRUE(log.contains(QStringLiteral("disabling KXPv3 for ")));

        // Without the echo of this request's auth code it is not believed.
        m_Space->record().HostProtocolCapability = 3;
        const QByteArray bare = R"({"spid":0,"ts":1,"err":)" + QByteArray::number(code) + "}";
        EXPECT_EQ(handle(bare).result.protocolError, int(ATransfer::eProtocolAuthenticationError));
        EXPECT_EQ(m_Space->record().HostProtocolCapability.load(), 3);

        // Signed, it is recorded as well.
        EXPECT_EQ(handle(v3Signed(echoed, "pw1")).result.errorCode, code);
        EXPECT_EQ(m_Space->record().HostProtocolCapability.load(), 0);
        EXPECT_EQ(m_Space->getErrorCode(1), 8u);
    }
}

TEST_F(V3ReplyHandlerTest, PayloadAndMissingSpace)
{
    QmLogCapture log;
    const QByteArray noLoc = R"({"auth":")" + kV3Auth + R"(","spid":0,"ts":1})";
    EXPECT_EQ(handle<CGetLocReply>(v3Signed(noLoc, "pw1")).result.protocolError, int(ATransfer::eProtocolReadingSource));
    const QByteArray errorNoLoc = R"({"auth":")" + kV3Auth + R"(","spid":0,"ts":1,"err":-25015})";
    const auto error = handle<CGetLocReply>(v3Signed(errorNoLoc, "pw1"));
    EXPECT_EQ(error.result.protocolError, int(ATransfer::eProtocolNoError));
    EXPECT_EQ(error.result.errorCode, -25015);
    const QByteArray loc = R"({"auth":")" + kV3Auth + R"(","spid":0,"ts":1,"loc":"https://store.example/b"})";
    EXPECT_EQ(handle<CGetLocReply>(v3Signed(loc, "pw1")).additional.value.loc, QStringLiteral("https://store.example/b"));
    const QByteArray len = R"({"auth":")" + kV3Auth + R"(","spid":0,"ts":1,"flen":12})";
    EXPECT_EQ(handle<CGetLenReply>(v3Signed(len, "pw1")).additional.value.flen, 12);

    // A Space removed locally meanwhile: nothing is recorded anywhere.
    spaceManager()->forgetSpace(m_SpaceID);
    const auto gone = handle(v3Signed(noLoc, "pw1"));
    EXPECT_EQ(gone.result.protocolError, int(ATransfer::eProtocolWritingDestination));
    EXPECT_TRUE(log.contains(QStringLiteral("no space.")));
}

class V3SpacesReplyTest : public V3ReplyHandlerTest
{
protected:
    CSpacesReply<CGetLogReply> handleSpaces(const QByteArray& body, const QByteArray& auth = kV3Auth)
    {
        CSpacesReply<CGetLogReply> reply;
        CV3ReplyHandler::parseAndHandleSpacesReply(body, reply, 2, auth, both(), kV3Ok);
        return reply;
    }
};

TEST_F(V3SpacesReplyTest, KeyIsThePasswordsOfTheAppliedEntries)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    const QByteArray json = R"({"auth":")" + kV3Auth
        + R"(","slist":[{"spid":"s1","stat":16,"err":-4,"rlen":0,"npos":"1_1"},)"
          R"({"spid":"s9","rlen":0,"npos":"0_0"},{"spid":"s2","err":-25013}]})";
    // The spid of an entry is read as a number: the lookup is by its text.
    const QByteArray numeric = QByteArray(json).replace("\"s1\"", "1").replace("\"s9\"", "9").replace("\"s2\"", "2");
    CV3ReplyHandler::CLookup lookup {{QStringLiteral("1"), m_SpaceID}, {QStringLiteral("2"), m_OtherID}};
    CSpacesReply<CGetLogReply> reply;
    CV3ReplyHandler::parseAndHandleSpacesReply(v3Signed(numeric, "pw1"), reply, 2, kV3Auth, lookup, kV3Ok);
    EXPECT_EQ(reply.result.protocolError, int(ATransfer::eProtocolNoError));
    EXPECT_EQ(reply.slist.size(), 3);
    EXPECT_EQ(m_Space->getErrorCode(2), 16u);
    EXPECT_EQ(m_Other->record().HostProtocolCapability.load(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("interesting. this should not happen.")));

    // Signed with both passwords, the switched-off Space's included: refused.
    m_Space->setNetworkError(ATransfer(), nullptr, 2);
    CSpacesReply<CGetLogReply> wrongKey;
    CV3ReplyHandler::parseAndHandleSpacesReply(v3Signed(numeric, "pw1pw2"), wrongKey, 2, kV3Auth, lookup, kV3Ok);
    EXPECT_EQ(wrongKey.result.protocolError, int(ATransfer::eProtocolAuthenticationError));
    EXPECT_EQ(m_Space->getErrorCode(2), 0u);
}

TEST_F(V3SpacesReplyTest, NothingAppliedAuthenticatesNothing)
{
    QmLogCapture log(QmLogCapture::eAdmitAll);
    // Only unknown Spaces: the "key" would be empty, which anybody can sign with.
    const QByteArray unknown = R"({"auth":")" + kV3Auth + R"(","ts":9,"err":-25019,"slist":[{"spid":9,"rlen":0,"npos":"0_0"}]})";
    const auto reply = handleSpaces(v3Signed(unknown, QByteArray()));
    EXPECT_EQ(reply.result.protocolError, int(ATransfer::eProtocolAuthenticationError));
    EXPECT_EQ(CHostServerProtocolV3::offset(), 0);
    // An empty list the same.
    const QByteArray empty = R"({"auth":")" + kV3Auth + R"(","slist":[]})";
    EXPECT_EQ(handleSpaces(v3Signed(empty, QByteArray())).result.protocolError,
        int(ATransfer::eProtocolAuthenticationError));
}

TEST_F(V3SpacesReplyTest, ForgedReplyChangesNoSpace)
{
    QmLogCapture log;
    const QByteArray ts = QByteArray::number(qint64(quint32(QDateTime::currentSecsSinceEpoch())) + 1000);
    const QByteArray json = R"({"auth":")" + kV3Auth + R"(","ts":)" + ts
        + R"(,"err":-25019,"slist":[{"spid":"s1","stat":8,"err":-25018,"rid":55,"rlen":0,"npos":"0_0"},)"
          R"({"spid":"s2","stat":16,"err":-1,"rlen":0,"npos":"0_0"}]})";
    // spids are numbers on the wire; use numeric names for the lookup.
    const QByteArray wire = QByteArray(json).replace("\"s1\"", "1").replace("\"s2\"", "2");
    CV3ReplyHandler::CLookup lookup {{QStringLiteral("1"), m_SpaceID}, {QStringLiteral("2"), m_OtherID}};
    const Trace a = trace(m_Space, 2);
    const Trace b = trace(m_Other, 2);
    for (const QByteArray& forged : {wire, v3Signed(wire, "pw1"), v3Signed(wire, "pw2pw1"), v3Signed(wire, "")}) {
        CSpacesReply<CGetLogReply> reply;
        CV3ReplyHandler::parseAndHandleSpacesReply(forged, reply, 2, kV3Auth, lookup, kV3Ok);
        EXPECT_EQ(reply.result.protocolError, int(ATransfer::eProtocolAuthenticationError));
        EXPECT_TRUE(trace(m_Space, 2) == a);
        EXPECT_TRUE(trace(m_Other, 2) == b);
    }
    // Wrong echo.
    CSpacesReply<CGetLogReply> echo;
    CV3ReplyHandler::parseAndHandleSpacesReply(v3Signed(wire, "pw1pw2"), echo, 2, "other", lookup, kV3Ok);
    EXPECT_EQ(echo.result.protocolError, int(ATransfer::eProtocolAuthenticationError));
    EXPECT_TRUE(log.contains(QStringLiteral("auth code mismatch")));

    CSpacesReply<CGetLogReply> genuine;
    CV3ReplyHandler::parseAndHandleSpacesReply(v3Signed(wire, "pw1pw2"), genuine, 2, kV3Auth, lookup, kV3Ok);
    EXPECT_EQ(genuine.result.protocolError, int(ATransfer::eProtocolNoError));
    EXPECT_EQ(m_Space->record().RestoreID.load(), 55u);
    EXPECT_EQ(m_Other->getErrorCode(2), 16u);
    EXPECT_GE(CHostServerProtocolV3::offset(), 990);
}

} // namespace
