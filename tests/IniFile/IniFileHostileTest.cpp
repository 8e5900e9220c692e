// INI texts that must read back as they were written: keys outside any group
// beside groups that sort before them, values and names that would forge
// entries, and temporary files left behind by a writer that died.
#include <gtest/gtest.h>

#include <QFile>

#include "IniFile/CIniFile.h"
#include "IniTestSupport.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "cryptography/CSAESWrapper.h"
#include "cryptography/CStaticMasterCrypter.h"

namespace {

CIniEntryList iniHostileReadBack(const CIniFile& ini)
{
    return CIniFile(ini.getBytes(), CPath("[read back]"), false, false).childKeys(QString());
}

} // namespace

TEST(IniFileHostile, TopLevelKeysStayTopLevelBesideAnyGroup)
{
    // Names that sort before "/" (0x2f) and after it.
    const char* groups[] = {"!backup", "-a", " x", "$", ".", "(", "\"q\"", "0", "Net", "~z"};
    CIniFile all(QByteArray(), CPath("[test]"), false, false);
    ASSERT_TRUE(all.setValue("/code", "2"));
    ASSERT_TRUE(all.setValue("/zone", "3"));
    for (const char* group : groups) {
        SCOPED_TRACE(group);
        CIniFile one(QByteArray(), CPath("[test]"), false, false);
        ASSERT_TRUE(one.setValue(QString::fromLatin1(group) + "/k", "1"));
        ASSERT_TRUE(one.setValue("/code", "2"));
        EXPECT_EQ(iniHostileReadBack(one), one.childKeys(QString()));
        ASSERT_TRUE(all.setValue(QString::fromLatin1(group) + "/k", QString::number(all.childKeys().size())));
    }
    EXPECT_EQ(iniHostileReadBack(all), all.childKeys(QString()));
    EXPECT_TRUE(all.getBytes().startsWith("code=2\r\nzone=3\r\n\r\n["));
}

TEST(IniFileHostile, EntriesTheTextCannotHoldAreRefused)
{
    struct Case
    {
        const char* name;
        QString key;
        QString value;
    };
    const Case cases[] = {
        {"CR LF and a header in a value", "/note", "x\r\n[Evil]\r\nadmin=1"},
        {"LF in a value", "Net/host", "example.org\nadmin=1"},
        {"CR in a value", "Net/host", "example.org\radmin=1"},
        {"LF in a key", "/a\nadmin", "1"},
        {"equals sign in a key", "/admin=1 x", "1"},
        {"key that reads as a header", "/[Evil]", "1"},
        {"key that reads as a comment", "Net/ #x", "1"},
        {"bracket and line break in a group", "G]\r\nadmin=1\r\n[H/k", "1"},
        {"closing bracket in a group", "G]x/k", "1"},
        {"CR in a group", "G\rH/k", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIniFile ini(QByteArray(), CPath("[test]"), false, false);
        ASSERT_TRUE(ini.setValue("/code", "1"));
        ASSERT_TRUE(ini.setValue("Net/port", "80"));
        const CIniEntryList before = ini.childKeys(QString());
        QmLogCapture log;
        EXPECT_FALSE(ini.setValue(c.key, c.value));
        EXPECT_TRUE(log.contains("Refusing an entry"));
        EXPECT_EQ(ini.childKeys(QString()), before);
        EXPECT_EQ(iniHostileReadBack(ini), before);
    }

    // What the text can hold is taken and read back unchanged.
    CIniFile ini(QByteArray(), CPath("[test]"), false, false);
    EXPECT_TRUE(ini.setValue("Net/x/y", "a=b # c [d]"));
    EXPECT_TRUE(ini.setValue("/", "empty key"));
    EXPECT_TRUE(ini.setValue("[G/k", "v"));
    EXPECT_EQ(iniHostileReadBack(ini), ini.childKeys(QString()));
}

TEST(IniFileHostile, NamesReadFromATextAreWrittenBackUnchanged)
{
    struct Case
    {
        const char* text;
        CIniEntryList entries;
    };
    const Case cases[] = {
        {"[a/b=c]\r\nk=v\r\n", {CIniEntry("a/b=c", "k", "v")}},
        {"[x/y]\nz/w=1\n", {CIniEntry("x/y", "z/w", "1")}},
        {"[/]\nk=v\n", {CIniEntry("/", "k", "v")}},
        {"[a/]\nk=v\n[/a]\nk=w\n", {CIniEntry("/a", "k", "w"), CIniEntry("a/", "k", "v")}},
        {"top=1\n[ g/h ]\nk=2\n", {CIniEntry("", "top", "1"), CIniEntry(" g/h ", "k", "2")}},
        {"[g]\nk=1\n[g/k=x]\ny=2\n", {CIniEntry("g", "k", "1"), CIniEntry("g/k=x", "y", "2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CIniFile ini(QByteArray(c.text), CPath("[test]"), false, false);
        EXPECT_EQ(ini.childKeys(QString()), c.entries);
        EXPECT_EQ(iniHostileReadBack(ini), c.entries);
    }
}

// Whatever setValue takes reads back as the same entry; what it cannot
// hold it refuses.
TEST(IniFileHostile, EveryNameAndValueRoundTripsOrIsRefused)
{
    const QString names[] = {"k", "/k", "g/k", "g/x/y", "/", "g/", " k", "k ", "/ k", "g /k", " g/k", "g/\tk",
        QString::fromUtf8("g/k\xc2\xa0"), "a/b=c/k", "[g/k", "#g/k", "g/#k", "g/[k",
        QString::fromUtf8("\xc3\xbc/\xc3\x9f"), QString("g") + QChar(0xD800) + "/k",
        QString::fromUtf8("g/k\xe2\x80\xa8")};
    const QString values[] = {"v", "", " v", "v ", "\tv", "a=b", "#x", "[x]", "x/y=z", QString(QChar(0xDC00)),
        QString::fromUtf8("\xe2\x80\xa8v"), QString::fromUtf8("\xe2\x82\xac")};
    const QStringList refusedNames {" k", "k ", "/ k", "g/\tk", QString::fromUtf8("g/k\xc2\xa0"), "a/b=c/k", "g/#k",
        "g/[k", QString("g") + QChar(0xD800) + "/k", QString::fromUtf8("g/k\xe2\x80\xa8")};
    const QStringList refusedValues {" v", "v ", "\tv", QString(QChar(0xDC00)), QString::fromUtf8("\xe2\x80\xa8v")};
    for (const QString& name : names) {
        for (const QString& value : values) {
            SCOPED_TRACE(qPrintable(name + " = " + value));
            CIniFile ini(QByteArray(), CPath("[test]"), false, false);
            ASSERT_TRUE(ini.setValue("/code", "1"));
            ASSERT_TRUE(ini.setValue("Net/port", "80"));
            const bool refuse = refusedNames.contains(name) || refusedValues.contains(value);
            QmLogCapture log;
            EXPECT_EQ(ini.setValue(name, value), !refuse);
            EXPECT_EQ(log.contains("Refusing an entry"), refuse);
            const CIniFile back(ini.getBytes(), CPath("[read back]"), false, false);
            EXPECT_EQ(back.childKeys(QString()), ini.childKeys(QString()));
            if (!refuse) {
                EXPECT_EQ(back.value(name, "(missing)"), value);
            }
        }
    }
}

// A lone CR ends a line as LF does: every value read can be written again,
// so rewriting a file never drops an entry.
TEST(IniFileHostile, ALoneCarriageReturnEndsALine)
{
    const CIniFile read(QByteArray("[Proxy]\r\nhost=proxy.example.org\rport=3128\r\nuser=x\n"), CPath("[text]"), false, false);
    EXPECT_EQ(read.value("Proxy/host"), QStringLiteral("proxy.example.org"));
    EXPECT_EQ(read.value("Proxy/port"), QStringLiteral("3128"));
    EXPECT_EQ(read.value("Proxy/user"), QStringLiteral("x"));
    CIniFile rewritten(QByteArray(), CPath("[text]"), false, false);
    for (const CIniEntry& entry : read.childKeys())
        EXPECT_TRUE(rewritten.setValue(entry.group() + QLatin1Char('/') + entry.key(), entry.value()));
    const CIniFile back(rewritten.getBytes(), CPath("[text]"), false, false);
    EXPECT_EQ(back.childKeys().size(), read.childKeys().size());
    EXPECT_EQ(back.value("Proxy/port"), QStringLiteral("3128"));
}

TEST(IniFileHostile, EncryptedFileWithoutBodyIsReadAsText)
{
    // Only the 18-byte head of an encrypted text: decryption fails cleanly
    // and the bytes are read as plain text, as for any undecryptable file.
    QmTestDir dir;
    const QString path = dir.filePath("list.ini");
    CIniFile out(QByteArray(), CPath(path), true, false);
    ASSERT_TRUE(out.setValue("/k", "v"));
    ASSERT_TRUE(qmWriteFile(path, out.getBytes().left(18)));
    QmLogCapture log;
    CIniFile in(true, CPath(path), true, false);
    EXPECT_TRUE(log.contains("Failed to decrypt"));
    EXPECT_NE(in.value("/k"), QString("v"));
}

TEST(IniFileHostile, OnlyACompleteTemporaryFileReplacesAMissingFile)
{
    QmTestDir dir;
    IniTestSigningKey signer(dir.path());
    CIniFile source(QByteArray(), CPath("[source]"), true, false);
    ASSERT_TRUE(source.setValue("/k", QString::fromUtf8("new ü")));
    ASSERT_TRUE(source.setValue("Net/port", "80"));
    const QByteArray encrypted = source.getBytes();
    ASSERT_GT(encrypted.size(), 40);
    QByteArray flipped = encrypted;
    flipped[30] = static_cast<char>(flipped[30] ^ 0x01);
    const QByteArray plain("k=new \xc3\xbc\r\n\r\n[Net]\r\nport=80\r\n");
    const QByteArray signedText = signer.sign("k=new \xc3\xbc\r\n[Net]\r\nport=80");
    QByteArray tampered = signedText;
    tampered.replace("port=80", "port=81");

    struct Case
    {
        const char* name;
        bool encrypted;
        bool isSigned;
        QByteArray tmp;
        bool promoted;
    };
    const Case cases[] = {
        {"whole plain text", false, false, plain, true},
        {"plain text cut in a line", false, false, plain.left(plain.size() - 3), false},
        {"plain text cut in a character", false, false, plain.left(7), false},
        {"zero-filled blocks of a lost write", false, false, QByteArray(4096, '\0'), false},
        {"empty plain file", false, false, QByteArray(), false},
        {"whole encrypted text", true, false, encrypted, true},
        {"encrypted text one byte short", true, false, encrypted.left(encrypted.size() - 1), false},
        {"encrypted text cut to its head", true, false, encrypted.left(18), false},
        {"encrypted text with a flipped bit", true, false, flipped, false},
        {"plain text where encryption is expected", true, false, plain, false},
        {"signed text", false, true, signedText, true},
        {"signed text, changed", false, true, tampered, false},
        {"signed text without its signature", false, true, plain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("list.ini");
        const QString tmp = path + "-tmp";
        ASSERT_FALSE(QFile::exists(path));
        ASSERT_TRUE(qmWriteFile(tmp, c.tmp));
        QmLogCapture log;
        CIniFile ini(false, CPath(path), c.encrypted, c.isSigned);
        EXPECT_EQ(ini.read(), c.promoted);
        EXPECT_FALSE(QFile::exists(tmp));
        EXPECT_EQ(QFile::exists(path), c.promoted);
        if (c.promoted) {
            EXPECT_EQ(ini.value("/k"), QString::fromUtf8("new ü"));
            EXPECT_EQ(ini.value("Net/port"), QString("80"));
            EXPECT_EQ(qmReadFile(path), c.tmp);
        } else {
            EXPECT_TRUE(log.contains("Discarding the incomplete temporary file"));
            EXPECT_TRUE(ini.isEmpty());
        }
        QFile::remove(path);
    }
}
