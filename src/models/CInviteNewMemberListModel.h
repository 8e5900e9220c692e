#pragma once

#include "models/CAlertRequest.h"
#include "models/CDataListModel.h"

class CInviteNewMemberModelDataFetcher;

// The people the user is about to invite into a Space, or to send a comment
// to by e-mail: typed user names or e-mail addresses, or all members of the
// Space, each looked up in the registration server's directory and given a
// rights role. The entries live in the fetcher on the model worker thread;
// the model posts the user's changes there and shows the rows. Rows keep the
// order of the list.
class CInviteNewMemberListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(uint spaceID READ spaceID WRITE setSpaceID)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool searchesCompletedSuccessfully READ searchesCompletedSuccessfully NOTIFY
            searchesCompletedSuccessfullyChanged)

public:
    enum Role {
        // The entry's number, unique in the list: answers find their entry by it.
        EntryID = Qt::UserRole + 3,
        DisplayName = Qt::UserRole + 4,
        Initials = Qt::UserRole + 5,
        UserName = Qt::UserRole + 6,
        Email = Qt::UserRole + 7,
        Flags = Qt::UserRole + 8,
        SearchCompleted = Qt::UserRole + 9,
        AddressID = Qt::UserRole + 10
    };
    Q_ENUM(Role)

    explicit CInviteNewMemberListModel(QObject* parent = nullptr);
    ~CInviteNewMemberListModel() override;

    uint spaceID() const { return m_SpaceID; }
    void setSpaceID(uint spaceID);
    QString password() const { return m_Password; }
    void setPassword(const QString& password);
    bool searchesCompletedSuccessfully() const { return m_SearchesCompletedSuccessfully; }

    Q_INVOKABLE void add(const QString& email);
    Q_INVOKABLE void addAllSpaceMembers();
    Q_INVOKABLE void removeMember(int idx);
    Q_INVOKABLE void changeMemberRights(int idx);
    Q_INVOKABLE void requestPassword();
    Q_INVOKABLE void inviteNow(const QString& message);
    Q_INVOKABLE void sendCommentAsEmail(uint fileID, uint versionID, const QString& comment);

public slots:
    void clear() override;
    bool onNewData(const CFetchResult& fetchResult) override;
    void onRequestPasswordDone(CAlertResponse response);
    void onInvitationFailed(uint spaceID, QString identity, QString message);

signals:
    void passwordChanged();
    void searchesCompletedSuccessfullyChanged(bool searchesCompletedSuccessfully);

protected:
    int sortRole() const override { return Invalid; }
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;

private:
    // Runs work on the fetcher's thread with the fetcher, while model and fetcher live.
    void withFetcher(const std::function<void(CInviteNewMemberModelDataFetcher*)>& work);
    // The entry number of a shown row; 0 for a row outside the list.
    quint32 entryAt(int idx) const;

    QPointer<CInviteNewMemberModelDataFetcher> m_EntryFetcher;
    uint m_SpaceID = 0;
    QString m_Password;
    bool m_SearchesCompletedSuccessfully = false;
};
