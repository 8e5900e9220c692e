#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "models/INativeDialogHost.h"

class QDialog;

// Puts the question controls on screen as plain windows with a label, the
// input fields of the style and one push button per answer (in the layout
// order of the control). A click hands the edited texts and the button's id
// to the control; closing the window (or Escape) closes the alert or
// cancels the choice. GUI thread only.
class CNativeDialogHost : public QObject, public INativeDialogHost
{
    Q_OBJECT

public:
    // Makes the host on the GUI thread and registers it (once).
    static void registerHook();
    static CNativeDialogHost* instance();

    bool showAlert(CNativeAlertDialog* dialog) override;
    bool showChoice(CNativeChoice* choice) override;
    void close(CNativeButtonDialog* dialog) override;

    // The window of a shown control, or null.
    QDialog* window(CNativeButtonDialog* dialog) const;

private:
    CNativeDialogHost() = default;
    bool canShow() const;

    QHash<CNativeButtonDialog*, QPointer<QDialog>> m_Windows;
};
