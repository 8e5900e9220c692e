// Text helpers of registration requests and the masking of secrets in log lines.
#include <gtest/gtest.h>

#include "RegServerCom/CRegXml.h"
#include "RegServerCom/CRegistration.h"
#include "RegServerCom/CRegistrationData.h"

TEST(RegXml, TextElements)
{
    struct Case
    {
        QString text;
        QByteArray written;
    };
    // Text with "<" goes into a CDATA section. Text that contains "]]>" can't, since that would
    // end the section early, so its special characters become entities instead. "%1" must come out
    // unchanged, not be taken as a placeholder. The literal for "Grüße" is split before its last
    // letter because "e" is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {QString(), "<t></t>"},
        {QStringLiteral("plain text"), "<t>plain text</t>"},
        {QStringLiteral("a<b"), "<t><![CDATA[a<b]]></t>"},
        {QStringLiteral("x]]>&"), "<t>x]]&gt;&amp;</t>"},
        {QStringLiteral("%1"), "<t>%1</t>"},
        {QStringLiteral("\"q\" 'a' ]]> <"), "<t>&quot;q&quot; &#39;a&#39; ]]&gt; &lt;</t>"},
        {QStringLiteral("Grüße"), "<t>Gr\xc3\xbc\xc3\x9f" "e</t>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QByteArray out;
        xmlTextElement(out, QStringLiteral("t"), c.text);
        EXPECT_EQ(out, c.written);
    }
}

TEST(RegXml, OtherElementsAndKeyNames)
{
    // All writers append to the same buffer, so the one comparison below also proves their order.
    QByteArray out;
    xmlOpenTag(out, QStringLiteral("a"));
    xmlBoolElement(out, QStringLiteral("b"), true);
    xmlBoolElement(out, QStringLiteral("c"), false);
    xmlIntElement(out, QStringLiteral("d"), -42);
    // The largest 64-bit value; a detour through a signed type would print -1.
    xmlUIntElement(out, QStringLiteral("e"), 18446744073709551615ull);
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The bytes 00 FF encode to "AP8=".
    xmlBase64Element(out, QStringLiteral("f"), QByteArray("\x00\xff", 2));
    xmlCloseTag(out, QStringLiteral("a"));
    EXPECT_EQ(out, "<a><b>true</b><c>false</c><d>-42</d><e>18446744073709551615</e><f>AP8=</f></a>");
    EXPECT_EQ(xmlVersionElement(QStringLiteral("clientversion")), "<clientversion>4.1.0.1316</clientversion>");
    EXPECT_EQ(makeKeyName(4711, QStringLiteral("srv")), QStringLiteral("4711::srv"));
    EXPECT_EQ(regServerKeyName(QStringLiteral("srv")), QStringLiteral("regserver::srv"));
    // Without a login or server name the server key has no name at all, while a device key keeps
    // its number and separator.
    CRegistration unnamed;
    EXPECT_TRUE(unnamed.serverKeyName().isEmpty());
    EXPECT_EQ(unnamed.deviceKeyName(5), QStringLiteral("5::"));
}

TEST(RegXml, SecretsAreMaskedInLogText)
{
    // The second password element holds CDATA with a "<" and a line break, so masking can't stop
    // at the first "<" or at the end of a line.
    const QString text = QStringLiteral(
        "<authorization><deviceid>7</deviceid><md5password>h1</md5password><shadowkey>s2</shadowkey>"
        "<code>c3</code></authorization><enduser><password>p4</password><newpassword>n5</newpassword>"
        "<tmppassword>t6</tmppassword><pubdatasecret>d7</pubdatasecret><newmd5password>m8</newmd5password>"
        "<username>bob</username><password><![CDATA[a<b\nc]]></password></enduser>");
    const QString masked = xmlMaskSecrets(text);
    for (const char* secret : {"h1", "s2", "c3", "p4", "n5", "t6", "d7", "m8", "a<b"})
        EXPECT_FALSE(masked.contains(QLatin1String(secret))) << secret;
    // Harmless elements stay readable, and a masked element keeps its tags around a fixed "***"
    // that doesn't show the length of the secret.
    EXPECT_TRUE(masked.contains(QLatin1String("<deviceid>7</deviceid>")));
    EXPECT_TRUE(masked.contains(QLatin1String("<username>bob</username>")));
    EXPECT_TRUE(masked.contains(QLatin1String("<md5password>***</md5password>")));
}
