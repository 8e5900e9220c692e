// Key blocks and key messages: RSA and Diffie-Hellman keys generated,
// armoured and loaded again, messages round-tripped, hostile blocks and
// messages refused, and the RSA forms checked against the openssl tool.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "../common/QmTestUtil.h"
#include "cryptography/CSAsymKey.h"

namespace {

const char* keyFmtStore()
{
    return CSBaseKey::keyStorePassPhrase();
}

const char* keyFmtPass()
{
    return CSBaseKey::defaultPassPhrase();
}

std::string keyFmtText(const CSVarbin& buffer)
{
    return std::string(buffer.chars(), buffer.length());
}

// Keys are made once: RSA generation dominates the run time.
struct KeyFmtKeys
{
    CSAsymKey rsa;
    CSAsymKey dh;
    CSVarchar rsaPrivate;
    CSVarchar rsaPublic;
    CSVarchar dhPrivate;
    CSVarchar dhPublic;
    bool ok = false;

    KeyFmtKeys()
    {
        ok = rsa.generate(CSAsymKey::KindRSA, 2048, "7#", "laptop") && rsa.privateBlock(keyFmtStore(), rsaPrivate)
            && rsa.publicBlock(keyFmtStore(), rsaPublic) && dh.generate(CSAsymKey::KindDH, 256, "3#", "desk")
            && dh.privateBlock(keyFmtStore(), dhPrivate) && dh.publicBlock(keyFmtStore(), dhPublic);
    }
};

KeyFmtKeys& keyFmtKeys()
{
    static KeyFmtKeys keys;
    return keys;
}

// The Base64 payload of an armoured text, decoded.
std::string keyFmtPayload(const std::string& armoured)
{
    CSVarchar text;
    text.setText(armoured.c_str());
    text.dropThroughBlankLine();
    text.cutAtEnd();
    CSBase64 codec;
    CSVarbin out;
    codec.decode(text.chars(), text.length(), out);
    return keyFmtText(out);
}

std::string keyFmtArmour(const std::string& header, const std::string& payload, const char* end)
{
    CSBase64 codec;
    CSVarchar encoded;
    codec.encode(payload.data(), payload.size(), 76, encoded);
    return header + keyFmtText(encoded) + "\r\n" + end;
}

} // namespace

TEST(KeyFormat, GenerateArmourReloadEveryKind)
{
    KeyFmtKeys& keys = keyFmtKeys();
    ASSERT_TRUE(keys.ok) << keys.rsa.error().message() << keys.dh.error().message();
    EXPECT_STREQ(keys.rsa.version(), "1.0/RSA/PEM");
    EXPECT_STREQ(keys.dh.version(), "1.0/DH-256/AES-256");
    EXPECT_STREQ(keys.rsa.name(), "Quillmere Key 7#");
    EXPECT_STREQ(keys.rsa.comment(), "This key was created by your Quillmere software");

    struct Case
    {
        const char* block;
        const char* begin;
        const char* version;
        int kind;
        bool publicOnly;
    };
    const Case cases[] = {
        { keys.rsaPrivate.text(), "-----BEGIN XRGM PRIVATE KEY BLOCK-----\r\nVersion: 2.0\r\n\r\n", "1.0/RSA/PEM",
            CSAsymKey::KindRSA, false },
        { keys.rsaPublic.text(), "-----BEGIN XRGM PUBLIC KEY BLOCK-----\r\nVersion: 2.0\r\n\r\n", "1.0/RSA/PEM",
            CSAsymKey::KindRSA, true },
        { keys.dhPrivate.text(), "-----BEGIN XRGM PRIVATE KEY BLOCK-----\r\nVersion: 1.0\r\n\r\n",
            "1.0/DH-256/AES-256", CSAsymKey::KindDH, false },
        { keys.dhPublic.text(), "-----BEGIN XRGM PUBLIC KEY BLOCK-----\r\nVersion: 1.0\r\n\r\n",
            "1.0/DH-256/AES-256", CSAsymKey::KindDH, true },
    };
    for (const Case& c : cases) {
        const std::string block = c.block;
        EXPECT_EQ(block.rfind(c.begin, 0), 0u) << block;
        EXPECT_NE(block.substr(block.size() - 30).find("KEY BLOCK-----"), std::string::npos);
        EXPECT_NE(block.back(), '\n');
        CSAsymKey loaded;
        ASSERT_TRUE(loaded.load(keyFmtStore(), c.block, c.publicOnly, keyFmtPass())) << loaded.error().message();
        EXPECT_STREQ(loaded.version(), c.version);
        EXPECT_EQ(loaded.kind(), c.kind);
        EXPECT_STREQ(loaded.deviceName(), c.kind == CSAsymKey::KindRSA ? "laptop" : "desk");
        // Reloaded keys armour to blocks that load again.
        CSVarchar again;
        ASSERT_TRUE(loaded.publicBlock(keyFmtStore(), again)) << loaded.error().message();
        CSAsymKey second;
        EXPECT_TRUE(second.load(keyFmtStore(), again.text(), true, keyFmtPass()));
    }
    // Base64 lines of 76 characters.
    const std::string block = keys.rsaPrivate.text();
    const size_t start = block.find("\r\n\r\n") + 4;
    EXPECT_EQ(block.find("\r\n", start) - start, 76u);
}

TEST(KeyFormat, LargerDHKeyGetsVersion2)
{
    CSAsymKey key;
    ASSERT_TRUE(key.generate(CSAsymKey::KindDH, 512, "1#", "dev")) << key.error().message();
    EXPECT_STREQ(key.version(), "1.0/DH-512/AES-256");
    CSVarchar block;
    ASSERT_TRUE(key.privateBlock(keyFmtStore(), block));
    EXPECT_NE(std::string(block.text()).find("Version: 2.0\r\n"), std::string::npos);
    CSAsymKey loaded;
    ASSERT_TRUE(loaded.load(keyFmtStore(), block.text(), false, keyFmtPass())) << loaded.error().message();

    struct Case
    {
        int bits;
        const char* message;
    };
    const Case cases[] = { { 200, "Unsupported DH key length" }, { 5128, "Unsupported DH key length" },
        { 260, "Key length must be divisible by 8" } };
    for (const Case& c : cases) {
        CSAsymKey bad;
        EXPECT_FALSE(bad.generate(CSAsymKey::KindDH, c.bits, "1#", "dev"));
        EXPECT_EQ(bad.error().code(), -29736);
        EXPECT_STREQ(bad.error().message(), c.message);
    }
}

TEST(KeyFormat, HostileKeyBlocksRejected)
{
    KeyFmtKeys& keys = keyFmtKeys();
    ASSERT_TRUE(keys.ok);
    CSAsymKey key;
    EXPECT_FALSE(key.load(keyFmtStore(), "", false, keyFmtPass()));
    EXPECT_STREQ(key.error().message(), "Unable to unpack key, input is empty");
    EXPECT_EQ(key.error().code(), -29730);

    // Wrong store pass phrase: the blob check or the field check fails.
    EXPECT_FALSE(key.load("wrong pass phrase", keys.rsaPrivate.text(), false, keyFmtPass()));
    EXPECT_TRUE(key.error().code() == -4 || key.error().code() == -29730) << key.error().code();

    // Invalid Base64 never loads.
    EXPECT_FALSE(key.load(keyFmtStore(), "-----BEGIN XRGM PUBLIC KEY BLOCK-----\r\n\r\n!!!!****\r\n-----END", true,
        keyFmtPass()));
    EXPECT_NE(key.error().code(), 0);

    // Inner texts of our own making, encrypted like real blocks.
    auto block = [](const std::string& inner) {
        CSBaseKey helper;
        CSVarbin storeKey;
        md5OfText(keyFmtStore(), storeKey);
        CSVarbin blob;
        helper.encryptWithPassPhrase(1, storeKey.data(), storeKey.length(), 16, inner.data(), inner.size(), blob);
        return keyFmtArmour("-----BEGIN XRGM PUBLIC KEY BLOCK-----\r\nVersion: 2.0\r\n\r\n", keyFmtText(blob),
            "-----END XRGM PUBLIC KEY BLOCK-----");
    };
    CSAsymKey source;
    ASSERT_TRUE(source.load(keyFmtStore(), keys.dhPublic.text(), true, nullptr));
    const std::string fields = "key-code=3#\r\nname=n\r\ncomment=c\r\ndevicename=d\r\n";
    CSVarbin dhInner;
    {
        // The DH lines of a real key, reused with changed headers.
        CSBaseKey helper;
        CSVarbin storeKey;
        md5OfText(keyFmtStore(), storeKey);
        CSVarbin inner;
        const std::string payload = keyFmtPayload(keys.dhPublic.text());
        ASSERT_TRUE(helper.decryptWithPassPhrase(
            storeKey.data(), storeKey.length(), 16, payload.data(), payload.size(), dhInner));
    }
    const std::string dhText = keyFmtText(dhInner);
    const std::string dhLines = dhText.substr(dhText.find("dh-prime-number="));
    std::string generatorTwo = dhLines;
    const size_t g = generatorTwo.find("dh-generator=") + 13;
    generatorTwo[g] = '3';
    CSVarchar rsaPem;
    ASSERT_TRUE(keys.rsa.publicText(rsaPem));
    const std::string rsaLines = rsaPem.text() + 2;

    struct Case
    {
        std::string inner;
        int code;
        const char* message;
    };
    const Case cases[] = {
        { "version=2.0/RSA/PEM\r\n" + fields, -29736, "Incompatible version '2.0/RSA/PEM', upgrade required" },
        { "version=1.0/DH-512/AES-192\r\n" + fields + dhLines, -29736, "AES key length must be 128 or 256 bits" },
        { "version=3.0/DH-256/AES-256\r\n" + fields + dhLines, -29736,
            "Incompatible version '3.0/DH-256/AES-256', upgrade required" },
        { "version=1.0/DH-512/AES-256\r\n" + fields + dhLines, -10, "Diffie/Hellmen: input out of range" },
        { "version=1.0/DH-256/AES-256\r\n" + fields + generatorTwo, -10, "Diffie/Hellmen: input out of range" },
        { "version=1.0/RSA/PEM\r\n" + fields + "\r\nno key here", -29000, "PEM Private/Public key not found" },
        { "version=1.0/RSA/PEM\r\nkey-code=3#\r\nname=n\r\ndevicename=d\r\n", -29730,
            "Cannot extract key information, check password" },
        // A bare line feed in a value followed by a field line: written back,
        // that line would come before the real field and be read instead.
        { "version=1.0/DH-256/AES-256\r\n" + dhLines
                + "key-code=3#\r\nname=n\r\ncomment=c\r\ndevicename=d\r\x90\ndh-prime-number=AQ==\r\n",
            -29730, "Key field holds a line that reads as a field" },
        { "version=1.0/DH-256/AES-256\r\nkey-code=3#\nname=x\r\nname=n\r\ncomment=c\r\ndevicename=d\r\n"
                + dhLines,
            -29730, "Key field holds a line that reads as a field" },
        // The PEM key is read from its first marker; written back, the value
        // with a marker comes before the key.
        { "version=1.0/RSA/PEM\r\nkey-code=3#\r\nname=n\r\ncomment=c\r\n" + rsaLines
                + "devicename=-----BEGIN PUBLIC KEY-----\r\n",
            -29730, "Key field holds a key marker" },
    };
    for (const Case& c : cases) {
        CSAsymKey loaded;
        EXPECT_FALSE(loaded.load(keyFmtStore(), block(c.inner).c_str(), true, keyFmtPass())) << c.inner;
        EXPECT_EQ(loaded.error().code(), c.code) << c.inner;
        EXPECT_STREQ(loaded.error().message(), c.message) << c.inner;
    }

    // A field word inside an earlier value does not hide the later field.
    CSAsymKey named;
    const std::string inner
        = "version=1.0/DH-256/AES-256\r\nkey-code=3#\r\nname=my comment=x devicename=y\r\ncomment=c\r\n"
          "devicename=real\r\n"
        + dhLines;
    ASSERT_TRUE(named.load(keyFmtStore(), block(inner).c_str(), true, nullptr)) << named.error().message();
    EXPECT_STREQ(named.deviceName(), "real");
    EXPECT_STREQ(named.comment(), "c");

    // A bare line feed without a field after it still loads, and the key
    // writes a block that loads again with the same value.
    CSAsymKey multiLine;
    const std::string twoLines = "version=1.0/DH-256/AES-256\r\nkey-code=3#\r\nname=n\r\ncomment=first\nsecond\r\n"
                                 "devicename=d\r\n"
        + dhLines;
    ASSERT_TRUE(multiLine.load(keyFmtStore(), block(twoLines).c_str(), true, nullptr)) << multiLine.error().message();
    CSVarchar written;
    ASSERT_TRUE(multiLine.publicBlock(keyFmtStore(), written)) << multiLine.error().message();
    CSAsymKey reloaded;
    ASSERT_TRUE(reloaded.load(keyFmtStore(), written.text(), true, nullptr)) << reloaded.error().message();
    EXPECT_STREQ(reloaded.comment(), "first\nsecond");
}

TEST(KeyFormat, RsaMessages)
{
    KeyFmtKeys& keys = keyFmtKeys();
    ASSERT_TRUE(keys.ok);
    CSAsymKey sender;
    ASSERT_TRUE(sender.load(keyFmtStore(), keys.rsaPublic.text(), true, keyFmtPass()));
    CSAsymKey owner;
    ASSERT_TRUE(owner.load(keyFmtStore(), keys.rsaPrivate.text(), false, keyFmtPass()));

    for (size_t size : { size_t(0), size_t(1), size_t(300), size_t(1024), size_t(5000) }) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; ++i)
            data[i] = char(i * 13 + size);
        CSVarchar message;
        ASSERT_TRUE(sender.encryptMessage(reinterpret_cast<const unsigned char*>(data.data()), size, message))
            << sender.error().message();
        const std::string text = message.text();
        EXPECT_EQ(text.rfind("-----BEGIN XRGM MESSAGE-----\r\nVersion: 1.0\r\nKey-Code: 7#\r\n\r\n", 0), 0u);
        EXPECT_EQ(text.substr(text.size() - 28), "-----END XRGM MESSAGE-----\r\n");
        CSVarbin plain;
        ASSERT_TRUE(owner.decryptMessage(message.text(), plain)) << owner.error().message();
        EXPECT_EQ(keyFmtText(plain), data);
        // The public part alone cannot decrypt.
        EXPECT_FALSE(sender.decryptMessage(message.text(), plain));
    }

    // 300 bytes: two blocks of 258 bytes.
    const std::string data(300, 'q');
    CSVarchar message;
    ASSERT_TRUE(sender.encryptMessage(reinterpret_cast<const unsigned char*>(data.data()), data.size(), message));
    const std::string payload = keyFmtPayload(message.text());
    const std::string header = "version=1.0/RSA/PEM\r\nkey-code=7#\r\n\r\n";
    ASSERT_EQ(payload.rfind(header, 0), 0u);
    const std::string body = payload.substr(header.size());
    ASSERT_EQ(body.size(), 2u * 258u);
    EXPECT_EQ(body.substr(0, 2), std::string("\x00\x01", 2));
    EXPECT_EQ(body.substr(258, 2), std::string("\x00\x01", 2));

    const std::string armourHead = "-----BEGIN XRGM MESSAGE-----\r\nVersion: 1.0\r\nKey-Code: 7#\r\n\r\n";
    const char* armourEnd = "-----END XRGM MESSAGE-----\r\n";
    struct Case
    {
        std::string payload;
        const char* message;
    };
    std::string flipped = payload;
    flipped[header.size() + 100] ^= 0x20;
    std::string wrongLength = payload;
    wrongLength[header.size()] = char(0x80);
    wrongLength.resize(header.size() + 2 + 0x180);
    const Case cases[] = {
        { payload.substr(0, payload.size() - 1), "PEM: Decryption message too short, block length exceeds message length" },
        { payload + std::string(1, '\x01'), "PEM: Decryption message too short, block size missing" },
        { header, "PEM: Decryption message too short, no space for SHA256 digest" },
        { flipped, nullptr },
        { payload.substr(0, header.size() + 258), "PEM: Decryption integrity failure, SHA256 check failed" },
        { wrongLength, "PEM: Decryption failure, block length differs from key size" },
    };
    for (const Case& c : cases) {
        CSVarbin plain;
        EXPECT_FALSE(owner.decryptMessage(keyFmtArmour(armourHead, c.payload, armourEnd).c_str(), plain));
        EXPECT_NE(owner.error().code(), 0);
        if (c.message) {
            EXPECT_STREQ(owner.error().message(), c.message);
        }
    }
}

TEST(KeyFormat, DhMessages)
{
    KeyFmtKeys& keys = keyFmtKeys();
    ASSERT_TRUE(keys.ok);
    CSAsymKey sender;
    ASSERT_TRUE(sender.load(keyFmtStore(), keys.dhPrivate.text(), true, nullptr)) << sender.error().message();
    CSAsymKey owner;
    ASSERT_TRUE(owner.load(keyFmtStore(), keys.dhPrivate.text(), false, keyFmtPass())) << owner.error().message();

    for (size_t size : { size_t(0), size_t(17), size_t(20000) }) {
        const std::string data(size, 'z');
        CSVarchar message;
        ASSERT_TRUE(sender.encryptMessage(reinterpret_cast<const unsigned char*>(data.data()), size, message))
            << sender.error().message();
        CSVarbin plain;
        ASSERT_TRUE(owner.decryptMessage(message.text(), plain)) << owner.error().message();
        EXPECT_EQ(keyFmtText(plain), data);
        EXPECT_FALSE(sender.decryptMessage(message.text(), plain));
        EXPECT_STREQ(sender.error().message(), "Private key required");
    }
    // Messages are written in the blob version whose check covers every
    // byte: with a one-byte final block (125 bytes of data), a change to any
    // byte of the first body block is refused, every time.
    const std::string data(125, 'G');
    for (int change = 0; change < 64; ++change) {
        CSVarchar sent;
        ASSERT_TRUE(sender.encryptMessage(reinterpret_cast<const unsigned char*>(data.data()), data.size(), sent));
        std::string payload = keyFmtPayload(sent.text());
        const size_t blob = payload.find("\r\n\r\n") + 4;
        ASSERT_EQ(payload.at(blob), '\x02');
        payload[blob + 18 + size_t(change % 16)] ^= char(1 + change / 16);
        CSVarbin plain;
        EXPECT_FALSE(owner.decryptMessage(
            keyFmtArmour("-----BEGIN XRGM MESSAGE-----\r\nVersion: 1.0\r\nKey-Code: 3#\r\n\r\n", payload,
                "-----END XRGM MESSAGE-----\r\n")
                .c_str(),
            plain))
            << change;
    }

    // The owner's own key cannot encrypt: it holds no recipient value.
    CSVarchar message;
    EXPECT_FALSE(owner.encryptMessage(reinterpret_cast<const unsigned char*>("x"), 1, message));
    EXPECT_STREQ(owner.error().message(), "Public key required");

    // A wrong pass phrase does not unlock the private value.
    CSAsymKey locked;
    EXPECT_FALSE(locked.load(keyFmtStore(), keys.dhPrivate.text(), false, "other"));
    CSAsymKey noPass;
    EXPECT_FALSE(noPass.load(keyFmtStore(), keys.dhPrivate.text(), false, nullptr));
    EXPECT_STREQ(noPass.error().message(), "Pass phrase required");

    // A hostile sender value (1) is refused.
    ASSERT_TRUE(sender.encryptMessage(reinterpret_cast<const unsigned char*>("abc"), 3, message));
    std::string payload = keyFmtPayload(message.text());
    const size_t start = payload.find("public-key=") + 11;
    payload.replace(start, payload.find("\r\n", start) - start, "AQ==");
    CSVarbin plain;
    EXPECT_FALSE(owner.decryptMessage(
        keyFmtArmour("-----BEGIN XRGM MESSAGE-----\r\nVersion: 1.0\r\nKey-Code: 3#\r\n\r\n", payload,
            "-----END XRGM MESSAGE-----\r\n")
            .c_str(),
        plain));
    EXPECT_EQ(owner.error().code(), -10);
}

TEST(KeyFormat, OpensslCrossCheck)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl tool not installed";
    KeyFmtKeys& keys = keyFmtKeys();
    ASSERT_TRUE(keys.ok);
    QmTestDir dir;
    CSVarchar publicPem;
    CSVarchar privatePem;
    ASSERT_TRUE(keys.rsa.publicText(publicPem));
    ASSERT_TRUE(keys.rsa.privateText(privatePem, "secret pass"));
    const std::string privateText = privatePem.text();
    ASSERT_EQ(privateText.rfind("pkey-enc=true\r\n\r\n-----BEGIN ENCRYPTED PRIVATE KEY-----", 0), 0u);
    qmWriteFile(dir.filePath("pub.pem"), QByteArray(publicPem.text() + 2));
    qmWriteFile(dir.filePath("priv.pem"), QByteArray(privateText.c_str() + 17));

    auto run = [&](const QStringList& arguments, const QByteArray& input) {
        QProcess process;
        process.start(openssl, arguments);
        process.waitForStarted();
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(20000);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    };
    // The PKCS#8 key under its pass phrase.
    const QByteArray decrypted = run({ "pkey", "-in", dir.filePath("priv.pem"), "-passin", "pass:secret pass",
                                         "-pubout" },
        QByteArray());
    EXPECT_EQ(decrypted, QByteArray(publicPem.text() + 2));

    // openssl encrypts with OAEP for our private key, and decrypts ours.
    const QByteArray cipher = run({ "pkeyutl", "-encrypt", "-pubin", "-inkey", dir.filePath("pub.pem"), "-pkeyopt",
                                      "rsa_padding_mode:oaep" },
        QByteArray("cross check"));
    CSVarbin plain;
    ASSERT_TRUE(keys.rsa.decryptBlock(reinterpret_cast<const unsigned char*>(cipher.constData()),
        size_t(cipher.size()), plain))
        << keys.rsa.error().message();
    EXPECT_EQ(keyFmtText(plain), "cross check");

    CSVarbin block;
    ASSERT_TRUE(keys.rsa.encryptBlock(reinterpret_cast<const unsigned char*>("the other way"), 13, block));
    const QByteArray back = run({ "pkeyutl", "-decrypt", "-inkey", dir.filePath("priv.pem"), "-passin",
                                    "pass:secret pass", "-pkeyopt", "rsa_padding_mode:oaep" },
        QByteArray(block.chars(), int(block.length())));
    EXPECT_EQ(back, QByteArray("the other way"));
}
