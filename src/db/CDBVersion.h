#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

class CDBQuery;
class CDBVersionData;
class QDebug;

// One row of tbl_version: a version of a file. Implicitly shared; a record
// that shares (or equals) the one empty record means "no version".
class CDBVersion
{
public:
    CDBVersion();
    CDBVersion(const CDBVersion& other);
    CDBVersion& operator=(const CDBVersion& other);
    ~CDBVersion();

    static CDBVersion initEmpty();
    bool isEmpty() const;
    bool operator==(const CDBVersion& other) const;
    bool operator!=(const CDBVersion& other) const { return !(*this == other); }
    void detach();

    quint32 getID() const;
    quint32 getSpaceID() const;
    quint32 getFileID() const;
    quint32 getParentVersionID() const;
    quint32 getResolvingVersionID() const;
    quint32 getCreatorID() const;
    quint32 getDeleterID() const;
    double getCreateTimeMSecs() const;
    double getDeleteTimeMSecs() const;
    double getArchiveTimeMSecs() const;
    double getAddedToSpaceTimeMSecs() const;
    // 0.0 gives the epoch.
    QDateTime getCreateTime() const;
    // 0.0 gives a null time.
    QDateTime getDeleteTime() const;
    QDateTime getArchiveTime() const;
    QDateTime getAddedToSpaceTime() const;
    qint64 getSize() const;
    quint32 getVersionNo() const;
    int getFlags() const;
    QByteArray getFingerprint() const;
    QByteArray getGlobalID() const;
    QByteArray getResourceID() const;

    void setID(quint32 id);
    void setSpaceID(quint32 id);
    void setFileID(quint32 id);
    void setParentVersionID(quint32 id);
    void setResolvingVersionID(quint32 id);
    void setCreatorID(quint32 id);
    void setDeleterID(quint32 id);
    void setCreateTime(double msecs);
    void setCreateTime(const QDateTime& time);
    void setDeleteTime(double msecs);
    void setDeleteTime(const QDateTime& time);
    void setArchiveTime(double msecs);
    void setAddedToSpaceTime(double msecs);
    void setAddedToSpaceTime(const QDateTime& time);
    void setSize(qint64 size);
    void setVersionNo(quint32 versionNo);
    void setFlags(int flags);
    // Sets or clears one bit; every word is valid, so always true.
    bool setFlag(int flag, bool on);
    void setFingerprint(const QByteArray& fingerprint);
    void setGlobalID(const QByteArray& globalID);
    void setResourceID(const QByteArray& resourceID);

    bool isValid(bool requireID) const;
    bool isDeleted() const;
    QString toString() const;

    // Rows.
    bool readFromQuery(const CDBQuery& query);
    static QList<CDBVersion> listFromQuery(CDBQuery& query, bool* ok = nullptr);
    static CDBVersion fromSingleRowQuery(CDBQuery& query, bool* ok = nullptr);
    // Stores the record as a new row and takes its ID.
    bool insert();

    // Finders.
    static CDBVersion getVersionByID(quint32 versionID, bool* ok = nullptr);
    static CDBVersion getVersionByGlobalID(const QByteArray& globalID, bool* ok = nullptr);
    static QList<CDBVersion> getVersionsOfFile(quint32 fileID, int versionFlagKind, bool* ok = nullptr);
    static CDBVersion getCurrentVersionOfFile(quint32 fileID, bool* ok);
    static QMap<quint32, quint32> getVersionNumbersOfFile(quint32 fileID, bool* ok = nullptr);
    // Display numbers: a numbered version shows its number, an unnumbered
    // one the next number after the highest seen so far in the list.
    static QMap<quint32, quint32> versionNumbersFromList(const QList<CDBVersion>& versions);

private:
    explicit CDBVersion(CDBVersionData* shared);
    QSharedDataPointer<CDBVersionData> d;
};

QDebug operator<<(QDebug dbg, const CDBVersion& version);

Q_DECLARE_METATYPE(CDBVersion)
