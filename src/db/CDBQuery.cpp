/*
 * Wraps QSqlQuery with binding, execution through a connection, row counting and access to columns
 * by name. The factory functions ask the default connection for a query; values are then bound by
 * position, execute() runs the statement, and the rows are read by moving the cursor. execute()
 * also fills the table from column names to positions that the named getters read, so it has to
 * come before them. Row counts are kept in m_RowCount, where -1 means not known, until the next
 * execution.
 */
#include "CDBQuery.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include "CGlobal.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBGlobal.h"

namespace {
// The callers use the returned pointer at once, so a missing connection is reported as fatal here.
CDBConnection* defaultConnection()
{
    CDBConnection* connection = CDBConnectionPool::aquireDefault();
    if (!connection)
        LOG_FATAL(QStringLiteral("failed to makeQuery: no valid connection ..."));
    return connection;
}

// Bound values may carry secrets (keys, login data): numbers are shown, texts
// and bytes only by their length and a short hash.
QString boundValueText(const QVariant& value)
{
    // A null text or byte array is logged as NULL, which keeps it apart from an empty one, logged
    // with length 0.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (static_cast<int>(value.type())) {
    case QVariant::Bool:
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Double:
        return value.toString();
    case QVariant::ByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Equal values give equal short hashes, so log lines can be compared without showing the
        // content.
        return QStringLiteral("<%1 bytes #%2>")
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(8)));
    }
    // Types without a case of their own are converted to text first; one with no text form is
    // shown with 0 chars.
    default: {
        const QString text = value.toString();
        return QStringLiteral("<%1 chars #%2>")
            .arg(text.size())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(8)));
    }
    }
}
} // namespace

CDBQuery::CDBQuery() = default;

CDBQuery::CDBQuery(CDBConnection& connection, const QString& sql)
    : QSqlQuery(connection)
    , m_Sql(sql)
    , m_QueryConnection(&connection)
{
}

CDBQuery::CDBQuery(const CDBQuery& other) = default;
CDBQuery& CDBQuery::operator=(const CDBQuery& other) = default;
CDBQuery::~CDBQuery() = default;

CDBQuery CDBQuery::makeCachedQuery(const QString& sql, bool* ok)
{
    return defaultConnection()->makeQuery(sql, true, CDBConnection::eRowLock, ok);
}

CDBQuery CDBQuery::makeCachedQueryNoForUpdate(const QString& sql)
{
    return defaultConnection()->makeQuery(sql, true, CDBConnection::eNoRowLock, nullptr);
}

CDBQuery CDBQuery::makeUncachedQuery(const QString& sql, bool* ok)
{
    return defaultConnection()->makeQuery(sql, false, CDBConnection::eRowLock, ok);
}

QString CDBQuery::expectationToString(int expectation)
{
    switch (expectation) {
    case None: return QStringLiteral("0");
    case Single: return QStringLiteral("1");
    case NoneOrSingle: return QStringLiteral("{0,1}");
    case NoneOrMore: return QStringLiteral("0+");
    case SingleOrMore: return QStringLiteral("1+");
    default: return QString();
    }
}

// Without a prepared statement the value is dropped silently. A null text becomes SQL NULL, not
// '', and "column = NULL" holds for no row.
void CDBQuery::bindString(int position, const QString& text)
{
    if (!m_Prepared)
        return;
    QSqlQuery::bindValue(position, text.isNull() ? QVariant(QVariant::String) : QVariant(text));
}

void CDBQuery::bindByteArray(int position, const QByteArray& bytes)
{
    if (!m_Prepared)
        return;
    QSqlQuery::bindValue(position, bytes.isNull() ? QVariant(QVariant::ByteArray) : QVariant(bytes));
}

void CDBQuery::bind(int position, const QVariant& value)
{
    if (!m_Prepared)
        return;
    QSqlQuery::bindValue(position, value);
}

QVariant CDBQuery::boundValue(int position) const
{
    if (!m_Prepared)
        return QVariant();
    return QSqlQuery::boundValue(position);
}

QMap<QString, QVariant> CDBQuery::boundValues() const
{
    if (!m_Prepared)
        return {};
    return QSqlQuery::boundValues();
}

bool CDBQuery::execute(int* rows, bool* duplicate)
{
    // Count and column positions belong to the previous run and would be wrong for the new result.
    m_RowCount = -1;
    m_ColumnPositions.clear();
    if (!m_QueryConnection) {
        KX_ASSERT(m_QueryConnection);
        return false;
    }
    if (!m_QueryConnection->isValid()) {
        KX_ASSERT(m_QueryConnection->isValid());
        return false;
    }
    if (!m_QueryConnection->exec(*this, rows, duplicate)) {
        LOG_CRITICAL << "execute failed:" << qPrintable(toDebugString());
        return false;
    }
    // Positions can be read only from an active result, and other statements have no columns to
    // map.
    if (isSelect() && isActive())
        mapColumns();
    return true;
}

// An unknown count (-1) meets no expectation, not even NoneOrMore, and a value outside the
// enumeration fails too. A mismatch is logged here with the statement, so the caller only has to
// act on the result.
bool CDBQuery::checkRows(int expectation)
{
    const int n = numRows();
    bool met = false;
    switch (expectation) {
    case None: met = n == 0; break;
    case Single: met = n == 1; break;
    case NoneOrSingle: met = n == 0 || n == 1; break;
    case NoneOrMore: met = n >= 0; break;
    case SingleOrMore: met = n >= 1; break;
    default: met = false; break;
    }
    if (met)
        return true;
    LOG_CRITICAL << qPrintable(toDebugString() + QLatin1Char('\n') +
                               QStringLiteral("%1 %2 expected: %3 retrieved: %4")
                                   .arg(n < 0 ? QStringLiteral("invalid") : QStringLiteral("unexpected"),
                                        isSelect() ? QStringLiteral("rowCount") : QStringLiteral("rowsAffected"),
                                        expectationToString(expectation), QString::number(n)));
    return false;
}

// A count already found is returned as it is; the first request on a SELECT may move through the
// whole result.
int CDBQuery::numRows()
{
    if (m_RowCount >= 0)
        return m_RowCount;
    return isSelect() ? numRowsSelected() : numRowsAffected();
}

int CDBQuery::numRowsSelected()
{
    KX_ASSERT(isSelect());
    KX_ASSERT(m_QueryConnection);
    if (!isSelect() || !m_QueryConnection)
        return -1;
    if (m_RowCount >= 0)
        return m_RowCount;
    if (!isActive()) {
        CDBGlobal::checkSqlError(lastError());
        return -1;
    }
    // Counting would use up the rows of a statement read straight.
    if (isForwardOnly()) {
        KX_ASSERT(!isForwardOnly());
        return -1;
    }
    if (driver() && driver()->hasFeature(QSqlDriver::QuerySize)) {
        m_RowCount = size();
        return m_RowCount;
    }
    // Without a size from the driver the rows are counted by going to the last one: at() starts at
    // 0, so 2 there means 3 rows. The position is saved first, as the move loses it.
    const int position = at();
    int count = 0;
    if (last())
        count = at() + 1;
    // Going to the first row and one back puts the cursor before the first row again, so a
    // following next() reads that row and skips none.
    if (position == QSql::BeforeFirstRow) {
        first();
        previous();
    } else if (position == QSql::AfterLastRow) {
        // last() left the cursor on the last row, so one step leads past the end again.
        if (count > 0)
            next();
    } else {
        seek(position);
    }
    m_RowCount = count;
    return m_RowCount;
}

int CDBQuery::numRowsAffected()
{
    KX_ASSERT(!isSelect());
    if (isSelect())
        return -1;
    if (m_RowCount >= 0)
        return m_RowCount;
    if (!isActive()) {
        CDBGlobal::checkSqlError(lastError());
        return -1;
    }
    m_RowCount = QSqlQuery::numRowsAffected();
    return m_RowCount;
}

// The text is tested first, so the answer is there before the statement has run; a text that
// begins otherwise, such as with WITH, relies on QSqlQuery.
bool CDBQuery::isSelect() const
{
    return m_Sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || QSqlQuery::isSelect();
}

bool CDBQuery::getLastInsertId(QVariant* value)
{
    // Cleared before any return, so a failed call leaves no old identifier with the caller.
    if (value)
        *value = QVariant();
    KX_ASSERT(!isSelect());
    if (isSelect())
        return false;
    if (!isActive()) {
        CDBGlobal::checkSqlError(lastError());
        return false;
    }
    QVariant v;
    if (driver() && driver()->hasFeature(QSqlDriver::LastInsertId))
        v = lastInsertId();
    if (value)
        *value = v;
    return v.isValid();
}

bool CDBQuery::getLastInsertRowID(quint32* id)
{
    if (id)
        *id = 0;
    QVariant v;
    if (!getLastInsertId(&v))
        return false;
    // Only these integer types are accepted; an identifier reported as another type, such as a
    // text, is turned down rather than converted.
    if (!(QVariant::UInt == v.type() || QVariant::ULongLong == v.type() || QVariant::LongLong == v.type())) {
        KX_ASSERT((QVariant::UInt == v.type() || QVariant::ULongLong == v.type() || QVariant::LongLong == v.type()));
        return false;
    }
    bool ok = false;
    const uint value = v.toUInt(&ok);
    if (id && ok)
        *id = value;
    return ok;
}

QString CDBQuery::boundValuesToString() const
{
    // Positional values are stored under ":a", ":bb", ... by Qt; walk them
    // by position instead of by name.
    const int count = QSqlQuery::boundValues().size();
    if (count == 0)
        return QStringLiteral("- no bound values");
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 : %2").arg(i).arg(boundValueText(QSqlQuery::boundValue(i)));
    return lines.join(QLatin1Char('\n'));
}

QString CDBQuery::toDebugString() const
{
    QString text = lastQuery();
    // lastQuery() is empty until a text has been prepared or run; the text given at construction
    // then takes its place.
    if (text.isEmpty())
        text = m_Sql;
    if (m_Prepared)
        text += QLatin1Char('\n') + boundValuesToString();
    return text;
}

void CDBQuery::clear()
{
    // The old positions would point into a result that is gone after the next call.
    m_ColumnPositions.clear();
    QSqlQuery::clear();
}

// Goes to the end of the result and back, which makes the row count known and leaves the cursor
// before the first row, ready for next(). Returns false without moving when a count is already
// known.
bool CDBQuery::fetchAllRows()
{
    KX_ASSERT(isSelect());
    KX_ASSERT(m_QueryConnection);
    if (!isSelect() || !m_QueryConnection)
        return false;
    if (m_RowCount >= 0)
        return false;
    const bool after = moveAfterLast();
    const bool before = moveBeforeFirst();
    return after && before;
}

// next() on the last row steps past the end. An empty result has no last row and counts as a
// success with 0 rows, wherever the cursor stands.
bool CDBQuery::moveAfterLast()
{
    int count = 0;
    if (last()) {
        count = at() + 1;
        KX_ASSERT(isValid());
        next();
    }
    m_RowCount = count;
    return at() == QSql::AfterLastRow || count == 0;
}

bool CDBQuery::moveBeforeFirst()
{
    if (first())
        previous();
    // Both ends are accepted, as an empty result has no first row to step back from.
    return at() == QSql::BeforeFirstRow || at() == QSql::AfterLastRow;
}

QStringList CDBQuery::fieldNames(const QString& prefix)
{
    KX_ASSERT(isSelect());
    KX_ASSERT(isActive());
    if (!isSelect() || !isActive())
        return {};
    // The prefixes "f" and "f." both give "f.Name" for the column Name; an empty prefix adds
    // nothing.
    QString lead = prefix;
    if (!lead.isEmpty() && !lead.endsWith(QLatin1Char('.')))
        lead += QLatin1Char('.');
    QStringList names;
    if (m_ColumnPositions.isEmpty()) {
        if (!mapColumns())
            return {};
        const QSqlRecord rec = record();
        for (int i = 0; i < rec.count(); ++i)
            names << lead + rec.fieldName(i);
        return names;
    }
    // Once the columns are mapped, the names come in the order of the lookup table, not of the
    // select list, and a name shared by two columns appears once.
    for (auto it = m_ColumnPositions.constBegin(); it != m_ColumnPositions.constEnd(); ++it)
        names << lead + it.key();
    return names;
}

bool CDBQuery::mapColumns()
{
    const QSqlRecord rec = record();
    m_ColumnPositions.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        if (name.isEmpty()) {
            KX_ASSERT(!name.isEmpty());
            return false;
        }
        // For columns of the same name the later position wins: two columns both reported as ID at
        // 0 and 1 leave ID at 1, so they need aliases to be read apart.
        m_ColumnPositions.insert(name, i);
    }
    return true;
}

QVariant CDBQuery::value(const QString& name) const
{
    const int position = m_ColumnPositions.value(name, -1);
    // An unknown name gives an invalid value, which the getters below turn into 0 or an empty
    // text, just as they do with NULL.
    if (position < 0)
        return QVariant();
    return QSqlQuery::value(position);
}

int CDBQuery::getInt(const QString& name) const
{
    return value(name).toInt();
}

quint32 CDBQuery::getUInt(const QString& name) const
{
    return value(name).toUInt();
}

qint64 CDBQuery::getInt64(const QString& name) const
{
    return value(name).toLongLong();
}

quint64 CDBQuery::getUInt64(const QString& name) const
{
    return value(name).toULongLong();
}

double CDBQuery::getDouble(const QString& name) const
{
    return value(name).toDouble();
}

QByteArray CDBQuery::getByteArray(const QString& name) const
{
    return value(name).toByteArray();
}

QString CDBQuery::getString(const QString& name) const
{
    return value(name).toString();
}

// Moves the cursor to the first row, so it disturbs a walk in progress. A forward-only query
// cannot go back: while it stands on a row, this gives an invalid value.
QVariant CDBQuery::firstValue(int column)
{
    if (!first())
        return QVariant();
    return QSqlQuery::value(column);
}

QVariant CDBQuery::firstValue(const QString& name)
{
    if (!first())
        return QVariant();
    return value(name);
}

// The result is 0 for no row, for NULL and for a stored 0 alike; firstValue() tells the cases
// apart.
int CDBQuery::getFirstInt()
{
    return firstValue(0).toInt();
}

quint32 CDBQuery::getFirstUInt(int column)
{
    return firstValue(column).toUInt();
}

quint32 CDBQuery::getFirstUInt(const QString& name)
{
    return firstValue(name).toUInt();
}

quint64 CDBQuery::getFirstUInt64(int column)
{
    return firstValue(column).toULongLong();
}

// Without a row the text is null, the same as for a NULL column.
QString CDBQuery::getFirstString()
{
    return firstValue(0).toString();
}
