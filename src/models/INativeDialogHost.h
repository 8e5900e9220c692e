#pragma once

#include "CHook.h"

class CNativeAlertDialog;
class CNativeButtonDialog;
class CNativeChoice;

// Puts the question controls on screen; the GUI registers it. A shown control
// is answered through its onButtonClicked, onDialogClosed or onCanceled slot.
// While nothing is registered no control can be shown, and each answers at
// once as rejected.
class INativeDialogHost : public CHook<INativeDialogHost>
{
public:
    // What answers while nothing is registered (as said above).
    static INativeDialogHost& unregistered();

    // Shows the alert; false when it cannot be shown.
    virtual bool showAlert(CNativeAlertDialog* dialog) = 0;
    // Shows the choice panel; false when it cannot be shown.
    virtual bool showChoice(CNativeChoice* choice) = 0;
    // Takes the control's showing off screen (answered, shown again or
    // deleted); nothing when it is not shown.
    virtual void close(CNativeButtonDialog* dialog) = 0;
};
