/*
 * Declares the value type that carries a file or folder row through the program. A record is
 * filled either by a finder, which reads it from the database, or by setters followed by insert(),
 * which stores it and gives it its ID. Copying is cheap because the data is shared until one copy
 * is changed. Validity is not enforced along the way: isValid() has to be called once the fields
 * are complete.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QVariantMap>

class CDBQuery;
// Only declared here, so the members that create, copy or destroy the shared data must be defined
// in the .cpp, where the type is complete; making them inline or implicit would break other users
// of this header.
class CDBFileData;
class QDebug;

// One row of tbl_file: a file or folder entry of a Space. Implicitly shared;
// a record that shares (or equals) the one empty record means "no file".
class CDBFile
{
public:
    CDBFile();
    CDBFile(const CDBFile& other);
    CDBFile& operator=(const CDBFile& other);
    ~CDBFile();

    static CDBFile initEmpty();
    // Also true for a default-constructed record, and for one whose fields have all been set back
    // to their defaults.
    bool isEmpty() const;
    // Compares every field, ID included: a record compared before and after its insert() differs
    // once it takes a new ID.
    bool operator==(const CDBFile& other) const;
    bool operator!=(const CDBFile& other) const { return !(*this == other); }
    void detach();

    quint32 getID() const;
    quint32 getSpaceID() const;
    quint32 getCurrentVersionID() const;
    quint32 getCurrentVersionIDInFS() const;
    quint32 getCreatorID() const;
    quint32 getTrasherID() const;
    // The raw value as stored, without the conversion that getCreateTime() may have to do.
    double getCreateTimeMSecs() const;
    double getTrashTimeMSecs() const;
    // 0.0 gives the epoch.
    QDateTime getCreateTime() const;
    // 0.0 gives a null time.
    QDateTime getTrashTime() const;
    int getFlags() const;
    qint64 getFSID() const;
    quint32 getVersionNo() const;
    quint32 getAttributes() const;
    // After a read from the database this includes user bits copied from the owner's.
    int getPermissions() const;
    QByteArray getGlobalID() const;
    QString getPath() const;
    QString getName() const;

    void setID(quint32 id);
    void setSpaceID(quint32 id);
    void setCurrentVersionID(quint32 id);
    void setCurrentVersionIDInFS(quint32 id);
    void setCreatorID(quint32 id);
    void setTrasherID(quint32 id);
    void setCreateTime(double msecs);
    // Keeps the given QDateTime for the getter, while the double overload makes the getter convert
    // on each call.
    void setCreateTime(const QDateTime& time);
    void setTrashTime(double msecs);
    void setTrashTime(const QDateTime& time);
    void setFlags(int flags);
    // Sets or clears one bit; returns whether the resulting word is valid
    // (the word is changed either way).
    bool setFlag(int flag, bool on);
    void setFSID(qint64 fsID);
    void setVersionNo(quint32 versionNo);
    void setAttributes(quint32 attributes);
    void setPermissions(int permissions);
    void setGlobalID(const QByteArray& globalID);
    void setPath(const QString& path);
    void setName(const QString& name);

    // With requireID false a record that is still to be inserted can pass.
    bool isValid(bool requireID) const;
    QString toString() const;

    // Rows.
    bool readFromQuery(const CDBQuery& query);
    // Pass ok where a failed query must be told apart from one without rows.
    static QList<CDBFile> listFromQuery(CDBQuery& query, bool* ok = nullptr);
    static CDBFile fromSingleRowQuery(CDBQuery& query, bool* ok = nullptr);
    // Stores the record as a new row and takes its ID.
    bool insert();

    // Finders.
    static CDBFile getFileByID(quint32 fileID, bool* ok = nullptr);
    static CDBFile getFileByGlobalID(const QByteArray& globalID, bool* ok = nullptr);
    static CDBFile fromVersionGlobalID(const QByteArray& versionGlobalID, bool* ok = nullptr);
    // flagKind is a position in the table of CDBFileFlag.cpp, not a word of flag bits; the other
    // finders that take one use the same numbering.
    static QList<CDBFile> getFilesByPathName(quint32 spaceID, const QString& path, const QString& name, int flagKind,
                                             bool* ok = nullptr);
    static QList<CDBFile> getFiles(quint32 spaceID, const QString& path, int flagKind, bool recursive, int filter,
                                   bool* ok = nullptr);
    static QList<CDBFile> getFilesInFolder(quint32 spaceID, const QString& folderPath, const QString& folderName,
                                           int flagKind, bool recursive, const QString& name, bool caseSensitive,
                                           bool* ok = nullptr);
    static QList<CDBFile> getEntriesBelowDeepestFirst(quint32 spaceID, const QString& folderPath,
                                                      const QString& folderName, int flagKind, const QString& name,
                                                      bool* ok = nullptr);
    static QList<CDBFile> getTrashedEntriesBelow(quint32 spaceID, const QString& path, bool* ok = nullptr);
    static QList<CDBFile> getTrashedEntriesOlderThan(quint32 spaceID, const QString& path, const QDateTime& time,
                                                     bool* ok = nullptr);
    static QList<CDBFile> getFilesWithMoreVersions(quint32 spaceID, quint32 n, bool* ok = nullptr);
    // One map per entry, with the keys SpaceID, FileID, Path and Name.
    static QList<QVariantMap> getParentChain(quint32 spaceID, quint32 entryID, const QString& entryPath,
                                             bool inTrash, bool* ok = nullptr);
    // For entries directly under the root; it runs no query and so has no ok.
    static QList<QVariantMap> getRootParentChain(quint32 spaceID, quint32 rootID, quint32 entryID,
                                                 const QString& entryName);

private:
    // Private because it shares the data it is given instead of copying it; initEmpty() uses it
    // for the one empty record.
    explicit CDBFile(CDBFileData* shared);
    // Any non-const access through d copies shared data, so a non-const method that only wants to
    // read should use constData(). The count is atomic, so copies may live on different threads,
    // but one CDBFile object must not be written and read at once.
    QSharedDataPointer<CDBFileData> d;
};

QDebug operator<<(QDebug dbg, const CDBFile& file);

// Lets a CDBFile travel in a QVariant or a queued signal; it requires the public default
// constructor, copy constructor and destructor.
Q_DECLARE_METATYPE(CDBFile)
