/*
 * Makes an RSA key pair with the openssl command for each test, signs short texts with it and
 * checks how CSignature splits and verifies data that carries its signature in Base64 after a
 * blank line. SetUp writes both PEM files into the test's folder, sign() uses the private one, and
 * the tests pass the public one as the key path. The results expected are 1 for a signature that
 * verifies, 0 for changed data or a key file that cannot be loaded, and 2 for text without a
 * usable signature or a key of another type.
 */
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestSeams.h"
#include "QmTestUtil.h"
#include "cryptography/CSignature.h"

namespace {

// A failed start, a timeout or a nonzero exit code gives false and leaves output as it was.
bool signatureRun(const QStringList& arguments, const QByteArray& input = QByteArray(), QByteArray* output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(10000))
        return false;
    process.write(input);
    // The dgst command reads its input up to the end, so without closing the channel it would wait
    // until the timeout below.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

} // namespace

// A key pair made with the openssl command line for the test.
class SignatureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            GTEST_SKIP() << "no openssl command";
        m_Private = m_Dir.filePath(QStringLiteral("private.pem"));
        m_Public = m_Dir.filePath(QStringLiteral("public.pem"));
        ASSERT_TRUE(
            signatureRun({QStringLiteral("genrsa"), QStringLiteral("-out"), m_Private, QStringLiteral("2048")}));
        ASSERT_TRUE(signatureRun({QStringLiteral("pkey"), QStringLiteral("-in"), m_Private, QStringLiteral("-pubout"),
            QStringLiteral("-out"), m_Public}));
    }

    // Gives the raw signature bytes, which callers encode in Base64 themselves. A failed command
    // is recorded as a test failure and leaves the result empty.
    QByteArray sign(const QByteArray& data)
    {
        QByteArray signature;
        EXPECT_TRUE(signatureRun(
            {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-sign"), m_Private}, data, &signature));
        return signature;
    }

    QmTestDir m_Dir;
    QString m_Private;
    QString m_Public;
};

TEST_F(SignatureTest, ValidSignatureWithEitherSeparator)
{
    const QByteArray data("[Distributor]\nname=Example\n");
    const QByteArray signature = sign(data);
    // An RSA signature is as long as the key's modulus: 2048 bits / 8 = 256 bytes.
    ASSERT_EQ(signature.size(), 256);
    for (const char* separator : {"\n\n", "\r\n\r\n"}) {
        // The data ends in a newline of its own, so with "\n\n" three newlines meet here. The
        // split must give the first of them back as data, since the signature covers it.
        const QByteArray text = data + separator + signature.toBase64() + "\n";
        EXPECT_EQ(CSignature::verifySignedData(text, m_Public), 1);
        const auto parts = CSignature::splitDataFromSignature(text);
        EXPECT_EQ(parts.first, data);
        EXPECT_EQ(parts.second, signature);
    }
    // The key path outlives this test, so the path read here is put back before the last check.
    const QString builtIn = CSignature::publicKeyPath();
    CTestSeam::setPublicKeyPath(m_Public);
    EXPECT_EQ(CSignature::verifySignedData(QByteArray(data + "\n\n" + signature.toBase64())), 1);
    CTestSeam::setPublicKeyPath(builtIn);
    // The built-in key is not part of this build: nothing verifies against it.
    EXPECT_NE(CSignature::verifySignedData(QByteArray(data + "\n\n" + signature.toBase64())), 1);
}

TEST_F(SignatureTest, ChangedDataDoesNotVerify)
{
    const QByteArray data("mode=1\n");
    QByteArray text = data + "\n\n" + sign(data).toBase64();
    // Turns "mode=1" into "Mode=1" and leaves the signature readable, so the text still splits and
    // the failure comes from the verification: 0, not 2.
    text[0] = 'M';
    QmLogCapture log;
    EXPECT_EQ(CSignature::verifySignedData(text, m_Public), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("EVP_PKEY_verify failed")));
}

TEST_F(SignatureTest, TextsWithoutSignature)
{
    EXPECT_EQ(CSignature::verifySignedData(QByteArray("no blank line at all\n"), m_Public), 2);
    QmLogCapture log;
    // This text has a separator, but what follows it is no signature. The split must then return
    // the whole text as data, not just "a=1".
    const QByteArray text("a=1\n\n# closing comment\n");
    EXPECT_EQ(CSignature::verifySignedData(text, m_Public), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("invalid signature found")));
    EXPECT_EQ(CSignature::splitDataFromSignature(text).first, text);
}

TEST_F(SignatureTest, LaterSeparatorWins)
{
    // The data holds a separator of its own. A split at the first one would leave "a=1", 3 bytes
    // of the 11 that were signed.
    const QByteArray data("a=1\r\n\r\nb=2\n");
    const QByteArray signature = sign(data);
    const QByteArray text = data + "\n\n" + signature.toBase64();
    const auto parts = CSignature::splitDataFromSignature(text);
    EXPECT_EQ(parts.first, data);
    EXPECT_EQ(CSignature::verifySignedData(text, m_Public), 1);
}

TEST_F(SignatureTest, MissingOrForeignKeys)
{
    const QByteArray data("x=1\n");
    const QByteArray text = data + "\n\n" + sign(data).toBase64();
    {
        QmLogCapture log;
        EXPECT_EQ(CSignature::verifySignedData(text, m_Dir.filePath(QStringLiteral("missing.pem"))), 0);
        EXPECT_TRUE(log.contains(QStringLiteral("unable to open")));
        EXPECT_TRUE(log.contains(QStringLiteral("publicFromPEM failed")));
    }
    // Unlike the missing file, this one opens but holds no PEM key; the result is 0 as well.
    ASSERT_TRUE(qmWriteFile(m_Dir.filePath(QStringLiteral("garbage.pem")), QByteArray("not a key")));
    EXPECT_EQ(CSignature::verifySignedData(text, m_Dir.filePath(QStringLiteral("garbage.pem"))), 0);

    const QString ecPrivate = m_Dir.filePath(QStringLiteral("ec.pem"));
    const QString ecPublic = m_Dir.filePath(QStringLiteral("ec.pub.pem"));
    ASSERT_TRUE(signatureRun({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("EC"),
        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-out"), ecPrivate}));
    ASSERT_TRUE(signatureRun({QStringLiteral("pkey"), QStringLiteral("-in"), ecPrivate, QStringLiteral("-pubout"),
        QStringLiteral("-out"), ecPublic}));
    // The EC key loads without trouble but does not fit an RSA signature, which gives 2 and not
    // the 0 of an unreadable key.
    EXPECT_EQ(CSignature::verifySignedData(text, ecPublic), 2);
}
