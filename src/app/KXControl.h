#pragma once

#include "KXPhrase.h"

// The controls a host supplies to the login dialog's logic. The logic knows
// nothing about widgets: it drives these abstract controls, and the host
// reports the user's events through them. Arguments are plain values
// (UTF-8 texts are valid only for the call; the receiver copies what it
// keeps). Controls are used through pointers and never copied.

class CLoginDialogImpl;
class KXControl;

// The handler a control calls for its events; the base does nothing.
class KXControlImpl
{
public:
    KXControlImpl() = default;
    KXControlImpl(const KXControlImpl&) = delete;
    KXControlImpl& operator=(const KXControlImpl&) = delete;
    virtual ~KXControlImpl() = default;
    virtual void textChanged() { }
    virtual void textComplete() { }
    virtual void buttonPressed() { }
    virtual void itemSelected() { }
    virtual void pageLoading() { }
    virtual void pageLoaded() { }
};

class KXLoginControImpl;
// A callback of the logic: it gets the handler and the logic.
using KXControlFunctionPtr = void (*)(KXLoginControImpl* control, CLoginDialogImpl* dialog);

// The logic's handler: events go to one of two callbacks (the first for
// changes, presses, picks and page starts; the second for completed text and
// loaded pages).
class KXLoginControImpl : public KXControlImpl
{
public:
    KXLoginControImpl(KXControl* control, CLoginDialogImpl* dialog, KXControlFunctionPtr first,
                      KXControlFunctionPtr second)
        : m_Control(control)
        , m_Dialog(dialog)
        , m_First(first)
        , m_Second(second)
    { }
    void textChanged() override { call(m_First); }
    void textComplete() override { call(m_Second); }
    void buttonPressed() override { call(m_First); }
    void itemSelected() override { call(m_First); }
    void pageLoading() override { call(m_First); }
    void pageLoaded() override { call(m_Second); }

    KXControl* control() const { return m_Control; }

private:
    void call(KXControlFunctionPtr function)
    {
        if (function)
            function(this, m_Dialog);
    }

    KXControl* m_Control;
    CLoginDialogImpl* m_Dialog;
    KXControlFunctionPtr m_First;
    KXControlFunctionPtr m_Second;
};

// Base of every control: it owns its handler.
class KXControl
{
public:
    KXControl() = default;
    KXControl(const KXControl&) = delete;
    KXControl& operator=(const KXControl&) = delete;
    virtual ~KXControl();
    void setImpl(KXControlImpl* impl);
    KXControlImpl* impl() const { return m_Impl; }

private:
    KXControlImpl* m_Impl = nullptr;
};

class KXPanel : public KXControl
{
public:
    // Makes this page the visible one.
    virtual void show() = 0;
};

class KXTextField : public KXControl
{
public:
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void selectAllAndSetFocus() = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool isReadOnly() = 0;
    virtual void setText(const char* utf8) = 0;
    // Valid until the next call on this control.
    virtual const char* getText() = 0;
    // The validation hint; an empty phrase removes it.
    virtual void setHighlight(KXPhrase phrase) = 0;

    void textChanged();
    void textComplete();
};

class KXButton : public KXControl
{
public:
    virtual void setVisible(bool visible) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;
    // The action the user will confirm next (a host may ignore it).
    virtual void setDefault() = 0;
    virtual void setText(const char* utf8) = 0;
    virtual void setText(KXPhrase phrase) = 0;

    void buttonPressed();
};

class KXSelector : public KXControl
{
public:
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setFocus() = 0;
    virtual void clear() = 0;
    virtual void addItem(const char* text, const char* value) = 0;
    virtual void addItem(KXPhrase text, const char* value) = 0;
    // An index outside the list shows an empty text.
    virtual void setCurrentIndex(int index) = 0;
    virtual int currentIndex() = 0;
    virtual int count() = 0;
    // "" outside the list; valid until the next call on this control.
    virtual const char* getValue(int index) = 0;

    void itemSelected();
};

class KXMessage : public KXControl
{
public:
    // The page's status line; an empty phrase clears it.
    virtual void setText(KXPhrase phrase) = 0;
};

class KXAlert : public KXControl
{
public:
    virtual void setEnabled(bool armed) = 0;
    // Shows the text as an error when armed and popUp is true.
    virtual void show(bool popUp, KXPhrase text) = 0;
};

class KXBrowser : public KXControl
{
public:
    virtual void setEnabled(bool enabled) = 0;
    virtual void setUrl(const char* utf8) = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    // The value of the page element with this id; "" when there is none.
    virtual const char* getElementValue(const char* id) = 0;
    // From now on this control shows, loads into and reads the other's view.
    virtual void useViewOf(KXBrowser* other) = 0;

    void pageLoading();
    void pageLoaded();
};

// The ids under which a host registers its controls; each has a fixed kind
// and page.
enum KXControlID {
    KX_EULA_PANEL = 0, KX_EULA_DECLINE, KX_EULA_ACCEPT,
    KX_PROV_PANEL = 3, KX_PROV_MESSAGE, KX_PROV_CODE, KX_PROV_ALERT, KX_PROV_CONT_LOGIN, KX_PROV_CONT_REGISTER,
    KX_LOGIN_PANEL = 9, KX_LOGIN_MESSAGE, KX_LOGIN_USER_NAME, KX_LOGIN_USER_LIST, KX_LOGIN_PICK_USER,
    KX_LOGIN_PASSWORD, KX_LOGIN_SET_NEW_PWD, KX_LOGIN_LOGIN, KX_LOGIN_ALERT, KX_LOGIN_SWITCH, KX_LOGIN_RETRY,
    KX_LOGIN_BACK, KX_LOGIN_REGISTER,
    KX_WEB_LOGIN_PANEL = 22, KX_WEB_LOGIN_MESSAGE, KX_WEB_LOGIN_BROWSER, KX_WEB_LOGIN_ALERT, KX_WEB_LOGIN_SWITCH,
    KX_WEB_LOGIN_RETRY, KX_WEB_LOGIN_BACK, KX_WEB_LOGIN_REGISTER,
    KX_REG_PANEL = 30, KX_REG_MESSAGE, KX_REG_USER_NAME, KX_REG_EMAIL, KX_REG_PASSWORD, KX_REG_CONFIRM,
    KX_REG_REGISTER, KX_REG_ALERT, KX_REG_SWITCH, KX_REG_RETRY, KX_REG_LOGIN,
    KX_WEB_REG_PANEL = 41, KX_WEB_REG_MESSAGE, KX_WEB_REG_BROWSER, KX_WEB_REG_ALERT, KX_WEB_REG_SWITCH,
    KX_WEB_REG_RETRY, KX_WEB_REG_LOGIN,
    KX_ACT_PANEL = 48, KX_ACT_MESSAGE, KX_ACT_INFO, KX_ACT_CHECK, KX_ACT_ALERT, KX_ACT_LOGIN, KX_ACT_RESEND,
    KX_PWD_PANEL = 55, KX_PWD_MESSAGE, KX_PWD_USER_NAME, KX_PWD_USER_LIST, KX_PWD_PICK_USER, KX_PWD_TEMP,
    KX_PWD_NEW, KX_PWD_REPEAT, KX_PWD_SEND_TEMP, KX_PWD_SET_AND_LOGIN, KX_PWD_ALERT, KX_PWD_SWITCH, KX_PWD_LOGIN,
    KX_PWD_REGISTER,
    KX_WEB_PWD_PANEL = 69, KX_WEB_PWD_MESSAGE, KX_WEB_PWD_BROWSER, KX_WEB_PWD_ALERT, KX_WEB_PWD_SWITCH,
    KX_WEB_PWD_LOGIN, KX_WEB_PWD_REGISTER,
    KX_PROF_PANEL = 76, KX_PROF_MESSAGE, KX_PROF_NAME, KX_PROF_EMAIL, KX_PROF_TELEPHONE, KX_PROF_MOBILE,
    KX_PROF_ALERT, KX_PROF_CONTINUE,
    KX_CONTROL_COUNT = 84
};
