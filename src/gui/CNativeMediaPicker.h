#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class QQmlEngine;

// Picks media for an import into a Space. The interface is that of a photo
// and camera picker; on the desktop only importFromFS does something: it
// shows the file picker ("FilePicker.qml") that imports the chosen files.
class CNativeMediaPicker : public QObject
{
    Q_OBJECT

public:
    enum AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    Q_ENUM(AuthorizationStatus)
    enum MediaType { Photo = 0x1, Video = 0x2, All = 0x3 };
    Q_DECLARE_FLAGS(MediaTypes, MediaType)
    Q_FLAG(MediaTypes)
    enum FetchMode { BasicData = 0x1, AllData = 0x2 };
    Q_ENUM(FetchMode)

    explicit CNativeMediaPicker(QObject* parent = nullptr);
    ~CNativeMediaPicker() override;

    Q_INVOKABLE void importFromFS(uint spaceID, const QString& spacePath, uint folderID = 0);
    Q_INVOKABLE void refreshAlbums() { }
    Q_INVOKABLE void refreshMedia(int albumIndex, FetchMode mode, MediaTypes types = All);
    Q_INVOKABLE void importSelectedMedia(uint spaceID, const QString& spacePath);
    Q_INVOKABLE void createDocumentFile(uint spaceID, const QString& spacePath);
    Q_INVOKABLE void importFromCamera(uint spaceID, const QString& spacePath, MediaTypes types = All);
    Q_INVOKABLE void takePhoto() { }
    Q_INVOKABLE void clearTakenPhoto() { }
    Q_INVOKABLE QPixmap getPhotoFromAlbum(int photoIndex) const;
    Q_INVOKABLE QPixmap getTakenPhoto() const { return QPixmap(); }
    Q_INVOKABLE void preFetchMedia(const QString& url, int width, int height);
    Q_INVOKABLE void preFetchMedia(int index, bool direction, int width, int height);
    Q_INVOKABLE AuthorizationStatus authorizationStatus() const { return NotDetermined; }
    Q_INVOKABLE AuthorizationStatus requestAuthorization() { return NotDetermined; }
    Q_INVOKABLE QStringList selectedMediaUrl() const { return QStringList(); }

    // The picker item once made (for its owner and tests).
    QObject* filePicker() const { return m_FilePicker; }

signals:
    void authorizationStatusChanged(AuthorizationStatus status);
    void authorized();
    void denied();
    void photoTaken(bool result);

private:
    bool createFilePicker(QQmlEngine* engine);

    QPointer<QObject> m_FilePicker;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CNativeMediaPicker::MediaTypes)
