#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>

#include "IniFile/CIniFileSettings.h"
#include "QmTestUtil.h"

namespace {

TEST(IniFileSettings, ProxyRoundTrip)
{
    QmTestDir dir;
    const QString path = dir.filePath("quillmere.settings");
    CIniFileSettings store;
    store.open(CPath(path));

    CIniFileSettings::ProxyConfig config;
    config.mode = CIniFileSettings::EManualProxy;
    config.proxy.setHostName("proxy.example");
    config.proxy.setPort(3128);
    config.proxy.setUser(QString::fromUtf8("jürgen"));
    config.proxy.setPassword(QString::fromUtf8("pässwörd=/+"));
    config.pacFile = "http://wpad/proxy.pac";
    QSignalSpy spy(&store, &CIniFileSettings::proxySettingsChanged);
    store.setProxySettings(config, false);
    EXPECT_EQ(spy.count(), 0);
    store.setProxySettings(config, true);
    EXPECT_EQ(spy.count(), 1);
    ASSERT_TRUE(store.sync());

    CIniFileSettings reread;
    reread.open(CPath(path));
    const CIniFileSettings::ProxyConfig back = reread.getProxySettings();
    EXPECT_EQ(back.mode, CIniFileSettings::EManualProxy);
    EXPECT_EQ(back.proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(back.proxy.hostName(), QString("proxy.example"));
    EXPECT_EQ(back.proxy.port(), 3128);
    EXPECT_EQ(back.proxy.user(), QString::fromUtf8("jürgen"));
    EXPECT_EQ(back.proxy.password(), QString::fromUtf8("pässwörd=/+"));
    EXPECT_EQ(back.pacFile, QString("http://wpad/proxy.pac"));

    // The password is not in the file as text.
    EXPECT_FALSE(qmReadFile(path).contains("p\xc3\xa4sswörd"));
}

struct ProxyModeCase
{
    const char* name;
    const char* fileText;
    CIniFileSettings::TProxySettings mode;
    QNetworkProxy::ProxyType proxyType;
};

TEST(IniFileSettings, ProxyModes)
{
    const ProxyModeCase cases[] = {
        {"no group means the system proxy", "[Other]\nk=1\n", CIniFileSettings::EFindProxy, QNetworkProxy::NoProxy},
        {"pac without a file", "[ProxySettings]\nType=6\nPacFile=\n", CIniFileSettings::EFindProxy,
            QNetworkProxy::NoProxy},
        {"pac with a file", "[ProxySettings]\nType=6\nPacFile=x.pac\n", CIniFileSettings::EPacFile,
            QNetworkProxy::NoProxy},
        {"direct", "[ProxySettings]\nType=2\n", CIniFileSettings::ENoProxy, QNetworkProxy::NoProxy},
        {"manual", "[ProxySettings]\nType=3\nHost=h\nPort=8080\n", CIniFileSettings::EManualProxy,
            QNetworkProxy::HttpProxy},
    };
    for (const ProxyModeCase& c : cases) {
        QmTestDir dir;
        const QString path = dir.filePath("s.settings");
        ASSERT_TRUE(qmWriteFile(path, c.fileText));
        CIniFileSettings store;
        store.open(CPath(path));
        const CIniFileSettings::ProxyConfig config = store.getProxySettings();
        EXPECT_EQ(config.mode, c.mode) << c.name;
        EXPECT_EQ(config.proxy.type(), c.proxyType) << c.name;
    }

    CIniFileSettings closed;
    EXPECT_EQ(closed.getProxySettings().mode, CIniFileSettings::ENoProxy);
}

TEST(IniFileSettings, ProfileAndGroups)
{
    QmTestDir dir;
    const QString path = dir.filePath("s.settings");
    ASSERT_TRUE(qmWriteFile(path,
        "[UserProfile]\ncom.quillmere.name=Ann\ncom.quillmere.email=ann@example.org\n"
        "[Settings]\nlog-level=4\nlanguage=de\n"));
    CIniFileSettings store;
    store.open(CPath(path));
    const CIniFileSettings::UserProfile profile = store.getUserProfile();
    EXPECT_EQ(profile.name, QString("Ann"));
    EXPECT_EQ(profile.email, QString("ann@example.org"));
    EXPECT_TRUE(profile.phone.isEmpty());
    const QVariantMap group = store.readGroup("Settings");
    EXPECT_EQ(group.size(), 2);
    EXPECT_EQ(group.value("language").toString(), QString("de"));
}

TEST(IniFileSettings, FileIsPrivateAndReplacedWhole)
{
    QmTestDir dir;
    const QString path = dir.filePath("new.settings");
    {
        CIniFileSettings store;
        store.open(CPath(path));
        EXPECT_EQ(qmFileMode(path), 0600u);
        CIniFileSettings::ProxyConfig config;
        config.mode = CIniFileSettings::EManualProxy;
        config.proxy.setPassword("secret");
        store.setProxySettings(config, false);
        ASSERT_TRUE(store.sync());
        EXPECT_EQ(qmFileMode(path), 0600u);
    }

    // An existing file that others could read is tightened.
    const QString loose = dir.filePath("loose.settings");
    ASSERT_TRUE(qmWriteFile(loose, "[Settings]\nk=1\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(loose).constData(), 0644), 0);
    CIniFileSettings store;
    store.open(CPath(loose));
    EXPECT_EQ(qmFileMode(loose), 0600u);
    EXPECT_EQ(store.readGroup("Settings").value("k").toString(), QString("1"));

    // Opening another file keeps what was written through the first.
    CIniFileSettings::ProxyConfig config;
    config.proxy.setHostName("kept");
    store.setProxySettings(config, false);
    store.open(CPath(dir.filePath("other.settings")));
    QSettings check(loose, QSettings::IniFormat);
    EXPECT_EQ(check.value("ProxySettings/Host").toString(), QString("kept"));

    // A replacement leaves no temporary files behind.
    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    for (const QString& name : names)
        EXPECT_FALSE(name.contains("tmp", Qt::CaseInsensitive)) << qPrintable(name);
}

// Every text written through the store reads back unchanged, from this
// store and from any other reader of the file.
TEST(IniFileSettings, ValuesRoundTripExactly)
{
    const QString values[] = {
        "a,b",
        "a, b",
        "a ,b",
        ",",
        ",,x,",
        " leading",
        "trailing ",
        "  both  ",
        "\"quoted\"",
        "\"",
        "a\"b,c\"d",
        "back\\slash",
        "trailing\\",
        "\\x41",
        "semi;colon",
        "; only a comment?",
        "k=v",
        "=",
        "@at",
        "@@two",
        "@ByteArray(not bytes)",
        "@Invalid()",
        "#hash",
        "[group]",
        "tab\there",
        "new\nline\r\n",
        QString::fromUtf8("\xc3\xbcml\xc3\xa4ut \xe2\x82\xac \xf0\x9f\x98\x80"),
        QString::fromUtf8("\xc3\xa4") + "0f",
        QString(QChar(0)) + "1",
        "",
    };
    QmTestDir dir;
    const QString path = dir.filePath("s.settings");
    {
        CIniFileSettings store;
        store.open(CPath(path));
        int i = 0;
        for (const QString& value : values)
            store.setValue("Settings", QString("k%1").arg(i++), value);
        ASSERT_TRUE(store.sync());
    }
    CIniFileSettings store;
    store.open(CPath(path));
    const QVariantMap group = store.readGroup("Settings");
    QSettings plain(path, QSettings::IniFormat);
    int i = 0;
    for (const QString& value : values) {
        const QString key = QString("k%1").arg(i++);
        EXPECT_EQ(group.value(key).type(), QVariant::String) << qPrintable(key);
        EXPECT_EQ(group.value(key).toString(), value) << qPrintable(key);
        EXPECT_EQ(plain.value("Settings/" + key).toString(), value) << qPrintable(key);
    }
}

struct HandWrittenCase
{
    const char* line;
    const char* value;
};

// Values typed into the file by hand are read as written: a ',' belongs to
// the text, quotes and escapes mean what they mean in files the store writes.
TEST(IniFileSettings, HandWrittenValuesReadAsWritten)
{
    const HandWrittenCase cases[] = {
        {"k=a,b", "a,b"},
        {"k = a , b  ", "a , b"},
        {"k=a,,b,", "a,,b,"},
        {"k=-1, 7, 2", "-1, 7, 2"},
        {"k=\"a,b\"", "a,b"},
        {"k=\" padded, \"", " padded, "},
        {"k=\"x\", \"y\"", "x, y"},
        {"k=http://host/p?a=b,c", "http://host/p?a=b,c"},
        {"k=value ; a comment", "value"},
        {"k=C:\\\\dir\\\\x", "C:\\dir\\x"},
        {"k=tab\\there", "tab\there"},
        {"k=", ""},
    };
    for (const HandWrittenCase& c : cases) {
        QmTestDir dir;
        const QString path = dir.filePath("s.settings");
        ASSERT_TRUE(qmWriteFile(path, QByteArray("[Settings]\n") + c.line + "\nafter=1\n"));
        CIniFileSettings store;
        store.open(CPath(path));
        const QVariantMap group = store.readGroup("Settings");
        EXPECT_EQ(group.value("k").toString(), QString::fromUtf8(c.value)) << c.line;
        EXPECT_EQ(group.value("after").toString(), QString("1")) << c.line;
    }
}

} // namespace
