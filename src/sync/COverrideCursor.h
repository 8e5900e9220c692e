#pragma once

#include <QObject>

// Shows the busy cursor in the user interface while it lives: signals the
// hub on construction and again on destruction. The signals are queued, so
// the object may live on any thread.
class COverrideCursor : public QObject
{
    Q_OBJECT

public:
    COverrideCursor();
    ~COverrideCursor() override;
    COverrideCursor(const COverrideCursor&) = delete;
    COverrideCursor& operator=(const COverrideCursor&) = delete;

    bool isActive() const { return m_Active; }

signals:
    void doSetOverrideCursor(Qt::CursorShape shape);
    void doRestoreOverrideCursor();

private:
    bool m_Active = true;
};
