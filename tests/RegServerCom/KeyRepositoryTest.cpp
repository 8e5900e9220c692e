// The user's key repository against the registration test server: the
// account updates it relies on, the key parcels with their XML form and
// protection, the to-do state with its merge rules, and synchronisation runs
// with the program's database, key store and Space manager.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDomDocument>
#include <QThread>
#include <QXmlStreamWriter>

#include "CSettingData.h"
#include "CSettings.h"
#include "CXMLReader.h"
#include "QmTestSeams.h"
#include "QmUnprivileged.h"
#include "QmLogCapture.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CParcel.h"
#include "RegServerCom/CRegRepoTask.h"
#include "RegServerCom/CRegRepository.h"
#include "KeyParcelTestSupport.h"
#include "RegTestSupport.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CTask.h"
#include "core/CTaskManager.h"
#include "core/CUserManager.h"
#include "core/IAccountStateHook.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CSBaseKey.h"
#include "cryptography/CUserDataCrypter.h"
#include "cryptography/XRGMCache.h"
#include "db/CDBAPI.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDataBase.h"
#include "db/IKeyChangeRecorder.h"

namespace {

// Plain text behind the two password hashes that SetUp puts into the login record. The repository
// identifier and the sealing of private-key parcels both depend on the SHA-256 one, so a test that
// changes that hash changes both.
const QString kPassword = QStringLiteral("pw");

// Gives a fresh identifier per call, so changes recorded for two calls are not merged with each
// other. The Space manager is asked with bytes, hence the toLatin1() in the callers.
QString newGlobalID()
{
    return QString::fromLatin1(CGlobalIDGenerator::instance()->generate());
}

// The URL and the log page size are parameters because the import checks them: an ftp address or a
// page size of 0 makes it refuse the Space.
QByteArray spaceXml(const QString& globalID, const QString& name, const QString& url, int logPageSize)
{
    return regTestSpaceXml(globalID, name, url, logPageSize);
}

// The parcel carries type, status 1, global ID and content, but neither an action nor a public key
// ID. Tests that upload such a parcel successfully set both on it first, while handleParcels takes
// it as it is, like one fetched from the server.
CParcel foundSpaceParcel(const QString& globalID, const QByteArray& content)
{
    return regTestFoundSpaceParcel(globalID, content);
}

} // namespace

// Fixture that logs the process's client in to the test server as alice at RegOne and leaves its
// task queued, so a synchronisation happens only where a test calls it. A test shapes the login
// record, the Spaces and the to-do state, runs synchronize() and then compares three places: the
// client's memory, its database rows and what the server stored or was sent. TearDown undoes the
// process-wide parts, since the client, the hooks and the Space manager outlive a single test.
class KeyRepositoryTest : public RegTransportTest
{
protected:
    // Number under which the server files the parcels of the fixture's key pair. The test that
    // moves the repository to another key uses 888 as the second number.
    static constexpr quint64 kPublicKey = 777;

    void SetUp() override
    {
        RegTransportTest::SetUp();
        // The three hooks are read before registerHook() and the login below can replace them;
        // read later, TearDown would put the replacements back instead of the originals.
        m_PreviousLogin = ILoginDataHook::hook();
        m_PreviousAccount = IAccountStateHook::hook();
        m_PreviousRecorder = IKeyChangeRecorder::hook();
        CRegRepository::registerHook();
        // Every test starts with known password hashes and without a user key: public key ID 0 and
        // no key owner. Tests that need a key call useUserKey(), the others let the first
        // synchronisation find or make one.
        m_Client = loginProcessClient([](CLoginSharedData& d) {
            d.m_MD5PassWd = CRegServer::md5Password(kPassword);
            d.m_SHA256PassWd = CRegServer::sha256Password(kPassword);
            d.m_UserPublicKeyID = 0;
            d.m_UserKeyGlobalID.clear();
            d.m_SecretChanged = false;
        });
        // The fatal checks stop SetUp here, because all that follows uses the client, and rows
        // such as Spaces and invitations are tied to its registration ID.
        ASSERT_NE(m_Client, nullptr);
        ASSERT_NE(m_Client->registrationID(), 0u);
        // Drops to-do entries left in the client by an earlier test. Without it an old change or a
        // pending full synchronisation would alter which requests the first run sends.
        repo().forget();
        history()->closeHistory();
        history()->initHistory();
        userManager()->loadAddressBook();
        // The repository wakes its task; it stays queued, no thread runs it.
        taskManager()->createQueues();
    }

    void TearDown() override
    {
        // The observer goes first. Tests install lambdas that capture their locals by reference,
        // and a failed ASSERT leaves a test before its own reset, so the server would otherwise
        // call into variables that no longer exist.
        m_Server->setCommandObserver(nullptr);
        // Takes the queued task away before the Spaces, invitations and login data it would work
        // with are cleared below.
        m_Client->repositoryTask()->detach();
        forgetSpaces();
        for (const auto& invitation : m_Client->getInvitations())
            m_Client->removeInvitation(invitation->m_ID, false);
        repo().forget();
        // Needed for a test that stops between switching the repository off and resetting the
        // setting; later tests would otherwise start with the repository switched off.
        settings()->resetSetting(static_cast<int>(ESetting::EnableKeyRepository));
        m_Client->setLogin(0, QString(), QString(), 0);
        // Clears what SetUp and useUserKey() put into the record, as the client object itself
        // stays. A key owner left here would be taken for the next test's user key.
        m_Client->modify([](CLoginSharedData& d) {
            d.m_MD5PassWd.clear();
            d.m_SHA256PassWd.clear();
            d.m_UserPublicKeyID = 0;
            d.m_UserKeyGlobalID.clear();
            d.m_SecretChanged = false;
        });
        history()->closeHistory();
        // Hooks go back once the fixture has finished its own changes, and the base class is torn
        // down last because the lines above still use the server and the client it provides.
        ILoginDataHook::setHook(m_PreviousLogin);
        IAccountStateHook::setHook(m_PreviousAccount);
        IKeyChangeRecorder::setHook(m_PreviousRecorder);
        RegTransportTest::TearDown();
    }

    CRegRepository& repo() { return *m_Client->repository(); }

    // Removes the Spaces from the manager's memory; their rows in tbl_space stay. Tests that play
    // a second device delete the rows with SQL as well, or a later load would bring the Spaces
    // back.
    static void forgetSpaces()
    {
        // The iterator is a named local so that it lives as long as the loop over its ids; a
        // temporary inside the range expression could be gone before the first pass.
        const CSpaceIterator spaces = spaceManager()->getSpaceIterator();
        for (quint32 id : spaces.ids())
            spaceManager()->forgetSpace(id);
    }

    // A key pair of the user in the key store, made once per process.
    static QString ownerKey(const QString& owner = QStringLiteral("owner")) { return regTestOwnerKey(owner); }

    // Makes the client own a key pair: the default owner is created in the key store on first use,
    // then entered in the login record with its public key ID. The record is also saved, so a
    // registration loaded again from its row has the same key.
    void useUserKey(quint64 publicKeyID = kPublicKey, const QString& owner = ownerKey())
    {
        m_Client->modify([&](CLoginSharedData& d) {
            d.m_UserPublicKeyID = publicKeyID;
            d.m_UserKeyGlobalID = owner;
        });
        // ASSERT leaves this helper and not the calling test, so after a failed save the test goes
        // on and reports further failures.
        ASSERT_TRUE(m_Client->saveRegistrationData(false));
    }

    // A Space of this registration, loaded from its row.
    QSharedPointer<CSpace> makeSpace(const QString& name, quint32 phase = CSpace::P_ACTIVE)
    {
        // The row holds the Space's URL and key encrypted for alice, so both must be sealed before
        // the insert for loadFromDB() to read them. EXPECT is used since a fatal assertion cannot
        // stand in a function that returns a value.
        const auto sealed = [](const QByteArray& plain) {
            QByteArray out;
            EXPECT_TRUE(CUserDataCrypter(QStringLiteral("alice")).encrypt(plain, out));
            return out;
        };
        quint32 id = 0;
        bool duplicate = false;
        // The row ID comes back through the first argument and is what the object below is built
        // from. The phase is the caller's choice, because it decides the parcel status: an active
        // Space gives 1, an archived one 2.
        EXPECT_TRUE(CDBAPI().insertSpace(
            &id, &duplicate, m_Client->registrationID(), phase, 0, 0, 0, name,
            sealed("https://42@host.example:8443/spaces/abc"), newGlobalID().toLatin1(),
            QStringLiteral("/home/alice/Spaces/") + name, QString(), 3600,
            sealed(QByteArray("0123456789abcdef0123456789abcdef").toBase64()), 17,
            QByteArray("DEPOT000000000000000000000000001"), 2000,
            QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC), 3));
        // The object is filled from the stored row and not from the arguments, so it equals what a
        // restart would load. addSpace() then lets the repository find it by its global ID.
        auto space = QSharedPointer<CSpace>::create(id);
        CDBQuery row = CDBAPI().getSpace(id);
        EXPECT_TRUE(row.next());
        EXPECT_TRUE(space->loadFromDB(row));
        spaceManager()->addSpace(space);
        return space;
    }

    // Writes one parcel as XML, sealing the content as its type requires for the key owner or the
    // login. The text is returned even if writing failed, so a caller that cares must pass ok.
    static QString written(const CParcel& parcel, const QString& keyOwner, const CLoginData& login, bool* ok = nullptr)
    {
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        const bool result = parcel.toXML(writer, keyOwner, login);
        if (ok)
            *ok = result;
        return QString::fromUtf8(bytes);
    }

    // Reverse of written(): parses the text and opens the content with the same owner and login. A
    // parcel is returned even when reading failed, so its content means something only together
    // with ok.
    static CParcel readBack(const QString& xml, const QString& keyOwner, const CLoginData& login, bool* ok)
    {
        QDomDocument document;
        EXPECT_TRUE(document.setContent(xml));
        CParcel parcel;
        *ok = parcel.fromXML(document.documentElement(), keyOwner, login);
        return parcel;
    }

    // The armoured document of a message as this device reads it.
    static QString readDeviceMessage(const QmRegTestServer::Message& message)
    {
        // Decrypts with the key store's private key and the default pass phrase. A failure gives a
        // null string; callers hand the result to CInvitation::unarmour() under ASSERT_TRUE, so it
        // surfaces there.
        CSVarbin plain;
        if (!XRGMStore().decryptMessage(message.text.toUtf8().constData(), CSBaseKey::defaultPassPhrase(), plain))
            return QString();
        // The length is passed explicitly, so the text does not depend on a terminating zero byte
        // in the decrypted buffer.
        return QString::fromUtf8(QByteArray(plain.chars(), int(plain.length())));
    }

    // Counts the requests the server has logged since the last clearRequests(). Tests that do
    // several things clear the log between them to get a count for one step.
    int commandCount(const QString& command) const { return sentCommands().count(command); }

    // A received invitation to a Space, stored as the poller stores it.
    QSharedPointer<CInvitation> addInvitationTo(const QByteArray& globalID)
    {
        // One text serves both the object and the database row, so memory and storage describe the
        // same invitation and a test can check that both disappear together.
        const QString text = CInvitation::wrapBody(
            QStringLiteral("<Command>1</Command><SpaceURL>https://h.example/s</SpaceURL><SpaceKey>k</SpaceKey>"
                           "<SpaceRights>1</SpaceRights><GlobalSpaceID>%1</GlobalSpaceID>")
                .arg(QString::fromLatin1(globalID)));
        auto invitation = QSharedPointer<CInvitation>::create();
        EXPECT_TRUE(invitation->setDocument(text));
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertInvitation(m_Client->registrationID(), 0, text, 0, &id));
        // The object takes the ID of its row before the client gets it. Removal works by this ID,
        // and without it the invitation in memory and its row could not be matched.
        invitation->m_ID = id;
        m_Client->addInvitation(invitation);
        return invitation;
    }

    // Reads one column of this registration's rows. Table and column are pasted into the statement
    // because SQL cannot bind names, which is why they must be literals from the tests.
    QStringList columnOfRows(const QString& column, const QString& table) const
    {
        QStringList values;
        CDBQuery rows = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT %1 FROM %2 WHERE RegistrationID = %3")
                                                        .arg(column, table)
                                                        .arg(m_Client->registrationID()));
        EXPECT_TRUE(rows.execute());
        while (rows.next())
            values.append(QString::fromLatin1(rows.getByteArray(column)));
        // Sorted so that the result can be compared with a sorted expected list whatever order the
        // database returns. Duplicates are kept, which lets a comparison detect a Space stored
        // twice.
        values.sort();
        return values;
    }

    // This device as a new one of the same user: no Spaces, no user key, a
    // fresh to-do document that asks for the full synchronisation.
    void becomeSecondDevice(const QString& repositoryID)
    {
        // The Spaces leave the memory first and their rows next; then the key pair goes from the
        // key store and from the saved login record. All four are needed, as any one left behind
        // would let the run skip part of the recovery.
        forgetSpaces();
        ASSERT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_space WHERE RegistrationID = %1")
                                                    .arg(m_Client->registrationID()))
                        .execute());
        regTestRemoveKey(repositoryID + QStringLiteral("::RegOne"));
        m_Client->modify([](CLoginSharedData& d) {
            d.m_UserPublicKeyID = 0;
            d.m_UserKeyGlobalID.clear();
        });
        ASSERT_TRUE(m_Client->saveRegistrationData(false));
        // forget() must come before setSynchronize(), since it resets the to-do state and would
        // take the request for a full synchronisation with it.
        repo().forget();
        repo().setSynchronize(true);
        // Written to the database at once, so a process that is killed in the middle of the run
        // finds the pending synchronisation again when it loads the registration.
        ASSERT_TRUE(repo().saveToDo());
    }

    // The process's client, not owned by the fixture: TearDown logs it out and clears it but does
    // not delete it.
    CRegServer* m_Client = nullptr;
    // The hooks that SetUp found installed, kept to be handed back, so that tests of other
    // fixtures in the same process do not reach this one's repository.
    ILoginDataHook* m_PreviousLogin = nullptr;
    IAccountStateHook* m_PreviousAccount = nullptr;
    IKeyChangeRecorder* m_PreviousRecorder = nullptr;
};

// ---- E-mail, password and user-key updates

TEST_F(KeyRepositoryTest, ChangeEmailFollowsTheServersAnswer)
{
    // alice's own address book entry. It starts with the old address, so the last check shows that
    // a replaced e-mail reaches the address book too.
    quint32 own = 0;
    ASSERT_TRUE(userManager()->addOrUpdateAddress(QStringLiteral("alice"), QStringLiteral("RegOne"),
                                                  QStringLiteral("alice@example.org"), 0, &own));
    struct Case
    {
        QString email;
        QByteArray reply; // empty: the server's own answer (0)
        int result;
        QString userEmail;
        QString pending;
        bool sent;
    };
    const Case cases[] = {
        {QString(), QByteArray(), -8, QStringLiteral("alice@example.org"), QString(), false},
        {QStringLiteral("new@example.org"), QByteArray(), 0, QStringLiteral("alice@example.org"),
         QStringLiteral("new@example.org"), true},
        {QStringLiteral("now@example.org"), "<intresult>-1</intresult>", -1, QStringLiteral("now@example.org"),
         QString(), true},
    };
    for (const Case& c : cases) {
        m_Server->clearRequests();
        // Set in every pass: an empty reply puts the server's own answer back, so a reply prepared
        // for one case does not carry over to the next.
        m_Server->setReply(QStringLiteral("changeEmail"), c.reply);
        CPhrase phrase;
        EXPECT_EQ(m_Client->changeEmail(c.email, QStringLiteral("alice"), &phrase), c.result) << qPrintable(c.email);
        EXPECT_EQ(commandCount(QStringLiteral("changeEmail")), c.sent ? 1 : 0);
        EXPECT_EQ(m_Client->data()->m_UserEmail, c.userEmail);
        EXPECT_EQ(m_Client->data()->m_NewUserEmail, c.pending);
        // What is stored is what a restart reads.
        CRegServer restarted;
        CPhrase error;
        // A second client object is loaded from the row, because the first one's memory would look
        // right even if nothing had been saved.
        CDBQuery row = CDBAPI().getRegistrations(m_Client->registrationID());
        ASSERT_TRUE(row.next());
        ASSERT_TRUE(restarted.loadRegistrationRow(row, &error));
        EXPECT_EQ(restarted.data()->m_UserEmail, c.userEmail);
        EXPECT_EQ(restarted.data()->m_NewUserEmail, c.pending);
    }
    EXPECT_EQ(userManager()->getAddress(own).getRegEmail(), QStringLiteral("now@example.org"));
}

// A successful change must do several things together: store both hashes and the new shadow key,
// lift the wrong-password and expired states, mark the secret as changed and report one status
// change.
TEST_F(KeyRepositoryTest, SetPasswordStoresBothHashesAndClearsTheFailureStates)
{
    // Both failure states are set and saved first; otherwise finding them cleared afterwards would
    // prove nothing.
    m_Client->modify([](CLoginSharedData& d) {
        d.m_PasswordWrong = true;
        d.m_LoginExpired = true;
    });
    ASSERT_TRUE(m_Client->saveRegistrationData(false));
    m_Server->setReply(QStringLiteral("setpassword"), "<intresult>0</intresult><shadowkey>new-shadow</shadowkey>");
    // The counter is compared as a difference, since logging in may already have raised it.
    // Exactly one more means that all the updates are reported as a single change.
    const int heard = m_Client->unheardStatusChanges();
    CPhrase phrase;
    ASSERT_EQ(m_Client->setPassword(QStringLiteral("n3w password"), &phrase), 0);
    EXPECT_EQ(m_Client->getMD5Password(), CRegServer::md5Password(QStringLiteral("n3w password")));
    EXPECT_EQ(m_Client->getSHA256Password(), CRegServer::sha256Password(QStringLiteral("n3w password")));
    EXPECT_EQ(m_Client->getShadowKey(), QStringLiteral("new-shadow"));
    EXPECT_FALSE(m_Client->isPasswordWrong());
    EXPECT_FALSE(m_Client->data()->m_LoginExpired);
    EXPECT_EQ(m_Client->getLoginStatus(), CRegServer::eLoggedIn);
    // The user's key must be stored again under the new secret.
    EXPECT_TRUE(m_Client->data()->m_SecretChanged);
    EXPECT_EQ(m_Client->unheardStatusChanges(), heard + 1);
    const auto requests = commandRequests();
    ASSERT_FALSE(requests.isEmpty());
    // The last request carries the hash of the new password, so the server and the local record
    // end up with the same secret.
    EXPECT_TRUE(requests.last().plain.contains(CRegServer::md5Password(QStringLiteral("n3w password"))));
}

// The server accepts each change, but the local save fails. The rule under test is that memory
// must not run ahead of the database: the call returns -2002 with a message and the login record
// keeps its old values.
TEST_F(KeyRepositoryTest, AFailedSaveGivesMinus2002AndLeavesTheRecord)
{
    useUserKey();
    // Without the column LoginData the registration can no longer be saved, while the rest of the
    // database keeps working. useUserKey() has to run before this, because it saves the same
    // record.
    ASSERT_TRUE(CDBQuery::makeUncachedQuery(
                    QStringLiteral("ALTER TABLE tbl_registration RENAME COLUMN LoginData TO LoginDataGone"))
                    .execute());
    const QString md5 = m_Client->getMD5Password();
    const QByteArray sha = m_Client->getSHA256Password();
    QmLogCapture log;
    struct Case
    {
        const char* what;
        std::function<int(CPhrase*)> call;
    };
    // The two e-mail cases take different paths to the save: the reply -1 replaces the address,
    // the server's own answer makes it pending. Each sets its reply itself, so the result does not
    // depend on the case before.
    const Case cases[] = {
        {"email replaced",
         [&](CPhrase* phrase) {
             m_Server->setReply(QStringLiteral("changeEmail"), "<intresult>-1</intresult>");
             return m_Client->changeEmail(QStringLiteral("x@example.org"), QStringLiteral("alice"), phrase);
         }},
        {"email pending",
         [&](CPhrase* phrase) {
             m_Server->setReply(QStringLiteral("changeEmail"), QByteArray());
             return m_Client->changeEmail(QStringLiteral("y@example.org"), QStringLiteral("alice"), phrase);
         }},
        {"password", [&](CPhrase* phrase) { return m_Client->setPassword(QStringLiteral("other"), phrase); }},
    };
    for (const Case& c : cases) {
        CPhrase phrase;
        EXPECT_EQ(c.call(&phrase), -2002) << c.what;
        EXPECT_FALSE(phrase.isEmpty()) << c.what;
        EXPECT_EQ(m_Client->data()->m_UserEmail, QStringLiteral("alice@example.org")) << c.what;
        EXPECT_TRUE(m_Client->data()->m_NewUserEmail.isEmpty()) << c.what;
        EXPECT_EQ(m_Client->getMD5Password(), md5) << c.what;
        EXPECT_EQ(m_Client->getSHA256Password(), sha) << c.what;
        EXPECT_FALSE(m_Client->data()->m_SecretChanged) << c.what;
    }
    // setUserKey() keeps the same rule but reports it as false: the old owner and public key ID
    // stay in the record when saving fails.
    EXPECT_FALSE(m_Client->setUserKey(QStringLiteral("other"), 1));
    EXPECT_EQ(m_Client->getUserKeyGlobalID(), ownerKey());
    EXPECT_EQ(m_Client->data()->m_UserPublicKeyID, kPublicKey);
}

// The notice is an encrypted message from the user to the user's own devices. The test follows it
// back the way a receiving device would: decrypt, unarmour, wrap the body in a document and read
// its fields.
TEST_F(KeyRepositoryTest, NotifyParcelChangedSendsAParcelListDocumentToTheOwnUser)
{
    ASSERT_EQ(m_Client->notifyParcelChanged(QStringLiteral("space-key:G1,user-public-key:R")), 0);
    const auto messages = m_Server->parcelChangedMessages();
    ASSERT_EQ(messages.size(), 1);
    // The message concerns a list of parcels and not one Space, so it carries no Space hash.
    EXPECT_TRUE(messages.first().spaceHash.isEmpty());
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(messages.first()), &body));
    CXMLReader document;
    ASSERT_TRUE(document.loadInXMLByString(CInvitation::wrapBody(body)));
    // Command tells the kinds of document apart: 112 here, while the invitations in this fixture
    // carry 1.
    EXPECT_EQ(document.getString(QStringLiteral("Command")), QStringLiteral("112"));
    EXPECT_EQ(document.getString(QStringLiteral("ParcelList")), QStringLiteral("space-key:G1,user-public-key:R"));
    // To alice's devices: the server was asked for them by her name.
    const auto requests = commandRequests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().command, QStringLiteral("getdeviceid"));
    EXPECT_TRUE(requests.first().plain.contains(QLatin1String("<username>alice</username>")));
    EXPECT_TRUE(requests.first().plain.contains(QLatin1String("<mtype>parcel-changed</mtype>")));
}

// ---- Key parcels

TEST_F(KeyRepositoryTest, ParcelXmlWritesOnlyWhatItHas)
{
    // The client has no user key in this test, so its parcels have public key ID 0. That value is
    // left out of the XML, like other fields that were not set.
    auto space = makeSpace(QStringLiteral("Arch"), CSpace::P_ARCHIVED);
    const QString gid = QString::fromLatin1(space->getGlobalID());
    CParcel deleted;
    // A status of 3 goes in with the change, yet a deletion needs just the action and the global
    // ID, and the XML has no status element.
    ASSERT_TRUE(deleted.initFromChange({gid, CRegRepository::eDelete, 3, false}, *m_Client));
    CParcel archived;
    archived.initSpaceKey(QStringLiteral("insert"), *space, *m_Client);
    // Being found is the server's answer about a parcel and is not written back; of this one the
    // XML shows the type alone.
    CParcel found;
    found.setFound(true);
    found.setType(QStringLiteral("user-public-key"));
    CParcel noRepository;
    // Without the SHA-256 hash no repository identifier can be derived. It is cleared after the
    // archived parcel was built, and the parcels written below have no content that would need the
    // hash for sealing.
    m_Client->modify([](CLoginSharedData& d) { d.m_SHA256PassWd.clear(); });
    noRepository.initRepositoryRequest(*m_Client);
    struct Case
    {
        const char* what;
        CParcel parcel;
        QString xml;
    };
    const Case cases[] = {
        {"empty", CParcel(), QStringLiteral("<parcel/>")},
        {"found, id and key 0 left out", found, QStringLiteral("<parcel><type>user-public-key</type></parcel>")},
        {"delete has no status", deleted,
         QStringLiteral("<parcel><action>delete</action><globalid>%1</globalid></parcel>").arg(gid)},
        {"empty repository identifier", noRepository, QStringLiteral("<parcel><status>1</status></parcel>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.parcel, QString(), *m_Client), c.xml) << c.what;
    // The status of a Space key follows the phase of its Space: archived gives 2, both as text and
    // as number.
    EXPECT_EQ(archived.getStatus(), QStringLiteral("2"));
    EXPECT_EQ(archived.getStatusNumber(), 2);
    EXPECT_TRUE(CParcel::getRepositoryID(*m_Client).isEmpty());
}

// A recorded change holds a global ID, a kind and a status; the parcel is built from it when a run
// sends it. The table fixes which action, status and content follow from the kind.
TEST_F(KeyRepositoryTest, ParcelsFromChangesFollowTheKind)
{
    useUserKey();
    auto active = makeSpace(QStringLiteral("Live"));
    // A deleted Space has no key worth storing any more, so a content change recorded for it gives
    // no parcel.
    auto gone = makeSpace(QStringLiteral("Gone"), CSpace::P_DELETED);
    const QString gid = QString::fromLatin1(active->getGlobalID());
    struct Case
    {
        QString globalID;
        int kind;
        int status;
        bool built;
        QString action;
        QString status2;
        bool content;
    };
    // Kinds: 0 insert, 1 status, 2 delete, 3 content. A content change also carries a status if
    // one was recorded: kind 3 with status 2 becomes "update-status,update-content" with status 2,
    // with status 0 just "update-content". An insert with status 0 takes 1 for the active Space.
    // Kind 7 is unknown and gives a parcel without an action. Insert and content need a live
    // Space, so the last two are not built.
    const Case cases[] = {
        {gid, 0, 0, true, QStringLiteral("insert,update-status"), QStringLiteral("1"), true},
        {gid, 1, 3, true, QStringLiteral("update-status"), QStringLiteral("3"), false},
        {gid, 2, 0, true, QStringLiteral("delete"), QString(), false},
        {gid, 3, 0, true, QStringLiteral("update-content"), QStringLiteral("0"), true},
        {gid, 3, 2, true, QStringLiteral("update-status,update-content"), QStringLiteral("2"), true},
        {gid, 7, 1, true, QString(), QStringLiteral("1"), false},
        {newGlobalID(), 0, 0, false, QString(), QString(), false},
        {QString::fromLatin1(gone->getGlobalID()), 3, 0, false, QString(), QString(), false},
    };
    for (const Case& c : cases) {
        CParcel parcel;
        EXPECT_EQ(parcel.initFromChange({c.globalID, c.kind, c.status, false}, *m_Client), c.built) << c.kind;
        // A parcel that was not built has no defined fields, so nothing more is checked for it.
        if (!c.built)
            continue;
        EXPECT_EQ(parcel.getAction(), c.action) << c.kind;
        EXPECT_EQ(parcel.getStatus(), c.status2) << c.kind;
        EXPECT_EQ(parcel.getGlobalID(), c.globalID);
        // The user's public key ID is set for every kind that is built, deletions and status
        // changes included, since the server files parcels by it.
        EXPECT_EQ(parcel.getPublicKeyID(), kPublicKey);
        EXPECT_EQ(!parcel.getContent().isEmpty(), c.content) << c.kind;
        // At this stage the content is still plain XML; it is sealed later, when toXML() writes
        // the parcel.
        if (c.content) {
            EXPECT_TRUE(parcel.getContent().startsWith("<Space>")) << parcel.getContent().left(40).constData();
        }
    }
}

// The identifier must come out the same on each device of the user, as this is how a new device
// finds the repository. A fixed result guards the derivation: changing the salt, the text encoding
// or the character replacement would cut users off from stored keys.
TEST_F(KeyRepositoryTest, TheRepositoryIdentifierOfAFixedHashAndName)
{
    // The bytes 1 to 32 stand for a SHA-256 hash, and the name begins with a letter outside ASCII,
    // so a derivation that used Latin-1 instead of UTF-8 would give a different identifier.
    QByteArray hash;
    for (int i = 1; i <= 32; ++i)
        hash.append(char(i));
    m_Client->modify([&](CLoginSharedData& d) {
        d.m_SHA256PassWd = hash;
        d.m_UserName = QStringLiteral("\u00e4lice");
    });
    // Worked out apart from the program: SHA-256 of the hash, the salt and the
    // name in UTF-8, Base64 without its last character, "+" to "_", "/" to "-".
    EXPECT_EQ(CParcel::getRepositoryID(*m_Client), QStringLiteral("euOgfR7qM9ATQ27QZ1N345iAk1R0OshJl_NqS8a7PEc"));
    // With the hash still present but no user name the identifier is empty as well: both parts are
    // required.
    m_Client->modify([](CLoginSharedData& d) { d.m_UserName.clear(); });
    EXPECT_TRUE(CParcel::getRepositoryID(*m_Client).isEmpty());
}

// The parcel type decides the protection: private keys are sealed with the password hash, Space
// keys for the owner's key pair, and public keys are written readable.
TEST_F(KeyRepositoryTest, EachContentProtectionRoundTrips)
{
    // The text contains an escaped ampersand, so a round trip that escaped or unescaped once too
    // often would show up in the comparison.
    const QByteArray plain = "<Space><SpaceName>x &amp; y</SpaceName></Space>";
    struct Case
    {
        const char* type;
        bool sealed;
    };
    const Case cases[] = {{CParcel::kUserPrivateKey, true}, {CParcel::kUserPublicKey, false}, {CParcel::kSpaceKey, true}};
    for (const Case& c : cases) {
        CParcel parcel;
        parcel.setType(QLatin1String(c.type));
        parcel.setContent(plain);
        bool ok = false;
        const QString xml = written(parcel, ownerKey(), *m_Client, &ok);
        ASSERT_TRUE(ok) << c.type;
        // The element name inside the content serves as a probe: it can be seen in the written XML
        // exactly when the type is not sealed.
        EXPECT_EQ(xml.contains(QLatin1String("SpaceName")), !c.sealed) << c.type;
        const CParcel back = readBack(xml, ownerKey(), *m_Client, &ok);
        ASSERT_TRUE(ok) << c.type;
        EXPECT_EQ(back.getContent(), plain) << c.type;
        // An empty content has no element and reads back empty.
        parcel.setContent(QByteArray());
        EXPECT_FALSE(written(parcel, ownerKey(), *m_Client).contains(QLatin1String("content")));
    }
    // The private key needs the password hash it was sealed with.
    CParcel privateKey;
    // No key owner is passed for this parcel, because its protection rests on the login's password
    // hash. That is what lets a new device open it before it has any key pair.
    privateKey.setType(QLatin1String(CParcel::kUserPrivateKey));
    privateKey.setContent(plain);
    const QString xml = written(privateKey, QString(), *m_Client);
    m_Client->modify([](CLoginSharedData& d) { d.m_SHA256PassWd = CRegServer::sha256Password(QStringLiteral("x")); });
    bool ok = true;
    const CParcel wrong = readBack(xml, QString(), *m_Client, &ok);
    // Either outcome counts: reading with the wrong hash may be reported as an error or may yield
    // other bytes, but the original content must not come back.
    EXPECT_TRUE(!ok || wrong.getContent() != plain);
}

// A parcel list is sent as a whole or not at all. One parcel that cannot be written holds back the
// good ones too, so the server does not receive part of a change.
TEST_F(KeyRepositoryTest, AListWithAParcelThatCannotBeWrittenIsNotSent)
{
    useUserKey();
    CParcel good;
    good.setAction(QStringLiteral("insert"));
    good.setType(QLatin1String(CParcel::kUserPublicKey));
    good.setContent("key");
    CParcel sealed = foundSpaceParcel(newGlobalID(), "<Space/>");
    // The writable parcel comes first, which shows that a failure further down the list still
    // stops the sending of what was already written.
    QList<CParcel> list{good, sealed};
    bool failed = false;
    // Nobody's key pair: the Space parcel cannot be sealed.
    EXPECT_FALSE(repo().setParcels(list, QStringLiteral("nobody"), &failed));
    // The two results differ: the call returns false, but failed stays false when the list could
    // not be written and no request was made.
    EXPECT_FALSE(failed);
    // Larger than a parcel list may be: refused before anything is sent.
    CParcel huge = good;
    // The content alone is one byte over the limit, so the list is too large whatever the XML
    // around it adds.
    huge.setContent(QByteArray(CRegRepository::kMaxParcelListSize + 1, 'k'));
    list = {good, huge};
    QmLogCapture log;
    EXPECT_FALSE(repo().setParcels(list, ownerKey(), &failed));
    EXPECT_TRUE(log.contains(QStringLiteral("Parcel list refused")));
    EXPECT_EQ(commandCount(QStringLiteral("setparcels")), 0);
    EXPECT_TRUE(m_Server->allParcels().isEmpty());
}

// ---- The to-do state

TEST_F(KeyRepositoryTest, ChangesMergeByTheTable)
{
    struct Case
    {
        int stored;
        int next;
        int kind; // -1: the entry is gone
    };
    // Kinds as above. An insert swallows later status and content changes, and an insert followed
    // by a delete cancels out. A status change gives way to a content change but its status is
    // kept: stored 1 with status 1, then 3 with status 0, gives kind 3 with status 1. A deletion
    // stands against 1 and 3, and a new insert replaces it.
    const Case cases[] = {
        {0, 2, -1}, {0, 1, 0}, {0, 3, 0}, {1, 0, 0}, {1, 2, 2}, {1, 3, 3}, {2, 0, 0},
        {2, 1, 2}, {2, 3, 2}, {3, 1, 3}, {3, 0, 0}, {3, 2, 2},
    };
    for (const Case& c : cases) {
        repo().clearChanges();
        const QString gid = newGlobalID();
        // The two calls differ in status and announcement on purpose: 1 without, then 0 with. The
        // merged entry must have the status of the first and the announcement of the second.
        repo().addChange(gid, c.stored, 1, false);
        repo().addChange(gid, c.next, 0, true);
        const QList<CRegRepository::Change> changes = repo().changes();
        // An entry that cancelled itself out leaves the list empty, so there is no first element
        // to look at.
        if (c.kind < 0) {
            EXPECT_TRUE(changes.isEmpty()) << c.stored << "+" << c.next;
            continue;
        }
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes.first().m_Kind, c.kind) << c.stored << "+" << c.next;
        // A status 0 keeps the stored one; the announcement sticks once asked.
        EXPECT_EQ(changes.first().m_Status, 1);
        EXPECT_TRUE(changes.first().m_Announce);
    }
    // Through the database's hook: a Space created and deleted before the
    // next run leaves nothing.
    repo().clearChanges();
    const QString gid = newGlobalID();
    IKeyChangeRecorder::hook()->addChange(gid, 0, 0, true);
    IKeyChangeRecorder::hook()->addChange(gid, 2, 0, false);
    EXPECT_TRUE(repo().changes().isEmpty());
}

// The to-do document is what lets work outlive the process. No save is called here, so the
// recording calls themselves must have stored it by the time the second client loads the
// registration.
TEST_F(KeyRepositoryTest, TheToDoDocumentSurvivesARestart)
{
    const QString first = newGlobalID();
    const QString second = newGlobalID();
    repo().addChange(first, 3, 2, false);
    repo().addChange(second, 1, 3, false);
    // Parcel keys of other devices: nothing but "type:globalid" of a sane length.
    repo().addParcelList(QStringLiteral("space-key:A,,space-key:A,user-public-key:R,nokey,space-key:")
                         + QString(300, QLatin1Char('x')));
    // Switching off is a request and takes effect in the next run. After loading, the repository
    // is therefore still enabled, with the switch marked as pending.
    repo().setEnabled(false);

    CRegServer restarted;
    CPhrase error;
    CDBQuery row = CDBAPI().getRegistrations(m_Client->registrationID());
    ASSERT_TRUE(row.next());
    ASSERT_TRUE(restarted.loadRegistrationRow(row, &error));
    CRegRepository& loaded = *restarted.repository();
    EXPECT_TRUE(loaded.isEnabled());
    EXPECT_TRUE(loaded.isToggleEnabled());
    EXPECT_FALSE(loaded.isSynchronize());
    // Six entries went in. The empty one, the repeated one, the one without a colon and the one
    // over 300 characters long are dropped, which leaves these two in their order.
    EXPECT_EQ(loaded.changedParcels(), (QStringList{QStringLiteral("space-key:A"), QStringLiteral("user-public-key:R")}));
    // Collected in a map because the order of the changes does not matter here, just which kind
    // and status belong to which identifier.
    QMap<QString, QPair<int, int>> changes;
    for (const auto& change : loaded.changes())
        changes.insert(change.m_GlobalID, qMakePair(change.m_Kind, change.m_Status));
    EXPECT_EQ(changes.value(first), qMakePair(3, 2));
    EXPECT_EQ(changes.value(second), qMakePair(1, 3));
    EXPECT_EQ(loaded.toDoDocument(), repo().toDoDocument());
}

// A document that can be read replaces the to-do state completely; one that cannot leaves the
// state untouched and logs an error.
TEST_F(KeyRepositoryTest, StoredDocumentsThatAreMissingPartsOrUnreadable)
{
    repo().addChange(QStringLiteral("KEEP"), 1, 1, false);
    struct Case
    {
        const char* what;
        QByteArray document;
        bool loaded;
    };
    // A missing Enabled element counts as enabled. A document with entity declarations is refused
    // as a whole, although it is well-formed, so its Enabled value of false has no effect either.
    const Case cases[] = {
        {"no Enabled", "<?xml version='1.0'?><Repository><Synchronize>true</Synchronize></Repository>", true},
        {"not XML", "<Repository><Enabled>", false},
        {"with entities",
         "<?xml version='1.0'?><!DOCTYPE Repository [<!ENTITY e \"G:1:1\">]>"
         "<Repository><Enabled>false</Enabled><ParcelsChanged>&e;</ParcelsChanged></Repository>",
         false},
    };
    for (const Case& c : cases) {
        QmLogCapture log;
        // Each document meets a new repository object that already holds one change. Whether that
        // entry is gone or still there tells replacing and leaving alone apart.
        CRegRepository fresh(m_Client);
        fresh.addChange(QStringLiteral("KEEP"), 1, 1, false);
        EXPECT_EQ(fresh.loadToDo(c.document), c.loaded) << c.what;
        EXPECT_TRUE(fresh.isEnabled()) << c.what;
        EXPECT_EQ(log.contains(QStringLiteral("Invalid Reg Server repository data")), !c.loaded) << c.what;
        if (c.loaded) {
            EXPECT_TRUE(fresh.isSynchronize());
            EXPECT_TRUE(fresh.changes().isEmpty());
        } else {
            EXPECT_FALSE(fresh.isSynchronize()) << c.what;
            EXPECT_EQ(fresh.changes().size(), 1) << c.what;
        }
    }
}

// A full synchronisation compares everything with the server anyway, so single entries are not
// kept while one is waiting. Once the run has begun this no longer holds, which a later test
// covers.
TEST_F(KeyRepositoryTest, APendingFullSynchronisationRecordsNothingElse)
{
    repo().setSynchronize(true);
    repo().addChange(newGlobalID(), 0, 0, true);
    repo().addParcelList(QStringLiteral("space-key:A"));
    EXPECT_TRUE(repo().changes().isEmpty());
    EXPECT_TRUE(repo().changedParcels().isEmpty());
}

// ---- Runs against the server

TEST_F(KeyRepositoryTest, UnavailableRepositoryResetsAndABadKeyIsForgotten)
{
    // Columns: the server's code for setparcels, the result of the run, whether the to-do state is
    // reset, and the public key ID that remains.
    struct Case
    {
        int serverCode;
        bool result;
        bool reset;
        quint64 publicKeyID;
    };
    // A missing or disabled repository ends the run successfully: the client marks it disabled,
    // drops its entries and asks for a full synchronisation later. A bad public key fails the run
    // and sets the stored ID to 0 but keeps the entries. Any other error, -30100 here, fails the
    // run and keeps everything for another attempt.
    const Case cases[] = {
        {QmRegTestServer::kRepositoryMissing, true, true, kPublicKey},
        {QmRegTestServer::kRepositoryDisabled, true, true, kPublicKey},
        {QmRegTestServer::kBadPublicKey, false, false, 0},
        {-30100, false, false, kPublicKey},
    };
    for (const Case& c : cases) {
        // Set again in every pass, because the bad-key case leaves the public key ID at 0.
        useUserKey();
        repo().forget();
        // The change names an identifier that no Space has. A status change needs no content, so
        // it still leads to a setparcels request and meets the prepared code.
        repo().addChange(newGlobalID(), 1, 1, false);
        repo().addParcelList(QStringLiteral("space-key:A"));
        m_Server->setPrimaryCode(QStringLiteral("setparcels"), c.serverCode);
        bool worked = false;
        EXPECT_EQ(repo().synchronize(&worked), c.result) << c.serverCode;
        EXPECT_TRUE(worked);
        EXPECT_EQ(repo().isEnabled(), !c.reset) << c.serverCode;
        EXPECT_EQ(repo().isSynchronize(), c.reset) << c.serverCode;
        EXPECT_EQ(repo().changes().isEmpty(), c.reset) << c.serverCode;
        EXPECT_EQ(repo().changedParcels().isEmpty(), c.reset) << c.serverCode;
        EXPECT_EQ(m_Client->data()->m_UserPublicKeyID, c.publicKeyID) << c.serverCode;
    }
}

// Switching off takes one request, after which runs send nothing. Switching on again has to
// synchronise completely, as changes made in between were not sent.
TEST_F(KeyRepositoryTest, SwitchedOffTheRepositoryIsUnsetAndThenLeftAlone)
{
    useUserKey();
    ASSERT_TRUE(settings()->setSetting(static_cast<int>(ESetting::EnableKeyRepository), false));
    bool worked = false;
    EXPECT_TRUE(repo().synchronize(&worked));
    EXPECT_TRUE(worked);
    // Just one request goes out: the run tells the server to unset the repository and does not
    // fetch or store parcels after that.
    ASSERT_EQ(sentCommands(), QStringList{QStringLiteral("querycapability")});
    EXPECT_TRUE(commandRequests().first().plain.contains(QLatin1String("<action>unset</action>")));
    EXPECT_FALSE(m_Server->repositoryEnabled());
    EXPECT_FALSE(repo().isEnabled());
    EXPECT_FALSE(repo().isToggleEnabled());
    // Recorded already at switch-off, so that whenever the repository is enabled again its next
    // run starts with the full comparison.
    EXPECT_TRUE(repo().isSynchronize());
    m_Server->clearRequests();
    EXPECT_TRUE(repo().synchronize(&worked));
    // A run with nothing to do succeeds without having worked, which gives the task its longest
    // waiting time.
    EXPECT_FALSE(worked);
    EXPECT_TRUE(sentCommands().isEmpty());

    // Switched on again: "set", then the full synchronisation.
    settings()->resetSetting(static_cast<int>(ESetting::EnableKeyRepository));
    repo().setEnabled(true);
    EXPECT_TRUE(repo().synchronize(&worked));
    EXPECT_TRUE(m_Server->repositoryEnabled());
    EXPECT_TRUE(repo().isEnabled());
    EXPECT_FALSE(repo().isSynchronize());
    // The server must have the repository switched on before it can be asked for parcels, hence
    // the capability request comes first.
    EXPECT_EQ(sentCommands().value(0), QStringLiteral("querycapability"));
    EXPECT_TRUE(sentCommands().contains(QStringLiteral("getparcels")));
}

TEST_F(KeyRepositoryTest, WhileDisabledARunWorksAtMostEvery110Minutes)
{
    useUserKey();
    // Loads the disabled state directly. Unlike setEnabled(false) this leaves no switch pending,
    // so the run has no unset request to send.
    ASSERT_TRUE(repo().loadToDo("<?xml version='1.0'?><Repository><Enabled>false</Enabled></Repository>"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // 100 minutes since the last run is below the limit of 110, so the run returns at once without
    // a request.
    CTestSeam::setLastRun(repo(), now - 100 * 60 * 1000);
    bool worked = true;
    EXPECT_TRUE(repo().synchronize(&worked));
    EXPECT_FALSE(worked);
    EXPECT_TRUE(sentCommands().isEmpty());
    EXPECT_FALSE(repo().isEnabled());

    // At 111 minutes the limit has passed, and the recorded change below gives this run something
    // to send, which is how it finds out whether the server accepts work again.
    CTestSeam::setLastRun(repo(), now - 111 * 60 * 1000);
    repo().addChange(newGlobalID(), 1, 2, false);
    EXPECT_TRUE(repo().synchronize(&worked));
    EXPECT_TRUE(worked);
    EXPECT_EQ(commandCount(QStringLiteral("setparcels")), 1);
    EXPECT_GE(repo().lastRun(), now);
    // The server took the work: enabled again.
    EXPECT_TRUE(repo().isEnabled());
}

TEST_F(KeyRepositoryTest, TheTaskWaitsByTheRunsResult)
{
    struct Case
    {
        bool succeeded;
        bool worked;
        qint64 delay;
    };
    // Delays in milliseconds: two minutes after a failure whether or not it worked, ten seconds
    // after a run that did something, as more may follow, and ten minutes after one that found
    // nothing to do.
    const Case cases[] = {{false, false, 120000}, {false, true, 120000}, {true, true, 10000}, {true, false, 600000}};
    for (const Case& c : cases)
        EXPECT_EQ(CRegRepoTask::nextRunDelay(c.succeeded, c.worked), c.delay) << c.succeeded << c.worked;
    EXPECT_EQ(m_Client->repositoryTask()->typeCode(), 30);
    EXPECT_EQ(m_Client->repositoryTask()->name(), QStringLiteral("CRegRepoTask"));
}

// A parcel that cannot be decrypted must not block the others: the list is requested a second
// time, and what is still unreadable is left out while the call succeeds.
TEST_F(KeyRepositoryTest, GetParcelsAsksOnceMoreAfterAnUnreadableParcel)
{
    useUserKey();
    const QString readable = newGlobalID();
    QList<CParcel> list{foundSpaceParcel(readable, spaceXml(readable, QStringLiteral("R"),
                                                              QStringLiteral("https://h.example/s"), 2000))};
    list.first().setAction(QStringLiteral("insert"));
    list.first().setPublicKeyID(kPublicKey);
    bool failed = false;
    ASSERT_TRUE(repo().setParcels(list, ownerKey(), &failed));
    // Put straight into the server's store, since the client would seal the content properly on
    // its way out and could not produce a broken one.
    QmRegTestServer::Parcel broken;
    broken.type = QLatin1String(CParcel::kSpaceKey);
    broken.status = QStringLiteral("1");
    broken.publicKeyId = kPublicKey;
    broken.globalId = newGlobalID();
    broken.content = "-----BEGIN broken-----";
    m_Server->storeParcel(broken);
    // Forgets the upload above, so that the count below covers the fetching alone.
    m_Server->clearRequests();

    QList<CParcel> fetched;
    ASSERT_TRUE(repo().getSpaceKeyParcels({1, 2}, fetched, &failed));
    EXPECT_EQ(commandCount(QStringLiteral("getparcels")), 2);
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched.first().getGlobalID(), readable);
    EXPECT_TRUE(fetched.first().isFound());
    EXPECT_TRUE(fetched.first().getContent().contains("<SpaceName>R</SpaceName>"));
}

// A change can be recorded while the request that sends the same entry is under way. The run may
// remove an entry after sending only if it is still the one it sent; otherwise the newer change
// would be lost.
TEST_F(KeyRepositoryTest, AChangeRecordedDuringTheRequestSurvivesIt)
{
    useUserKey();
    auto space = makeSpace(QStringLiteral("Busy"));
    const QString busy = QString::fromLatin1(space->getGlobalID());
    const QString quiet = newGlobalID();
    // One change is to be announced and one is not, which lets the message at the end be checked
    // for both.
    repo().addChange(busy, 1, 1, true);
    repo().addChange(quiet, 1, 2, false);
    // The observer runs while the setparcels request is being handled, after the client has built
    // its list and before it has the answer.
    m_Server->setCommandObserver([&](const QString& command) {
        if (command == QLatin1String("setparcels"))
            repo().addChange(busy, 3, 0, false);
    });
    bool worked = false;
    ASSERT_TRUE(repo().synchronize(&worked));
    m_Server->setCommandObserver(nullptr);
    const auto changes = repo().changes();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().m_GlobalID, busy);
    // The sent status change merged with the new content change to kind 3, so the entry stays for
    // the next run. The other entry was unchanged and is gone.
    EXPECT_EQ(changes.first().m_Kind, 3);
    // The announced change went to the other devices, the quiet one did not.
    const auto messages = m_Server->parcelChangedMessages();
    ASSERT_EQ(messages.size(), 1);
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(messages.first()), &body));
    EXPECT_TRUE(body.contains(QStringLiteral("space-key:") + busy));
    EXPECT_FALSE(body.contains(quiet));
    // The list of parcels still to be announced is emptied once the message is out, so the next
    // run does not announce them again.
    EXPECT_TRUE(repo().notifyParcels().isEmpty());
}

// Complements the rule that a pending full synchronisation records nothing: once the run has
// begun, a new change may concern something it has already passed, so it must be recorded and
// sent.
TEST_F(KeyRepositoryTest, AChangeRecordedDuringAFullSynchronisationIsSent)
{
    useUserKey();
    makeSpace(QStringLiteral("Before"));
    // The run skips a deleted Space: its deletion reaches the server only as a change.
    const QString gone = QString::fromLatin1(makeSpace(QStringLiteral("Gone"), CSpace::P_DELETED)->getGlobalID());
    repo().setSynchronize(true);
    // Pending and not begun: the synchronisation covers what is recorded.
    repo().addChange(newGlobalID(), CRegRepository::eInsert, 1, true);
    EXPECT_TRUE(repo().changes().isEmpty());
    // Begun: its upload of the missing Spaces is under way when the change comes.
    bool recorded = false;
    int sentAfter = 0;
    // The first setparcels request triggers the deletion; later ones are counted. Exactly one more
    // is expected, the one that carries the deletion in the same run.
    m_Server->setCommandObserver([&](const QString& command) {
        if (command != QLatin1String("setparcels"))
            return;
        if (recorded) {
            ++sentAfter;
            return;
        }
        recorded = true;
        repo().addChange(gone, CRegRepository::eDelete, 3, false);
    });
    bool worked = false;
    ASSERT_TRUE(repo().synchronize(&worked));
    m_Server->setCommandObserver(nullptr);
    ASSERT_TRUE(recorded);
    EXPECT_FALSE(repo().isSynchronize());
    EXPECT_EQ(sentAfter, 1);
    EXPECT_TRUE(repo().changes().isEmpty());
}

// The content of a parcel comes from another device and is checked before a Space is made of it.
// Whatever is refused leaves a log entry and no Space.
TEST_F(KeyRepositoryTest, ImportedSpacesAreCheckedAndTheirNamesMadeFolderSafe)
{
    useUserKey();
    struct Case
    {
        const char* what;
        QByteArray content;
        bool imported;
        QString name;
        const char* log;
    };
    // Made before the table, since the contents name them. The first four belong to the table in
    // its order; the last is for the parcel that was not found.
    const QString ids[] = {newGlobalID(), newGlobalID(), newGlobalID(), newGlobalID(), newGlobalID()};
    // The characters that cannot stand in a folder name are replaced one by one, so "a/b:c"
    // becomes "a_b_c". The entity case would yield a valid Space if the entity were resolved; the
    // document is refused instead.
    const Case cases[] = {
        {"unsafe name", spaceXml(ids[0], QStringLiteral("a/b:c"), QStringLiteral("https://h.example/s"), 2000), true,
         QStringLiteral("a_b_c"), ""},
        {"unsupported scheme", spaceXml(ids[1], QStringLiteral("F"), QStringLiteral("ftp://h.example/s"), 2000), false,
         QString(), "Failed to import Space:"},
        {"log page size 0", spaceXml(ids[2], QStringLiteral("Z"), QStringLiteral("https://h.example/s"), 0), false,
         QString(), "Failed to import Space:"},
        {"entities", "<?xml version='1.0'?><!DOCTYPE Space [<!ENTITY n \"Evil\">]><Space><GlobalSpaceID>"
                         + ids[3].toLatin1() + "</GlobalSpaceID><SpaceName>&n;</SpaceName>"
                         "<SpaceURL>https://h.example/s</SpaceURL><LogPageSize>2000</LogPageSize></Space>",
         false, QString(), "Unable to parse parcel contents"},
        {"no Space element", "<Other/>", false, QString(), "Parcel XML does not contain Space element"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString gid = ids[index++];
        QmLogCapture log;
        repo().handleParcels({foundSpaceParcel(gid, c.content)});
        QSharedPointer<CSpace> space = spaceManager()->getSpaceByGlobalID(gid.toLatin1());
        EXPECT_EQ(!space.isNull(), c.imported) << c.what;
        if (space) {
            EXPECT_EQ(space->getSpaceName(), c.name) << c.what;
            // Just the low 16 bits of the phase are compared. An imported Space starts archived
            // although its parcel has status 1, so it is known on this device but not yet joined.
            EXPECT_EQ(space->getPhase() & 0xFFFFu, quint32(CSpace::P_ARCHIVED)) << c.what;
            // In the Spaces folder, not where the other device kept it.
            EXPECT_EQ(space->getSpaceRoot().parent(), settings()->getSpacesPath()) << c.what;
        }
        if (*c.log) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.log))) << c.what;
        }
    }
    // A parcel the server did not find is no Space.
    CParcel missing = foundSpaceParcel(newGlobalID(), spaceXml(ids[4], QStringLiteral("M"),
                                                               QStringLiteral("https://h.example/s"), 2000));
    missing.setFound(false);
    repo().handleParcels({missing});
    EXPECT_TRUE(spaceManager()->getSpaceByGlobalID(ids[4].toLatin1()).isNull());
}

// Walks through the life of a repository: device A creates it, device B recovers the key pair and
// the Spaces with nothing but the same login, and a Space made later reaches B by a notice. One
// client plays both devices in turn.
TEST_F(KeyRepositoryTest, ASecondDeviceRecoversTheUserKeyAndTheSpaces)
{
    // Device A: a fresh repository with its key pair, then every Space.
    auto live = makeSpace(QStringLiteral("Live"));
    auto work = makeSpace(QStringLiteral("Work"));
    auto archived = makeSpace(QStringLiteral("Old"), CSpace::P_ARCHIVED);
    // The identifiers are copied out now, because the Spaces themselves are forgotten when the
    // client turns into device B.
    const QByteArray liveID = live->getGlobalID();
    const QByteArray workID = work->getGlobalID();
    const QByteArray archivedID = archived->getGlobalID();
    const QString repositoryID = CParcel::getRepositoryID(*m_Client);
    // Ensures that the run cannot fall back on a key pair of this name from an earlier test and
    // has to make one.
    regTestRemoveKey(repositoryID + QStringLiteral("::RegOne"));
    repo().setSynchronize(true);
    bool worked = false;
    ASSERT_TRUE(repo().synchronize(&worked));
    const quint64 publicKeyID = m_Client->data()->m_UserPublicKeyID;
    ASSERT_NE(publicKeyID, 0u);
    EXPECT_EQ(m_Client->getUserKeyGlobalID(), repositoryID);
    EXPECT_FALSE(repo().isSynchronize());
    // Keyed by type and global ID, since the two user keys share the repository identifier as
    // their global ID and would otherwise overwrite each other.
    QMap<QString, QString> statuses;
    for (const auto& parcel : m_Server->parcels(publicKeyID))
        statuses.insert(parcel.type + QLatin1Char(':') + parcel.globalId, parcel.status);
    EXPECT_EQ(statuses.value(QStringLiteral("space-key:") + QString::fromLatin1(liveID)), QStringLiteral("1"));
    EXPECT_EQ(statuses.value(QStringLiteral("space-key:") + QString::fromLatin1(workID)), QStringLiteral("1"));
    EXPECT_EQ(statuses.value(QStringLiteral("space-key:") + QString::fromLatin1(archivedID)), QStringLiteral("2"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("user-private-key:") + repositoryID));
    EXPECT_TRUE(statuses.contains(QStringLiteral("user-public-key:") + repositoryID));
    ASSERT_EQ(m_Server->parcelChangedMessages().size(), 1);
    EXPECT_TRUE(repo().notifyParcels().isEmpty());

    // Device B of the same user: no Spaces, no key, an invitation to one.
    forgetSpaces();
    ASSERT_TRUE(CDBQuery::makeUncachedQuery(
                    QStringLiteral("DELETE FROM tbl_space WHERE RegistrationID = %1").arg(m_Client->registrationID()))
                    .execute());
    ASSERT_FALSE(CDBAPI().getSpaceByGlobalID(liveID));
    regTestRemoveKey(repositoryID + QStringLiteral("::RegOne"));
    m_Client->modify([](CLoginSharedData& d) {
        d.m_UserPublicKeyID = 0;
        d.m_UserKeyGlobalID.clear();
    });
    auto invitation = QSharedPointer<CInvitation>::create();
    ASSERT_TRUE(invitation->setDocument(CInvitation::wrapBody(
        QStringLiteral("<Command>1</Command><SpaceURL>https://h.example/s</SpaceURL><SpaceKey>k</SpaceKey>"
                       "<SpaceRights>1</SpaceRights><GlobalSpaceID>%1</GlobalSpaceID>").arg(QString::fromLatin1(liveID)))));
    // This invitation exists in memory alone, with an ID picked by the test, as it has no row to
    // take one from.
    invitation->m_ID = 41;
    m_Client->addInvitation(invitation);
    repo().forget();
    repo().setSynchronize(true);
    ASSERT_TRUE(repo().synchronize(&worked));
    EXPECT_TRUE(regTestHasKey(repositoryID + QStringLiteral("::RegOne")));
    // The same public key ID as on device A shows that B took over the stored key pair and did not
    // create another, which could not have opened A's Space keys.
    EXPECT_EQ(m_Client->data()->m_UserPublicKeyID, publicKeyID);
    EXPECT_EQ(m_Client->getUserKeyGlobalID(), repositoryID);
    for (const QByteArray& gid : {liveID, workID, archivedID}) {
        QSharedPointer<CSpace> space = spaceManager()->getSpaceByGlobalID(gid);
        ASSERT_FALSE(space.isNull()) << gid.constData();
        EXPECT_EQ(space->getPhase() & 0xFFFFu, quint32(CSpace::P_ARCHIVED));
    }
    // B now has the Space as an archived one, so the invitation to it is superfluous and is
    // removed by the import.
    EXPECT_TRUE(m_Client->getInvitation(41).isNull());
    EXPECT_FALSE(repo().isSynchronize());

    // A Space that A makes later reaches B through a parcel-list message.
    const QString later = newGlobalID();
    QList<CParcel> list{foundSpaceParcel(later, spaceXml(later, QStringLiteral("Later"),
                                                           QStringLiteral("https://h.example/later"), 2000))};
    list.first().setAction(QStringLiteral("insert"));
    list.first().setPublicKeyID(publicKeyID);
    bool failed = false;
    ASSERT_TRUE(repo().setParcels(list, repositoryID, &failed));
    // Plays the part of the received notice: it just names the parcel, and the run fetches the
    // parcel itself from the server.
    repo().addParcelList(QStringLiteral("space-key:") + later);
    ASSERT_TRUE(repo().synchronize(&worked));
    EXPECT_TRUE(worked);
    EXPECT_FALSE(spaceManager()->getSpaceByGlobalID(later.toLatin1()).isNull());
    EXPECT_TRUE(repo().changedParcels().isEmpty());
}

// If another device has replaced the user's key pair, this one must adopt the new pair and seal
// the Space keys again for it; sealed for the old pair, they would be out of reach of devices that
// have the new one.
TEST_F(KeyRepositoryTest, TheRepositoryMovesToANewPublicKey)
{
    useUserKey();
    const QString repositoryID = CParcel::getRepositoryID(*m_Client);
    const QString stay = newGlobalID();
    const QByteArray content = spaceXml(stay, QStringLiteral("Stay"), QStringLiteral("https://h.example/s"), 2000);
    // The old key's parcels, and the new private key another device stored.
    QList<CParcel> old{foundSpaceParcel(stay, content)};
    old.first().setAction(QStringLiteral("insert"));
    old.first().setPublicKeyID(kPublicKey);
    bool failed = false;
    // Sealed for the old owner and filed under 777, this is the parcel that has to move.
    ASSERT_TRUE(repo().setParcels(old, ownerKey(), &failed));
    const QString newOwner = ownerKey(QStringLiteral("newowner"));
    CParcel newKey;
    ASSERT_TRUE(newKey.initWithPrivateKey(newOwner, 888, *m_Client));
    QList<CParcel> keys{newKey};
    // Stores the private key of the new pair under 888, as the other device would. This client's
    // record still names the old owner until the run below.
    ASSERT_TRUE(repo().setParcels(keys, newOwner, &failed));
    // A changed secret makes the run look at the stored user key again; the mark is cleared once
    // the run has succeeded.
    m_Client->modify([](CLoginSharedData& d) { d.m_SecretChanged = true; });

    bool worked = false;
    ASSERT_TRUE(repo().synchronize(&worked));
    EXPECT_EQ(m_Client->getUserKeyGlobalID(), newOwner);
    EXPECT_EQ(m_Client->data()->m_UserPublicKeyID, 888u);
    EXPECT_FALSE(m_Client->data()->m_SecretChanged);
    // The Space parcel is now sealed for the new key pair.
    QList<CParcel> fetched;
    ASSERT_TRUE(repo().getSpaceKeyParcels({1}, fetched, &failed));
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched.first().getGlobalID(), stay);
    // The content is read back with the new pair and equals the original, so the move opened and
    // resealed it without altering a byte.
    EXPECT_EQ(fetched.first().getContent(), content);
    EXPECT_FALSE(m_Server->parcelChangedMessages().isEmpty());
    EXPECT_FALSE(repositoryID.isEmpty());
}

TEST_F(KeyRepositoryTest, AnImportedSpaceFoundArchivedDropsItsInvitation)
{
    // A run killed after it made the archived Space, before it removed the
    // invitation: the next run finds the Space and finishes the job. A Space
    // the user joined keeps whatever invitation came later.
    useUserKey();
    const struct
    {
        const char* name;
        quint32 phase;
        bool removed;
    } cases[] = {{"Archived", CSpace::P_ARCHIVED, true}, {"Joined", CSpace::P_ACTIVE, false}};
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        auto space = makeSpace(name, c.phase);
        const QByteArray gid = space->getGlobalID();
        // Stored in the database as well as in memory, so that both places can be checked
        // afterwards.
        const uint invitationID = addInvitationTo(gid)->m_ID;
        repo().handleParcels({foundSpaceParcel(QString::fromLatin1(gid),
                                               spaceXml(QString::fromLatin1(gid), name,
                                                        QStringLiteral("https://h.example/s"), 2000))});
        // Memory and row must agree. If just the object were removed, the invitation would be back
        // after a restart.
        EXPECT_EQ(m_Client->getInvitation(invitationID).isNull(), c.removed) << c.name;
        EXPECT_EQ(columnOfRows(QStringLiteral("ID"), QStringLiteral("tbl_invitation"))
                      .contains(QString::number(invitationID)),
                  !c.removed)
            << c.name;
        // The same object is still registered: a parcel for a Space that exists must not replace
        // it or add a second one.
        EXPECT_EQ(spaceManager()->getSpaceByGlobalID(gid), space) << c.name;
    }
}

TEST_F(KeyRepositoryTest, ASecondDeviceKilledMidRunResumesFromItsToDoDocument)
{
    // Device A stores its key and three Spaces, one of them archived.
    const QString repositoryID = CParcel::getRepositoryID(*m_Client);
    regTestRemoveKey(repositoryID + QStringLiteral("::RegOne"));
    QStringList fromA;
    for (const auto& name : {QStringLiteral("Live"), QStringLiteral("Work"), QStringLiteral("Old")})
        fromA << QString::fromLatin1(
            makeSpace(name, name == QLatin1String("Old") ? CSpace::P_ARCHIVED : CSpace::P_ACTIVE)->getGlobalID());
    // Sorted to match what columnOfRows() returns. first() is thus simply one of the three Spaces,
    // and which one depends on the generated identifiers.
    fromA.sort();
    repo().setSynchronize(true);
    bool worked = false;
    ASSERT_TRUE(repo().synchronize(&worked));
    const quint64 publicKeyID = m_Client->data()->m_UserPublicKeyID;
    ASSERT_NE(publicKeyID, 0u);

    // Device B: a Space of its own and an invitation to one of A's.
    becomeSecondDevice(repositoryID);
    // Made after the change of roles, because becomeSecondDevice() deletes all Space rows of the
    // registration.
    const QString own = QString::fromLatin1(makeSpace(QStringLiteral("Mine"))->getGlobalID());
    const uint invitationID = addInvitationTo(fromA.first().toLatin1())->m_ID;
    // Device A's notice is already in the server's list, so the check at the end looks at what was
    // added after this count.
    const int announcedBefore = m_Server->parcelChangedMessages().size();

    // B's run in a child process, killed once the server has stored B's own
    // Space and before B hears so. A run that ends before that point (one of
    // its requests timed out on a loaded machine) leaves its to-do document
    // behind, and B simply runs again, as after any failed run.
    std::atomic<pid_t> device{0};
    std::atomic<bool> killed{false};
    // Runs in the parent, where the server lives. The test for a positive number matters, as
    // kill() with 0 would signal the whole process group, and exchange() lets just the first
    // upload trigger the kill.
    m_Server->setCommandObserver([&](const QString& command) {
        if (command == QLatin1String("setparcels") && device.load() > 0 && !killed.exchange(true))
            ::kill(device.load(), SIGKILL);
    });
    const QString databasePath = m_Database->path();
    int status = 0;
    for (int run = 0; run < 3 && !killed.load(); ++run) {
        // The pipe holds the child back until the parent has noted its process ID. Without it the
        // upload could arrive while device is still 0, and the run would finish without being
        // killed.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        // Cleared between runs, so that no signal can go to the number of a child that has already
        // ended.
        device.store(0);
        // Open database connections must not be carried across fork(), where two processes would
        // use the same handles and locks.
        CDBConnectionPool::removeAll();
        // Text still buffered would be copied into the child and could appear twice in the output.
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char byte = 0;
            if (::read(go[0], &byte, 1) != 1)
                ::_exit(2);
            // Only this thread lives on in the child: the run gets a thread,
            // and with it a database connection and a network manager, of its own.
            QThread* thread = QThread::create([&] {
                // The child opens the same database file by its path with fresh connections, so
                // what it saves before the kill is there for the parent to load.
                CDataBase::configure(databasePath);
                dataBase()->startUp();
                bool childWorked = false;
                repo().synchronize(&childWorked);
            });
            thread->start();
            thread->wait();
            ::_exit(3);
        }
        // Stored before the byte is written, which is the order the waiting child relies on.
        device.store(child);
        ASSERT_EQ(::write(go[1], "g", 1), 1);
        ::close(go[0]);
        ::close(go[1]);
        ASSERT_TRUE(qmWaitForChild(child, &status)) << "the second device's run did not end";
    }
    m_Server->setCommandObserver(nullptr);
    ASSERT_TRUE(killed.load()) << "no run of the second device reached the storing of its Space";
    // Distinguishes the intended death by SIGKILL from a child that reached its own exit codes 2
    // or 3.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // B starts again from what the database and the key store hold.
    m_Database->reopen();
    CSErrorRecord keyError;
    // The child changed the key store on disk in its own process; the parent's cache does not know
    // the recovered key pair until it is loaded again.
    ASSERT_TRUE(XRGMCache::instance().load(keyError));
    CPhrase error;
    CDBQuery row = CDBAPI().getRegistrations(m_Client->registrationID());
    ASSERT_TRUE(row.next());
    ASSERT_TRUE(m_Client->loadRegistrationRow(row, &error));
    spaceManager()->loadSpaces();
    // The request for the full synchronisation is cleared at the end of a successful run, so after
    // the kill it is still in the document. The key recovered before the kill is kept as well.
    EXPECT_TRUE(repo().isSynchronize());
    EXPECT_EQ(m_Client->data()->m_UserPublicKeyID, publicKeyID);
    EXPECT_TRUE(regTestHasKey(repositoryID + QStringLiteral("::RegOne")));
    // From here on the log holds the resumed run alone, which lets the check on uploads below
    // ignore what the killed one sent.
    m_Server->clearRequests();
    ASSERT_TRUE(repo().synchronize(&worked));

    // Nothing lost: A's Spaces archived here, B's Space in the repository and
    // announced to the other devices, the invitation gone.
    EXPECT_FALSE(repo().isSynchronize());
    EXPECT_TRUE(repo().notifyParcels().isEmpty());
    QStringList expected = fromA;
    expected << own;
    expected.sort();
    // Nothing twice: one row per Space, B's Space not sent again.
    EXPECT_EQ(columnOfRows(QStringLiteral("GlobalID"), QStringLiteral("tbl_space")), expected);
    for (const QString& gid : qAsConst(fromA)) {
        QSharedPointer<CSpace> space = spaceManager()->getSpaceByGlobalID(gid.toLatin1());
        ASSERT_FALSE(space.isNull());
        EXPECT_EQ(space->getPhase() & 0xFFFFu, quint32(CSpace::P_ARCHIVED));
    }
    // The archived Spaces recorded as changes go up once, B's Space not again.
    for (const auto& request : commandRequests()) {
        if (request.command == QLatin1String("setparcels")) {
            EXPECT_FALSE(request.plain.contains(own));
        }
    }
    EXPECT_TRUE(repo().changes().isEmpty());
    QMap<QString, QString> statuses;
    for (const auto& parcel : m_Server->parcels(publicKeyID))
        statuses.insert(parcel.type + QLatin1Char(':') + parcel.globalId, parcel.status);
    EXPECT_EQ(statuses.value(QStringLiteral("space-key:") + own), QStringLiteral("1"));
    const auto announced = m_Server->parcelChangedMessages().mid(announcedBefore);
    // The killed run stored the Space but did not get as far as announcing it. The resumed run
    // finds the parcel on the server and must still send the notice, once.
    ASSERT_EQ(announced.size(), 1);
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(announced.first()), &body));
    EXPECT_TRUE(body.contains(QStringLiteral("space-key:") + own));
    EXPECT_TRUE(m_Client->getInvitation(invitationID).isNull());
    EXPECT_TRUE(columnOfRows(QStringLiteral("ID"), QStringLiteral("tbl_invitation")).isEmpty());
}

// Same gap as after a kill, but within a living process: the upload worked and only its answer is
// lost. A parcel that is already there must therefore not be read as one already announced.
TEST_F(KeyRepositoryTest, ANewSpaceWhoseStoringReplyWasLostIsStillAnnounced)
{
    // The server stores the parcel, its answer never arrives: sent again, the
    // parcel is "found", yet the other devices must still hear of the Space.
    useUserKey();
    const QString gid = QString::fromLatin1(makeSpace(QStringLiteral("Fresh"))->getGlobalID());
    // A first request fetches the server's key: the fault meets the upload.
    QList<CParcel> keys;
    bool failed = false;
    ASSERT_TRUE(repo().getRepositoryParcels(keys, &failed));
    m_Server->clearRequests();
    repo().addChange(gid, CRegRepository::eInsert, 1, true);
    // Set after the key fetch and after the change was recorded, so the next request, the one
    // storing the Space, is the one whose reply breaks off.
    m_Server->setFault(QmRegTestServer::eDropMidBody);
    bool worked = false;
    // Both ways are accepted: the first run may recover by repeating the request itself, or it
    // fails and the following run finishes the work.
    if (!repo().synchronize(&worked)) {
        ASSERT_TRUE(repo().synchronize(&worked));
    }
    EXPECT_TRUE(repo().changes().isEmpty());
    EXPECT_TRUE(repo().notifyParcels().isEmpty());
    // At least two uploads prove that the fault was met. Even so there must be a single notice,
    // neither lost with the reply nor sent once per attempt.
    EXPECT_GE(commandCount(QStringLiteral("setparcels")), 2);
    const auto messages = m_Server->parcelChangedMessages();
    ASSERT_EQ(messages.size(), 1);
    QString body;
    ASSERT_TRUE(CInvitation::unarmour(readDeviceMessage(messages.first()), &body));
    EXPECT_TRUE(body.contains(QStringLiteral("space-key:") + gid));
}
