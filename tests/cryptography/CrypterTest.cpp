#include <gtest/gtest.h>

#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CStaticKeyCrypter.h"
#include "cryptography/CStaticMasterCrypter.h"
#include "cryptography/CStaticPasswordCrypter.h"
#include "cryptography/CUserDataCrypter.h"

TEST(CrypterTest, BuiltInSecrets)
{
    EXPECT_EQ(CBasicCrypter::masterKeyBytes().size(), 35);
    EXPECT_EQ(QString::fromUtf8(CBasicCrypter::masterKeyBytes()).size(), 32);
    EXPECT_EQ(CStaticPasswordCrypter::publicUserDataPassword().size(), 85);
    EXPECT_EQ(CStaticPasswordCrypter::publicUserDataPassword().toUtf8().size(), 86);
    EXPECT_EQ(CStaticPasswordCrypter::userBlobPassword().size(), 87);
}

TEST(CrypterTest, KeysOfTheCrypters)
{
    const QByteArray key(32, 'k');
    EXPECT_EQ(CStaticKeyCrypter(key).getKey(false), key);
    EXPECT_EQ(CStaticKeyCrypter(key).getKey(true), key);
    EXPECT_EQ(CStaticMasterCrypter().getKey(false), CHash::sha256(CBasicCrypter::masterKeyBytes()));
    EXPECT_EQ(CStaticPasswordCrypter(QString()).getKey(false), CHash::sha256(QByteArray()));
    EXPECT_EQ(CStaticPasswordCrypter(QStringLiteral("pw")).getKey(true), CHash::sha256(QByteArray("pw")));

    const QByteArray master = CBasicCrypter::masterKeyBytes();
    const CUserDataCrypter user(QStringLiteral("Ann"));
    QByteArray oldText = QByteArray("Ann#");
    for (char c : master)
        oldText += QString(QChar(quint8(c))).toUtf8();
    EXPECT_EQ(user.getKey(false), CHash::sha256(oldText));
    const QByteArray a = CHash::sha256(QByteArray("ann"));
    const QByteArray b = CHash::sha256(master);
    QByteArray mixed;
    for (int i = 0; i < 32; ++i)
        mixed += QByteArray(1, a.at(i)) + QByteArray(1, b.at(i));
    EXPECT_EQ(user.getKey(true), CHash::sha256(mixed));
}

TEST(CrypterTest, UserStringsDifferingInCase)
{
    const CUserDataCrypter lower(QStringLiteral("ann@example.org"));
    const CUserDataCrypter upper(QStringLiteral("Ann@Example.org"));
    EXPECT_NE(lower.getKey(false), upper.getKey(false));
    EXPECT_EQ(lower.getKey(true), upper.getKey(true));
}

TEST(CrypterTest, BothFormsReadBackThroughDecrypt)
{
    seedRandom(0);
    const QByteArray plain("space key material");
    const CUserDataCrypter crypter(QStringLiteral("Ann"));
    QByteArray blob;
    ASSERT_TRUE(crypter.encrypt(plain, blob));
    EXPECT_EQ(quint8(blob.at(0)), 2);
    QByteArray evp;
    ASSERT_TRUE(crypter.encryptEvp(plain, evp));
    EXPECT_TRUE(evp.startsWith(CSAESWrapper::evpMarker()));
    QByteArray out;
    ASSERT_TRUE(CUserDataCrypter(QStringLiteral("Ann")).decrypt(blob, out));
    EXPECT_EQ(out, plain);
    ASSERT_TRUE(CUserDataCrypter(QStringLiteral("ANN")).decrypt(evp, out));
    EXPECT_EQ(out, plain);
    EXPECT_FALSE(CUserDataCrypter(QStringLiteral("ANN")).decrypt(blob, out));
    EXPECT_TRUE(out.isEmpty());

    for (const IEncryption* c :
        std::initializer_list<const IEncryption*> {new CStaticMasterCrypter(), new CStaticPasswordCrypter(QString()),
            new CStaticPasswordCrypter(CStaticPasswordCrypter::userBlobPassword()),
            new CStaticKeyCrypter(QByteArray(16, 'q'))}) {
        QByteArray encrypted;
        ASSERT_TRUE(c->encrypt(plain, encrypted));
        ASSERT_TRUE(c->decrypt(encrypted, out));
        EXPECT_EQ(out, plain);
        delete c;
    }
    QByteArray encrypted("stale");
    EXPECT_FALSE(CStaticKeyCrypter(QByteArray(20, 'q')).encrypt(plain, encrypted));
    EXPECT_TRUE(encrypted.isEmpty());
}
