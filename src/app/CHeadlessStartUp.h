#pragma once

#include "app/CStartUp.h"

// The front end without a user interface: start-up messages go to the
// standard output and the log, errors to the standard error and the log. It
// serves the local API on the pipe from the boot on, and after each login
// the TCP API, the follow-up of the login and the Space tasks. It runs until
// the application quits (SIGTERM, SIGINT or the API's quitApplication) and
// then stops in order.
class CHeadlessStartUp : public CStartUp
{
    Q_OBJECT

public:
    CHeadlessStartUp();
    ~CHeadlessStartUp() override;

    // The whole run: boot, serve, stop; the exit code of the process
    // (0 after an orderly stop, 1 when the boot failed).
    int run();

public slots:
    void loginStatusChanged() override;
    void onAboutToQuit() override;

protected:
    void showStartupMessage(const QString& text) override;
    void showErrorMessage(const QString& title, const QString& text) override;

private:
    void stopServing();

    bool m_TcpStarted = false;
    bool m_Serving = false;
};
