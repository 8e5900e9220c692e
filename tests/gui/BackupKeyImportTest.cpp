// The backup page's import from the key repository, against the registration
// test server: the Spaces another device stored there as key parcels come
// back archived in the Spaces folder, and a new local backup is asked for.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../RegServerCom/KeyParcelTestSupport.h"
#include "AlertTestUtil.h"
#include "CSettings.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegRepository.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CUserManager.h"
#include "gui/CSettingsContext.h"

class BackupKeyImportTest : public RegTransportTest
{
protected:
    static constexpr quint64 kPublicKey = 777;

    void SetUp() override
    {
        RegTransportTest::SetUp();
        m_Client = loginProcessClient([](CLoginSharedData& d) {
            d.m_MD5PassWd = CRegServer::md5Password(QStringLiteral("pw"));
            d.m_UserPublicKeyID = kPublicKey;
            d.m_UserKeyGlobalID = regTestOwnerKey();
        });
        ASSERT_NE(m_Client, nullptr);
        m_Client->repository()->forget();
        history()->closeHistory();
        history()->initHistory();
        userManager()->loadAddressBook();
    }
    void TearDown() override
    {
        qmCloseAlerts();
        const CSpaceIterator spaces = spaceManager()->getSpaceIterator();
        for (quint32 id : spaces.ids())
            spaceManager()->forgetSpace(id);
        if (m_Client) {
            m_Client->repository()->forget();
            m_Client->setLogin(0, QString(), QString(), 0);
            m_Client->modify([](CLoginSharedData& d) {
                d.m_MD5PassWd.clear();
                d.m_UserPublicKeyID = 0;
                d.m_UserKeyGlobalID.clear();
            });
        }
        history()->closeHistory();
        // The fixture's base gives the later tests of the process their
        // settings back.
        RegTransportTest::TearDown();
    }

    // Another device's key parcel of a Space, stored on the server.
    QString storeSpaceParcel(const QString& name)
    {
        const QString globalID = QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
        QList<CParcel> list{
            regTestFoundSpaceParcel(globalID, regTestSpaceXml(globalID, name, QStringLiteral("https://h.example/s"), 2000))};
        list.first().setAction(QStringLiteral("insert"));
        list.first().setPublicKeyID(kPublicKey);
        bool failed = false;
        EXPECT_TRUE(m_Client->repository()->setParcels(list, regTestOwnerKey(), &failed));
        return globalID;
    }
    // Runs one import to its end; false when it did not end.
    static bool importOnce(CSettingsContext& context)
    {
        QSignalSpy running(&context, &CSettingsContext::importRunningChanged);
        context.importFromKeyRepository();
        if (!context.importRunning())
            return false;
        return qmWaitFor([&] { return running.count() == 2; }) && !running.last().at(0).toBool();
    }

    CRegServer* m_Client = nullptr;
};

TEST_F(BackupKeyImportTest, SpacesOfTheServersKeyParcelsComeBackArchived)
{
    const QString first = storeSpaceParcel(QStringLiteral("Holiday"));
    const QString second = storeSpaceParcel(QStringLiteral("Tax 2026"));
    CSettingsContext context;
    ASSERT_FALSE(context.isBackupRequired());
    ASSERT_TRUE(importOnce(context));

    const struct
    {
        const QString& globalID;
        const char* name;
    } rows[] = {{first, "Holiday"}, {second, "Tax 2026"}};
    for (const auto& row : rows) {
        QSharedPointer<CSpace> space = spaceManager()->getSpaceByGlobalID(row.globalID.toLatin1());
        ASSERT_FALSE(space.isNull()) << row.name;
        EXPECT_EQ(space->getSpaceName(), QLatin1String(row.name));
        EXPECT_EQ(space->getPhase() & 0xFFFFu, quint32(CSpace::P_ARCHIVED)) << row.name;
        // In the Spaces folder, not where the other device kept it.
        EXPECT_EQ(space->getSpaceRoot().parent(), settings()->getSpacesPath()) << row.name;
    }
    // The next leaving of the backup page writes a file with the new keys.
    EXPECT_TRUE(context.isBackupRequired());
    EXPECT_FALSE(qmWaitForAlert(300));

    // Imported again, the Spaces are there once.
    ASSERT_TRUE(importOnce(context));
    EXPECT_EQ(spaceManager()->getSpaceIterator().ids().size(), 2);
    EXPECT_FALSE(qmWaitForAlert(300));
}

TEST_F(BackupKeyImportTest, ARepositoryWithoutSpaceKeysImportsNothingQuietly)
{
    CSettingsContext context;
    ASSERT_TRUE(importOnce(context));
    EXPECT_TRUE(spaceManager()->getSpaceIterator().ids().isEmpty());
    EXPECT_TRUE(context.isBackupRequired());
    EXPECT_FALSE(qmWaitForAlert(300));
}
