#pragma once

#include <QObject>
#include <QString>

#include "app/KXControl.h"

class CLoginDialog;

// One page of the login dialog: it creates and registers the page's
// controls and shows the page by making it the current screen.
class CPanel : public QObject, public KXPanel
{
    Q_OBJECT

public:
    CPanel(CLoginDialog* dialog, int id);

    void show() override;

    int id() const { return m_Id; }
    const QString& name() const { return m_Name; }

    // The QML object name of a control id ("" for the ids this host does not serve).
    static QString objectNameOf(int id);
    // Whether the next page shown is the first of the process (no transition).
    static void resetFirstPageForTests();

private:
    void createControls();

    int m_Id;
    QString m_Name;
    CLoginDialog* m_Dialog;
};
