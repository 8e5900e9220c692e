#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class CDBConnection;

// The statement object of the database layer: a QSqlQuery on the calling
// thread's connection that knows its SQL text, whether it is prepared, its
// row count (computed once per execution) and its column positions by name.
// Copies share the underlying statement and result.
class CDBQuery : public QSqlQuery
{
public:
    enum Expectation { None = 0, Single = 1, NoneOrSingle = 2, NoneOrMore = 3, SingleOrMore = 4 };

    CDBQuery();
    CDBQuery(CDBConnection& connection, const QString& sql);
    CDBQuery(const CDBQuery& other);
    CDBQuery& operator=(const CDBQuery& other);
    ~CDBQuery();

    // Factories on the calling thread's connection.
    static CDBQuery makeCachedQuery(const QString& sql, bool* ok = nullptr);
    static CDBQuery makeCachedQueryNoForUpdate(const QString& sql);
    static CDBQuery makeUncachedQuery(const QString& sql, bool* ok = nullptr);

    static QString expectationToString(int expectation);

    // Binding: only a prepared query accepts values; positions count from 0.
    void bindString(int position, const QString& text);
    void bindByteArray(int position, const QByteArray& bytes);
    void bind(int position, const QVariant& value);
    void bindValue(int position, const QVariant& value) { bind(position, value); }
    QVariant boundValue(int position) const;
    QMap<QString, QVariant> boundValues() const;

    bool execute(int* rows = nullptr, bool* duplicate = nullptr);
    bool checkRows(int expectation);
    int numRows();
    int numRowsSelected();
    int numRowsAffected();
    bool isSelect() const;
    bool getLastInsertId(QVariant* value);
    bool getLastInsertRowID(quint32* id);
    QString toDebugString() const;
    QString boundValuesToString() const;
    void clear();

    // Reads every row while the caller holds the database lock; the caller
    // then walks the cached rows from before the first one.
    bool fetchAllRows();
    bool moveAfterLast();
    bool moveBeforeFirst();

    QStringList fieldNames(const QString& prefix = QString());

    using QSqlQuery::value;
    QVariant value(const QString& name) const;
    int getInt(const QString& name) const;
    quint32 getUInt(const QString& name) const;
    qint64 getInt64(const QString& name) const;
    quint64 getUInt64(const QString& name) const;
    double getDouble(const QString& name) const;
    QByteArray getByteArray(const QString& name) const;
    QString getString(const QString& name) const;

    QVariant firstValue(int column);
    QVariant firstValue(const QString& name);
    int getFirstInt();
    quint32 getFirstUInt(int column);
    quint32 getFirstUInt(const QString& name);
    quint64 getFirstUInt64(int column);
    QString getFirstString();

    // A SELECT whose rows the caller reads once, front to back, inside a
    // transaction: they then come straight from the statement instead of
    // being copied whole into a row cache first. Such a query has no row
    // count and cannot move back; a caller that stops before the end calls
    // finish(), so that the statement holds no read open. Outside a
    // transaction the rows are read whole as usual.
    void setWalkOnce(bool walkOnce) { m_WalkOnce = walkOnce; }
    bool walksOnce() const { return m_WalkOnce; }

    const QString& sql() const { return m_Sql; }
    bool isPrepared() const { return m_Prepared; }
    void setPrepared(bool prepared) { m_Prepared = prepared; }
    CDBConnection* connection() const { return m_QueryConnection; }
    // Set by the connection after a statement ran (rows of a duplicate, the
    // count read while fetching).
    void setCachedRowCount(int rows) { m_RowCount = rows; }
    int cachedRowCount() const { return m_RowCount; }

private:
    // Fills the column positions read by name from the result's record.
    bool mapColumns();

    QString m_Sql;
    bool m_Prepared = false;
    bool m_WalkOnce = false;
    int m_RowCount = -1;
    CDBConnection* m_QueryConnection = nullptr;
    QHash<QString, int> m_ColumnPositions;
};
