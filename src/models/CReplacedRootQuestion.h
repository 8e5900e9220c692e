#pragma once

#include <functional>

#include <QObject>
#include <QSet>
#include <QString>

#include "models/CChoiceRequest.h"

// The question a replaced or emptied Space folder asks, with its two answers
// (keep the server's files, or delete them on the server). Asked when the
// user shows the Space's error, and by itself once per episode when a Space
// enters the state while the window is on screen (or when the window comes
// while the state holds). One question per Space on screen at a time. GUI
// thread.
class CReplacedRootQuestion : public QObject
{
    Q_OBJECT

public:
    enum Answer { KeepServerFiles = 20, DeleteOnServer = 21 };
    Q_ENUM(Answer)

    static CReplacedRootQuestion* instance();

    // Whether the main window is on screen; none set: never by itself.
    void setWindowShown(std::function<bool()> shown) { m_WindowShown = std::move(shown); }
    // Asks now, unless the Space's question is on screen already.
    void ask(uint spaceID, const QString& spaceName);

    bool isOnScreen(uint spaceID) const { return m_OnScreen.contains(spaceID); }

public slots:
    // A Space's flags may have changed: an episode begins or ends.
    void onSpaceModified(uint spaceID);
    // The window came on screen: the episodes not asked yet are asked now.
    void onWindowShown();
    void onChoiceDone(CChoiceResponse response);

private:
    CReplacedRootQuestion();
    bool windowShown() const { return m_WindowShown && m_WindowShown(); }

    std::function<bool()> m_WindowShown;
    // Spaces in the state: asked already in this episode, or not yet.
    QSet<uint> m_Asked;
    QSet<uint> m_Waiting;
    QSet<uint> m_OnScreen;
};
