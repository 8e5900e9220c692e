#pragma once

#include <QHash>
#include <QList>
#include <QQuickItem>

#include "models/CNativeButton.h"

// The base of the program's question controls (the alert dialog and the
// choice panel). It owns the buttons of one question, sorts them into four
// roles, gives each an id, orders them for a layout and turns a click into
// clicked(button), clicked(id), the role's signal and finished(), keeping the
// clicked button's id, role and standard button until the next show(). It
// draws nothing itself.
class INativeDialogHost;

class CNativeButtonDialog : public QQuickItem
{
    Q_OBJECT

public:
    enum StandardButton {
        None = 0x0,
        Ok = 0x1,
        Apply = 0x2,
        Accept = 0x4,
        Open = 0x8,
        Load = 0x10,
        Save = 0x20,
        SaveAs = 0x40,
        Retry = 0x80,
        Continue = 0x100,
        Dismiss = 0x1000,
        Discard = 0x2000,
        Decline = 0x4000,
        Reject = 0x8000,
        Remove = 0x10000,
        Delete = 0x20000,
        Cancel = 0x1000000,
        Abort = 0x2000000,
        Close = 0x4000000,
    };
    Q_DECLARE_FLAGS(StandardButtons, StandardButton)
    Q_FLAG(StandardButtons)
    Q_ENUM(StandardButton)

    enum ButtonRole {
        InvalidRole = -1,
        NonDestructiveRole = 0,
        DestructiveRole = 1,
        AcceptRole = 2,
        RejectRole = 3,
        DefaultRole = NonDestructiveRole,
    };
    Q_ENUM(ButtonRole)

    // The orders of the buttons on the touch and desktop platforms the
    // controls know (the numbers are the ones QML code uses).
    enum ButtonLayout {
        NoLayout = -1,
        TouchAHorizontalLayout = 0,
        TouchAVerticalLayout = 1,
        TouchBHorizontalLayout = 2,
        TouchBVerticalLayout = 3,
        DesktopAHorizontalLayout = 4,
        DesktopAVerticalLayout = 5,
        DesktopBHorizontalLayout = 6,
        DesktopBVerticalLayout = 7,
        DesktopCHorizontalLayout = 8,
        DesktopCVerticalLayout = 9,
        DesktopDHorizontalLayout = 10,
        DesktopDVerticalLayout = 11,
    };
    Q_ENUM(ButtonLayout)

    enum DialogCode { Rejected = 0, Accepted = 1, FinishedNonDestructive = 2, FinishedDestructive = 3 };
    Q_ENUM(DialogCode)

    explicit CNativeButtonDialog(QQuickItem* parent = nullptr);
    ~CNativeButtonDialog() override;

    Q_INVOKABLE void setStandardButtons(StandardButtons buttons);
    Q_INVOKABLE void addButton(CNativeButton* button, ButtonRole role, int id = -1);
    Q_INVOKABLE CNativeButton* addButton(StandardButton button, int id = -1);
    Q_INVOKABLE CNativeButton* addButton(const QString& text, ButtonRole role, int id = -1);
    Q_INVOKABLE void removeButton(CNativeButton* button);

    // The role and the translated text of a standard button (-1 and empty
    // for a value that names none).
    static int standardButtonRole(int button);
    static QString standardButtonText(int button);
    // The answer's DialogCode for the role of the clicked button (Rejected
    // for none).
    static int dialogCodeOfRole(int role);

    // The buttons in the order of a layout (within a role, as added).
    QList<CNativeButton*> orderedButtons(int layout) const;
    // The role list holding the button, or -1.
    int buttonRole(CNativeButton* button) const;
    // The button's id, or -1.
    int buttonId(CNativeButton* button) const;
    // The button with that id, or null.
    CNativeButton* buttonById(int id) const;

    // The outcome of the last click since show(): id (-1 none), role (-1
    // none), standard button (0 none).
    int clickedId() const { return m_ClickedId; }
    int clickedRole() const { return m_ClickedRole; }
    int clickedStandardButton() const { return m_ClickedStandardButton; }
    // Whether a showing is on screen.
    bool isShowing() const { return m_Showing; }

public slots:
    virtual void clear();
    virtual void show() = 0;

signals:
    void clicked(CNativeButton* button);
    void clicked(int id);
    void accepted();
    void rejected();
    void finishedDestructive();
    void finishedNonDestructive();
    void finished();

protected:
    bool event(QEvent* event) override;
    // Forgets the last outcome (each show() starts afresh).
    void resetClicked();
    // An answer without a button (the window closed, the question
    // cancelled, or no control could be shown): Rejected.
    void finishWithoutButton();

    // A showing through the registered dialog host (showOnHost). One that
    // cannot be shown is answered as rejected after this call returned, as
    // a click would be; what names the question in the log.
    void showThroughHost(const QString& what);
    virtual bool showOnHost(INativeDialogHost& host);
    // The host's answers of a showing: a button by its id, or none.
    void answerWithButton(int id);
    void answerWithoutButton();
    // Takes a showing off screen.
    void closeShowing();

private slots:
    void onButtonDestroyed();
    void onButtonClicked();
    void onShowFailed();

private:
    int nextAutomaticId() const;

    int m_ClickedId = -1;
    int m_ClickedRole = -1;
    int m_ClickedStandardButton = 0;
    bool m_RemovingDestroyed = false;
    bool m_Showing = false;
    // Per role, in the order NonDestructive, Destructive, Accept, Reject.
    QList<CNativeButton*> m_Buttons[4];
    QHash<CNativeButton*, int> m_StandardButtons;
    QHash<CNativeButton*, int> m_Ids;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CNativeButtonDialog::StandardButtons)
