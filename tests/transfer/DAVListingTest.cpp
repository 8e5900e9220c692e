// Reading of WebDAV listings and log names: untrusted answers are bounded,
// declarations of document types fail, and only decimal lengths count.
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "TransferTestUtil.h"
#include "transfer/CDAVListing.h"
#include "transfer/CWebDavFollowTargetPage.h"

namespace {

// Feeds hand-made multistatus answers to CDAVListing as bytes, without a server, and checks what
// it reads and what it refuses. In these answers the first href names the listed collection, and
// the others come out relative to it. The helper puts the prolog between the XML declaration and
// the root, which is where a document type would stand, and inserts hrefs without XML escaping.
// Size and depth tests build their input from CDAVListing's own limits, so they follow a change of
// those constants. The last test needs no XML: it only computes where an upload's temporary file
// should lie.
QByteArray davMultistatus(const QStringList& hrefs, const QByteArray& prolog = QByteArray())
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + prolog + "<D:multistatus xmlns:D=\"DAV:\">";
    for (const QString& href : hrefs)
        xml += "<D:response><D:href>" + href.toUtf8()
            + "</D:href><D:propstat><D:prop><D:displayname/></D:prop>"
              "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    return xml + "</D:multistatus>";
}

// Uses DAV: as the default namespace where davMultistatus() uses a D: prefix, so the reader may
// not depend on the prefix. The length goes in as given, which lets malformed values reach the
// parser.
QByteArray davLengthAnswer(const QByteArray& length)
{
    return "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/dav/S1/data/B</href><propstat><prop>"
           "<getcontentlength>"
        + length + "</getcontentlength></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>";
}

// Returns whatever the parser left in the list even when it failed, so a test of a refusal has to
// look at ok.
QStringList davEntries(const QByteArray& answer, bool* ok = nullptr)
{
    QList<CTransferPath> entries;
    const bool parsed = CDAVListing::parseListDirContent(answer, &entries);
    if (ok)
        *ok = parsed;
    QStringList texts;
    for (const CTransferPath& path : entries)
        texts << path.toString();
    return texts;
}

} // namespace

TEST(DAVListing, HrefsBecomeRelativeToTheListedCollection)
{
    bool ok = false;
    // The first entry is the base and is not listed itself. "%35M" decodes to "5M", the absolute
    // URL loses its scheme and host, and the escaped bytes C3 A9 become one UTF-8 letter. The
    // order of the answer is kept.
    const QStringList entries = davEntries(davMultistatus({QStringLiteral("/dav/S1/log/"),
                                               QStringLiteral("/dav/S1/log/5L/"), QStringLiteral("/dav/S1/log/%35M"),
                                               QStringLiteral("http://127.0.0.1:80/dav/S1/log/7L/"),
                                               QStringLiteral("/dav/S1/log/caf%C3%A9")}),
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(entries, QStringList({QStringLiteral("5L/"), QStringLiteral("5M"), QStringLiteral("7L/"),
                           QString::fromUtf8("caf\xc3\xa9")}));
    // The base alone is an empty collection.
    EXPECT_TRUE(davEntries(davMultistatus({QStringLiteral("/dav/S1/log/")}), &ok).isEmpty());
    // An empty collection is a success. Callers can tell it from an answer that is no listing only
    // by this flag.
    EXPECT_TRUE(ok);
    // Nothing that names the collection: no listing.
    QmLogCapture log;
    davEntries(davMultistatus({}), &ok);
    EXPECT_FALSE(ok);
}

TEST(DAVListing, UntrustedAnswersFailTheListing)
{
    QmLogCapture log;
    const QStringList hrefs = {QStringLiteral("/dav/S1/log/0L/"), QStringLiteral("/dav/S1/log/0L/0M")};
    bool ok = true;
    // A document type declaration, even a harmless one, is refused: no
    // entity is ever expanded.
    davEntries(davMultistatus(hrefs, "<!DOCTYPE multistatus [<!ENTITY a \"0M\">]>\n"), &ok);
    EXPECT_FALSE(ok);
    davEntries(davMultistatus(hrefs, "<!DOCTYPE multistatus>\n"), &ok);
    EXPECT_FALSE(ok);
    // Malformed XML.
    davEntries("<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a/</D:href>", &ok);
    EXPECT_FALSE(ok);
    // Over 8 MiB: refused before it is read.
    QByteArray big = davMultistatus(hrefs);
    // Whitespace is legal between the declaration and the root, so the answer stays well-formed
    // and only its size can make it fail.
    big.insert(big.indexOf("<D:multistatus"), QByteArray(CDAVListing::kMaxAnswerBytes, ' '));
    davEntries(big, &ok);
    EXPECT_FALSE(ok);
    // Just at the limit it is read.
    QByteArray fits = davMultistatus(hrefs);
    // The padding is computed before the insertion, so a 500-byte answer gets the limit minus 500
    // spaces and ends exactly at the limit.
    fits.insert(fits.indexOf("<D:multistatus"), QByteArray(CDAVListing::kMaxAnswerBytes - fits.size(), ' '));
    ASSERT_EQ(fits.size(), CDAVListing::kMaxAnswerBytes);
    EXPECT_EQ(davEntries(fits, &ok), QStringList({QStringLiteral("0M")}));
    EXPECT_TRUE(ok);
}

// Elements that never close, or nest without end: the reader stops at the
// depth bound instead of holding every open element of an 8 MiB answer.
TEST(DAVListing, DeeplyNestedAnswersAreRefusedAtTheDepthBound)
{
    QByteArray unclosed = "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a/</D:href>";
    // Adds three bytes a turn while they still fit, which makes nearly 2.8 million open elements
    // in 8 MiB. The size check passes, so the depth bound has to stop the reader.
    while (unclosed.size() + 3 <= CDAVListing::kMaxAnswerBytes)
        unclosed += "<a>";
    QByteArray nested = "<D:multistatus xmlns:D=\"DAV:\">";
    // Together with the root this is one level more than kMaxDepth. Every element is closed again
    // below, so the depth is the only reason to refuse it.
    for (int i = 0; i < CDAVListing::kMaxDepth; ++i)
        nested += "<b>";
    for (int i = 0; i < CDAVListing::kMaxDepth; ++i)
        nested += "</b>";
    nested += "</D:multistatus>";
    for (const QByteArray& answer : {unclosed, nested}) {
        SCOPED_TRACE(answer.size());
        QmLogCapture log;
        QList<CDAVListing::CListedEntry> entries;
        EXPECT_FALSE(CDAVListing::parseListing(answer, &entries));
        EXPECT_TRUE(log.contains(QStringLiteral("nested deeper than")));
        QStringList texts;
        QString error;
        // readTexts() hands its reason back through the error string, while parseListing() reports
        // it in the log.
        EXPECT_FALSE(CDAVListing::readTexts(answer, {QStringLiteral("multistatus")}, &texts, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("nested deeper than"))) << error.toStdString();
    }
    // Just within the bound the answer is read.
    const QStringList hrefs = {QStringLiteral("/dav/S1/log/0L/"), QStringLiteral("/dav/S1/log/0L/0M")};
    bool ok = false;
    // An ordinary answer is only five deep: multistatus, response, propstat, prop, displayname.
    EXPECT_EQ(davEntries(davMultistatus(hrefs), &ok), QStringList({QStringLiteral("0M")}));
    EXPECT_TRUE(ok);
}

TEST(DAVListing, OnlyNonNegativeDecimalLengthsCount)
{
    struct Case
    {
        QByteArray text;
        bool known;
        qint64 length;
    };
    // Surrounding spaces are ignored, but a sign, a hex prefix, an exponent or trailing letters
    // make the length unknown. The largest qint64 is refused as well, although it would fit the
    // type.
    const Case cases[] = {
        {"20", true, 20},
        {"0", true, 0},
        {" 1048576 ", true, 1048576},
        {"9223372036854775807", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {"12abc", false, 0},
        {"0x10", false, 0},
        {"", false, 0},
        {"1e3", false, 0},
    };
    for (const Case& c : cases) {
        qint64 length = -1;
        EXPECT_EQ(CDAVListing::parseContentLength(davLengthAnswer(c.text), &length), c.known) << c.text.constData();
        // For a refused length the output is left unchecked, so callers should rely on the return
        // value alone.
        if (c.known) {
            EXPECT_EQ(length, c.length) << c.text.constData();
        }
    }
    qint64 length = -1;
    EXPECT_FALSE(CDAVListing::parseContentLength(QByteArray(), &length));
    // Expanded, the entity would give the valid length 20. The call has to fail because of the
    // declaration itself.
    EXPECT_FALSE(CDAVListing::parseContentLength(
        "<!DOCTYPE m [<!ENTITY n \"20\">]><multistatus xmlns=\"DAV:\"><response><propstat><prop>"
        "<getcontentlength>&n;</getcontentlength></prop></propstat></response></multistatus>",
        &length));
}

TEST(DAVListing, LogIndicesAndFreeSlots)
{
    struct IndexCase
    {
        const char* name;
        bool ok;
        uint value;
    };
    // A name is decimal digits and a closing L or M. 4294967295 is the largest 32-bit value, and
    // one more is refused instead of wrapping to 0. A 32-character id, as uploads use for
    // temporary files, is no index.
    const IndexCase names[] = {
        {"12L", true, 12},
        {"0M", true, 0},
        {"4294967295M", true, 4294967295u},
        {"4294967296M", false, 0},
        {"12X", false, 0},
        {"L", false, 0},
        {"M", false, 0},
        {"-1M", false, 0},
        {"1 M", false, 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", false, 0},
    };
    for (const IndexCase& c : names) {
        // Starts as the opposite of the expected result, so the check fails if parseLogIndex()
        // does not set it.
        bool ok = !c.ok;
        EXPECT_EQ(CDAVListing::parseLogIndex(QString::fromLatin1(c.name), &ok), c.value) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
    const QList<CTransferPath> paths = {CTransferPath(QStringLiteral("4M")), CTransferPath(QStringLiteral("x")),
        CTransferPath(QStringLiteral("3L/")), CTransferPath(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"))};
    // Pages and messages are both taken, in the order given and with or without a closing slash.
    // Other names are skipped.
    EXPECT_EQ(CDAVListing::getLogIndices(paths), QList<uint>({4, 3}));

    struct FreeCase
    {
        QList<uint> indices;
        quint64 start;
        quint64 free;
    };
    // The result is the first number from start upwards that is not in the list. With 0, 1, 2 and
    // 4 taken, starting at 1 gives 3 and starting at 4 gives 5. Gaps before start are not used.
    const FreeCase freeCases[] = {
        {{0, 1, 2, 4}, 1, 3},
        {{0, 1, 2, 4}, 0, 3},
        {{0, 1, 2, 4}, 4, 5},
        {{}, 0, 0},
        {{5, 6}, 0, 0},
        {{7}, 7, 8},
        {{1, 2, 3}, 5, 5},
        {{4294967295u}, 4294967295u, 4294967296ull},
    };
    for (const FreeCase& c : freeCases)
        EXPECT_EQ(CDAVListing::firstFreeIndex(c.indices, c.start), c.free) << c.start;
    QList<uint> full;
    for (uint i = 0; i < 100; ++i)
        full << i;
    // All of 0 to 99 are taken, so the result is 100. On a page of 100 messages that is past the
    // last slot, and the caller has to compare it with the page size.
    EXPECT_EQ(CDAVListing::firstFreeIndex(full, 0), 100u);

    // Preset to a value that does not occur in the path, so an output left unset would show.
    uint page = 9;
    uint message = 9;
    EXPECT_TRUE(CDAVListing::getPageAndMessage(CTransferPath(QStringLiteral("/dav/S1/log/3L/17M")), &page, &message));
    EXPECT_EQ(page, 3u);
    EXPECT_EQ(message, 17u);
    QmLogCapture log;
    // The letters are not interchangeable: the collection has to end in L and the file in M. A
    // bare file name has no page and fails too.
    EXPECT_FALSE(CDAVListing::getPageAndMessage(CTransferPath(QStringLiteral("/dav/S1/log/3M/17L")), &page, &message));
    EXPECT_FALSE(CDAVListing::getPageAndMessage(CTransferPath(QStringLiteral("17M")), &page, &message));
}

// The listing with entity tags reads the same hrefs, each entry's tag and
// length (only a non-negative decimal counts); untrusted answers fail it as
// they fail the plain listing.
TEST(DAVListing, TaggedListingsGiveEachEntrysTagAndLength)
{
    // Three responses: the collection itself, an entry with a padded tag and a length, and an
    // entry with a negative length whose empty tag stands in a 404 propstat.
    const QByteArray answer = "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\">"
                              "<D:response><D:href>/dav/S1/log/0L/</D:href></D:response>"
                              "<D:response><D:href>/dav/S1/log/0L/0M</D:href><D:propstat><D:prop>"
                              "<D:getetag> \"3-5f\" </D:getetag><D:getcontentlength>3</D:getcontentlength>"
                              "</D:prop></D:propstat></D:response>"
                              "<D:response><D:href>/dav/S1/log/0L/1M</D:href><D:propstat><D:prop>"
                              "<D:getcontentlength>-4</D:getcontentlength></D:prop></D:propstat>"
                              "<D:propstat><D:prop><D:getetag/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status>"
                              "</D:propstat></D:response></D:multistatus>";
    QList<CDAVListing::CListedEntry> entries;
    ASSERT_TRUE(CDAVListing::parseListing(answer, &entries));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).path.toString(), QStringLiteral("0M"));
    // The spaces around the tag are dropped, but its quotes are kept as part of it.
    EXPECT_EQ(entries.at(0).entityTag, QStringLiteral("\"3-5f\""));
    EXPECT_EQ(entries.at(0).length, 3);
    EXPECT_EQ(entries.at(1).path.toString(), QStringLiteral("1M"));
    EXPECT_TRUE(entries.at(1).entityTag.isEmpty());
    // An unusable length is -1 and not 0, so it cannot be mistaken for an empty file.
    EXPECT_EQ(entries.at(1).length, -1);

    QmLogCapture log;
    EXPECT_FALSE(CDAVListing::parseListing("<!DOCTYPE multistatus>\n" + answer.mid(answer.indexOf("<D:multistatus")),
        &entries));
    // Ten bytes less cuts into the closing root tag. Both entries are complete by then, yet the
    // whole listing fails.
    EXPECT_FALSE(CDAVListing::parseListing(answer.left(answer.size() - 10), &entries));
    QByteArray big = answer;
    big.insert(big.indexOf("<D:multistatus"), QByteArray(CDAVListing::kMaxAnswerBytes, ' '));
    EXPECT_FALSE(CDAVListing::parseListing(big, &entries));

    // The weak marker W/ is ignored in the comparison. An empty tag equals nothing, not even
    // another empty one, so two entries without tags never count as unchanged; "W/" alone is empty
    // too.
    EXPECT_TRUE(CDAVListing::sameEntityTag(QStringLiteral("\"a\""), QStringLiteral("W/\"a\"")));
    EXPECT_FALSE(CDAVListing::sameEntityTag(QStringLiteral("\"a\""), QStringLiteral("\"b\"")));
    EXPECT_FALSE(CDAVListing::sameEntityTag(QString(), QString()));
    EXPECT_FALSE(CDAVListing::sameEntityTag(QStringLiteral("W/"), QString()));
}

// An upload's temporary file follows its target only when the target lies
// more than one page after it in the same log.
TEST(DAVListing, ATemporaryFileFollowsATargetMoreThanAPageAhead)
{
    struct Case
    {
        QString temp;
        QString target;
        QString moved; // empty: stays
    };
    const QString id = QStringLiteral("D1N00000001zzzzzzzzzzzzzzzzzzzzz");
    // The page numbers decide: from 0L a target in 1L is one page ahead and the file stays, while
    // 2L is two ahead and it moves there under its own name. A target on an earlier page, or a
    // path without a file name, moves nothing.
    const QList<Case> cases = {
        {"/dav/S1/log/0L/" + id, QStringLiteral("/dav/S1/log/0L/5M"), QString()},
        {"/dav/S1/log/0L/" + id, QStringLiteral("/dav/S1/log/1L/0M"), QString()},
        {"/dav/S1/log/0L/" + id, QStringLiteral("/dav/S1/log/2L/3M"), "/dav/S1/log/2L/" + id},
        {"/dav/S1/log/7L/" + id, QStringLiteral("/dav/S1/log/70L/0M"), "/dav/S1/log/70L/" + id},
        {"/dav/S1/snapshot/0L/" + id, QStringLiteral("/dav/S1/snapshot/4L/1M"), "/dav/S1/snapshot/4L/" + id},
        // Not one log, or no page names: it stays.
        {"/dav/S1/snapshot/0L/" + id, QStringLiteral("/dav/S1/log/4L/1M"), QString()},
        {"/dav/S1/log/x/" + id, QStringLiteral("/dav/S1/log/4L/1M"), QString()},
        {"/dav/S1/log/3L/" + id, QStringLiteral("/dav/S1/log/1L/1M"), QString()},
        {"/dav/S1/log/0L/", QStringLiteral("/dav/S1/log/4L/1M"), QString()},
    };
    for (const Case& c : cases) {
        CTransferPath moved;
        const bool follows = CWebDavFollowTargetPage::followingPath(CTransferPath(c.temp), CTransferPath(c.target), &moved);
        // An empty expected path stands for "stays", so one column gives both the expected answer
        // and the new place.
        EXPECT_EQ(follows, !c.moved.isEmpty()) << c.temp.toStdString() << " " << c.target.toStdString();
        if (follows) {
            EXPECT_EQ(moved.toString(), c.moved) << c.temp.toStdString();
        }
    }
}
