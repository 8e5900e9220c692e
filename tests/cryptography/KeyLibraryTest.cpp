// Key-library building blocks and Diffie-Hellman: error records, buffers,
// the Base64 codec, the file adapter and the BIGNUM Diffie-Hellman.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <QFile>

#include "../common/QmTestUtil.h"
#include "CSBase64.h"
#include "cryptography/CSDH.h"
#include "CSErrorRecord.h"
#include "CSVarchar.h"
#include "cryptography/DumpFile.h"
#include "kernel/CUtil.h"

namespace {

// Checks the key library's small classes one at a time against literal inputs, then runs two
// Diffie-Hellman objects against each other. Tests share no state, and results that may hold zero
// bytes are compared as std::string with the buffer's own length. For Diffie-Hellman the order of
// calls matters: prime and generator first, then the own key, then the shared secret from the
// peer's public value.
std::string keyLibText(const CSVarbin& buffer)
{
    return std::string(buffer.chars(), buffer.length());
}

} // namespace

TEST(KeyLibrary, ErrorRecordKeepsFirst255Characters)
{
    CSErrorRecord record;
    const std::string text(300, 'x');
    record.set(-1, text.c_str());
    EXPECT_EQ(strlen(record.message()), 255u);
    record.set(-1, "abc");
    // Appending obeys the same limit as setting: after "abc" only 252 of the 300 characters still
    // fit.
    record.appendText(text.c_str());
    EXPECT_EQ(strlen(record.message()), 255u);
    record.setKeyExists("dev", 2000);
    EXPECT_EQ(record.code(), -29735);
    EXPECT_STREQ(record.message(), "Key 'dev', version 2000, already exists");
    record.setOutOfMemory("XRGM");
    EXPECT_STREQ(record.message(), "XRGM: Out of memory");
    // 2 is ENOENT; the text expected below is the C library's English wording for it.
    record.setSystemError(2);
    EXPECT_EQ(record.code(), 2);
    EXPECT_STREQ(record.message(), "No such file or directory");
}

TEST(KeyLibrary, BufferOperations)
{
    CSVarchar text;
    EXPECT_TRUE(text.isEmpty());
    // An empty buffer may have no storage at all, so data() can be null.
    EXPECT_EQ(text.data(), nullptr);
    ASSERT_TRUE(text.setText("head\r\nVersion: 1.0\r\n\r\nbody-----END x"));
    // The cut goes through the first CRLF CRLF, so both header lines vanish and the text starts at
    // "body".
    text.dropThroughBlankLine();
    EXPECT_EQ(keyLibText(text), "body-----END x");
    text.cutAtEnd();
    EXPECT_EQ(keyLibText(text), "body");
    // The terminator has to move with the new end, or text() and chars() would still show the part
    // cut off.
    EXPECT_EQ(text.data()[text.length()], 0);
    ASSERT_TRUE(text.appendBlockBegin("PUBLIC"));
    EXPECT_EQ(keyLibText(text), "body-----BEGIN XRGM PUBLIC KEY BLOCK-----\r\n");
    // The begin line ends in a single CRLF and no blank line follows, so everything is dropped
    // instead of nothing.
    text.dropThroughBlankLine();
    EXPECT_TRUE(text.isEmpty());

    CSVarchar source;
    source.setText("abc");
    CSVarbin target;
    // The content moves from source into target; source is left empty but can be filled again, as
    // below.
    source.take(target);
    EXPECT_TRUE(source.isEmpty());
    EXPECT_EQ(keyLibText(target), "abc");
    source.appendText("x");
    // The argument points into the buffer being extended, so the bytes must survive a possible
    // move of the storage.
    source.append(source.data(), source.length());
    EXPECT_EQ(keyLibText(source), "xx");
}

TEST(KeyLibrary, Base64EncodeLines)
{
    CSBase64 codec;
    CSVarchar out;
    unsigned char bytes[114];
    for (int i = 0; i < 114; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    // Three bytes become four characters, so 114 bytes give 152, exactly two lines of 76. The CRLF
    // stands between lines and not after the last one.
    ASSERT_TRUE(codec.encode(bytes, sizeof(bytes), 76, out));
    const std::string text = keyLibText(out);
    ASSERT_EQ(text.size(), 76u + 2u + 76u);
    EXPECT_EQ(text.substr(76, 2), "\r\n");
    EXPECT_NE(text.back(), '\n');

    // Line length 0 means no breaks. The exact match also shows that encode() replaces what out
    // held before.
    ASSERT_TRUE(codec.encode("ABCDEF", 6, 0, out));
    EXPECT_EQ(keyLibText(out), "QUJDREVG");
    // A group of four characters is not split here, even though the line length is 3.
    ASSERT_TRUE(codec.encode("AB", 2, 3, out));
    EXPECT_EQ(keyLibText(out), "QUI=");
}

TEST(KeyLibrary, Base64Decode)
{
    // The expected value is a std::string because one case expects zero bytes, which a C string
    // could not show.
    struct Case
    {
        const char* input;
        std::string expected;
    };
    // Line breaks and blanks are skipped, not counted as 0. In the last case 'A' stands for 0 as
    // well, so four characters of six bits make three zero bytes.
    const Case cases[] = {
        { "QUJD\r\nREVG", "ABCDEF" },
        { "QUI=", "AB" },
        { "QQ==", "A" },
        { "  ", "" },
        { "", "" },
        // Outside the alphabet counts as 0, no error.
        { "A*A*", std::string("\0\0\0", 3) },
    };
    // One codec serves all cases, so nothing left from one input may affect the next.
    CSBase64 codec;
    for (const Case& c : cases) {
        CSVarbin out;
        ASSERT_TRUE(codec.decodeText(c.input, out)) << c.input;
        EXPECT_EQ(keyLibText(out), c.expected) << c.input;
        EXPECT_EQ(codec.errorCode(), 0);
    }
    // Long input crosses the 400-character chunks.
    std::string data(3000, '\0');
    // 31 is odd, so any 256 neighbouring bytes take every value once. 3000 bytes become 4000
    // characters plus 52 line breaks, at least ten chunks.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 31 + 5);
    CSVarchar encoded;
    ASSERT_TRUE(codec.encode(data.data(), data.size(), 76, encoded));
    CSVarbin decoded;
    ASSERT_TRUE(codec.decode(encoded.chars(), encoded.length(), decoded));
    EXPECT_EQ(keyLibText(decoded), data);

    EXPECT_EQ(CUtil::fromBase64(QStringLiteral("QUJD\nREVG")), QByteArray("ABCDEF"));
}

TEST(KeyLibrary, DumpFileReadWrite)
{
    QmTestDir dir;
    DumpFile file(CPath(dir.filePath(QStringLiteral("dump.bin"))));
    CSErrorRecord error;
    CSVarbin buffer;
    EXPECT_FALSE(file.readFile(buffer, error));
    // Reading a missing file reports the system's own code, ENOENT.
    EXPECT_EQ(error.code(), 2);

    CSVarchar longText;
    longText.setText("a long first content");
    ASSERT_TRUE(file.writeFile(longText, error));
    CSVarchar shortText;
    shortText.setText("short");
    // Writing must replace the whole file. If the old length stayed, the file would read "shortg
    // first content".
    ASSERT_TRUE(file.writeFile(shortText, error));
    ASSERT_TRUE(file.readFile(buffer, error));
    EXPECT_EQ(keyLibText(buffer), "short");

    // Missing parent directories are not created. The failure has code -1, not a system code, and
    // its message names the path.
    DumpFile bad(CPath(dir.filePath(QStringLiteral("missing/dir/file"))));
    EXPECT_FALSE(bad.writeFile(shortText, error));
    EXPECT_EQ(error.code(), -1);
    EXPECT_NE(strstr(error.message(), "missing/dir/file"), nullptr);
}

TEST(KeyDH, ParameterRangeAndSharedSecret)
{
    CSDH a;
    EXPECT_FALSE(a.generateParameters(1));
    EXPECT_STREQ(a.error().message(), "Diffie/Hellmen: input out of range");
    EXPECT_FALSE(a.generateParameters(50001));
    EXPECT_EQ(a.error().code(), -10);
    CSVarbin secret;
    // No parameters exist yet, since both calls above were refused, so there is nothing to compute
    // with.
    EXPECT_FALSE(a.computeKey(reinterpret_cast<const unsigned char*>("\x05"), 1, secret));
    EXPECT_STREQ(a.error().message(), "Diffie/Hellmen: not correctly initialized");

    // The size is given in bytes: 32 makes a prime of 256 bits.
    ASSERT_TRUE(a.generateParameters(32));
    EXPECT_EQ(a.primeBits(), 256);
    EXPECT_TRUE(a.generator() == 2 || a.generator() == 5);
    EXPECT_TRUE(a.checkParameters(256));
    ASSERT_TRUE(a.generateKey());

    CSDH b;
    CSVarbin prime;
    ASSERT_TRUE(a.getPrime(prime));
    // Both sides must use the same prime and generator, or their secrets would differ. Each then
    // makes a key of its own.
    ASSERT_TRUE(b.setPrime(prime.data(), prime.length()));
    ASSERT_TRUE(b.setGenerator(a.generator()));
    ASSERT_TRUE(b.generateKey());

    CSVarbin publicA;
    CSVarbin publicB;
    ASSERT_TRUE(a.getPublicKey(publicA));
    ASSERT_TRUE(b.getPublicKey(publicB));
    CSVarbin secretA;
    CSVarbin secretB;
    ASSERT_TRUE(a.computeKey(publicB.data(), publicB.length(), secretA));
    ASSERT_TRUE(b.computeKey(publicA.data(), publicA.length(), secretB));
    // A secret can begin with zero bytes. It still has the prime's 32 bytes, so both sides get the
    // same length.
    EXPECT_EQ(secretA.length(), 32u);
    EXPECT_EQ(keyLibText(secretA), keyLibText(secretB));
}

TEST(KeyDH, HostilePeerValuesRejected)
{
    CSDH a;
    ASSERT_TRUE(a.generateParameters(32));
    ASSERT_TRUE(a.generateKey());
    CSVarbin prime;
    ASSERT_TRUE(a.getPrime(prime));
    std::string pMinus1 = keyLibText(prime);
    // A prime this large is odd, so its last byte is at least 1 and the subtraction needs no
    // borrow.
    pMinus1.back() = char(pMinus1.back() - 1);
    // Empty, 0, 1, p-1, p and a 33-byte number above p. With 0, 1 or p-1 the secret could only be
    // 0, 1 or p-1, whatever the private key.
    const std::string values[] = { std::string(), std::string("\x00", 1), std::string("\x01", 1), pMinus1,
        keyLibText(prime), std::string(33, '\xff') };
    for (const std::string& value : values) {
        CSVarbin secret;
        EXPECT_FALSE(a.computeKey(reinterpret_cast<const unsigned char*>(value.data()), value.size(), secret));
        EXPECT_EQ(a.error().code(), -10);
        EXPECT_FALSE(a.checkPeerValue(reinterpret_cast<const unsigned char*>(value.data()), value.size()));
    }
    // A composite modulus or a generator other than 2 and 5 fails the check.
    CSDH b;
    // 2^255 + 1 is a multiple of 3.
    std::string composite(32, '\0');
    // The top bit gives the number its full 256 bits and the last bit makes it odd, so neither
    // size nor parity can be the reason for the refusal.
    composite.front() = '\x80';
    composite.back() = '\x01';
    // setPrime() takes a composite and setGenerator() takes 3 below; only checkParameters() judges
    // them.
    ASSERT_TRUE(b.setPrime(reinterpret_cast<const unsigned char*>(composite.data()), composite.size()));
    ASSERT_TRUE(b.setGenerator(2));
    EXPECT_FALSE(b.checkParameters(256));
    CSDH c;
    ASSERT_TRUE(c.setPrime(prime.data(), prime.length()));
    ASSERT_TRUE(c.setGenerator(3));
    EXPECT_FALSE(c.checkParameters(256));
    // With the generator put right the same prime passes, so the 3 caused the refusal above. The
    // argument is a minimum size: 256 bits fail for 512.
    ASSERT_TRUE(c.setGenerator(a.generator()));
    EXPECT_FALSE(c.checkParameters(512));
    EXPECT_TRUE(c.checkParameters(256));
}
