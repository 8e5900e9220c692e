#pragma once

#include <memory>

#include <QString>

#include "app/CStartUp.h"

class CLoginDialog;

// The start-up of the desktop program, on its own thread ("KernelMainThread"):
// boots the kernel, tells the screen manager (booted), after the intro checks
// the registration and asks for a login when one is needed, then starts the
// data models, the TCP API and the background tasks (started). A failed start
// is shown in an alert whose answer quits the program. Talks to the GUI thread
// only through queued signals and slots.
class CMobileGuiStartUp : public CStartUp
{
    Q_OBJECT

public:
    CMobileGuiStartUp(bool autostart, bool softwareRendering);
    ~CMobileGuiStartUp() override;

    QString errorText() const { return m_ErrorText; }
    CLoginDialog* loginDialog() const { return m_LoginDialog.get(); }

    bool bootApplication(bool autostart) override;
    bool checkRegistration(bool autostart) override;
    void stopKernel() override;

signals:
    void booted();
    void started();
    void stopped();
    // The list models may fill themselves now.
    void initializeDataModels();

public slots:
    void startUp();
    void shutDown();
    void onIntroFinished();
    bool onLoginFinished();
    void onRegistrationStatusChanged();
    void onAboutToQuit() override;
    void onErrorShown();

protected:
    void showErrorMessage(const QString& title, const QString& text) override;

private:
    void failStart();
    void showFailureAlert();
    void newLoginDialog();

    bool m_IntroHandled = false;
    QString m_ErrorText;
    bool m_Autostart;
    bool m_SoftwareRendering;
    std::unique_ptr<CLoginDialog> m_LoginDialog;
    bool m_PipeStopped = false;
};
