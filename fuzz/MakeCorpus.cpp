// Writes the seed corpora of the fuzz targets with the program's own
// writers: small valid inputs, a handful per target, in <folder>/<target>/.
// Usage: fuzz_make_corpus <folder>
#include <cstdio>

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QVariant>
#include <QXmlStreamWriter>

#include <openssl/evp.h>

#include "CJson.h"
#include "FuzzKeyBlock.h"
#include "FuzzSupport.h"
#include "IniFile/CIniFile.h"
#include "RegServerCom/CRegServer.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CStaticMasterCrypter.h"
#include "events/CEvent.h"
#include "transfer/CLogMessage.h"
#include "transfer/CMessageCrypter.h"

namespace {

// Set once by main before the first make function runs; put reads it for each file. It may be
// relative, in which case the corpus lands below the working directory.
QString s_Root;

// Creates the target's folder on demand and replaces a file of the same name, so a second run into
// the same folder refreshes the seeds. The result of mkpath is not looked at, because a folder
// that could not be made shows up as a failed open just below. On failure the process ends with
// code 1 instead of returning, so callers have nothing to test.
void put(const QString& target, const QString& name, const QByteArray& bytes)
{
    const QString folder = s_Root + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Puts the byte in front that the target takes modulo its mode count. A value below that count
// picks the mode directly, so the enumerators of FuzzSupport.h can be passed as they are.
QByteArray withMode(int mode, const QByteArray& bytes)
{
    return QByteArray(1, char(mode)) + bytes;
}

// For the targets that read two leading bytes. What the second one means depends on the target:
// the key size for aes_blob, the public or private flag for key_block, the kind of key for
// key_message.
QByteArray withModes(int mode, int second, const QByteArray& bytes)
{
    return QByteArray(1, char(mode)) + QByteArray(1, char(second)) + bytes;
}

void makeJson()
{
    QVariantMap space;
    space.insert(QStringLiteral("name"), QStringLiteral("Photos \u00e9t\u00e9"));
    space.insert(QStringLiteral("id"), 4711);
    // The cast comes before the shift because 1 is an int and cannot be shifted by 40. The result,
    // 1099511627776, does not fit in 32 bits.
    space.insert(QStringLiteral("size"), qulonglong(1) << 40);
    space.insert(QStringLiteral("ratio"), 0.25);
    space.insert(QStringLiteral("shared"), true);
    space.insert(QStringLiteral("owner"), QVariant());
    space.insert(QStringLiteral("members"), QVariantList{ QStringLiteral("ann"), QStringLiteral("bo\"b\n"), -12 });
    put(QStringLiteral("json"), QStringLiteral("space-object"), jsonSerialize(space));
    put(QStringLiteral("json"), QStringLiteral("nested-lists"),
        jsonSerialize(QVariantList{ QVariantList{ 1, 2.5e-3 }, QVariantMap{ { QStringLiteral("k"), QVariantList() } } }));
    put(QStringLiteral("json"), QStringLiteral("escapes"), jsonSerialize(QStringLiteral("tab\t\\ \u0001 \u263a")));
    // Written by hand, since it is not regular JSON: commas are missing between the two members
    // and between 2 and 3, one list element is empty, and the last number is one below the
    // smallest signed 64-bit value.
    put(QStringLiteral("json"), QStringLiteral("lenient"), QByteArray("{\"a\" : 1 \"b\" : [ 2 3, , -9223372036854775809 ] }"));
}

// Builds one backup document, with or without attributes on its space element. The attributes have
// to be written before the first child, because the writer closes the start tag as soon as content
// follows.
QByteArray xmlDocument(bool attributes)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("backup"));
    writer.writeStartElement(QStringLiteral("space"));
    if (attributes) {
        writer.writeAttribute(QStringLiteral("id"), QStringLiteral("17"));
        writer.writeAttribute(QStringLiteral("name"), QStringLiteral("Photos & <more>"));
    }
    writer.writeTextElement(QStringLiteral("path"), QStringLiteral("/home/user/Photos"));
    // The largest unsigned 64-bit value, 2^64 - 1; it overflows a signed 64-bit read.
    writer.writeTextElement(QStringLiteral("size"), QStringLiteral("18446744073709551615"));
    // Holds "]]" without a following ">", so it comes close to the end mark of a CDATA section but
    // does not close it.
    writer.writeCDATA(QStringLiteral("raw ]] text"));
    writer.writeComment(QStringLiteral(" server list "));
    writer.writeEndElement();
    // An empty element takes no writeEndElement of its own, yet the attribute written next still
    // belongs to it. The writeEndElement after that therefore closes backup, not server.
    writer.writeEmptyElement(QStringLiteral("server"));
    writer.writeAttribute(QStringLiteral("host"), QStringLiteral("files.example.org"));
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

void makeXml()
{
    CStaticMasterCrypter crypter;
    const QByteArray plain = xmlDocument(true);
    put(QStringLiteral("xml"), QStringLiteral("bytes-backup"), withMode(qmfuzz::eXmlBytes, plain));
    put(QStringLiteral("xml"), QStringLiteral("text-backup"), withMode(qmfuzz::eXmlText, xmlDocument(false)));
    // Carries plain text although its mode is the encrypted one: the target encrypts the payload
    // itself before reading it. Only the raw mode below expects bytes that are encrypted already.
    put(QStringLiteral("xml"), QStringLiteral("encrypted-backup"), withMode(qmfuzz::eXmlEncrypted, plain));
    QByteArray encrypted;
    crypter.encrypt(plain, encrypted);
    put(QStringLiteral("xml"), QStringLiteral("raw-encrypted-backup"), withMode(qmfuzz::eXmlRawEncrypted, encrypted));
    // Gives readEncrypted a document that was never encrypted, the counterpart of the seed above.
    put(QStringLiteral("xml"), QStringLiteral("raw-plain-backup"), withMode(qmfuzz::eXmlRawEncrypted, plain));
}

// Both kinds of file hold the same five values, so the plain and the encrypted seeds differ in
// form and not in settings. The part of a key before the slash names the group, the rest the
// entry.
CIniFile sampleIni(bool encrypted)
{
    CIniFile ini(QByteArray(), CPath("sample.ini"), encrypted, false);
    ini.setValue(QStringLiteral("Settings/master-user"), QStringLiteral("boss"));
    ini.setValue(QStringLiteral("Settings/languages"), QStringLiteral("de, en, fr"));
    ini.setValue(QStringLiteral("Proxy/proxy-host"), QStringLiteral("proxy.example.org"));
    ini.setValue(QStringLiteral("Proxy/proxy-port"), QStringLiteral("3128"));
    ini.setValue(QStringLiteral("Space 2/path"), QStringLiteral("/home/user/\u00c4rger"));
    return ini;
}

void makeIni()
{
    const QByteArray plain = sampleIni(false).getBytes();
    put(QStringLiteral("ini_plain"), QStringLiteral("groups"), plain);
    // Collects line forms that sampleIni does not give: a comment, a blank line, spaces around the
    // equals sign and after the value, an empty value, a line without an equals sign, and a key on
    // the same line as its section header.
    put(QStringLiteral("ini_plain"), QStringLiteral("comments-and-blanks"),
        QByteArray("# settings\n\n[General]\nkey = value with spaces \nempty=\nnoequals\n[Other]key=x\n"));

    put(QStringLiteral("ini_encrypted"), QStringLiteral("file-blob"),
        withMode(qmfuzz::eIniRawFile, sampleIni(true).getBytes()));
    QByteArray evp;
    CStaticMasterCrypter().encryptEvp(plain, evp);
    put(QStringLiteral("ini_encrypted"), QStringLiteral("file-evp"), withMode(qmfuzz::eIniRawFile, evp));
    put(QStringLiteral("ini_encrypted"), QStringLiteral("file-plain"), withMode(qmfuzz::eIniRawFile, plain));
    // This seed and the next carry the same text as file-plain; only the mode byte changes, from 0
    // to 1 and 2.
    put(QStringLiteral("ini_encrypted"), QStringLiteral("written-blob"), withMode(qmfuzz::eIniWrittenEncrypted, plain));
    put(QStringLiteral("ini_encrypted"), QStringLiteral("written-evp"), withMode(qmfuzz::eIniWrittenEvp, plain));

    put(QStringLiteral("ini_signed"), QStringLiteral("unsigned"), withMode(qmfuzz::eIniUnsigned, plain));
    // A signature by another key: the check runs and fails.
    const QByteArray foreign = plain + "\r\n\r\n" + QByteArray(256, '\x5a').toBase64() + "\r\n";
    // The signature is part of the seed text here: 256 equal bytes, which make 344 Base64
    // characters, set off by a blank line.
    put(QStringLiteral("ini_signed"), QStringLiteral("foreign-signature"), withMode(qmfuzz::eIniUnsigned, foreign));
    put(QStringLiteral("ini_signed"), QStringLiteral("signed-crlf"), withMode(qmfuzz::eIniSignedCrLf, plain));
    // Uses bare line feeds throughout and puts one key ahead of the first section.
    put(QStringLiteral("ini_signed"), QStringLiteral("signed-lf"),
        withMode(qmfuzz::eIniSignedLf, QByteArray("code=acme\n\n[Settings]\nmaster-user=boss\n")));
}

void makeAes()
{
    const QByteArray key = qmfuzz::aesKey(32);
    // Has to agree with the length passed to aesKey: 2 goes with 32 bytes here, and 0 goes with
    // the 16-byte key further down.
    const int keySelector = 2; // 32 bytes
    const QByteArray data("The quick brown fox jumps over the lazy dog, twice and a bit more.");
    for (int version = 1; version <= 2; ++version) {
        QByteArray blob;
        CSAESWrapper::encryptWithKey(version, data, key, blob);
        put(QStringLiteral("aes_blob"), QStringLiteral("decrypt-v%1").arg(version),
            withModes(qmfuzz::eAesDecryptWithKey, keySelector, blob));
        // Four bytes are less than one 16-byte AES block, while the 66 bytes of data fill four
        // blocks and start a fifth.
        QByteArray shortBlob;
        CSAESWrapper::encryptWithKey(version, QByteArray("tiny"), key, shortBlob);
        put(QStringLiteral("aes_blob"), QStringLiteral("decode-short-v%1").arg(version),
            withModes(qmfuzz::eAesDecodeBlob, keySelector, shortBlob));
    }
    QByteArray blob16;
    // Cut to 32 bytes, exactly two AES blocks, so this plain text ends on a block boundary.
    CSAESWrapper::encryptWithKey(2, data.left(32), qmfuzz::aesKey(16), blob16);
    put(QStringLiteral("aes_blob"), QStringLiteral("decode-key16-blocks"), withModes(qmfuzz::eAesDecodeBlob, 0, blob16));
    QByteArray evp;
    CSAESWrapper::encryptEvp(data, key, evp);
    put(QStringLiteral("aes_blob"), QStringLiteral("decrypt-evp"), withModes(qmfuzz::eAesDecryptWithKey, keySelector, evp));
    put(QStringLiteral("aes_blob"), QStringLiteral("round-trip"), withModes(qmfuzz::eAesRoundTrip, keySelector, data));
}

// The inner text of an armoured block, read back as the key library does.
QByteArray innerText(const CSVarchar& block)
{
    CSVarbin blob;
    CSVarbin storeKey;
    CSVarbin inner;
    CSBaseKey codec;
    // The order matters, as each step fills what the next one reads: the armour is taken off into
    // blob, the store pass phrase is hashed into storeKey, and storeKey then decrypts blob into
    // inner. If a step fails the result is empty, and the seed made from it holds nothing but its
    // two mode bytes.
    if (!qmfuzz::armouredBody(block.text(), blob) || !md5OfText(CSBaseKey::keyStorePassPhrase(), storeKey)
        || !codec.decryptWithPassPhrase(storeKey.data(), storeKey.length(), 16, blob.data(), blob.length(), inner))
        return QByteArray();
    // Copies the bytes, since inner is gone once the function returns. The explicit length keeps
    // zero bytes in the text.
    return QByteArray(inner.chars(), int(inner.length()));
}

QByteArray text(const CSVarchar& value)
{
    return QByteArray(value.chars(), int(value.length()));
}

void makeKeys()
{
    CSAsymKey rsa;
    CSAsymKey dh;
    if (!rsa.generate(CSAsymKey::KindRSA, 1024, "seed-rsa", "seed-device")
        || !dh.generate(CSAsymKey::KindDH, 256, "seed-dh", "seed-device")) {
        std::fprintf(stderr, "cannot make keys\n");
        std::exit(1);
    }
    const char* store = CSBaseKey::keyStorePassPhrase();
    // The key pointer does not own anything; it refers to rsa or dh above, which outlive the
    // table.
    struct Seed
    {
        CSAsymKey* key;
        const char* name;
        bool privatePart;
    };
    const Seed seeds[] = { { &rsa, "rsa-public", false }, { &rsa, "rsa-private", true }, { &dh, "dh-public", false },
        { &dh, "dh-private", true } };
    for (const Seed& seed : seeds) {
        CSVarchar block;
        // Either block is written under the store pass phrase, the same one innerText derives its
        // key from. With another phrase here the inner seeds could not be decrypted.
        if (seed.privatePart ? !seed.key->privateBlock(store, block) : !seed.key->publicBlock(store, block)) {
            std::fprintf(stderr, "cannot write a key block\n");
            std::exit(1);
        }
        const int flags = seed.privatePart ? 0 : 1;
        put(QStringLiteral("key_block"), QStringLiteral("armoured-%1").arg(QLatin1String(seed.name)),
            withModes(qmfuzz::eKeyBlockArmoured, flags, text(block)));
        put(QStringLiteral("key_block"), QStringLiteral("inner-%1").arg(QLatin1String(seed.name)),
            withModes(qmfuzz::eKeyBlockInner, flags, innerText(block)));
    }

    // Messages: encrypted for the seed keys, so the target's own keys refuse
    // them; their structure is what the seeds give.
    const QByteArray data("A file key: 0123456789abcdef0123456789abcdef");
    // The index is also the second input byte: 0 is even and picks RSA, 1 is odd and picks DH.
    // Reordering the two keys would put messages under the wrong kind.
    for (int which = 0; which < 2; ++which) {
        CSAsymKey& owner = which == 0 ? rsa : dh;
        CSVarchar block;
        CSAsymKey sender;
        CSVarchar message;
        // The sender gets just the public block of the owner, which is enough to encrypt. The
        // chain depends on its order: block is filled, then loaded, then used for the message.
        if (!owner.publicBlock(store, block) || !sender.load(store, block.text(), true, nullptr)
            || !sender.encryptMessage(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), message)) {
            std::fprintf(stderr, "cannot write a key message\n");
            std::exit(1);
        }
        const QString kind = which == 0 ? QStringLiteral("rsa") : QStringLiteral("dh");
        put(QStringLiteral("key_message"), QStringLiteral("armoured-") + kind,
            withModes(qmfuzz::eKeyMessageArmoured, which, text(message)));
        CSVarbin body;
        qmfuzz::armouredBody(message.text(), body);
        put(QStringLiteral("key_message"), QStringLiteral("body-") + kind,
            withModes(qmfuzz::eKeyMessageBody, which, QByteArray(body.chars(), int(body.length()))));
        put(QStringLiteral("key_message"), QStringLiteral("round-trip-") + kind,
            withModes(qmfuzz::eKeyMessageRoundTrip, which, data));
        // The length 3 is needed because the middle byte is zero. Without it the constructor would
        // stop there and keep only the first byte.
        put(QStringLiteral("key_message"), QStringLiteral("tampered-") + kind,
            withModes(qmfuzz::eKeyMessageTampered, which, QByteArray("\x60\x00\x04", 3) + data));
    }
}

void makePaths()
{
    // One path per form: rooted, drive letter, server share, long-path prefix, relative with dots,
    // doubled slashes with "..", and non-ASCII text with a byte order mark inside.
    // "/a//b/../../c/" comes down to c below the root. The last literal is split because "b" is a
    // hex digit and would otherwise be read as part of the \xbf escape.
    const char* const paths[] = { "/home/user/Spaces/photos/2024/IMG_0001.JPG", "C:\\Users\\ann\\Documents\\report.docx",
        "\\\\FILESERVER\\share\\projects\\plan.txt", "\\\\?\\C:\\very\\long\\path", "relative/./folder/../file.tar.gz",
        "/a//b/../../c/", ("Fotos/\xc3\xa4rger/\xef\xbb\xbf" "bom.txt") };
    // Files are numbered from path-1 in table order, so an entry added in the middle renames the
    // ones after it. There is no mode byte, as the target reads its whole input as the path.
    int index = 0;
    for (const char* path : paths)
        put(QStringLiteral("path"), QStringLiteral("path-%1").arg(++index), QByteArray(path));
}

// Writes the lowest byte first whatever the byte order of the machine: 0x01020304 becomes 04 03 02
// 01.
QByteArray messageWord(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

void makeMessages()
{
    CEvent event(CEventType::ET_CreateDirectory);
    event.setUserGlobalID("0123456789ABCDEFGHJKMNPQRSTUVXYZ");
    event.setUserName(QStringLiteral("ann"));
    // A fixed moment, 14 July 2017 02:40 UTC, instead of the current time, so the event does not
    // change from run to run.
    event.setEventTime(QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC));
    event.createDirectory.setFileName(QStringLiteral("photos"));
    QByteArray plain;
    QDataStream stream(&plain, QIODevice::WriteOnly);
    event.store(stream, true, false);
    QByteArray body;
    // The event is stored twice in a row, which lets the target's record loop go past its first
    // record. The key must stay aesKey(32), the one the target decrypts with.
    CSAESWrapper::encryptWithKey(1, plain + plain, qmfuzz::aesKey(32), body);
    put(QStringLiteral("message_reader"), QStringLiteral("version-1"),
        messageWord(CMessageCrypter::headerWord(1)) + body);
    put(QStringLiteral("message_reader"), QStringLiteral("version-0"),
        messageWord(CMessageCrypter::headerWord(0)) + body);
    const quint32 v2 = CMessageCrypter::headerWord(2);
    // This seed has a second word ahead of the body, the header word XORed with kCheckMask. The
    // other two go straight from header to body.
    put(QStringLiteral("message_reader"), QStringLiteral("version-2"),
        messageWord(v2) + messageWord(v2 ^ CMessageCrypter::kCheckMask) + body);
}

void makeLogPages()
{
    const QByteArray first = CLogMessage::serialize("0123456789ABCDEFGHJKMNPQRSTUVXYZ", "first message");
    // 300 bytes, a length that one byte cannot hold.
    const QByteArray second = CLogMessage::serialize("1123456789ABCDEFGHJKMNPQRSTUVXYZ", QByteArray(300, 'm'));
    put(QStringLiteral("log_page"), QStringLiteral("two-records"), first + second);
    put(QStringLiteral("log_page"), QStringLiteral("junk-between"), first + "junk" + second);
    // The first record is whole and the second stops halfway, so the page ends inside a record.
    put(QStringLiteral("log_page"), QStringLiteral("cut-short"), first + second.left(second.size() / 2));
}

void makeDavListings()
{
    // Three entries: the collection itself without an ETag, a file with a strong ETag and a
    // length, and a file with a weak ETag and no length. Names carry the D: prefix here, while the
    // next seed uses DAV: as the default namespace.
    put(QStringLiteral("dav_listing"), QStringLiteral("log-page"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus xmlns:D=\"DAV:\">"
        "<D:response><D:href>/dav/S1/log/2L/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
        "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "<D:response><D:href>/dav/S1/log/2L/0M</D:href><D:propstat><D:prop><D:getetag>\"a1\"</D:getetag>"
        "<D:getcontentlength>120</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
        "</D:response><D:response><D:href>/dav/S1/log/2L/1M</D:href><D:propstat><D:prop>"
        "<D:getetag>W/\"b2\"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
        "</D:multistatus>");
    put(QStringLiteral("dav_listing"), QStringLiteral("length"),
        "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/dav/S1/blob</href><propstat><prop>"
        "<getcontentlength>4096</getcontentlength></prop><status>HTTP/1.1 200 OK</status></propstat></response>"
        "</multistatus>");
}

void makeV3Replies()
{
    // Mode 3 to 5: the target signs the body (FuzzV3Reply.cpp).
    put(QStringLiteral("v3_reply"), QStringLiteral("length"),
        withMode(3, "{\"auth\":\"fuzz-auth\",\"spid\":41,\"stat\":0,\"err\":0,\"ts\":1500000000,\"flen\":4}"));
    // Mode 4 gives 4 % 3 = 1, the reply for several Spaces. Ten bytes of log data follow the
    // closing brace, and both rlen and dlen say 10; change them together. The auth text and spid
    // 41 repeat the values the target passes to the reader.
    put(QStringLiteral("v3_reply"), QStringLiteral("log-list"),
        withMode(4, "{\"auth\":\"fuzz-auth\",\"stat\":0,\"err\":0,\"ts\":1500000000,\"slist\":[{\"spid\":41,"
                    "\"stat\":0,\"err\":0,\"rlen\":10,\"npos\":\"3_10\"}],\"dlen\":10}0123456789"));
    // Mode 5 gives 5 % 3 = 2, the location reply.
    put(QStringLiteral("v3_reply"), QStringLiteral("location"),
        withMode(5, "{\"auth\":\"fuzz-auth\",\"spid\":41,\"stat\":0,\"err\":0,\"ts\":1500000000,"
                    "\"loc\":\"http://127.0.0.1/plain/x\"}"));
    // Mode 0 picks the length reply like mode 3, but it is below 3, so the target adds no
    // signature.
    put(QStringLiteral("v3_reply"), QStringLiteral("unsigned-error"),
        withMode(0, "{\"auth\":\"fuzz-auth\",\"spid\":41,\"stat\":0,\"err\":-25010}"));
}

void makeInvitations()
{
    QString armoured;
    // The text is a run of sibling elements without a common root; armourDocument puts the
    // armoured form into its second argument.
    CRegServer::armourDocument(QStringLiteral("<Command>100</Command><UserName>carol</UserName>"
                                              "<RegServerName>RegOne</RegServerName><SpaceName>Plans</SpaceName>"
                                              "<GlobalSpaceID>G1</GlobalSpaceID><SpaceURL>https://host.example/s/1"
                                              "</SpaceURL><SpaceKey>k</SpaceKey><SpaceRights>1877</SpaceRights>"),
        armoured);
    put(QStringLiteral("invitation"), QStringLiteral("plain"), armoured.toUtf8());
}

} // namespace

// Returns 2 for a wrong call and 0 when the seeds are written; a seed that cannot be made or
// written ends the process with 1 from inside the helpers. The make functions do not depend on one
// another, but all of them need s_Root set first.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    qmfuzz::quietLog();
    s_Root = QString::fromLocal8Bit(argv[1]);
    makeJson();
    makeXml();
    makeIni();
    makeAes();
    makeKeys();
    makePaths();
    makeMessages();
    makeLogPages();
    makeDavListings();
    makeV3Replies();
    makeInvitations();
    return 0;
}
