#pragma once

#include "models/CDataListModel.h"
#include "models/CommentKey.h"

// The comments of one file or of one Space, as the comments screen shows
// them. Comments are added and removed through kernel events; the list
// follows the hub's comment notices and tells QML whether the local member
// may comment in the Space.
class CFileCommentListModel : public CDataListModel
{
    Q_OBJECT
    Q_PROPERTY(uint spaceID READ spaceID NOTIFY spaceIDChanged)
    Q_PROPERTY(uint fileID READ fileID NOTIFY fileIDChanged)
    Q_PROPERTY(bool canComment READ canComment NOTIFY canCommentChanged)

public:
    enum Role {
        CommentID = Qt::UserRole + 3,
        SpaceID = Qt::UserRole + 4,
        FileID = Qt::UserRole + 5,
        VersionID = Qt::UserRole + 6,
        VersionNumber = Qt::UserRole + 7,
        VersionDisplayNumber = Qt::UserRole + 8,
        CreatorID = Qt::UserRole + 9,
        CreatorDisplayName = Qt::UserRole + 10,
        CreatorProfilePicture = Qt::UserRole + 11,
        DeleterID = Qt::UserRole + 12,
        DeleterDisplayName = Qt::UserRole + 13,
        CreateTime = Qt::UserRole + 14,
        CreateDisplayTime = Qt::UserRole + 15,
        DeleteTime = Qt::UserRole + 16,
        DeleteDisplayTime = Qt::UserRole + 17,
        Comment = Qt::UserRole + 18,
        AuthorInit = Qt::UserRole + 19,
        IsDeleted = Qt::UserRole + 20,
        CanRemoveComment = Qt::UserRole + 21
    };
    Q_ENUM(Role)

    explicit CFileCommentListModel(QObject* parent = nullptr);

    uint spaceID() const { return m_SpaceID; }
    uint fileID() const { return m_FileID; }
    bool canComment() const { return m_CanComment; }

    // Selects the comments of the file, or of the Space when fileID is 0.
    Q_INVOKABLE void setSpaceAndFileID(uint spaceID, uint fileID);
    // Comments the selected file's current version, or the Space.
    Q_INVOKABLE void newComment(const QString& message);
    Q_INVOKABLE void removeComment(int commentID);

    // Whether the local member may comment in the Space now.
    static bool mayComment(quint32 spaceID);

public slots:
    void onStartSearch() override;
    void onFileVersionCommented(uint spaceID, uint fileID, uint versionID, uint commentID);
    void onFileVersionUncommented(uint spaceID, uint fileID, uint versionID, uint commentID);
    void onFileCommentsDeleted(uint spaceID, uint fileID);
    void onSpaceCommented(uint spaceID, uint commentID);
    void onSpaceUncommented(uint spaceID, uint commentID);
    void onSpaceCommentsDeleted(uint spaceID);
    void onSpaceModified(uint spaceID);

signals:
    void spaceIDChanged();
    void fileIDChanged();
    void canCommentChanged();

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;

private:
    void connectSignals();
    void evaluateCanComment();
    void refreshForFile(uint fileID);
    void refreshForSpace(uint spaceID);

    uint m_SpaceID = 0;
    uint m_FileID = 0;
    bool m_CanComment = false;
};
