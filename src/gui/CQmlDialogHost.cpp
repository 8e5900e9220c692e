/*
 * Shows alerts and choices as QML objects and carries the user's answer back to the control that
 * asked. showAlert() and showChoice() put their differences into a Question and share show(),
 * which closes an earlier showing, finds a place, creates and fills the object and then makes it
 * visible. The object's signals arrive in slots that find the control by looking up sender() in
 * m_Showings. close() ends a showing of either sort, also one handed to the plain windows, and is
 * where entries leave the two maps.
 */
#include "CQmlDialogHost.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include "CGlobal.h"
#include "CLog.h"
#include "gui/CNativeDialogHost.h"
#include "gui/CScreenRecorder.h"
#include "gui/CSingleQmlApplicationEngine.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeChoice.h"

namespace {

const QString kAlertUrl = QStringLiteral("qrc:/qml/Controls/AlertDialog.qml");
const QString kChoiceUrl = QStringLiteral("qrc:/qml/Controls/Choice.qml");

// Writes a property the QML object must have; false (with the assertion
// naming it) when it has none.
bool writeProperty(QObject* object, const char* name, const QVariant& value, const char* assertion)
{
    // QObject::setProperty() would quietly add a dynamic property under an unknown name.
    // QQmlProperty reports the missing one, so a renamed QML property is noticed. The write can
    // still return false when the value does not fit the type.
    QQmlProperty property(object, QLatin1String(name));
    if (!property.isValid()) {
        kxPrintAssert(assertion, __FILE__, __LINE__);
        return false;
    }
    return property.write(value);
}

// Prefers the first root object of an application engine if that is a window. The fallback may be
// null, which findPlace() checks.
QQuickWindow* applicationWindow(QQmlEngine* engine, CNativeButtonDialog* dialog)
{
    if (auto* application = qobject_cast<QQmlApplicationEngine*>(engine))
        if (!application->rootObjects().isEmpty())
            if (auto* window = qobject_cast<QQuickWindow*>(application->rootObjects().first()))
                return window;
    // A control declared in a scene of its own (the tests' windows).
    return dialog->window();
}

} // namespace

void CQmlDialogHost::registerHook()
{
    INativeDialogHost::setHook(instance());
}

CQmlDialogHost* CQmlDialogHost::instance()
{
    // The initializer runs once, even when two threads make the first call together. Moving the
    // host to the application's thread matters because show() refuses calls from any thread but
    // the host's; without an application object it stays in the thread that made it.
    static CQmlDialogHost* const s_Host = [] {
        auto* host = new CQmlDialogHost;
        if (QCoreApplication::instance())
            host->moveToThread(QCoreApplication::instance()->thread());
        return host;
    }();
    return s_Host;
}

// The alert passes the horizontal desktop layout and the choice the vertical one, so the same
// buttons may come in a different order.
QVariantList CQmlDialogHost::buttonModel(CNativeButtonDialog* dialog, int layout)
{
    QVariantList model;
    for (CNativeButton* button : dialog->orderedButtons(layout)) {
        model << QVariantMap{{QStringLiteral("btnText"), button->text()},
                             {QStringLiteral("btnID"), dialog->buttonId(button)},
                             {QStringLiteral("btnRole"), dialog->buttonRole(button)}};
    }
    return model;
}

// On false, place may be partly filled and must not be used; show() then turns to the plain
// window.
bool CQmlDialogHost::findPlace(CNativeButtonDialog* dialog, Place& place)
{
    QQmlContext* own = qmlContext(dialog);
    place.engine = own ? own->engine() : CSingleQmlApplicationEngine::existing();
    if (!place.engine)
        return false;
    place.window = applicationWindow(place.engine, dialog);
    if (!place.window)
        return false;
    // Items declared in a Window have the window as their QObject parent;
    // only their visual parent is its content item.
    QObject* theme = place.window->findChild<QObject*>(QStringLiteral("theme"));
    // The theme is required even when the control brings its own context, so a window without it
    // counts as not ready.
    if (!theme)
        return false;
    place.context = own ? own : qmlContext(theme);
    return place.context != nullptr;
}

// Creation is split in two so that setUp can connect signals and write properties before the
// object's completion handlers run. The parent that setUp assigns is what later owns the object.
QObject* CQmlDialogHost::create(const Place& place, const QString& url, const std::function<bool(QObject*)>& setUp)
{
    QQmlComponent component(place.engine, QUrl(url));
    QObject* object = component.beginCreate(place.context);
    if (!object) {
        LOG_WARNING << "question not made:" << component.errorString();
        KX_ASSERT(object);
        return nullptr;
    }
    const bool ok = setUp(object);
    // A begun creation has to be completed, so this runs even when set-up failed and the object is
    // about to be deleted.
    component.completeCreate();
    if (!ok) {
        KX_ASSERT(ok);
        object->deleteLater();
        return nullptr;
    }
    return object;
}

bool CQmlDialogHost::show(CNativeButtonDialog* dialog, const Question& question)
{
    if (!dialog || QThread::currentThread() != thread())
        return false;
    // Asking again for a control already on screen replaces the old showing, and keeps the control
    // from being in both maps.
    close(dialog);
    Place place;
    if (!findPlace(dialog, place)) {
        // Recorded before the plain window opens, so that a close() made during that call already
        // goes to CNativeDialogHost.
        m_OnPlainWindows.insert(dialog, true);
        return question.showOnPlainWindow();
    }
    QObject* object = create(place, question.url, [&](QObject* made) { return question.setUp(place.window, made); });
    if (!object)
        return false;
    // Entered before the object becomes visible: a signal sent from then on finds its control, and
    // the close() below finds the object to remove.
    m_Showings.insert(dialog, object);
    if (!writeProperty(object, question.shownProperty, true, question.shownAssertion)) {
        close(dialog);
        return false;
    }
    return true;
}

bool CQmlDialogHost::showAlert(CNativeAlertDialog* dialog)
{
    Question question;
    question.url = kAlertUrl;
    question.shownProperty = "visible";
    question.shownAssertion = "visibleProperty.isValid()";
    // The lambdas hold plain pointers to the dialog. They run inside show() and end with this
    // local Question, so they must not be stored for later.
    question.setUp = [this, dialog](QQuickWindow* window, QObject* made) { return setUpAlert(dialog, window, made); };
    question.showOnPlainWindow = [dialog] { return CNativeDialogHost::instance()->showAlert(dialog); };
    if (!show(dialog, question))
        return false;
    LOG_INFO << "alert shown:" << dialog->title();
    CScreenRecorder::recordWindow(qobject_cast<QQuickWindow*>(showing(dialog)), QStringLiteral("alert"));
    return true;
}

bool CQmlDialogHost::setUpAlert(CNativeAlertDialog* dialog, QQuickWindow* window, QObject* object)
{
    auto* alert = qobject_cast<QQuickWindow*>(object);
    if (!alert) {
        KX_ASSERT(alert);
        return false;
    }
    // The transient parent ties the alert to the window it belongs to on screen, while the QObject
    // parent decides its lifetime. The cast is needed because QWindow::setParent() takes a window
    // and would embed the alert in it.
    alert->setTransientParent(window);
    static_cast<QObject*>(alert)->setParent(dialog);
    // The close button and Escape end the alert without a button.
    bool ok = bool(connect(object, SIGNAL(closing(QQuickCloseEvent*)), this, SLOT(onAlertClosed())));
    // The signals are named as strings and resolved at run time, so a signal renamed in QML makes
    // connect() return false and the alert is not shown. With &= each connection is attempted even
    // after one has failed.
    ok &= bool(connect(object, SIGNAL(dismissed()), this, SLOT(onAlertClosed())));
    ok &= bool(connect(object, SIGNAL(buttonClicked(int)), this, SLOT(onAlertButtonClicked(int))));
    if (!ok)
        return false;
    if (!writeProperty(object, "text", dialog->text(), "textProperty.isValid()")
        || !writeProperty(object, "title", dialog->title(), "titleProperty.isValid()")
        || !writeProperty(object, "style", dialog->style(), "styleProperty.isValid()")
        || !writeProperty(object, "buttonModel",
                          buttonModel(dialog, CNativeButtonDialog::DesktopAHorizontalLayout),
                          "buttonModelProperty.isValid()"))
        return false;
    const int style = dialog->style();
    // The default style has no text fields, so the properties below are left alone.
    if (style == CNativeAlertDialog::Default)
        return true;
    // Both texts are emptied through writeProperty(), which also proves that the properties exist;
    // the plain setProperty() calls below rely on that.
    if (!writeProperty(object, "upperTextFieldText", QString(), "upperTextFieldTextProperty.isValid()")
        || !writeProperty(object, "lowerTextFieldText", QString(), "lowerTextFieldTextProperty.isValid()"))
        return false;
    QString upperPlaceholder;
    QString lowerPlaceholder;
    // Plain text uses the upper field, a password the lower one, and user name with password both.
    // readBackFields() has to follow the same assignment.
    if (style == CNativeAlertDialog::PlainTextInput)
        object->setProperty("upperTextFieldText", dialog->textField(CNativeAlertDialog::PlainText));
    if (style == CNativeAlertDialog::PasswordInput)
        object->setProperty("lowerTextFieldText", dialog->textField(CNativeAlertDialog::Password));
    if (style == CNativeAlertDialog::UserNamePasswordInput) {
        // Translations are found by this context string together with the source text, so changing
        // either loses the match.
        upperPlaceholder = QCoreApplication::translate("CNativeAlertDialogPrivate", "Username");
        lowerPlaceholder = QCoreApplication::translate("CNativeAlertDialogPrivate", "Password");
        object->setProperty("upperTextFieldText", dialog->textField(CNativeAlertDialog::UserName));
        object->setProperty("lowerTextFieldText", dialog->textField(CNativeAlertDialog::Password));
    }
    return writeProperty(object, "upperTextFieldPlaceholderText", upperPlaceholder,
                         "upperTextFieldPlaceholderTextProperty.isValid()")
        && writeProperty(object, "lowerTextFieldPlaceholderText", lowerPlaceholder,
                         "lowerTextFieldPlaceholderTextProperty.isValid()");
}

bool CQmlDialogHost::showChoice(CNativeChoice* choice)
{
    Question question;
    question.url = kChoiceUrl;
    // The choice is an item inside the main window and appears through its own "shown" property,
    // where the alert window uses "visible". close() hides the two in the same different ways.
    question.shownProperty = "shown";
    question.shownAssertion = "shownProperty.isValid()";
    question.setUp = [this, choice](QQuickWindow* window, QObject* made) { return setUpChoice(choice, window, made); };
    question.showOnPlainWindow = [choice] { return CNativeDialogHost::instance()->showChoice(choice); };
    if (!show(choice, question))
        return false;
    LOG_INFO << "choice shown:" << choice->title();
    return true;
}

bool CQmlDialogHost::setUpChoice(CNativeChoice* choice, QQuickWindow* window, QObject* object)
{
    auto* panel = qobject_cast<QQuickItem*>(object);
    if (!panel) {
        KX_ASSERT(panel);
        return false;
    }
    // The parent item puts the panel into the window's scene; the QObject parent makes it die with
    // its control.
    panel->setParentItem(window->contentItem());
    panel->setParent(choice);
    bool ok = bool(connect(object, SIGNAL(buttonClicked(int)), this, SLOT(onChoiceButtonClicked(int))));
    ok &= bool(connect(object, SIGNAL(canceled()), this, SLOT(onChoiceCanceled())));
    if (!ok)
        return false;
    return writeProperty(object, "title", choice->title(), "titleProperty.isValid()")
        && writeProperty(object, "buttonModel", buttonModel(choice, CNativeButtonDialog::DesktopAVerticalLayout),
                         "buttonModelProperty.isValid()");
}

CNativeButtonDialog* CQmlDialogHost::dialogOf(QObject* object) const
{
    // Searches by value, as the map is keyed by control. An object deleted elsewhere leaves a null
    // pointer in the map, and the first test keeps a null sender from matching it.
    for (auto it = m_Showings.cbegin(); it != m_Showings.cend(); ++it)
        if (it.value() && it.value() == object)
            return it.key();
    return nullptr;
}

// Copies only the fields that the style uses; for the default style nothing is stored.
void CQmlDialogHost::readBackFields(CNativeAlertDialog* dialog, QObject* object) const
{
    const QString upper = object->property("upperTextFieldText").toString();
    const QString lower = object->property("lowerTextFieldText").toString();
    switch (dialog->style()) {
    case CNativeAlertDialog::PlainTextInput:
        dialog->setTextField(CNativeAlertDialog::PlainText, upper);
        break;
    case CNativeAlertDialog::PasswordInput:
        dialog->setTextField(CNativeAlertDialog::Password, lower);
        break;
    case CNativeAlertDialog::UserNamePasswordInput:
        dialog->setTextField(CNativeAlertDialog::UserName, upper);
        dialog->setTextField(CNativeAlertDialog::Password, lower);
        break;
    default:
        break;
    }
}

void CQmlDialogHost::onAlertButtonClicked(int id)
{
    // The cast of a null pointer is null, so an unknown sender and a control of another type both
    // end in the branch below.
    auto* dialog = qobject_cast<CNativeAlertDialog*>(dialogOf(sender()));
    if (!dialog) {
        KX_ASSERT(dialog);
        return;
    }
    // The texts as the user left them go with a click only.
    readBackFields(dialog, sender());
    // Comes after the texts are stored, so the control's handling can read them. Nothing here
    // touches the dialog afterwards.
    dialog->onButtonClicked(id);
}

void CQmlDialogHost::onAlertClosed()
{
    auto* dialog = qobject_cast<CNativeAlertDialog*>(dialogOf(sender()));
    if (!dialog) {
        KX_ASSERT(dialog);
        return;
    }
    dialog->onDialogClosed();
}

void CQmlDialogHost::onChoiceButtonClicked(int id)
{
    auto* choice = qobject_cast<CNativeChoice*>(dialogOf(sender()));
    if (!choice) {
        KX_ASSERT(choice);
        return;
    }
    choice->onButtonClicked(id);
}

void CQmlDialogHost::onChoiceCanceled()
{
    auto* choice = qobject_cast<CNativeChoice*>(dialogOf(sender()));
    if (!choice) {
        KX_ASSERT(choice);
        return;
    }
    choice->onCanceled();
}

void CQmlDialogHost::close(CNativeButtonDialog* dialog)
{
    // take() removes the entry and yields false when there was none, so this both tests and
    // forgets.
    if (m_OnPlainWindows.take(dialog)) {
        CNativeDialogHost::instance()->close(dialog);
        return;
    }
    // Taken out of the map first, so a second close() for the same control finds nothing. The
    // pointer is also null if the object has already been deleted.
    const QPointer<QObject> object = m_Showings.take(dialog);
    if (!object)
        return;
    // The object may be in its own signal handler: it goes later, and
    // nothing it sends reaches the control any more.
    disconnect(object, nullptr, this, nullptr);
    if (auto* window = qobject_cast<QQuickWindow*>(object.data())) {
        window->setVisible(false);
        window->setTransientParent(nullptr);
    } else {
        object->setProperty("shown", false);
    }
    // Without a parent the object no longer dies with its control, which the answer's handler may
    // delete before the deferred deletion runs.
    object->setParent(nullptr);
    object->deleteLater();
}

// Also null for a control that is on a plain window.
QObject* CQmlDialogHost::showing(CNativeButtonDialog* dialog) const
{
    return m_Showings.value(dialog);
}
