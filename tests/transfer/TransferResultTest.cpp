// The result record of a server request: replies, failures and messages.
#include <limits>

#include <QDebug>
#include <gtest/gtest.h>

#include "TransferTestUtil.h"

#include "QmLogCapture.h"
#include "misc/ATransfer.h"

namespace {

CHttpStatus ok(const char* method = "GET", int network = 0, int http = 200)
{
    return CHttpStatus(network, http, QLatin1String(method), QString());
}

TEST(TransferResult, DefaultsAndConstructors)
{
    const ATransfer none;
    EXPECT_EQ(none.getJob(), ATransfer::eNoJob);
    EXPECT_EQ(none.getStatus().m_NetworkError, 0);
    EXPECT_EQ(none.getMd5Offset(), -1);
    EXPECT_EQ(none.getFileLength(), -1);
    EXPECT_FALSE(none.isError());
    EXPECT_EQ(ATransfer(ATransfer::ePutBlob).getStatus().m_HttpStatus, 200);
    // A redirect status always marks the record, whatever the caller said.
    EXPECT_EQ(ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolNoData, ok("GET", 0, 302)).getProtocolError(),
        int(ATransfer::eProtocolRedirected));
    EXPECT_EQ(ATransfer(ATransfer::eGetBlob, ok("GET", 0, 399)).getProtocolError(), int(ATransfer::eProtocolRedirected));
    EXPECT_EQ(ATransfer(ATransfer::eGetBlob, ok("GET", 0, 400)).getProtocolError(), 0);
    ATransfer::registerMetaTypes();
    EXPECT_NE(QMetaType::type("ATransfer"), int(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("ATransfer::HostServerStatus"), int(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("CHTTPImpl::CStatus"), int(QMetaType::UnknownType));
}

struct XmlCase
{
    const char* name;
    QByteArray body;
    int http;
    const char* contentType;
    bool htmlAllowed;
    quint32 status;
    int code;
    int protocolError;
    qint64 restoreId;
    const char* restorePosition;
    qint64 fileLength;
    qint64 md5Offset;
};

TEST(TransferResult, XmlReplies)
{
    const QByteArray page = QByteArray(1030, ' ') + "<HTML>";
    const XmlCase cases[] = {
        {"redirect", "<?xml version=\"1.0\"?><velloran><status>4</status><errorcode>-5</errorcode></velloran>", 302,
            "text/xml", false, 0, 0, ATransfer::eProtocolRedirected, 0, "", -1, -1},
        {"status without code", "<?xml version=\"1.0\"?><velloran><status>1</status></velloran>", 200, "text/xml", false,
            0, 0, 0, 0, "", -1, -1},
        {"status and code", "<?xml version=\"1.0\"?><velloran><status>6</status><errorcode>-25013</errorcode>"
                            "<message>off</message></velloran>",
            200, "text/xml", false, 6, -25013, 0, 0, "", -1, -1},
        {"repaired", "<?xml version=\"1.0\"?><velloran><errorcode>2</errorcode><velloran>", 200, "text/xml", false, 0, 2,
            0, 0, "", -1, -1},
        {"html", "<html><body>proxy</body></html>", 200, "text/html", false, 0, 0,
            ATransfer::eProtocolUnexpectedHTMLPage, 0, "", -1, -1},
        {"html allowed", "<!DOCTYPE html><p>", 200, "text/html", true, 0, 0, 0, 0, "", -1, -1},
        {"html too late", page, 200, "text/html", false, 0, 0, 0, 0, "", -1, -1},
        {"binary", QByteArray("<?xml\0", 6), 200, "text/xml", false, 0, 0, 0, 0, "", -1, -1},
        {"octet stream", "<?xml version=\"1.0\"?><velloran><errorcode>-1</errorcode></velloran>", 200,
            "application/octet-stream", false, 0, 0, 0, 0, "", -1, -1},
        {"restore", "<?xml version=\"1.0\"?><velloran><status>512</status><errorcode>0</errorcode>"
                    "<restoreid>9</restoreid><logoffset>40</logoffset><lastlog>3</lastlog></velloran>",
            200, "", false, 512, 0, 0, 9, "3_40", -1, -1},
        {"two of three", "<?xml version=\"1.0\"?><velloran><errorcode>0</errorcode><restoreid>9</restoreid>"
                         "<lastlog>3</lastlog></velloran>",
            200, "", false, 0, 0, 0, 0, "", -1, -1},
        {"verify", "<?xml version=\"1.0\"?><velloran><errorcode>-6</errorcode><md5offset>100</md5offset></velloran>",
            200, "", false, 0, -6, 0, 0, "", 0, 100},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.name);
        QmLogCapture quiet;
        const ATransfer r =
            ATransfer::parseHostServerReply(c.body, ok("GET", 0, c.http), QLatin1String(c.contentType), c.htmlAllowed);
        EXPECT_EQ(r.getJob(), ATransfer::eNoJob);
        EXPECT_EQ(r.getHostServerStatus(), c.status);
        EXPECT_EQ(r.getHostServerErrorCode(), c.code);
        EXPECT_EQ(r.getProtocolError(), c.protocolError);
        EXPECT_EQ(r.getRestore().first, c.restoreId);
        EXPECT_EQ(r.getRestore().second, QLatin1String(c.restorePosition));
        EXPECT_EQ(r.getFileLength(), c.fileLength);
        EXPECT_EQ(r.getMd5Offset(), c.md5Offset);
    }
    QmLogCapture log(QmLogCapture::eAdmitAll);
    const ATransfer broken = ATransfer::parseHostServerReply("<?xml version=\"1.0\"?><velloran><status>", ok(), "", false);
    EXPECT_EQ(broken.getHostServerStatus(), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("unparsable XML")));
}

struct JsonCase
{
    const char* name;
    QVariantMap reply;
    quint32 status;
    int code;
    quint64 restoreId;
    const char* position;
};

TEST(TransferResult, JsonRepliesAreClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<JsonCase> cases = {
        {"plain", {{"stat", 4.0}, {"err", -25010.0}, {"msg", "gone"}}, 4, -25010, 0, ""},
        {"recovery without rid", {{"err", -25018.0}}, 0, -25018, 0, "0_0"},
        {"recovery", {{"err", -25018.0}, {"rid", 77.0}}, 0, -25018, 77, "0_0"},
        {"not a number", {{"stat", nan}, {"err", nan}}, 0, 0, 0, ""},
        {"infinite", {{"stat", inf}, {"err", -inf}}, 0xFFFFFFFFu, std::numeric_limits<int>::min(), 0, ""},
        {"huge", {{"stat", 1e30}, {"err", 1e30}}, 0xFFFFFFFFu, std::numeric_limits<int>::max(), 0, ""},
        {"negative flags", {{"stat", -3.0}}, 0, 0, 0, ""},
        {"rid out of range", {{"err", -25018.0}, {"rid", 1e40}}, 0, -25018,
            quint64(std::numeric_limits<qint64>::max()), "0_0"},
        {"rid not a number", {{"err", -25018.0}, {"rid", nan}}, 0, -25018, 0, "0_0"},
        {"rid negative", {{"err", -25018.0}, {"rid", -inf}}, 0, -25018, 0, "0_0"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        QmLogCapture quiet;
        const ATransfer r = ATransfer::parseJsonReply(c.reply, ok());
        EXPECT_EQ(r.getHostServerStatus(), c.status);
        EXPECT_EQ(r.getHostServerErrorCode(), c.code);
        EXPECT_EQ(quint64(r.getRestore().first), c.restoreId);
        EXPECT_EQ(r.getRestore().second, QLatin1String(c.position));
    }
    EXPECT_EQ(ATransfer::parseJsonReply({{"err", -1.0}}, ok("GET", 0, 301)).getProtocolError(),
        int(ATransfer::eProtocolRedirected));
    EXPECT_EQ(ATransfer::parseJsonReply({{"msg", "text"}}, ok()).getHostServerMessage(), QStringLiteral("text"));
}

struct FailureCase
{
    const char* name;
    ATransfer::Job job;
    const char* method;
    quint32 status;
    int code;
    int protocolError;
    int network;
    bool failure;
};

TEST(TransferResult, FailureRulePerJob)
{
    const FailureCase cases[] = {
        {"log, no data, not found", ATransfer::eGetLog, "GET", 0, 0, ATransfer::eProtocolNoData, 203, false},
        {"log, no reply", ATransfer::eGetLog, "GET", 0, 0, ATransfer::eProtocolNoData, 99, true},
        {"log put, not found", ATransfer::eGetLog, "PUT", 0, 0, 0, 203, true},
        {"blob, no data", ATransfer::eGetBlob, "GET", 0, 0, ATransfer::eProtocolNoData, 0, false},
        {"blob, junk", ATransfer::eGetBlob, "GET", 0, 0, ATransfer::eProtocolJunkAtEndOfLog, 0, true},
        {"blob, flags", ATransfer::ePutBlob, "PUT", 0x20, 0, 0, 0, true},
        {"space gone", ATransfer::eDeleteSpace, "POST", 0x4 | 0x2, -1, 0, 0, false},
        {"space host gone", ATransfer::eDeleteSpace, "POST", 0x400, 0, 0, 99, false},
        {"space unknown", ATransfer::eDeleteSpace, "POST", 0, -25010, 0, 0, false},
        {"space other flag", ATransfer::eDeleteSpace, "POST", 0x2, 0, 0, 0, false},
        {"space 301", ATransfer::eDeleteSpace, "POST", 0, 0, 0, 301, false},
        {"space network", ATransfer::eDeleteSpace, "POST", 0, 0, 0, 99, true},
        {"blob delete, storage code, no network", ATransfer::eDeleteBlob, "DELETE", 0, -4, 0, 202, false},
        {"blob delete, not found", ATransfer::eDeleteBlob, "DELETE", 0, 2, 0, 0, false},
        {"blob delete, file not found", ATransfer::eDeleteBlob, "DELETE", 0, -25015, 0, 0, false},
        {"blob delete, http not found", ATransfer::eDeleteBlob, "DELETE", 0, 0, 0, 203, false},
        {"blob delete, overloaded", ATransfer::eDeleteBlob, "DELETE", 0, -5, 0, 0, true},
        {"blob delete, unknown", ATransfer::eDeleteBlob, "DELETE", 0, -1, 0, 0, true},
        {"blob delete, flags", ATransfer::eDeleteBlob, "DELETE", 0x1, 0, 0, 0, true},
        {"blob delete, network", ATransfer::eDeleteBlob, "DELETE", 0, 0, 0, 99, true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ATransfer r(c.job, c.status, c.code, QString(), c.protocolError,
            CHttpStatus(c.network, 200, QLatin1String(c.method), QString()), 0, QString());
        EXPECT_EQ(r.isError(), c.failure);
    }
    EXPECT_TRUE(ATransfer(ATransfer::eGetBlob, CHttpStatus(203, 404, "GET", "x")).isNotFound());
    EXPECT_TRUE(ATransfer(ATransfer::eGetBlob, ATransfer::eHostServerErrorS3AccessFailed, "", ok()).isNotFound());
    EXPECT_FALSE(ATransfer(ATransfer::eGetBlob, ATransfer::eHostServerErrorFileNotFound, "", ok()).isNotFound());
}

TEST(TransferResult, Messages)
{
    struct StatusCase
    {
        quint32 status;
        int phrase;
        bool warning;
        const char* text;
    };
    const StatusCase statusCases[] = {
        {0x4 | 0x2, 194, false, "Space deleted on Server"},
        {0x2, 184, true, "Space disabled by owner"},
        {0x80, 180, false, "Unknown error"},
        {0, 180, false, "Unknown error"},
        {0x200 | 0x8, 193, false, "Restore on Server: recover required"},
        {0x40 | 0x1, 186, true, "Space disabled for maintenance"},
    };
    for (const StatusCase& c : statusCases) {
        bool warning = !c.warning;
        EXPECT_EQ(ATransfer::statusToMessage(c.status, &warning).m_PhraseId, c.phrase) << c.status;
        EXPECT_EQ(warning, c.warning) << c.status;
        EXPECT_EQ(ATransfer::statusToText(c.status, nullptr), QLatin1String(c.text));
    }
    struct CodeCase
    {
        int code;
        int phrase;
    };
    const CodeCase codeCases[] = {{0, 0}, {-6, 0}, {2, 160}, {-4, 173}, {-25020, 164}, {-2000, 164}, {-25104, 146},
        {-1, 180}, {12345, 180}};
    for (const CodeCase& c : codeCases)
        EXPECT_EQ(ATransfer::errorCodeToMessage(c.code).m_PhraseId, c.phrase) << c.code;
    EXPECT_FALSE(ATransfer::errorCodeToText(-4).contains(QStringLiteral("S3")));

    // Flags first, then the code, then the request's own message.
    EXPECT_EQ(ATransfer(ATransfer::eGetBlob, 0x10, -2, "", 0, ok(), 0, "").getMessage().m_PhraseId, 190);
    EXPECT_EQ(ATransfer(ATransfer::eGetBlob, 0, -2, "", 0, ok(), 0, "").getMessageText(),
        QStringLiteral("File does not match MD5 checksum"));
    const CHttpStatus failed(5, 0, "GET", "cancelled", CPhraseText(201));
    EXPECT_EQ(ATransfer(ATransfer::eGetBlob, failed).getMessageText(), QStringLiteral("Timeout"));
    EXPECT_TRUE(ATransfer(ATransfer::eGetBlob, CHttpStatus(5, 0, "GET", "", CPhraseText(201))).getMessage().isEmpty());
}

TEST(TransferResult, DebugFormAndEquality)
{
    struct Case
    {
        ATransfer result;
        const char* text;
    };
    const Case cases[] = {
        {ATransfer(ATransfer::eGetBlob, ok()), "(GET,200)"},
        {ATransfer(ATransfer::eGetBlob, CHttpStatus(203, 404, "GET", "")), "(GET,404)"},
        {ATransfer(ATransfer::eGetBlob, CHttpStatus(99, 0, "GET", "")),
            "(GET,0,QNetworkReply::NetworkError (UnknownNetworkError))"},
        {ATransfer(ATransfer::ePutLog, 0x200, 0, "", 0, ok("PUT"), 9, "3_40"), "(PUT,200,Restore:9/3_40)"},
        {ATransfer(ATransfer::ePutLog, 0x10, -25016, "", ATransfer::eProtocolNoData, CHttpStatus(4, 0, "PUT", ""), 0, ""),
            "(PUT,0,QNetworkReply::NetworkError (TimeoutError),ATransfer::HostServerStatus (16),"
            "ATransfer::HostServerErrorCode (eHostServerErrorSizeLimitExceeeded),"
            "ATransfer::ProtocolError (eProtocolNoData))"},
    };
    for (const Case& c : cases) {
        QString text;
        QDebug(&text) << c.result;
        EXPECT_EQ(text.trimmed(), QLatin1String(c.text));
    }
    QString verify;
    const ATransfer parsed = ATransfer::parseHostServerReply(
        "<?xml version=\"1.0\"?><velloran><errorcode>-6</errorcode><filelength>2048</filelength>"
        "<md5offset>512</md5offset></velloran>",
        ok("PUT"), "", false);
    QDebug(&verify) << parsed;
    EXPECT_TRUE(verify.contains(QStringLiteral("CVerifyStatus(2.0 KB,512 Bytes)"))) << qPrintable(verify);

    const ATransfer a(ATransfer::ePutBlob, 0, 0, "", 0, ok("PUT"), 1, "1_1");
    const ATransfer b(ATransfer::ePutBlob, 0, 0, "", 0, ok("PUT"), 2, "2_2");
    EXPECT_EQ(a, b) << "restore fields are not compared";
    EXPECT_NE(a, ATransfer(ATransfer::ePutBlob, 0, 0, "", 0, ok("POST"), 1, "1_1"));
    EXPECT_NE(a, ATransfer(ATransfer::ePutBlob, 0, 0, "m", 0, ok("PUT"), 1, "1_1"));
    ATransfer copy;
    copy = parsed;
    EXPECT_EQ(copy.getFileLength(), 2048);
    EXPECT_EQ(copy.getMd5Offset(), 512);
}

} // namespace
