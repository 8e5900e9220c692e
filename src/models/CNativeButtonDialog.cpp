/*
 * Keeps the buttons of one question in four role lists and turns a click into a recorded outcome
 * and a fixed row of signals. One table gives a standard button its role and text, the other gives
 * a layout its role order. A derived class shows itself through showThroughHost(), which hands it
 * to the dialog host; the host's answer comes back through answerWithButton() or
 * answerWithoutButton() and leads to finished(). The outcome is recorded before the signals go
 * out, so a slot can read it from the dialog.
 */
#include "CNativeButtonDialog.h"

#include "CGlobal.h"
#include "models/INativeDialogHost.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The text is the untranslated source string: QT_TRANSLATE_NOOP only marks it, and
// standardButtonText() translates it when asked, so a change of language takes effect.
struct StandardButtonInfo
{
    int button;
    int role;
    const char* text;
};

// The program's vocabulary of dialog buttons, in ascending bit order.
const StandardButtonInfo tbl_standardButtons[] = {
    {CNativeButtonDialog::Ok, CNativeButtonDialog::AcceptRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "OK")},
    {CNativeButtonDialog::Apply, CNativeButtonDialog::AcceptRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Apply")},
    {CNativeButtonDialog::Accept, CNativeButtonDialog::AcceptRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Accept")},
    {CNativeButtonDialog::Open, CNativeButtonDialog::AcceptRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Open")},
    {CNativeButtonDialog::Load, CNativeButtonDialog::AcceptRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Load")},
    {CNativeButtonDialog::Save, CNativeButtonDialog::AcceptRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Save")},
    {CNativeButtonDialog::SaveAs, CNativeButtonDialog::AcceptRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Save As")},
    {CNativeButtonDialog::Retry, CNativeButtonDialog::AcceptRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Retry")},
    {CNativeButtonDialog::Continue, CNativeButtonDialog::AcceptRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Continue")},
    {CNativeButtonDialog::Dismiss, CNativeButtonDialog::DestructiveRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Dismiss")},
    {CNativeButtonDialog::Discard, CNativeButtonDialog::DestructiveRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Discard")},
    {CNativeButtonDialog::Decline, CNativeButtonDialog::DestructiveRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Decline")},
    {CNativeButtonDialog::Reject, CNativeButtonDialog::DestructiveRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Reject")},
    {CNativeButtonDialog::Remove, CNativeButtonDialog::DestructiveRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Remove")},
    {CNativeButtonDialog::Delete, CNativeButtonDialog::DestructiveRole,
     QT_TRANSLATE_NOOP("CNativeButtonDialog", "Delete")},
    {CNativeButtonDialog::Cancel, CNativeButtonDialog::RejectRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Cancel")},
    {CNativeButtonDialog::Abort, CNativeButtonDialog::RejectRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Abort")},
    {CNativeButtonDialog::Close, CNativeButtonDialog::RejectRole, QT_TRANSLATE_NOOP("CNativeButtonDialog", "Close")},
};

// Matches one whole value, not a set of flags: Ok gives its row, while Ok | Cancel (0x1000001)
// equals no row and gives null, as None does.
const StandardButtonInfo* standardButtonInfo(int button)
{
    for (const StandardButtonInfo& info : tbl_standardButtons)
        if (info.button == button)
            return &info;
    return nullptr;
}

constexpr int N = CNativeButtonDialog::NonDestructiveRole;
constexpr int D = CNativeButtonDialog::DestructiveRole;
constexpr int A = CNativeButtonDialog::AcceptRole;
constexpr int R = CNativeButtonDialog::RejectRole;

// Each row of the table names all four roles once; a role left out would drop its buttons from
// orderedButtons().
struct LayoutOrder
{
    int layout;
    int roles[4];
};

// The role order of each layout (the first horizontal touch layouts differ
// when there is no destructive button, see orderedButtons).
const LayoutOrder tbl_layoutOrders[] = {
    {CNativeButtonDialog::NoLayout, {N, D, A, R}},
    {CNativeButtonDialog::TouchAHorizontalLayout, {D, A, N, R}},
    {CNativeButtonDialog::TouchBHorizontalLayout, {D, A, N, R}},
    {CNativeButtonDialog::TouchAVerticalLayout, {D, A, N, R}},
    {CNativeButtonDialog::TouchBVerticalLayout, {D, A, N, R}},
    {CNativeButtonDialog::DesktopAHorizontalLayout, {A, D, R, N}},
    {CNativeButtonDialog::DesktopAVerticalLayout, {D, A, N, R}},
    {CNativeButtonDialog::DesktopBHorizontalLayout, {N, D, R, A}},
    {CNativeButtonDialog::DesktopDHorizontalLayout, {N, D, R, A}},
    {CNativeButtonDialog::DesktopBVerticalLayout, {A, D, N, R}},
    {CNativeButtonDialog::DesktopDVerticalLayout, {A, D, N, R}},
    {CNativeButtonDialog::DesktopCHorizontalLayout, {A, N, D, R}},
    {CNativeButtonDialog::DesktopCVerticalLayout, {A, N, D, R}},
};

} // namespace

CNativeButtonDialog::CNativeButtonDialog(QQuickItem* parent)
    : QQuickItem(parent)
{ }

CNativeButtonDialog::~CNativeButtonDialog()
{
    // The call is qualified because a destructor no longer reaches an override in a derived class.
    CNativeButtonDialog::clear();
}

int CNativeButtonDialog::standardButtonRole(int button)
{
    const StandardButtonInfo* info = standardButtonInfo(button);
    return info ? info->role : InvalidRole;
}

QString CNativeButtonDialog::standardButtonText(int button)
{
    const StandardButtonInfo* info = standardButtonInfo(button);
    return info ? QCoreApplication::translate("CNativeButtonDialog", info->text) : QString();
}

// The two enums number the outcomes differently, so a role cannot be cast: AcceptRole is 2 but
// Accepted is 1, and DestructiveRole is 1 but FinishedDestructive is 3. RejectRole and InvalidRole
// both fall to the default.
int CNativeButtonDialog::dialogCodeOfRole(int role)
{
    switch (role) {
    case NonDestructiveRole:
        return FinishedNonDestructive;
    case DestructiveRole:
        return FinishedDestructive;
    case AcceptRole:
        return Accepted;
    default:
        return Rejected;
    }
}

// Adds to the buttons already held and does not replace them. The table sets the order, and bits
// without a row are ignored: Ok | Cancel adds OK to the accept list, then Cancel to the reject
// list.
void CNativeButtonDialog::setStandardButtons(StandardButtons buttons)
{
    for (const StandardButtonInfo& info : tbl_standardButtons)
        if (buttons.testFlag(StandardButton(info.button)))
            addButton(StandardButton(info.button));
}

// The dialog becomes the button's parent and so its owner. A null button or a role outside 0 to 3
// is ignored, since the role is an index into m_Buttons.
void CNativeButtonDialog::addButton(CNativeButton* button, ButtonRole role, int id)
{
    if (!button || role < NonDestructiveRole || role > RejectRole)
        return;
    // Adding a button again moves it: this takes it out of its old list and drops its old
    // connections, without which one click would be handled twice.
    removeButton(button);
    button->setParent(this);
    // Direct connections run the handlers during the emit: a destroyed button leaves the lists
    // before its memory is released.
    if (connect(button, &QObject::destroyed, this, &CNativeButtonDialog::onButtonDestroyed, Qt::DirectConnection))
        connect(button, &CNativeButton::clicked, this, &CNativeButtonDialog::onButtonClicked, Qt::DirectConnection);
    m_Buttons[role].append(button);
    m_Ids.insert(button, id != -1 ? id : nextAutomaticId());
}

CNativeButton* CNativeButtonDialog::addButton(StandardButton button, int id)
{
    const int role = standardButtonRole(button);
    if (role == InvalidRole)
        return nullptr;
    auto* created = new CNativeButton(standardButtonText(button), this);
    addButton(created, ButtonRole(role), id);
    // Entered only after addButton(), whose call of removeButton() would erase the entry again.
    m_StandardButtons.insert(created, button);
    return created;
}

CNativeButton* CNativeButtonDialog::addButton(const QString& text, ButtonRole role, int id)
{
    if (role < NonDestructiveRole || role > RejectRole)
        return nullptr;
    auto* created = new CNativeButton(text, this);
    addButton(created, role, id);
    return created;
}

// Takes the button out of all records and gives up ownership without deleting it; the caller must
// delete it or give it a new parent.
void CNativeButtonDialog::removeButton(CNativeButton* button)
{
    if (!button)
        return;
    m_StandardButtons.remove(button);
    m_Ids.remove(button);
    for (QList<CNativeButton*>& list : m_Buttons)
        list.removeOne(button);
    // A button reported by destroyed() is already down to its QObject part, so it is erased by
    // address alone and not touched.
    if (!m_RemovingDestroyed) {
        disconnect(button, nullptr, this, nullptr);
        button->setParent(nullptr);
    }
}

// The first button of an empty dialog gets -2, the next -3. With ids -2 and 5 held, the smallest
// is -2 and the result is -3; lying below the held ids, it cannot repeat one.
int CNativeButtonDialog::nextAutomaticId() const
{
    if (m_Ids.isEmpty())
        return -2;
    int smallest = 0;
    bool first = true;
    for (const int id : m_Ids) {
        if (first || id < smallest)
            smallest = id;
        first = false;
    }
    return smallest - 1;
}

QList<CNativeButton*> CNativeButtonDialog::orderedButtons(int layout) const
{
    QList<CNativeButton*> ordered;
    const bool touchHorizontal = layout == TouchAHorizontalLayout || layout == TouchBHorizontalLayout;
    // Without a destructive button these layouts turn the order round: OK and Cancel come out as
    // Cancel, OK. With Delete added, the table applies and gives Delete, OK, Cancel.
    if (touchHorizontal && m_Buttons[DestructiveRole].isEmpty()) {
        for (const int role : {R, A, N})
            ordered += m_Buttons[role];
        return ordered;
    }
    for (const LayoutOrder& order : tbl_layoutOrders) {
        if (order.layout != layout)
            continue;
        for (const int role : order.roles)
            ordered += m_Buttons[role];
        return ordered;
    }
    // An unknown layout value gives an empty list, even if the dialog holds buttons.
    return ordered;
}

int CNativeButtonDialog::buttonRole(CNativeButton* button) const
{
    for (int role = NonDestructiveRole; role <= RejectRole; ++role)
        if (m_Buttons[role].contains(button))
            return role;
    return InvalidRole;
}

int CNativeButtonDialog::buttonId(CNativeButton* button) const
{
    return m_Ids.value(button, -1);
}

CNativeButton* CNativeButtonDialog::buttonById(int id) const
{
    for (auto it = m_Ids.cbegin(); it != m_Ids.cend(); ++it)
        if (it.value() == id)
            return it.key();
    return nullptr;
}

// Deletes the buttons, including those passed in from outside, so pointers to them end here. The
// outcome of the last click is kept.
void CNativeButtonDialog::clear()
{
    m_StandardButtons.clear();
    m_Ids.clear();
    for (QList<CNativeButton*>& list : m_Buttons) {
        while (!list.isEmpty()) {
            CNativeButton* button = list.takeFirst();
            // Disconnected before the delete, so destroyed() does not call onButtonDestroyed()
            // while this loop is changing the lists.
            disconnect(button, nullptr, this, nullptr);
            delete button;
        }
    }
}

bool CNativeButtonDialog::event(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return QQuickItem::event(event);
    // A button made from a text of its own has no entry here and keeps that text.
    for (auto it = m_StandardButtons.cbegin(); it != m_StandardButtons.cend(); ++it)
        it.key()->setText(standardButtonText(it.value()));
    return true;
}

void CNativeButtonDialog::resetClicked()
{
    m_ClickedId = -1;
    m_ClickedRole = InvalidRole;
    m_ClickedStandardButton = None;
}

// Recorded as RejectRole, so dialogCodeOfRole() gives Rejected, but with no id and no standard
// button.
void CNativeButtonDialog::finishWithoutButton()
{
    m_ClickedId = -1;
    m_ClickedRole = RejectRole;
    m_ClickedStandardButton = None;
    emit rejected();
    emit finished();
}

void CNativeButtonDialog::onButtonDestroyed()
{
    // The sender is only a QObject by now: find the button it was.
    QObject* object = sender();
    CNativeButton* button = nullptr;
    for (const QList<CNativeButton*>& list : m_Buttons)
        for (CNativeButton* candidate : list)
            if (static_cast<QObject*>(candidate) == object)
                button = candidate;
    for (auto it = m_Ids.cbegin(); !button && it != m_Ids.cend(); ++it)
        if (static_cast<QObject*>(it.key()) == object)
            button = it.key();
    if (!button)
        return;
    m_RemovingDestroyed = true;
    removeButton(button);
    m_RemovingDestroyed = false;
}

void CNativeButtonDialog::onButtonClicked()
{
    auto* button = qobject_cast<CNativeButton*>(sender());
    if (!button)
        return;
    m_ClickedStandardButton = m_StandardButtons.value(button, None);
    m_ClickedId = buttonId(button);
    m_ClickedRole = buttonRole(button);
    emit clicked(button);
    emit clicked(m_ClickedId);
    switch (m_ClickedRole) {
    case NonDestructiveRole:
        emit finishedNonDestructive();
        break;
    case DestructiveRole:
        emit finishedDestructive();
        break;
    case AcceptRole:
        emit accepted();
        break;
    case RejectRole:
        emit rejected();
        break;
    default:
        break;
    }
    emit finished();
}

void CNativeButtonDialog::showThroughHost(const QString& what)
{
    resetClicked();
    // An earlier showing is closed without an answer: neither rejected() nor finished() is emitted
    // for it.
    closeShowing();
    if (showOnHost(*INativeDialogHost::hook())) {
        // From here on an answer counts. One given from within showOnHost() would find m_Showing
        // still false and be refused, so a host must answer only after that call has returned.
        m_Showing = true;
        return;
    }
    // Nobody would ever answer: the question ends as rejected, after this
    // call returned (as a click would).
    LOG_WARNING << what << "cannot be shown";
    QMetaObject::invokeMethod(this, &CNativeButtonDialog::onShowFailed, Qt::QueuedConnection);
}

// A class that calls showThroughHost() without overriding this has its question answered as
// rejected.
bool CNativeButtonDialog::showOnHost(INativeDialogHost&)
{
    return false;
}

void CNativeButtonDialog::answerWithButton(int id)
{
    if (!m_Showing) {
        KX_ASSERT(m_Showing);
        return;
    }
    CNativeButton* button = buttonById(id);
    if (!button) {
        KX_ASSERT(button);
        return;
    }
    // Off screen first: a slot of the answer may show this dialog again.
    closeShowing();
    emit button->clicked();
}

void CNativeButtonDialog::answerWithoutButton()
{
    if (!m_Showing)
        return;
    closeShowing();
    finishWithoutButton();
}

void CNativeButtonDialog::onShowFailed()
{
    finishWithoutButton();
}

void CNativeButtonDialog::closeShowing()
{
    if (!m_Showing)
        return;
    // Cleared before the host is called, so a cancel reported from within close() finds no showing
    // and is not taken as an answer.
    m_Showing = false;
    INativeDialogHost::hook()->close(this);
}
