// Reading command-protocol replies into their records: optional keys, the
// one-entry "slist" of a one-Space reply, multi-Space entries and the
// command data of each kind.
#include <gtest/gtest.h>

#include "CJson.h"
#include "QmLogCapture.h"
#include "transfer/CV3Reply.h"

namespace {

const CHttpStatus kOk(0, 200, QStringLiteral("GET"), QString());

QVariant v3Json(const char* text)
{
    bool ok = false;
    const QVariant value = jsonParse(QString::fromUtf8(text), ok);
    EXPECT_TRUE(ok) << text;
    return value;
}

TEST(V3ReplyTest, OneSpaceParseTable)
{
    struct Case {
        const char* json;
        bool parsed;
        const char* spid; // nullptr: absent
        qint64 ts; // -1: absent
        int errorCode;
        const char* log;
    };
    const Case cases[] = {
        {R"({"spid":0,"ts":5})", true, nullptr, 5, 0, nullptr},
        {R"({"stat":0,"err":-25011})", false, nullptr, -1, -25011, "!spid && !ts"},
        {R"({"spid":12,"err":-4,"slist":[{"spid":34,"err":-2}]})", true, "34", -1, -2, nullptr},
        {R"({"spid":12,"err":-4,"slist":[{"spid":34},{"spid":56}]})", true, "12", -1, -4, nullptr},
        {R"({"spid":12,"slist":{"spid":34}})", true, "12", -1, 0, nullptr},
        {R"({"spid":12,"slist":[{"err":-2}]})", true, "12", -1, 0, nullptr},
        {R"({"spid":12,"slist":[7]})", true, "12", -1, 0, nullptr},
        {R"({"auth":null,"spid":1})", false, nullptr, -1, 0, "auth|is invalid. value:"},
        {R"({"ts":[1],"spid":1})", false, nullptr, -1, 0, "ts|is invalid. value:"},
        {R"({"spid":{"a":1}})", false, nullptr, -1, 0, "spid|is invalid. value:"},
        {R"([1,2])", false, nullptr, -1, 0, "not an object"},
    };
    for (const auto& c : cases) {
        QmLogCapture log;
        COneSpaceReply<CNothingAdditionally> reply;
        EXPECT_EQ(reply.parse(v3Json(c.json), kOk), c.parsed) << c.json;
        EXPECT_EQ(bool(reply.spid), c.spid != nullptr) << c.json;
        if (c.spid && reply.spid) {
            EXPECT_EQ(reply.spid.value, QString::fromLatin1(c.spid)) << c.json;
        }
        EXPECT_EQ(reply.ts ? reply.ts.value : -1, c.ts) << c.json;
        if (c.parsed) {
            EXPECT_EQ(reply.result.errorCode, c.errorCode) << c.json;
            EXPECT_TRUE(reply.additional) << c.json;
        }
        if (c.log) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.log).split(QLatin1Char('|')))) << c.json << log.text().toStdString();
        }
    }
}

TEST(V3ReplyTest, TypedReadsAreLenientByType)
{
    COneSpaceReply<CNothingAdditionally> reply;
    ASSERT_TRUE(reply.parse(v3Json(R"({"auth":12345,"dlen":"abc","bmd5":"ff","spid":3})"), kOk));
    EXPECT_EQ(reply.auth.value, QStringLiteral("12345"));
    ASSERT_TRUE(reply.dlen);
    EXPECT_EQ(reply.dlen.value, 0);
    EXPECT_EQ(reply.bmd5.value, QStringLiteral("ff"));

    QVariantMap map {{QStringLiteral("n"), QVariant()}, {QStringLiteral("big"), QVariant(qint64(1) << 40)}};
    bool ok = true;
    EXPECT_EQ(CVariantHelper::getInt64(map, QStringLiteral("n"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CVariantHelper::getInt64(map, QStringLiteral("missing"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CVariantHelper::getInt64(map, QStringLiteral("big"), &ok), qint64(1) << 40);
    EXPECT_TRUE(ok);
    QmLogCapture log;
    EXPECT_EQ(CVariantHelper::getString(map, QStringLiteral("big"), nullptr), QString());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("ok")));
}

TEST(V3ReplyTest, CommandDataOfEachKind)
{
    QmLogCapture log;
    COneSpaceReply<CGetLocReply> loc;
    ASSERT_TRUE(loc.parse(v3Json(R"({"spid":1,"slist":[{"spid":1,"loc":"https://store.example/b"}]})"), kOk));
    ASSERT_TRUE(loc.additional);
    EXPECT_EQ(loc.additional.value.loc, QStringLiteral("https://store.example/b"));

    COneSpaceReply<CGetLenReply> len;
    ASSERT_TRUE(len.parse(v3Json(R"({"spid":1,"flen":4194304,"auth":"a"})"), kOk));
    ASSERT_TRUE(len.additional);
    EXPECT_EQ(len.additional.value.flen, 4194304);
    const COneSpaceReply<CNothingAdditionally> plain = len.withoutAdditional();
    EXPECT_TRUE(plain.additional);
    EXPECT_EQ(plain.auth.value, QStringLiteral("a"));
    EXPECT_EQ(plain.spid.value, QStringLiteral("1"));

    COneSpaceReply<CGetLogReply> log1;
    ASSERT_TRUE(log1.parse(v3Json(R"({"spid":1,"rlen":10,"npos":"3_4"})"), kOk));
    ASSERT_TRUE(log1.additional);
    EXPECT_EQ(log1.additional.value.rlen, 10);
    EXPECT_EQ(log1.additional.value.npos, QStringLiteral("3_4"));

    // A missing key leaves the command data absent without failing the parse.
    log.clear();
    COneSpaceReply<CGetLogReply> noPos;
    EXPECT_TRUE(noPos.parse(v3Json(R"({"spid":1,"rlen":10})"), kOk));
    EXPECT_FALSE(noPos.additional);
    EXPECT_TRUE(log.contains(QStringList {QStringLiteral("npos"), QStringLiteral("is invalid. value:")}));
    COneSpaceReply<CGetLocReply> noLoc;
    EXPECT_TRUE(noLoc.parse(v3Json(R"({"spid":1,"err":-25015})"), kOk));
    EXPECT_FALSE(noLoc.additional);
    EXPECT_EQ(noLoc.result.errorCode, -25015);
}

TEST(V3ReplyTest, SpacesParseTable)
{
    struct Case {
        const char* json;
        bool parsed;
        int entries;
    };
    const Case cases[] = {
        {R"({"auth":"x","ts":9,"slist":[{"spid":1,"rlen":3,"npos":"1_2"},{"spid":2,"err":-4}]})", true, 2},
        {R"({"slist":{"spid":1}})", true, 0},
        {R"({"slist":[{"spid":1},{"rlen":3}]})", false, 1},
        {R"({"slist":[{"spid":0,"ts":1}]})", false, 0},
        {R"({"slist":[{"spid":1},"x"]})", false, 1},
        {R"({"ts":"soon","slist":[]})", true, 0},
        {R"({"ts":null})", false, 0},
        {R"("text")", false, 0},
    };
    for (const auto& c : cases) {
        QmLogCapture log;
        CSpacesReply<CGetLogReply> reply;
        EXPECT_EQ(reply.parse(v3Json(c.json), kOk), c.parsed) << c.json;
        EXPECT_EQ(reply.slist.size(), c.entries) << c.json;
    }
    CSpacesReply<CGetLogReply> reply;
    ASSERT_TRUE(reply.parse(v3Json(cases[0].json), kOk));
    EXPECT_EQ(reply.slist.at(0).spid.value, QStringLiteral("1"));
    EXPECT_EQ(reply.slist.at(0).additional.value.npos, QStringLiteral("1_2"));
    EXPECT_EQ(reply.slist.at(1).result.errorCode, -4);
    EXPECT_EQ(reply.ts.value, 9);
    EXPECT_EQ(reply.auth.value, QStringLiteral("x"));
}

} // namespace
