#pragma once

#include <atomic>

#include <QString>
#include <QtGlobal>

// Counts the messages holding a phrase (a warning of the Qt libraries that
// points at a fault, e.g. a network reply ended twice) while it lives, on
// any thread, and hands every message on to the handler before it. A
// QmLogCapture made meanwhile reports its lines here too. One at a time.
class QmQtWarningTrap
{
public:
    explicit QmQtWarningTrap(const QString& phrase)
    {
        s_Phrase() = phrase;
        s_Count().store(0);
        s_Active().store(true);
        m_Previous = qInstallMessageHandler(&QmQtWarningTrap::handler);
        s_Previous() = m_Previous;
    }
    ~QmQtWarningTrap()
    {
        qInstallMessageHandler(m_Previous);
        s_Active().store(false);
    }
    QmQtWarningTrap(const QmQtWarningTrap&) = delete;
    QmQtWarningTrap& operator=(const QmQtWarningTrap&) = delete;

    int count() const { return s_Count().load(); }

    // Whether a trap lives and the message holds its phrase (counted then).
    static void note(const QString& message)
    {
        if (s_Active().load() && message.contains(s_Phrase()))
            ++s_Count();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        note(message);
        if (QtMessageHandler previous = s_Previous())
            previous(type, context, message);
    }
    static QString& s_Phrase()
    {
        static QString phrase;
        return phrase;
    }
    static std::atomic<int>& s_Count()
    {
        static std::atomic<int> count {0};
        return count;
    }
    static std::atomic<bool>& s_Active()
    {
        static std::atomic<bool> active {false};
        return active;
    }
    static QtMessageHandler& s_Previous()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }

    QtMessageHandler m_Previous = nullptr;
};
