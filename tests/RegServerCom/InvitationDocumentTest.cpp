// The one-line armour, the reader of received invitations and its checks of
// what another user sent.
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include "CPath.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpaceInvitation.h"

namespace {

const QString kArmourSep = QStringLiteral("\\r\\n");

// A body as a sender writes it: elements in order, text escaped.
QString invitationBody(const QList<QPair<QString, QString>>& elements)
{
    QString text;
    QXmlStreamWriter writer(&text);
    for (const auto& element : elements)
        writer.writeTextElement(element.first, element.second);
    return text;
}

QList<QPair<QString, QString>> invitationElements()
{
    return {{QStringLiteral("Command"), QStringLiteral("100")},
            {QStringLiteral("UserName"), QStringLiteral("alice")},
            {QStringLiteral("RegServerName"), QStringLiteral("RegOne")},
            {QStringLiteral("GlobalSpaceID"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567")},
            {QStringLiteral("SpaceName"), QStringLiteral("Plans")},
            {QStringLiteral("FileCount"), QStringLiteral("7")},
            {QStringLiteral("FileSystemSize"), QStringLiteral("4096")},
            {QStringLiteral("SpaceURL"), QStringLiteral("https://host.example/space/1")},
            {QStringLiteral("SpaceKey"), QStringLiteral("secret-key")},
            {QStringLiteral("SpaceRights"), QStringLiteral("1345")}};
}

void setElement(QList<QPair<QString, QString>>& elements, const QString& name, const QString& value)
{
    for (auto& element : elements) {
        if (element.first == name) {
            element.second = value;
            return;
        }
    }
    elements.append(qMakePair(name, value));
}

} // namespace

TEST(InvitationDocumentTest, ArmourIsOneLineOfHex)
{
    struct Case
    {
        QString body;
        QString hex;
    };
    for (const Case& c : {Case{QString(), QString()}, Case{QStringLiteral("abc"), QStringLiteral("616263")}}) {
        QString armoured;
        CRegServer::armourDocument(c.body, armoured);
        EXPECT_EQ(armoured, QStringLiteral("-----BEGIN INVITATION DOCUMENT-----") + kArmourSep + QStringLiteral("Version: 1.0")
                                + kArmourSep + kArmourSep + c.hex + kArmourSep + QStringLiteral("-----END INVITATION DOCUMENT-----")
                                + kArmourSep);
        EXPECT_FALSE(armoured.contains(QLatin1Char('\n')));
        QString body = QStringLiteral("unchanged");
        ASSERT_TRUE(CInvitation::unarmour(armoured, &body));
        EXPECT_EQ(body, c.body);
    }
}

TEST(InvitationDocumentTest, UnarmourTakesOnlyTheExactShape)
{
    QString good;
    CRegServer::armourDocument(QStringLiteral("<Command>100</Command>"), good);
    QString upper = good;
    upper.replace(QStringLiteral("3c"), QStringLiteral("3C"));
    QString body;
    EXPECT_TRUE(CInvitation::unarmour(upper, &body));
    EXPECT_EQ(body, QStringLiteral("<Command>100</Command>"));

    QString realLineEnds = good;
    realLineEnds.replace(kArmourSep, QStringLiteral("\r\n"));
    QString oddHex;
    CRegServer::armourDocument(QStringLiteral("abc"), oddHex);
    oddHex.replace(QStringLiteral("616263"), QStringLiteral("61626"));
    const QStringList refused = {
        realLineEnds,
        oddHex,
        good + QStringLiteral("x"),
        QStringLiteral("x") + good,
        QString(good).replace(QStringLiteral("Version: 1.0"), QStringLiteral("Version: 10.0")),
        QString(good).replace(QStringLiteral("-----END INVITATION DOCUMENT-----"), QString()),
        QString(good).replace(QStringLiteral("3c"), QStringLiteral("zz")),
    };
    for (const QString& text : refused)
        EXPECT_FALSE(CInvitation::unarmour(text, &body)) << qPrintable(text.left(80));
}

TEST(InvitationDocumentTest, ArmourOverOneMebibyteIsRefused)
{
    // Both a valid armour just over the limit and a wrapped document are
    // refused before they are decoded or parsed.
    QString big;
    CRegServer::armourDocument(QString(CInvitation::kMaxDocumentBytes / 2, QLatin1Char('a')), big);
    ASSERT_GT(big.size(), CInvitation::kMaxDocumentBytes);
    QString body;
    EXPECT_FALSE(CInvitation::unarmour(big, &body));
    EXPECT_TRUE(body.isEmpty());

    auto elements = invitationElements();
    setElement(elements, QStringLiteral("Comment"), QString(CInvitation::kMaxDocumentBytes, QLatin1Char('c')));
    CInvitation invitation;
    EXPECT_FALSE(invitation.setDocument(CInvitation::wrapBody(invitationBody(elements))));
}

TEST(InvitationDocumentTest, ReadsAPlainInvitationWithItsDefaults)
{
    CInvitation invitation;
    ASSERT_TRUE(invitation.setDocument(CInvitation::wrapBody(QStringLiteral("<?xml version=\"1.0\"?>")
                                                             + invitationBody(invitationElements()))));
    EXPECT_EQ(invitation.getType(), INV_TYPE_INVITE);
    EXPECT_EQ(invitation.getSpaceURL(), QStringLiteral("https://host.example/space/1"));
    EXPECT_EQ(invitation.getSpaceKey(), QStringLiteral("secret-key"));
    EXPECT_EQ(invitation.getSpaceRights(), QStringLiteral("1345"));
    EXPECT_EQ(invitation.getGlobalSpaceID(), QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"));
    // Missing elements give their defaults; the total counts fall back.
    EXPECT_EQ(invitation.getTotalFileCount(), 7);
    EXPECT_EQ(invitation.getTotalSize(), 4096);
    EXPECT_EQ(invitation.getLogPageSize(), 2000u);
    EXPECT_EQ(invitation.getVersionCount(), 4294967295u);
    EXPECT_EQ(invitation.getServerFlags(), 0u);
    EXPECT_FALSE(invitation.getCreationTime().isValid());
    EXPECT_EQ(invitation.getUserDisplayName(), QStringLiteral("alice"));
    // Nothing to decrypt: unchanged.
    EXPECT_TRUE(invitation.decryptWithPassword(QStringLiteral("any")));
    EXPECT_EQ(invitation.getType(), INV_TYPE_INVITE);

    auto elements = invitationElements();
    setElement(elements, QStringLiteral("LogPageSize"), QString());
    setElement(elements, QStringLiteral("TotalFileCount"), QStringLiteral("9"));
    setElement(elements, QStringLiteral("UserDisplayName"), QStringLiteral("Alice A."));
    ASSERT_TRUE(invitation.setDocument(CInvitation::wrapBody(invitationBody(elements))));
    EXPECT_EQ(invitation.getLogPageSize(), 2000u);
    EXPECT_EQ(invitation.getTotalFileCount(), 9);
    EXPECT_EQ(invitation.getUserDisplayName(), QStringLiteral("Alice A."));

    CSpaceInvitation forJoin;
    invitation.toSpaceInvitation(&forJoin);
    EXPECT_EQ(forJoin.SpaceName, QStringLiteral("Plans"));
    EXPECT_EQ(forJoin.SpaceRights, QStringLiteral("1345"));
    EXPECT_EQ(forJoin.LogPageSize, 2000u);
}

// The Space's address travels in the form the inviter stores it, with its
// user name, password and path percent-encoded; the invitee reads the same
// address back, not one encoded twice (a Space named with a space, or a
// password with one, would otherwise never be reached).
TEST(InvitationDocumentTest, TheSpaceAddressArrivesAsItWasSent)
{
    const CTransferUrl sent(QByteArrayLiteral("dav://try:dav%20secret%2F@127.0.0.1:8080/dav/Shared%20with%20bob/"));
    ASSERT_EQ(sent.getUrl().path(), QStringLiteral("/dav/Shared with bob/"));
    ASSERT_EQ(sent.getUrl().password(), QStringLiteral("dav secret/"));
    auto elements = invitationElements();
    setElement(elements, QStringLiteral("SpaceURL"), sent.asString(CTransferUrl::eFull).toHtmlEscaped());
    CInvitation invitation;
    ASSERT_TRUE(invitation.setDocument(CInvitation::wrapBody(invitationBody(elements))));
    CSpaceInvitation forJoin;
    invitation.toSpaceInvitation(&forJoin);
    EXPECT_EQ(forJoin.SpaceURL.getUrl().path(), QStringLiteral("/dav/Shared with bob/"));
    EXPECT_EQ(forJoin.SpaceURL.getUrl().password(), QStringLiteral("dav secret/"));
    EXPECT_EQ(forJoin.SpaceURL.getUrl().userName(), QStringLiteral("try"));
    EXPECT_TRUE(forJoin.SpaceURL == sent) << forJoin.SpaceURL.asString(CTransferUrl::eFull).toStdString();
}

TEST(InvitationDocumentTest, MissingFieldsRefuseTheDocument)
{
    for (const QString& dropped : {QStringLiteral("Command"), QStringLiteral("SpaceURL"), QStringLiteral("SpaceKey"),
                                   QStringLiteral("SpaceRights")}) {
        auto elements = invitationElements();
        for (int i = 0; i < elements.size(); ++i) {
            if (elements[i].first == dropped)
                elements.removeAt(i--);
        }
        CInvitation invitation;
        EXPECT_FALSE(invitation.setDocument(CInvitation::wrapBody(invitationBody(elements)))) << qPrintable(dropped);
    }
}

TEST(InvitationDocumentTest, PasswordProtectsUrlKeyAndRights)
{
    const QString password = QStringLiteral("open sesame");
    auto elements = invitationElements();
    setElement(elements, QStringLiteral("Command"), QStringLiteral("101"));
    for (const QString& name : {QStringLiteral("SpaceURL"), QStringLiteral("SpaceKey"), QStringLiteral("SpaceRights")}) {
        for (auto& element : elements) {
            if (element.first == name) {
                QString protectedValue;
                ASSERT_TRUE(CRegServer::encryptWithInvitationPassword(password, element.second, protectedValue));
                EXPECT_NE(protectedValue, element.second);
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(protectedValue).hasMatch());
                element.second = protectedValue;
            }
        }
    }
    QString unchanged;
    ASSERT_TRUE(CRegServer::encryptWithInvitationPassword(QString(), QStringLiteral("v"), unchanged));
    EXPECT_EQ(unchanged, QStringLiteral("v"));

    CInvitation invitation;
    ASSERT_TRUE(invitation.setDocument(CInvitation::wrapBody(invitationBody(elements))));
    EXPECT_EQ(invitation.getType(), INV_TYPE_INVITE_ENCRYPTED);
    const QString encryptedUrl = invitation.getSpaceURL();

    EXPECT_FALSE(invitation.decryptWithPassword(QStringLiteral("wrong")));
    EXPECT_EQ(invitation.getType(), INV_TYPE_INVITE_ENCRYPTED);
    EXPECT_EQ(invitation.getSpaceURL(), encryptedUrl);

    ASSERT_TRUE(invitation.decryptWithPassword(password));
    EXPECT_EQ(invitation.getType(), INV_TYPE_INVITE);
    EXPECT_EQ(invitation.getSpaceURL(), QStringLiteral("https://host.example/space/1"));
    EXPECT_EQ(invitation.getSpaceKey(), QStringLiteral("secret-key"));
    EXPECT_EQ(invitation.getSpaceRights(), QStringLiteral("1345"));
}

TEST(InvitationDocumentTest, RightsMustBeATwelveBitDecimalWord)
{
    struct Case
    {
        const char* rights;
        bool accepted;
    };
    const Case cases[] = {{"0", true},     {"4095", true},  {"1345", true}, {"4096", false}, {"-1", false},
                          {"0x7FF", false}, {"abc", false}, {"", false},    {" 12", false},  {"99999999999", false}};
    for (const Case& c : cases) {
        auto elements = invitationElements();
        setElement(elements, QStringLiteral("SpaceRights"), QString::fromLatin1(c.rights));
        CInvitation invitation;
        EXPECT_EQ(invitation.setDocument(CInvitation::wrapBody(invitationBody(elements))), c.accepted) << c.rights;

        // The same rule holds for rights that arrive encrypted.
        auto encrypted = invitationElements();
        setElement(encrypted, QStringLiteral("Command"), QStringLiteral("101"));
        for (auto& element : encrypted) {
            if (element.first == QLatin1String("SpaceRights"))
                element.second = QString::fromLatin1(c.rights);
            if (element.first.startsWith(QLatin1String("Space")) && element.first != QLatin1String("SpaceName")) {
                ASSERT_TRUE(CRegServer::encryptWithInvitationPassword(QStringLiteral("pw"), element.second,
                                                                      element.second));
            }
        }
        CInvitation protectedInvitation;
        ASSERT_TRUE(protectedInvitation.setDocument(CInvitation::wrapBody(invitationBody(encrypted))));
        EXPECT_EQ(protectedInvitation.decryptWithPassword(QStringLiteral("pw")), c.accepted) << c.rights;
        EXPECT_EQ(protectedInvitation.getType(), c.accepted ? INV_TYPE_INVITE : INV_TYPE_INVITE_ENCRYPTED);
    }
}

TEST(InvitationDocumentTest, DocumentTypesAndEntitiesAreRefused)
{
    const QString body = invitationBody(invitationElements());
    const QStringList hostile = {
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE document [<!ENTITY e \"https://evil.example\">]>"
                       "<document><Command>100</Command><SpaceURL>&e;</SpaceURL><SpaceKey>k</SpaceKey>"
                       "<SpaceRights>1</SpaceRights></document>"),
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE document SYSTEM \"file:///etc/passwd\"><document>") + body
            + QStringLiteral("</document>"),
        CInvitation::wrapBody(body + QStringLiteral("<open>")),
    };
    for (const QString& text : hostile) {
        CInvitation invitation;
        EXPECT_FALSE(invitation.setDocument(text)) << qPrintable(text.left(60));
    }
}

TEST(InvitationDocumentTest, SpaceNamesAreMadeFitForAFolder)
{
    struct Case
    {
        QString given;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Plans"), QStringLiteral("Plans")},
        {QStringLiteral("../../etc"), QStringLiteral(".._.._etc")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a_b_c_d_e_f_g_h_i_j")},
        {QStringLiteral("tab\there\nnew"), QStringLiteral("tab_here_new")},
        {QStringLiteral("trailing. . "), QStringLiteral("trailing")},
        {QStringLiteral(".."), QStringLiteral("Space_")},
        {QStringLiteral("CON"), QStringLiteral("Space_CON")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInvitation::sanitizeSpaceName(c.given), c.expected) << qPrintable(c.given);

    const QString longName = CInvitation::sanitizeSpaceName(QString(400, QChar(0x00E4)));
    EXPECT_LE(longName.size(), 180);
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_FALSE(CPath::isInvalidFileName(longName, true));

    auto elements = invitationElements();
    setElement(elements, QStringLiteral("SpaceName"), QStringLiteral("../../home/x"));
    setElement(elements, QStringLiteral("OriginalName"), QStringLiteral("a/b"));
    CInvitation invitation;
    ASSERT_TRUE(invitation.setDocument(CInvitation::wrapBody(invitationBody(elements))));
    EXPECT_EQ(invitation.getSpaceName(), QStringLiteral(".._.._home_x"));
    EXPECT_EQ(invitation.getOriginalName(), QStringLiteral("a_b"));
    CSpaceInvitation forJoin;
    invitation.toSpaceInvitation(&forJoin);
    EXPECT_FALSE(forJoin.SpaceName.contains(QLatin1Char('/')));
}
