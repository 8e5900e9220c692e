#pragma once

#include <QObject>
#include <QPointer>

#include "app/KXLoginDialog.h"

class CPanel;
class QTimer;

// The program's host of the login dialog on the QML login pages: once the
// main window's loader has loaded them, it makes one host object per page
// and control, registers them with the logic and starts it. It lives on the
// kernel's main thread; every QML access goes through CQmlManager.
class CLoginDialog : public QObject, public KXLoginDialog
{
    Q_OBJECT

public:
    explicit CLoginDialog(bool formLoginWithoutBrowser, QObject* parent = nullptr);
    ~CLoginDialog() override;

    // Asks the main window to load the login pages; the logic starts once
    // they are there.
    void show();
    // Requested and not finished yet (the pages may still be loading).
    bool isOpen() const { return m_Requested && !m_Done; }
    bool softwareRendering() const { return m_FormLoginWithoutBrowser; }
    bool formLoginWithoutBrowser() const { return m_FormLoginWithoutBrowser; }
    // How many dialogs were requested since the start (for the tests).
    static int shownCount();

    void setTitle(KXPhrase) override { }
    bool isShown() override { return m_Shown; }
    void finish() override;
    void startTimer(int seconds) override;
    void stopTimer() override;
    void openUrl(const char* url) override;

    static void showLoginPanels();
    static void setActivityIndicator(bool run);

    // For the pages: the page a too early show() asked for.
    void setPendingPanel(CPanel* panel) { m_PendingPanel = panel; }
    // Shows the page a too early show() asked for, once the dialog is shown.
    void showPendingPanel();
    // Hides the newsletter box or lets it set the setting.
    void bindNewsletterBox();
    // The activation timer's period in ms (0: not running).
    int timerInterval() const;

signals:
    void loginFinished();

public slots:
    void openProviderInfoUrl();
    // Declining the licence ends the program in order.
    void onEulaDeclined();
    void setAcceptNewsletter(bool accept);
    void onLoginPanelsLoaded();

private slots:
    void onTimerTick() { tick(); }

private:
    bool m_Shown = false;
    bool m_Requested = false;
    bool m_Done = false;
    bool m_Loaded = false;
    bool m_NewsletterBound = false;
    bool m_FormLoginWithoutBrowser;
    QTimer* m_Timer = nullptr;
    CPanel* m_PendingPanel = nullptr;
};
