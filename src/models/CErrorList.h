#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The error the user should see now: an optional icon, a headline, a code
// (0 none) and an explanation. The list models report failed operations
// here; the QML shows it as a panel. GUI thread only.
class CErrorList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY errorChanged)
    Q_PROPERTY(int index READ index NOTIFY errorChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY errorChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int code READ code NOTIFY errorChanged)
    Q_PROPERTY(QString info READ info NOTIFY errorChanged)

public:
    static CErrorList* instance();

    int count() const { return m_Entries.size(); }
    int index() const { return m_Index; }
    QString icon() const { return current().icon; }
    QString error() const { return current().error; }
    int code() const { return current().code; }
    QString info() const { return current().info; }

    // Replaces the list by this one error.
    Q_INVOKABLE void showError(const QString& icon, const QString& error, int code, const QString& info);
    Q_INVOKABLE void next();
    Q_INVOKABLE void prev();

signals:
    void errorChanged();

private:
    struct Entry
    {
        QString icon;
        QString error;
        int code = 0;
        QString info;
    };

    CErrorList() = default;
    Entry current() const;

    QList<Entry> m_Entries;
    int m_Index = 0;
};
