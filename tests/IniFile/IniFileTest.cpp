#include <gtest/gtest.h>

#include <QFile>

#include "IniFile/CIniFile.h"
#include "IniTestSupport.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "cryptography/CStaticMasterCrypter.h"

namespace {

struct IniParseCase
{
    const char* name;
    const char* text;
    QList<CIniEntry> expected;
};

TEST(IniFile, ParsesLinesAsTheFormatSays)
{
    const IniParseCase cases[] = {
        {"word without equals", "word\n", {CIniEntry("", "word", "")}},
        {"two equals split at the first", "a = b = c \n", {CIniEntry("", "a", "b = c")}},
        {"comment line and hash in a value", "  # note\nk=v # not a comment\n", {CIniEntry("", "k", "v # not a comment")}},
        {"header without closing bracket", "[Net\nport=1\n", {CIniEntry("Net", "port", "1")}},
        {"header with two closing brackets", "[A]]x\nk=1\n", {CIniEntry("A", "k", "1")}},
        {"blanks inside the brackets stay", "[ G ]\nk=1\n", {CIniEntry(" G ", "k", "1")}},
        {"empty header returns to the unnamed group", "[G]\na=1\n[]\nb=2\n",
            {CIniEntry("", "b", "2"), CIniEntry("G", "a", "1")}},
        {"later value wins", "k=1\nk=2\n", {CIniEntry("", "k", "2")}},
        {"crlf and lf alike", "[S]\r\nx=1\r\ny=2", {CIniEntry("S", "x", "1"), CIniEntry("S", "y", "2")}},
        {"quotes are kept", "k=\"v\"\n", {CIniEntry("", "k", "\"v\"")}},
    };
    for (const IniParseCase& c : cases) {
        CIniFile ini(QByteArray(c.text), CPath("[test]"), false, false);
        EXPECT_EQ(ini.childKeys(QString()), c.expected) << c.name;
    }
}

TEST(IniFile, SerialisesGroupsInMapOrder)
{
    CIniFile ini(QByteArray(), CPath("[test]"), false, false);
    ini.setValue("/code", "ABC");
    ini.setValue("Net/port", "80");
    ini.setValue("Settings/log-level", "4");
    ini.setValue("word", "");
    EXPECT_EQ(ini.getBytes(),
        QByteArray("code=ABC\r\nword=\r\n\r\n[Net]\r\nport=80\r\n\r\n[Settings]\r\nlog-level=4\r\n"));
    EXPECT_EQ(ini.childGroups(), QStringList({"", "Net", "Settings"}));
    EXPECT_EQ(ini.value("port", "none"), QString("none"));
    EXPECT_EQ(ini.value("Net/port"), QString("80"));
    ini.remove("Net/port");
    EXPECT_EQ(ini.childKeys("Net").size(), 0);

    // Keys of the unnamed group come before every header, also before a
    // group that sorts before "/".
    CIniFile dash(QByteArray(), CPath("[test]"), false, false);
    dash.setValue("-a/k", "1");
    dash.setValue("/code", "2");
    EXPECT_EQ(dash.getBytes(), QByteArray("code=2\r\n\r\n[-a]\r\nk=1\r\n"));
    CIniFile back(dash.getBytes(), CPath("[test]"), false, false);
    EXPECT_EQ(back.value("/code"), QString("2"));
    EXPECT_EQ(back.value("-a/code", "none"), QString("none"));

    CIniFile empty(QByteArray(), CPath("[test]"), false, false);
    EXPECT_TRUE(empty.getBytes().isEmpty());
}

TEST(IniFile, PlainFileRoundTrip)
{
    QmTestDir dir;
    const QString path = dir.filePath("plain.ini");
    CIniFile out(QByteArray(), CPath(path), false, false);
    out.setValue("/code", "x");
    out.setValue("Settings/name", QString::fromUtf8("Grüße"));
    ASSERT_TRUE(qmWriteFile(path, out.getBytes()));

    CIniFile in(true, CPath(path), false, false);
    EXPECT_EQ(in.value("/code"), QString("x"));
    EXPECT_EQ(in.value("Settings/name"), QString::fromUtf8("Grüße"));
    EXPECT_EQ(in.getSignatureStatus(), CIniFile::eSignatureNone);
}

TEST(IniFile, EncryptedFileRoundTrip)
{
    QmTestDir dir;
    const QString path = dir.filePath("reg-server-list.ini");
    CIniFile out(QByteArray(), CPath(path), true, false);
    out.setValue("Servers/one", "https://one.example");
    const QByteArray bytes = out.getBytes();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("one.example"));
    ASSERT_TRUE(qmWriteFile(path, bytes));

    CIniFile in(true, CPath(path), true, false);
    EXPECT_EQ(in.value("Servers/one"), QString("https://one.example"));

    // A file that was never encrypted is still read, with a warning.
    ASSERT_TRUE(qmWriteFile(path, "[Servers]\r\ntwo=2\r\n"));
    QmLogCapture log;
    CIniFile plain(true, CPath(path), true, false);
    EXPECT_EQ(plain.value("Servers/two"), QString("2"));
    EXPECT_TRUE(log.contains("Failed to decrypt (reading as plain text)"));
}

TEST(IniFile, MissingEmptyAndDamagedFiles)
{
    QmTestDir dir;
    {
        QmLogCapture log;
        CIniFile missing(false, CPath(dir.filePath("none.ini")), false, false);
        EXPECT_FALSE(missing.read());
        EXPECT_TRUE(log.lines().isEmpty());
    }
    {
        const QString path = dir.filePath("empty.ini");
        ASSERT_TRUE(qmWriteFile(path, QByteArray()));
        QmLogCapture log;
        CIniFile empty(false, CPath(path), false, false);
        EXPECT_FALSE(empty.read());
        EXPECT_TRUE(log.contains("Failed to read (or is empty)"));
    }
    {
        // Damaged encrypted bytes are parsed as text: nothing crashes and no
        // key appears from the noise.
        const QString path = dir.filePath("damaged.ini");
        CIniFile out(QByteArray(), CPath(path), true, false);
        out.setValue("/k", "v");
        QByteArray bytes = out.getBytes();
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
        ASSERT_TRUE(qmWriteFile(path, bytes));
        QmLogCapture log;
        CIniFile in(true, CPath(path), true, false);
        EXPECT_TRUE(log.contains("Failed to decrypt"));
        EXPECT_NE(in.value("/k"), QString("v"));
    }
}

TEST(IniFile, RecoversFromTheTemporaryFile)
{
    QmTestDir dir;
    const QString path = dir.filePath("list.ini");
    const QString tmp = path + "-tmp";

    // Both present: the temporary file may be incomplete and is dropped.
    ASSERT_TRUE(qmWriteFile(path, "k=old\n"));
    ASSERT_TRUE(qmWriteFile(tmp, "k=half"));
    CIniFile both(true, CPath(path), false, false);
    EXPECT_EQ(both.value("/k"), QString("old"));
    EXPECT_FALSE(QFile::exists(tmp));

    // Only the temporary file: it was finished, only the rename is missing.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(qmWriteFile(tmp, "k=new\n"));
    CIniFile only(true, CPath(path), false, false);
    EXPECT_EQ(only.value("/k"), QString("new"));
    EXPECT_FALSE(QFile::exists(tmp));
    EXPECT_TRUE(QFile::exists(path));
}

TEST(IniFile, SignedText)
{
    QmTestDir dir;
    IniTestSigningKey key(dir.path());
    const QByteArray data("code=abc\r\n[Settings]\r\nlog-level=4");

    CIniFile good(key.sign(data), CPath("[signed]"), false, true);
    EXPECT_EQ(good.getSignatureStatus(), CIniFile::eSignatureValid);
    EXPECT_EQ(good.value("Settings/log-level"), QString("4"));
    EXPECT_EQ(good.childKeys(QString()).size(), 2);

    CIniFile lf(key.sign(data, "\n\n"), CPath("[signed]"), false, true);
    EXPECT_EQ(lf.getSignatureStatus(), CIniFile::eSignatureValid);

    QByteArray tampered = key.sign(data);
    tampered.replace("abc", "abd");
    CIniFile bad(tampered, CPath("[signed]"), false, true);
    EXPECT_EQ(bad.getSignatureStatus(), CIniFile::eSignatureInvalid);
    EXPECT_EQ(bad.value("/code"), QString("abd"));

    CIniFile unsignedText(data, CPath("[signed]"), false, true);
    EXPECT_EQ(unsignedText.getSignatureStatus(), CIniFile::eSignatureNone);

    // Ends with an empty line but carries no signature.
    QmLogCapture log;
    CIniFile trailing(data + "\r\n\r\n", CPath("[signed]"), false, true);
    EXPECT_EQ(trailing.getSignatureStatus(), CIniFile::eSignatureNone);
    EXPECT_TRUE(log.contains("invalid signature found"));
    EXPECT_EQ(trailing.value("/code"), QString("abc"));

    // Not checked at all without the signed flag.
    CIniFile notChecked(key.sign(data), CPath("[signed]"), false, false);
    EXPECT_EQ(notChecked.getSignatureStatus(), CIniFile::eSignatureNone);
}

} // namespace
