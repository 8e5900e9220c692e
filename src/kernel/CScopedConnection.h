#pragma once

#include <QMetaObject>
#include <QObject>

// Owns one signal connection and removes it when it ends or is reset. Held as
// a member of the receiver, it ends before the receiver's QObject part, so a
// connection from a sender on another thread is removed by an explicit
// disconnect and never by the receiver's teardown: Qt 5 may leave the slot
// object of a queued connection with one reference too many (never freed)
// when the receiver is destroyed while the sender's thread is queueing a call.
class CScopedConnection
{
public:
    CScopedConnection() = default;
    explicit CScopedConnection(QMetaObject::Connection connection)
        : m_Connection(std::move(connection))
    { }
    ~CScopedConnection() { reset(); }
    CScopedConnection(const CScopedConnection&) = delete;
    CScopedConnection& operator=(const CScopedConnection&) = delete;

    // Takes over a new connection; the one held before is removed.
    CScopedConnection& operator=(QMetaObject::Connection connection)
    {
        reset();
        m_Connection = std::move(connection);
        return *this;
    }

    // Whether a connection is held and was made.
    bool isConnected() const { return bool(m_Connection); }

    void reset()
    {
        if (m_Connection)
            QObject::disconnect(m_Connection);
        m_Connection = QMetaObject::Connection();
    }

private:
    QMetaObject::Connection m_Connection;
};
