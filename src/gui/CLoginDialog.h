#pragma once

#include <QObject>

// The login and registration panels (until they come: a request that is
// recorded and logged; nothing answers it but loginFinished from outside).
class CLoginDialog : public QObject
{
    Q_OBJECT

public:
    explicit CLoginDialog(bool softwareRendering, QObject* parent = nullptr);
    ~CLoginDialog() override;

    // Shows the login panels.
    void show();
    bool isShown() const { return m_Shown; }
    bool softwareRendering() const { return m_SoftwareRendering; }
    // How many dialogs were shown since the start (for the tests).
    static int shownCount();

signals:
    void loginFinished();

private:
    bool m_SoftwareRendering;
    bool m_Shown = false;
};
