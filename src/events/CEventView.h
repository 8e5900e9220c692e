#pragma once

// The accessors that several typed event views share. Each is written once
// here and made public by the views that carry it, so one attribute is read
// and written the same way by every event type that holds it. Like every
// view, an accessor never tests the event's type, and one bound to no event
// logs the assertion "c" and reads as empty.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "events/ClassWrapper.h"

class CEvent;

class CEventView : public ClassWrapper<CEvent>
{
protected:
    explicit CEventView(CEvent* event)
        : ClassWrapper<CEvent>(event)
    { }

    bool isBound() const;

    QString getUserName() const;
    void setUserName(const QString& value);
    QString getRegServerName() const;
    void setRegServerName(const QString& value);
    QString getRegistrationEmail() const;
    void setRegistrationEmail(const QString& value);
    QString getUserPublicSecret() const;
    quint32 getUserRights() const;
    QByteArray getUserGlobalID() const;
    QDateTime getEventTime() const;
    void setEventTime(const QDateTime& time);
    QString getFilePath() const;
    void setFilePath(const QString& value);
    QString getFileName() const;
    void setFileName(const QString& value);
    QByteArray getFileGlobalID() const;
    void setFileGlobalID(const QByteArray& value);
    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QByteArray getFileFingerPrint() const;
    void setFileFingerPrint(const QByteArray& value);
    QByteArray getFileCreatorID() const;
    void setFileCreatorID(const QByteArray& value);
    QByteArray getFileTrasherID() const;
    void setFileTrasherID(const QByteArray& value);
    QByteArray getResourceGlobalID() const;
    void setResourceGlobalID(const QByteArray& value);
    QDateTime getFileCreateTime() const;
    void setFileCreateTime(const QDateTime& value);
    QDateTime getFileTrashTime() const;
    void setFileTrashTime(const QDateTime& value);
    qint64 getFileSize() const;
    void setFileSize(quint64 value);
    quint32 getFileAttributes() const;
    void setFileAttributes(quint32 value);
    quint32 getFilePermissions() const;
    void setFilePermissions(quint32 value);
    quint32 getVersionNo() const;
    void setVersionNo(quint32 value);
    bool isTargetTrashed() const;
    void setTargetTrashed(bool value);
    QString getFileNewPath() const;
    void setFileNewPath(const QString& value);
    QString getFileDeletePath() const;
    void setFileDeletePath(const QString& value);
    QString getLocalPath() const;
    void setLocalPath(const QString& value);
    QString getFileNewName() const;
    void setFileNewName(const QString& value);
    QString getLocalName() const;
    void setLocalName(const QString& value);
    quint32 getFileDeletePathCount() const;
    void setFileDeletePathCount(quint32 value);
    bool isSourceTrashed() const;
    void setSourceTrashed(bool value);
    QByteArray getSnapshotGlobalID() const;
    void setSnapshotGlobalID(const QByteArray& value);
    QString getFSFilePath() const;
    void setFSFilePath(const QString& value);
    QString getFSFileName() const;
    void setFSFileName(const QString& value);
    qint64 getFSFileSize() const;
    void setFSFileSize(quint64 value);
    QDateTime getFSFileModifyTime() const;
    void setFSFileModifyTime(const QDateTime& value);
    void setFSFileCreateTime(const QDateTime& value);
    bool isFSDirectory() const;
    bool isFSForce() const;
};
