#pragma once

#include <atomic>

#include <QDateTime>
#include <QMutex>
#include <QObject>

#include "RegServerCom/CInvitationSenderTask.h"

class CInvitation;
class CMessageSender;
class CSpace;
class CXMLReader;

// Keeps the client in touch with the user's registration server: polls it
// for store-and-forward messages at the poll interval, applies the control
// values of each reply and turns its status into changes of the login
// record and notices on the hub. While messages keep coming it polls again
// at once.
class CRegServerPollerTask : public QObject, public CRegServerTask
{
    Q_OBJECT

public:
    static constexpr int kTypeCode = 20;
    static constexpr qint64 kNoDeviceDelayMs = 10000;
    static constexpr int kMinimumPollSeconds = 20;
    // The server may raise the poll interval's floor, but never beyond an hour.
    static constexpr qint64 kMaxServerFloorSeconds = 3600;
    // Messages one poll fetches one after another; a server that always has
    // one more is read on at the next poll.
    static constexpr int kMaxMessagesPerPoll = 100;
    static constexpr int kMaxLogLevel = 4;

    explicit CRegServerPollerTask(CRegServer* regServer);

    // Loads the stored invitations of the current login (once per login).
    void initServerPollerTask();

    void performTask() override;
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;

    void setBackground(bool background);
    // Asks for a poll now; from then on a poll without invitations is reported.
    void pollRegServer();
    int getPollInterval() const;
    // The floor the server gave the poll interval, in seconds (0: none).
    qint64 serverPollFloor() const { return m_ServerPollFloor.load(); }

    // Applies one reply; true when a message was handled and acknowledged.
    bool processRegServerResult(const QString& reply, bool& refreshRegistration, bool& gotNewInvitation);
    // True when the code lets the reply be processed further.
    bool handleResultCode(int code);
    // Adopts an announced registration-server address: http(s) URLs only.
    void checkRegServerUrl(const QString& url);

    // Handles one decrypted message left by the sender the server named;
    // false leaves it on the server.
    bool processRegServerMessage(int messageID, const QString& text, const CMessageSender& sender,
                                 bool& gotNewInvitation);
    // Removes the message from the server and raises the last message id.
    bool acknowledgeMessage(int messageID);
    // The server ordered this device wiped out.
    bool handleDeviceWipeOut();

    // ---- The handlers of the message kinds; those returning false leave the
    // message on the server for the next poll.
    bool handleKickedMessage(const QString& wrappedText);
    bool handleDeleteMessage(CXMLReader& document, const CMessageSender& sender);
    bool handleEmailChanged(CXMLReader& document);
    void handleServerURLChanged(CXMLReader& document);
    void handleServerFile(CXMLReader& document);
    void handleDepotRemoved(CXMLReader& document);

    // The message document the handlers read, built from the decrypted text;
    // empty when the text is no invitation document.
    static QString wrapMessageText(const QString& text);
    // The largest hosting-server access file a message may carry (base64 text).
    static constexpr int kMaxServerFileChars = 256 * 1024;

    int lastMessageID() const { return m_LastMessageID.load(); }
    bool isBackground() const { return m_Background.load(); }

signals:
    void doNoNewInvitation();
    void doGotNewInvitation(bool newInvitation);
    void doRegEmailChanged(QString email);
    void doSpaceDeletedOnServer(uint space_id);
    void doRegistrationStatusChanged();
    void doClientVersionExpired();
    void doUserDeactivated();
    void doUserReactivated();
    void doDeviceWipeOut();

private:
    // The kinds that wipe out, delete or redirect: obeyed only from the
    // server, the user's own devices (and for a deleted Space its members
    // with the right to delete it).
    static bool isOrderKind(int command);
    bool isOwnSender(const CMessageSender& sender) const;
    bool mayDeleteSpace(const CSpace& space, const CMessageSender& sender) const;
    // Joins the Space of a received or stored invitation; the error text on failure.
    static bool joinInvitation(const CRegServer& regServer, const CInvitation& invitation, QString* error);
    // The invitation path of kinds 100, 101 and converted 102.
    bool handleInvitation(int messageID, int command, const QString& wrappedText, bool& gotNewInvitation);
    // Kind 102: the Space key decrypted with the login's shared secret; false
    // when the message is to be dropped.
    bool decryptStoreForwardKey(int messageID, CXMLReader& document, QString& wrappedText);

    QDateTime lastPollTime() const;
    void setLastPollTime(const QDateTime& time);

    std::atomic<int> m_LastMessageID{0};
    std::atomic<bool> m_Background{false};
    std::atomic<bool> m_ReportNoInvitation{false};
    std::atomic<qint64> m_ServerPollFloor{0};
    // The wipe-out is started once: the one poller lives as long as the process.
    std::atomic<bool> m_WipeOutStarted{false};
    mutable QMutex m_TimeMutex; // guards m_LastPollTime
    QDateTime m_LastPollTime;
};
