#pragma once

#include "app/KXControl.h"

// The login and registration dialog as a host sees it: the host derives
// from it, registers one control per id, calls start() and implements the
// six operations below. The logic behind it is CLoginDialogImpl.
class KXLoginDialog
{
public:
    KXLoginDialog();
    KXLoginDialog(const KXLoginDialog&) = delete;
    KXLoginDialog& operator=(const KXLoginDialog&) = delete;
    // Deletes the logic, which deletes every registered control.
    virtual ~KXLoginDialog();

    // The title of the page now shown (a host may ignore it).
    virtual void setTitle(KXPhrase title) = 0;
    // True while the dialog is on screen.
    virtual bool isShown() = 0;
    // The login is complete: close and report success.
    virtual void finish() = 0;
    // A repeating timer that calls tick(); a running one restarts.
    virtual void startTimer(int seconds) = 0;
    virtual void stopTimer() = 0;
    // Opens the UTF-8 URL in the desktop's web browser.
    virtual void openUrl(const char* url) = 0;

    // The logic takes ownership of the control.
    void addControl(KXControlID id, KXControl* control);
    void start();
    void refresh();
    void tick();
    bool hasProfilePanel();
    // Stored only; events are always delivered on the dialog's thread.
    void useAsyncControlCall(bool async);

    CLoginDialogImpl* logic() const { return m_Impl; }

private:
    CLoginDialogImpl* m_Impl;
};
