/*
 * Drives the login logic through LoginRecordingHost: addOne() asks the logic's own kindOf() what
 * an id is, creates the matching Rec class and registers it both in the host's map and through
 * addControl(). Calls from the logic then end in public fields that a test reads back, while
 * type(), pick() and press() go the other way and raise a control's events. Panels and focusable
 * controls write to the host's one LoginRecState, which keeps page order and last focus across
 * controls. An id must be added before get() or its shorthands ask for it.
 */
#pragma once

// A host of plain C++ controls for the login dialog's logic: every control
// keeps what the logic last set, and the host records pages, titles, timer,
// opened addresses and finish().

#include <map>
#include <string>
#include <vector>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include "app/CLoginDialogImpl.h"
#include "app/KXLoginDialog.h"

class LoginRecordingHost;

// What a control keeps of a phrase it is given: the flat phrase's argument is
// only valid during the call.
inline CPhrase keptPhrase(const KXPhrase& flat)
{
    // A null argument becomes an empty QString. Otherwise the UTF-8 is copied into a string that
    // owns its data, so the result outlives the caller's pointer.
    CPhrase kept(flat.id, flat.argument ? QString::fromUtf8(flat.argument) : QString());
    kept.number = flat.number;
    kept.withoutPeriod = flat.withoutPeriod;
    return kept;
}

struct LoginRecState
{
    // Registered ids begin at 0, so -1 reads as nothing shown yet; lastFocus uses the same mark.
    int lastShownPanel = -1;
    // Keeps order and repeats: showing 3, 7 and 3 again leaves [3, 7, 3], with lastShownPanel at
    // 3.
    QList<int> shownPanels;
    int lastFocus = -1;
};

class RecPanel : public KXPanel
{
public:
    RecPanel(LoginRecState* state, int id) : m_State(state), m_Id(id) { }
    void show() override
    {
        m_State->lastShownPanel = m_Id;
        m_State->shownPanels.append(m_Id);
    }

private:
    // Points into the host, so the host's state must stay in place for as long as the control is
    // used.
    LoginRecState* m_State;
    int m_Id;
};

class RecTextField : public KXTextField
{
public:
    RecTextField(LoginRecState* state, int id) : m_State(state), m_Id(id) { }
    void setVisible(bool v) override { visible = v; }
    bool isVisible() override { return visible; }
    void setEnabled(bool e) override { enabled = e; }
    void selectAllAndSetFocus() override { m_State->lastFocus = m_Id; }
    void setReadOnly(bool r) override { readOnly = r; }
    bool isReadOnly() override { return readOnly; }
    // Raises no event, so text written by the logic is not mistaken for typing; only type() does
    // that.
    void setText(const char* utf8) override { text = QString::fromUtf8(utf8); }
    const char* getText() override
    {
        // The bytes live in a member because the caller gets a bare pointer. It stays valid until
        // the next getText() on this field.
        m_Buffer = text.toUtf8();
        return m_Buffer.constData();
    }
    void setHighlight(KXPhrase phrase) override { highlight = keptPhrase(phrase); }
    // The user types.
    void type(const QString& value)
    {
        // The text is stored before the events, so a handler that calls getText() already sees the
        // new value. Neither enabled nor readOnly is consulted.
        text = value;
        textChanged();
        textComplete();
    }

    bool visible = true;
    bool enabled = true;
    bool readOnly = false;
    QString text;
    CPhrase highlight;

private:
    LoginRecState* m_State;
    int m_Id;
    QByteArray m_Buffer;
};

class RecButton : public KXButton
{
public:
    RecButton(LoginRecState* state, int id) : m_State(state), m_Id(id) { }
    void setVisible(bool v) override { visible = v; }
    void setEnabled(bool e) override { enabled = e; }
    void setFocus() override { m_State->lastFocus = m_Id; }
    void setDefault() override { ++defaults; }
    void setText(const char* utf8) override { text = QString::fromUtf8(utf8); }
    // Stored as resolved text, so both overloads end in the same field and the phrase's id is not
    // kept.
    void setText(KXPhrase phrase) override { text = phrase.toString(); }
    bool visible = true;
    bool enabled = true;
    int defaults = 0;
    QString text;

private:
    LoginRecState* m_State;
    int m_Id;
};

class RecSelector : public KXSelector
{
public:
    RecSelector(LoginRecState* state, int id) : m_State(state), m_Id(id) { }
    void setVisible(bool v) override { visible = v; }
    bool isVisible() override { return visible; }
    void setEnabled(bool e) override { enabled = e; }
    void setFocus() override { m_State->lastFocus = m_Id; }
    void clear() override
    {
        // The two lists run in parallel and must be emptied together. The index keeps its old
        // value until setCurrentIndex() or pick() changes it.
        texts.clear();
        values.clear();
    }
    void addItem(const char* t, const char* v) override
    {
        texts.append(QString::fromUtf8(t));
        values.append(QString::fromUtf8(v));
    }
    void addItem(KXPhrase t, const char* v) override
    {
        texts.append(t.toString());
        values.append(QString::fromUtf8(v));
    }
    void setCurrentIndex(int i) override { index = i; }
    int currentIndex() override { return index; }
    int count() override { return texts.size(); }
    const char* getValue(int i) override
    {
        // With two items, 0 and 1 read the list, while -1 and 2 take the other branch and never
        // reach at(), which requires a valid index.
        m_Buffer = i >= 0 && i < values.size() ? values.at(i).toUtf8() : QByteArray("");
        return m_Buffer.constData();
    }
    void pick(int i)
    {
        // Set before the event so that a handler asking currentIndex() gets the new choice.
        // setCurrentIndex() raises no event.
        index = i;
        itemSelected();
    }
    bool visible = true;
    bool enabled = true;
    int index = 0;
    QStringList texts;
    QStringList values;

private:
    LoginRecState* m_State;
    int m_Id;
    QByteArray m_Buffer;
};

class RecMessage : public KXMessage
{
public:
    void setText(KXPhrase p) override { phrase = keptPhrase(p); }
    CPhrase phrase;
};

class RecAlert : public KXAlert
{
public:
    void setEnabled(bool a) override { armed = a; }
    void show(bool popUp, KXPhrase text) override
    {
        // A pop-up counts only while armed. Disarmed, show(true, phrase 12) leaves popped alone,
        // yet last still becomes phrase 12.
        if (armed && popUp)
            popped.append(text.id);
        last = keptPhrase(text);
    }
    bool armed = false;
    QList<int> popped;
    CPhrase last;
};

class RecBrowser : public KXBrowser
{
public:
    void setEnabled(bool e) override { enabled = e; }
    void setUrl(const char* utf8) override
    {
        url = QString::fromUtf8(utf8);
        // Counts every call, so loading the same address again can be told from not loading at
        // all.
        ++loads;
    }
    int getWidth() override { return 400; }
    int getHeight() override { return 300; }
    const char* getElementValue(const char* id) override
    {
        // Borrowing goes one step: if A views B and B views C, A reads B's own elements. An id
        // with no entry gives empty text.
        const RecBrowser* view = viewOf ? viewOf : this;
        m_Buffer = view->elements.value(QString::fromUtf8(id)).toUtf8();
        return m_Buffer.constData();
    }
    // The cast is unchecked, so other must be a RecBrowser, as addOne() creates; null returns the
    // browser to its own elements.
    void useViewOf(KXBrowser* other) override { viewOf = static_cast<RecBrowser*>(other); }
    bool enabled = true;
    QString url;
    int loads = 0;
    QMap<QString, QString> elements;
    RecBrowser* viewOf = nullptr;

private:
    QByteArray m_Buffer;
};

class LoginRecordingHost : public KXLoginDialog
{
public:
    // Registers a control of the right kind for every id given.
    void addAll(const std::vector<int>& ids)
    {
        for (int id : ids)
            addOne(id);
    }
    void addPage(int first, int last)
    {
        // Both ends are included, so 76 to 83 tries eight ids.
        for (int id = first; id <= last; ++id)
            addOne(id);
    }
    void addOne(int id)
    {
        KXControl* made = nullptr;
        switch (CLoginDialogImpl::kindOf(id)) {
        case CLoginDialogImpl::eKindPanel: made = new RecPanel(&state, id); break;
        case CLoginDialogImpl::eKindMessage: made = new RecMessage(); break;
        case CLoginDialogImpl::eKindTextField: made = new RecTextField(&state, id); break;
        case CLoginDialogImpl::eKindAlert: made = new RecAlert(); break;
        case CLoginDialogImpl::eKindButton: made = new RecButton(&state, id); break;
        case CLoginDialogImpl::eKindSelector: made = new RecSelector(&state, id); break;
        case CLoginDialogImpl::eKindBrowser: made = new RecBrowser(); break;
        // Leaves before registration, so a range may span ids that have no control.
        case CLoginDialogImpl::eKindNone: return;
        }
        m_Controls[id] = made;
        addControl(static_cast<KXControlID>(id), made);
    }
    // The pages the desktop host registers (no profile page unless asked).
    void addDesktopPages(bool profile = false)
    {
        addPage(0, 75);
        if (profile)
            addPage(76, 83);
    }

    template <typename T>
    T* get(int id) const
    {
        // An unregistered id makes at() throw, while a registered control of another kind gives
        // null.
        return dynamic_cast<T*>(m_Controls.at(id));
    }
    RecTextField* field(int id) const { return get<RecTextField>(id); }
    RecButton* button(int id) const { return get<RecButton>(id); }
    RecSelector* selector(int id) const { return get<RecSelector>(id); }
    RecAlert* alert(int id) const { return get<RecAlert>(id); }
    RecMessage* message(int id) const { return get<RecMessage>(id); }
    RecBrowser* browser(int id) const { return get<RecBrowser>(id); }
    // Needs the id of a registered button, and raises the event even if that button is disabled or
    // hidden.
    void press(int id) { button(id)->buttonPressed(); }
    int page() const { return logic()->currentPage(); }

    void setTitle(KXPhrase t) override { title = t.id; }
    bool isShown() override { return finished == 0; }
    // A count rather than a flag, so a second finish() shows as 2; isShown() turns false at the
    // first.
    void finish() override { ++finished; }
    // No clock runs: the seconds are only noted, and 0 means stopped or never started.
    void startTimer(int seconds) override { timerSeconds = seconds; }
    void stopTimer() override { timerSeconds = 0; }
    void openUrl(const char* url) override { opened.append(QString::fromUtf8(url)); }

    LoginRecState state;
    int title = 0;
    int finished = 0;
    int timerSeconds = 0;
    QStringList opened;

private:
    std::map<int, KXControl*> m_Controls;
};
