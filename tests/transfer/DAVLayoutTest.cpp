// The WebDAV Space layout: message bodies, log positions and the URLs of
// messages, blobs and deleted Spaces.
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "TransferTestUtil.h"
#include "transfer/CDAV2.h"
#include "transfer/CDavLogMessage.h"

namespace {

// Checks the WebDAV Space layout as plain computation, with no server behind it. CDavLogMessage
// turns an id and a payload into a body and splits it again, CDAVLogPos splits a message number
// into page and offset, and CDAVLayout joins such a position to a Space address to make a URL. The
// tests share only this 32-character id and the Space below, so they run in any order. Where input
// is refused, a QmLogCapture has to exist before the call, since the logged text shows which check
// refused it.
const QByteArray kDavGlobalId = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");

// The login lets a test see that derived URLs carry it over, and the closing slash marks the path
// as a collection.
CTransferUrl davLayoutSpace()
{
    return CTransferUrl(QStringLiteral("dav://user:pw@127.0.0.1:8080/dav/S1/"));
}

} // namespace

TEST(DAVLayout, BodiesAreBuiltOnlyFromAnIdAndAPayload)
{
    EXPECT_EQ(CDavLogMessage::serialize(kDavGlobalId, "x"), QByteArray(QByteArray("1.0,XX,") + kDavGlobalId + ";x"));
    QmLogCapture log;
    // 29 characters is one short of the bound of 30 that the logged condition names, so this id
    // just misses it.
    EXPECT_TRUE(CDavLogMessage::serialize(kDavGlobalId.left(29), "payload").isEmpty());
    EXPECT_TRUE(CDavLogMessage::serialize(kDavGlobalId, QByteArray()).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("globalID.size() < 30")));
    EXPECT_TRUE(log.contains(QStringLiteral("data is empty")));
}

TEST(DAVLayout, BodiesAreSplitOrRejected)
{
    struct Case
    {
        QByteArray body;
        bool accepted;
        const char* why;
    };
    // The first semicolon ends the header and later ones belong to the payload. The header needs
    // exactly three comma-separated fields, so two or four fail, and an empty payload is refused
    // here as it is in serialize().
    const Case cases[] = {
        {"a,b,c;d", true, ""},
        {"1.0,XX,id;payload;with;more", true, ""},
        {"1.0,XX,id;", false, "invalid message"},
        {";abc", false, "invalid message"},
        {"1.0,XX;abc", false, "invalid header"},
        {"1,2,3,4;abc", false, "invalid header"},
        {"no separator", false, "invalid message"},
        {"", false, "empty message"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a phrase logged by an earlier one cannot satisfy this
        // check.
        QmLogCapture log;
        CDavLogMessage message;
        EXPECT_EQ(message.fill(c.body, 7), c.accepted) << c.body.constData();
        if (!c.accepted) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.why))) << c.body.constData();
        }
    }
    CDavLogMessage message;
    // The version "a" is accepted: fill() splits the fields without comparing the version to
    // "1.0".
    ASSERT_TRUE(message.fill("a,b,c;d", 1));
    EXPECT_EQ(message.m_Version, "a");
    EXPECT_EQ(message.m_Tag, "b");
    EXPECT_EQ(message.m_GlobalID, "c");
    EXPECT_EQ(message.m_Payload, "d");
}

TEST(DAVLayout, PositionsSplitMessageNumbers)
{
    struct Case
    {
        QString text;
        qint64 pageSize;
        qint64 page;
        qint64 offset;
        QString printed;
    };
    // The page is the number divided by the page size and the offset is the remainder: 250 at 100
    // gives page 2, offset 50. Empty or non-numeric text counts as 0 and is still a valid
    // position.
    const Case cases[] = {
        {QStringLiteral("250"), 100, 2, 50, QStringLiteral("250")},
        {QString(), 100, 0, 0, QStringLiteral("0")},
        {QStringLiteral("junk"), 100, 0, 0, QStringLiteral("0")},
        {QStringLiteral("99"), 100, 0, 99, QStringLiteral("99")},
        {QStringLiteral("100"), 100, 1, 0, QStringLiteral("100")},
        {QStringLiteral("7"), 1, 7, 0, QStringLiteral("7")},
    };
    for (const Case& c : cases) {
        const CDAV2::CDAVLogPos position(c.text, c.pageSize);
        EXPECT_TRUE(position.isValid());
        EXPECT_EQ(position.page(), c.page) << c.text.toStdString();
        EXPECT_EQ(position.offset(), c.offset) << c.text.toStdString();
        EXPECT_EQ(position.toString(), c.printed) << c.text.toStdString();
    }
}

TEST(DAVLayout, APageSizeOfZeroOrLessMakesNoPosition)
{
    CDAV2 protocol;
    // These sizes cannot divide a message number, so createLogPos() returns null and callers have
    // to check for it.
    for (int size : {0, -1, -100}) {
        EXPECT_TRUE(protocol.createLogPos(QStringLiteral("250"), size).isNull()) << size;
        // Built by hand it splits nothing and is not valid.
        const CDAV2::CDAVLogPos position(QStringLiteral("250"), size);
        EXPECT_FALSE(position.isValid());
        // The number is 0 although the text says 250, so only isValid() tells this apart from a
        // real position 0.
        EXPECT_EQ(position.toNumber(), 0);
    }
    const auto position = protocol.createLogPos(QStringLiteral("250"), 100);
    ASSERT_FALSE(position.isNull());
    EXPECT_EQ(position->toNumber(), 250);
}

TEST(DAVLayout, BeyondSpreadsFortyMessagesByDevice)
{
    const QByteArray device = QByteArrayLiteral("device-1");
    // Computed with the engine's own function, so the checks hold whatever share of the 40 this
    // device id gets.
    const qint64 spread = ATransferProtocol::spreadByDeviceId(40, device);
    const auto other = QSharedPointer<ATransferProtocol::CLogPos>(new CDAV2::CDAVLogPos(QStringLiteral("100"), 10));
    // The limit is the other position plus the spread, and it is exclusive: 100 + spread is not
    // yet beyond, one more is.
    EXPECT_TRUE(CDAV2::CDAVLogPos(QString::number(100 + spread + 1), 10).isBeyond(device, 0, other));
    EXPECT_FALSE(CDAV2::CDAVLogPos(QString::number(100 + spread), 10).isBeyond(device, 0, other));
    // Without another position the spread counts from 0. The -5 is not taken as a limit, or any
    // spread would already be beyond it.
    EXPECT_FALSE(CDAV2::CDAVLogPos(QString::number(spread), 10).isBeyond(device, -5, {}));
    EXPECT_TRUE(CDAV2::CDAVLogPos(QString::number(spread + 1), 10).isBeyond(device, 0, {}));
    EXPECT_TRUE(CDAV2::CDAVLogPos(QStringLiteral("30"), 10).isBeyond(device, 20, {}));
    QmLogCapture log;
    // 1000 is far past 100, yet without a device id there is no spread to compute and the answer
    // is false.
    EXPECT_FALSE(CDAV2::CDAVLogPos(QStringLiteral("1000"), 10).isBeyond(QByteArray(), 0, other));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!deviceID.isEmpty()")));
}

TEST(DAVLayout, MessageBlobAndDeletedUrls)
{
    const CTransferUrl space = davLayoutSpace();
    const CDAV2::CDAVLogPos position(QStringLiteral("250"), 100);
    // Message 250 at 100 a page is file 50M in collection 2L. The last argument selects the tree:
    // 1 is log, 2 is snapshot.
    EXPECT_EQ(CDAVLayout::messageUrl(space, position, 1).getPath().toString(), QStringLiteral("/dav/S1/log/2L/50M"));
    EXPECT_EQ(CDAVLayout::messageUrl(space, position, 2).getPath().toString(),
        QStringLiteral("/dav/S1/snapshot/2L/50M"));
    // Without a closing slash the Space path is still a collection.
    const CTransferUrl bare(QStringLiteral("dav://127.0.0.1:8080/dav/S1"));
    EXPECT_EQ(CDAVLayout::messageUrl(bare, position, 1).getPath().toString(), QStringLiteral("/dav/S1/log/2L/50M"));
    const CTransferUrl message = CDAVLayout::messageUrl(space, position, 1);
    EXPECT_EQ(message.getType(), int(CTransferUrl::eDAV));
    EXPECT_EQ(message.getUserName(), QStringLiteral("user"));

    CDAV2 protocol;
    const CTransferUrl blob = protocol.getBlobUrl(space, QStringLiteral("BLOBID"), 0, 0);
    EXPECT_EQ(blob.getPath().toString(), QStringLiteral("/dav/S1/data/BLOBID"));
    EXPECT_EQ(blob.getType(), int(CTransferUrl::eDAV));
    // With 1 as the third argument there is no address: the URL is empty and its type is -1, so
    // callers must test for that.
    const CTransferUrl published = protocol.getBlobUrl(space, QStringLiteral("BLOBID"), 1, 0);
    EXPECT_TRUE(published.getUrl().isEmpty());
    EXPECT_EQ(published.getType(), -1);

    // The suffix goes before the closing slash. Added after it, "_deleted" would name a child of
    // the Space instead of a sibling.
    EXPECT_EQ(CDAVLayout::deletedSpaceUrl(space).getPath().toString(), QStringLiteral("/dav/S1_deleted/"));
    EXPECT_EQ(CDAVLayout::deletedSpaceUrl(bare).getPath().toString(), QStringLiteral("/dav/S1_deleted"));
    EXPECT_EQ(CDAVLayout::spaceUrl(CTransferUrl(QStringLiteral("dav://127.0.0.1:8080/dav/")), QStringLiteral("My Space"))
                  .getPath()
                  .toString(),
        QStringLiteral("/dav/My Space/"));
}

TEST(DAVLayout, NamesAndTitlesStayInsideTheirCollection)
{
    // A name has to stay one path segment, so separators and the two dot names are refused, while
    // dots inside a name such as "a..b" are fine.
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "/"})
        EXPECT_FALSE(CDAVLayout::isSafeName(QString::fromLatin1(name))) << name;
    for (const char* name : {"ABC234", "a..b", "x_part"})
        EXPECT_TRUE(CDAVLayout::isSafeName(QString::fromLatin1(name))) << name;
    // Titles are held to a stricter rule than names: two dots in a row are refused anywhere, so
    // "x..y" fails here though "a..b" passes as a name.
    for (const char* title : {"", "a/b", "a\\b", "..", "x..y", "../up"})
        EXPECT_FALSE(CDAVLayout::isSafeTitle(QString::fromLatin1(title))) << title;
    for (const char* title : {"S1", "My Space", "a.b"})
        EXPECT_TRUE(CDAVLayout::isSafeTitle(QString::fromLatin1(title))) << title;
}
