// The update check against a scripted update service: the documents it may
// send, its failures, the ignored version and addresses that are no links.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CSettingData.h"
#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmRegistrationUrls.h"
#include "QmScriptedHttpServer.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "app/CUpdateInfo.h"

namespace {

// The three values go into the XML as they are, without escaping. A caller that wants an ampersand
// in the address must pass it as an entity, and an address with tags in it becomes child elements
// of url.
QByteArray document(const char* number, const char* url, const char* update)
{
    return QByteArrayLiteral("<?xml version=\"1.0\"?><updateinfo><number>") + number + "</number><url>" + url
        + "</url><update>" + update + "</update></updateinfo>";
}

} // namespace

class UpdateInfoTest : public ::testing::Test
{
protected:
    // A fatal failure here makes googletest skip the test body, so no check runs without its
    // server. The registration server object and the settings are reached through global functions
    // and outlive a test, which is why both ends of a test put known values back.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        urls.update = CTransferUrl(server.baseUrl() + QStringLiteral("/update"));
        regServer()->setDistributor(QStringLiteral("DIST42"));
        regServer()->setUpdateAvailable(0);
        regServer()->setClientVersionExpired(false);
    }
    void TearDown() override
    {
        settings()->resetSetting(ESetting::CheckForUpdates);
        settings()->resetSetting(ESetting::IgnoreVersion);
        regServer()->setUpdateAvailable(0);
        regServer()->setDistributor(QString());
    }
    void script(int status, const QByteArray& body)
    {
        server.script(QStringLiteral("/update"), QmScriptedHttpServer::reply(status, body));
    }
    // Shows "Update Disabled" first, so that every answer after it changes
    // the message; then runs the check (by the user or automatically) and
    // waits for its message.
    void check(CUpdateInfo& info, bool byUser)
    {
        // Without this step a check that ends in the same text as the one before it could not be
        // told from a check that never answered.
        settings()->setSetting(ESetting::CheckForUpdates, false);
        info.onCheckForUpdates();
        ASSERT_EQ(info.message(), QStringLiteral("Update Disabled"));
        settings()->setSetting(ESetting::CheckForUpdates, true);
        // Made only after the "Update Disabled" message, so the spy counts nothing but changes
        // caused by the check itself.
        QSignalSpy changed(&info, &CUpdateInfo::messageChanged);
        // The ignored version is expected to survive this call with false:
        // IgnoredVersionShowsTheLinkButNoDialogUnlessAsked still wants no dialog from the
        // automatic check that follows it.
        if (!byUser)
            info.onDontShowAgainClick(false);
        // Taken right before the check, because the server counts over the whole test and several
        // checks may share it.
        const int before = server.requestCount();
        if (byUser) {
            info.onCheckForUpdates();
        } else {
            // The automatic route needs an announced update before initialize(); SetUp left the
            // value at 0.
            regServer()->setUpdateAvailable(1);
            info.initialize();
        }
        // A failed ASSERT leaves only check(), not the calling test, which goes on to its own
        // expectations.
        ASSERT_TRUE(qmWaitFor([&] { return changed.count() > 0; })) << "no answer evaluated";
        ASSERT_EQ(server.requestCount(), before + 1);
    }

    QmScriptedHttpServer server;
    QmRegistrationUrls urls;
};

TEST_F(UpdateInfoTest, UserCheckShowsWhatTheDocumentSays)
{
    const int user = CUpdateInfo::eUserCheck;
    const int automatic = CUpdateInfo::eAutomaticCheck;
    // The running program is 4.1.0.1316, and the build, the last part, decides: 9.9.9.1316 is not
    // offered because its build equals 1316, while 4.2.1400 is, as 1400 is greater. The update
    // field overrides this: "test" offers even build 1000, and "no" withholds build 2000. Status
    // 203 counts like 200. Empty or cut-off documents and error statuses leave the automatic check
    // in effect, while a document that was read leaves the user check.
    const struct
    {
        int status;
        QByteArray body;
        const char* message; // "<a" for the link
        bool dialog;
        int state; // what stays in effect afterwards
    } cases[] = {
        {200, document("4.0.0.1000", "https://dl.test/get", "test"), "<a", true, user},
        {200, document("9.9.9.2000", "https://dl.test/get", "no"), "", false, user},
        {200, document("9.9.9.1316", "https://dl.test/get", ""), "", false, user},
        {200, document("4.2.1400", "https://dl.test/get", ""), "<a", true, user},
        {203, document("4.2.1400", "https://dl.test/get", ""), "<a", true, user},
        {200, QByteArray(), "No updates available", false, automatic},
        {200, QByteArrayLiteral("<number>4.2.1400</nu"), "No updates available", false, automatic},
        {404, QByteArray(), "", false, automatic},
        {500, QByteArrayLiteral("oops"), "Failed to Check for updates", false, automatic},
    };
    for (const auto& c : cases) {
        script(c.status, c.body);
        // A new object for each row, so that neither the message nor the check state of one case
        // reaches the next.
        CUpdateInfo info;
        QSignalSpy dialog(&info, &CUpdateInfo::showDialog);
        QmLogCapture log;
        check(info, true);
        const std::string name = std::to_string(c.status) + " " + c.body.toStdString();
        // The table holds plain char pointers; wrapping one in a QByteArray compares the text
        // instead of the addresses.
        const QString expected = QByteArray(c.message) == "<a"
            ? QStringLiteral("<a href=\"https://dl.test/get\">Update available</a>")
            : QString::fromLatin1(c.message);
        EXPECT_EQ(info.message(), expected) << name;
        EXPECT_EQ(dialog.count(), c.dialog ? 1 : 0) << name;
        EXPECT_EQ(info.checkState(), c.state) << name;
        // Only the cut-off document begins this way, since document() puts the XML declaration
        // first. It shows the same message as an empty body, so the log line is what tells the two
        // apart.
        if (c.body.startsWith("<number>")) {
            EXPECT_TRUE(log.contains(QStringLiteral("cannot read updateXML")));
        }
    }
}

TEST_F(UpdateInfoTest, RequestNamesTheProgramAndTheLinkTheDistributor)
{
    // The four dashes in the path are the place where the distributor, DIST42 from SetUp, is
    // expected.
    script(200, document("4.2.1400", "https://dl.test/----/get?a=1&amp;b=2", ""));
    CUpdateInfo info;
    QSignalSpy dialog(&info, &CUpdateInfo::showDialog);
    check(info, true);
    const QByteArray target = server.requests().last().target.toUtf8();
    EXPECT_TRUE(target.startsWith("/update?")) << target.constData();
    EXPECT_TRUE(target.contains("uv=4.1.0.1316")) << target.constData();
    EXPECT_TRUE(target.contains("uo=Linux")) << target.constData();
    EXPECT_TRUE(target.contains("ud=DIST42")) << target.constData();
    EXPECT_EQ(info.getUrl(), QUrl(QStringLiteral("https://dl.test/DIST42/get?a=1&b=2")));
    // The ampersand is decoded once for getUrl() and must be escaped again here, because the
    // message is rich text.
    EXPECT_EQ(info.message(), QStringLiteral("<a href=\"https://dl.test/DIST42/get?a=1&amp;b=2\">Update available</a>"));
    ASSERT_EQ(dialog.count(), 1);
    // With three parts, 4.2.1400 still ends in the build: 1400 is split off and the version is
    // filled up to 4.2.0.
    EXPECT_EQ(dialog.at(0).at(0).toString(), QStringLiteral("There is an update to version 4.2.0 (Build: 1400) available"));
}

TEST_F(UpdateInfoTest, AddressesThatAreNoWebPagesAreNotOffered)
{
    const char* addresses[] = {"javascript:alert(1)", "file:///etc/passwd", "https://dl.test/\"><b>x</b>"};
    for (const char* address : addresses) {
        script(200, document("4.2.1400", address, ""));
        CUpdateInfo info;
        QSignalSpy dialog(&info, &CUpdateInfo::showDialog);
        check(info, true);
        // The third address has an acceptable scheme, so it is still offered with a dialog; what
        // matters is that its markup does not reach the message. The other two must leave plain
        // text, no address and no dialog.
        if (QByteArray(address).startsWith("https")) {
            // Quotes and brackets cannot leave the attribute.
            EXPECT_FALSE(info.message().contains(QLatin1String("<b>"))) << info.message().toStdString();
            EXPECT_FALSE(info.message().contains(QLatin1String("\"><"))) << info.message().toStdString();
            EXPECT_EQ(dialog.count(), 1);
            continue;
        }
        EXPECT_EQ(info.message(), QStringLiteral("Update available")) << address;
        EXPECT_FALSE(info.getUrl().isValid()) << address;
        EXPECT_EQ(dialog.count(), 0) << address;
    }
}

TEST_F(UpdateInfoTest, IgnoredVersionShowsTheLinkButNoDialogUnlessAsked)
{
    // This one answer serves the next three checks, until the script is replaced. The dialog spy
    // is never cleared, so its expected totals run 1, 1, 2, 3.
    script(200, document("4.2.1400", "https://dl.test/get", ""));
    CUpdateInfo info;
    QSignalSpy dialog(&info, &CUpdateInfo::showDialog);
    check(info, true);
    ASSERT_EQ(dialog.count(), 1);
    // The number is stored exactly as the service sent it, build included, which lets the later
    // 4.2.1401 count as a different version.
    info.onDontShowAgainClick(true);
    EXPECT_EQ(settings()->getString(ESetting::IgnoreVersion), QStringLiteral("4.2.1400"));

    check(info, false);
    EXPECT_TRUE(info.message().contains(QLatin1String("Update available")));
    EXPECT_EQ(dialog.count(), 1);
    // A check asked for by the user shows the dialog even for the ignored version.
    check(info, true);
    EXPECT_EQ(dialog.count(), 2);
    // A newer build than the ignored one is offered again.
    script(200, document("4.2.1401", "https://dl.test/get", ""));
    check(info, false);
    EXPECT_EQ(dialog.count(), 3);
}

TEST_F(UpdateInfoTest, SwitchedOffChecksAskNobody)
{
    settings()->setSetting(ESetting::CheckForUpdates, false);
    CUpdateInfo info;
    info.onCheckForUpdates();
    EXPECT_EQ(info.message(), QStringLiteral("Update Disabled"));
    EXPECT_EQ(info.checkState(), CUpdateInfo::eNoCheck);
    // Gives a request that was only queued the chance to start, so that the count of 0 below means
    // more than "not yet".
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);
}
