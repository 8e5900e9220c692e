#pragma once

#include <QMutex>
#include <QSharedDataPointer>
#include <QThread>
#include <QWaitCondition>

#include "CGlobal.h"

// A value with transactions: begin() remembers the value, rollback() brings
// it back, commit() keeps the changes. Levels nest on one thread; the
// outermost transaction belongs to one thread at a time, so a begin() on
// another thread waits until the holder's outermost level has ended. A
// rollback therefore only ever undoes the changes of its own thread.
//
// The value is implicitly shared: every write detaches the current data, so
// the remembered value and the copies handed out earlier never change. The
// holder must not wait for another thread that may begin a transaction on
// the same record while its own transaction is open; in particular a record
// transaction is begun before the database lock is taken, never inside a
// database transaction.
template <typename T> class CTransactionData
{
public:
    CTransactionData()
        : m_Data(new T)
    { }
    virtual ~CTransactionData() = default;
    CTransactionData(const CTransactionData&) = delete;
    CTransactionData& operator=(const CTransactionData&) = delete;

    // Starts a transaction or a nested level of the calling thread's one.
    virtual bool begin()
    {
        QMutexLocker locker(&m_TransactionMutex);
        QThread* const self = QThread::currentThread();
        if (m_Owner == self) {
            ++m_Nesting;
            return true;
        }
        while (m_Owner != nullptr)
            m_Released.wait(&m_TransactionMutex);
        m_Owner = self;
        m_Nesting = 1;
        QMutexLocker dataLocker(&m_DataMutex);
        m_Snapshot = m_Data;
        return true;
    }

    // Ends the innermost level; the outermost keeps the data. A commit
    // without a transaction of the calling thread changes nothing.
    virtual bool commit()
    {
        QMutexLocker locker(&m_TransactionMutex);
        if (m_Owner != QThread::currentThread() || m_Nesting <= 0) {
            LOG_CRITICAL << "Commit without a transaction of this thread, ignored";
            return false;
        }
        if (--m_Nesting > 0)
            return true;
        {
            QMutexLocker dataLocker(&m_DataMutex);
            m_Snapshot = QSharedDataPointer<T>();
        }
        release();
        return true;
    }

    // Ends every level of the calling thread's transaction and restores the
    // data as it was at its outermost begin().
    virtual bool rollback()
    {
        QMutexLocker locker(&m_TransactionMutex);
        if (m_Owner != QThread::currentThread() || m_Nesting <= 0) {
            LOG_CRITICAL << "Rollback without a transaction of this thread, ignored";
            return false;
        }
        {
            QMutexLocker dataLocker(&m_DataMutex);
            if (m_Snapshot.constData())
                m_Data = m_Snapshot;
            m_Snapshot = QSharedDataPointer<T>();
        }
        m_Nesting = 0;
        release();
        return true;
    }

    // Whether the calling thread is inside a transaction of this record.
    virtual bool isInTransaction() const
    {
        QMutexLocker locker(&m_TransactionMutex);
        return m_Owner == QThread::currentThread() && m_Nesting > 0;
    }

    // The levels of the open transaction, whoever holds it.
    int nestingCount() const
    {
        QMutexLocker locker(&m_TransactionMutex);
        return m_Nesting;
    }

    // The current value: an immutable copy, cheap until someone writes.
    QSharedDataPointer<T> data() const
    {
        QMutexLocker locker(&m_DataMutex);
        return m_Data;
    }

protected:
    // Runs the change on the current value after detaching it.
    template <typename F> auto write(F change)
    {
        QMutexLocker locker(&m_DataMutex);
        return change(*m_Data.data());
    }
    // Replaces the whole value.
    void replaceData(const QSharedDataPointer<T>& value)
    {
        QMutexLocker locker(&m_DataMutex);
        m_Data = value;
    }

private:
    // Called under the transaction mutex.
    void release()
    {
        m_Owner = nullptr;
        m_Released.wakeAll();
    }

    mutable QMutex m_TransactionMutex; // guards m_Owner and m_Nesting
    QWaitCondition m_Released;
    QThread* m_Owner = nullptr;
    int m_Nesting = 0;

    mutable QMutex m_DataMutex; // guards the two pointers (not the data: it is copied on write)
    QSharedDataPointer<T> m_Data;
    QSharedDataPointer<T> m_Snapshot;
};
