/*
 * Builds a widget window for an alert or a choice and hands the answer back to the control.
 * showAlert() and showChoice() close an earlier window of the same control, build a new one,
 * record it in m_Windows and show it without waiting. A click reaches the control's
 * onButtonClicked(); ending the window otherwise runs its close callback, at most once. close()
 * removes the record, silences the callback and deletes the window later. The callbacks hold the
 * control through a QPointer, as it may be destroyed while its window is open.
 */
#include "CNativeDialogHost.h"

#include <functional>

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include "CGlobal.h"
#include "gui/CScreenRecorder.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeChoice.h"

namespace {

// A window whose close and Escape end the question without a button.
class CQuestionWindow : public QDialog
{
public:
    explicit CQuestionWindow(std::function<void()> onClose)
        : m_OnClose(std::move(onClose))
    { }

    // QDialog::reject() is not called, so Escape alone does not hide the window; hiding is left to
    // the host's close().
    void reject() override { closeQuestion(); }
    // The question was ended elsewhere: closing no longer answers it.
    void forget() { m_OnClose = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closeQuestion();
        // For a visible dialog the base calls reject(), which finds the callback already used and
        // does not answer again.
        QDialog::closeEvent(event);
    }

private:
    void closeQuestion()
    {
        if (m_OnClose) {
            // Moved to a local first: the callback may lead to close() and forget(), which would
            // otherwise destroy the function while it runs. The reset that follows is needed
            // because a moved-from std::function need not be empty, and it keeps a nested close
            // from answering twice.
            const std::function<void()> onClose = std::move(m_OnClose);
            m_OnClose = nullptr;
            onClose();
        }
    }

    std::function<void()> m_OnClose;
};

QLineEdit* addField(QBoxLayout* layout, const char* name, bool password, const QString& text,
                    const QString& placeholder)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    field->setPlaceholderText(placeholder);
    // The layout makes the field a child of the window, which then deletes it.
    layout->addWidget(field);
    return field;
}

// A label that shows its text as plain text, whatever it holds.
QLabel* plainLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// One push button per answer, in the control's layout order; a click hands
// the button's id to answer.
void addButtons(QBoxLayout* layout, QDialog* window, CNativeButtonDialog* dialog, int buttonLayout,
                const std::function<void(int)>& answer)
{
    bool first = true;
    for (CNativeButton* button : dialog->orderedButtons(buttonLayout)) {
        const int id = dialog->buttonId(button);
        auto* push = new QPushButton(button->text(), window);
        push->setObjectName(QStringLiteral("button_%1").arg(id));
        // With auto-default on, the focused button would take over Enter; this way Enter stays
        // with the first button in the order.
        push->setAutoDefault(false);
        push->setDefault(first);
        first = false;
        // The answer function is copied, since the reference is gone by the time of a click. The
        // window as context ends the connection together with the window.
        QObject::connect(push, &QPushButton::clicked, window, [answer, id] { answer(id); });
        layout->addWidget(push);
    }
}

} // namespace

void CNativeDialogHost::registerHook()
{
    INativeDialogHost::setHook(instance());
}

CNativeDialogHost* CNativeDialogHost::instance()
{
    // The initialiser runs once even if threads race for it. The host then lives as long as the
    // program, on the application's thread, which canShow() compares with the caller's.
    static CNativeDialogHost* const s_Host = [] {
        auto* host = new CNativeDialogHost;
        if (QCoreApplication::instance())
            host->moveToThread(QCoreApplication::instance()->thread());
        return host;
    }();
    return s_Host;
}

bool CNativeDialogHost::canShow() const
{
    // Widgets need a QApplication; a plain QCoreApplication or QGuiApplication is refused.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        KX_ASSERT(qApp);
        return false;
    }
    if (QThread::currentThread() != thread()) {
        KX_ASSERT(QThread::currentThread() == thread());
        return false;
    }
    return !QCoreApplication::closingDown();
}

bool CNativeDialogHost::showAlert(CNativeAlertDialog* dialog)
{
    if (!dialog || !canShow())
        return false;
    // A control has at most one window. Without this, the insert below would drop the old window's
    // record and leave it on screen, still able to answer.
    close(dialog);
    QPointer<CNativeAlertDialog> guard(dialog);
    auto* window = new CQuestionWindow([guard] {
        if (guard)
            guard->onDialogClosed();
    });
    window->setObjectName(QStringLiteral("alertDialog"));
    window->setWindowTitle(dialog->title());
    auto* column = new QVBoxLayout(window);
    column->setSpacing(10);
    if (!dialog->text().isEmpty())
        column->addWidget(plainLabel(dialog->text(), "alertText"));

    // Plain text input uses the upper field, password input the lower one, and user name with
    // password both; for another style both stay null and the window has only its text and
    // buttons.
    QLineEdit* upper = nullptr;
    QLineEdit* lower = nullptr;
    const int style = dialog->style();
    const QString userPlaceholder = QCoreApplication::translate("CNativeAlertDialogPrivate", "Username");
    const QString passwordPlaceholder = QCoreApplication::translate("CNativeAlertDialogPrivate", "Password");
    if (style == CNativeAlertDialog::PlainTextInput)
        upper = addField(column, "upperTextField", false, dialog->textField(CNativeAlertDialog::PlainText), {});
    if (style == CNativeAlertDialog::UserNamePasswordInput)
        upper = addField(column, "upperTextField", false, dialog->textField(CNativeAlertDialog::UserName),
                         userPlaceholder);
    if (style == CNativeAlertDialog::PasswordInput || style == CNativeAlertDialog::UserNamePasswordInput)
        lower = addField(column, "lowerTextField", true, dialog->textField(CNativeAlertDialog::Password),
                         style == CNativeAlertDialog::UserNamePasswordInput ? passwordPlaceholder : QString());

    auto* row = new QHBoxLayout;
    row->addStretch();
    column->addLayout(row);
    const QPointer<QLineEdit> upperField(upper);
    const QPointer<QLineEdit> lowerField(lower);
    addButtons(row, window, dialog, CNativeButtonDialog::DesktopAHorizontalLayout, [guard, upperField, lowerField,
                                                                                    style](int id) {
        if (!guard)
            return;
        // The texts as the user left them go with a click only.
        if (style == CNativeAlertDialog::PlainTextInput && upperField)
            guard->setTextField(CNativeAlertDialog::PlainText, upperField->text());
        if (style == CNativeAlertDialog::UserNamePasswordInput && upperField)
            guard->setTextField(CNativeAlertDialog::UserName, upperField->text());
        if (lowerField)
            guard->setTextField(CNativeAlertDialog::Password, lowerField->text());
        // Comes last, so the control already holds the edited texts when it handles the click,
        // which may also lead to close() for this window.
        guard->onButtonClicked(id);
    });
    if (upper)
        upper->setFocus();
    else if (lower)
        lower->setFocus();
    m_Windows.insert(dialog, window);
    // Does not block: true tells the caller that the question is on screen, and the answer comes
    // later through the callbacks.
    window->show();
    LOG_INFO << "alert shown:" << dialog->title();
    CScreenRecorder::recordWindow(window, QStringLiteral("alert"));
    return true;
}

bool CNativeDialogHost::showChoice(CNativeChoice* choice)
{
    if (!choice || !canShow())
        return false;
    close(choice);
    QPointer<CNativeChoice> guard(choice);
    auto* window = new CQuestionWindow([guard] {
        if (guard)
            guard->onCanceled();
    });
    window->setObjectName(QStringLiteral("choicePanel"));
    auto* column = new QVBoxLayout(window);
    if (!choice->title().isEmpty())
        column->addWidget(plainLabel(choice->title(), "choiceTitle"));
    addButtons(column, window, choice, CNativeButtonDialog::DesktopAVerticalLayout, [guard](int id) {
        if (guard)
            guard->onButtonClicked(id);
    });
    m_Windows.insert(choice, window);
    window->show();
    LOG_INFO << "choice shown:" << choice->title();
    CScreenRecorder::recordWindow(window, QStringLiteral("choice"));
    return true;
}

void CNativeDialogHost::close(CNativeButtonDialog* dialog)
{
    // Taking the entry out first makes a second close() find nothing, and an unknown control gives
    // null and ends here. The cast below relies on the map holding only windows made as
    // CQuestionWindow.
    const QPointer<QDialog> window = m_Windows.take(dialog);
    if (!window)
        return;
    // The window may be in its own click or close handler: it goes later,
    // and closing it no longer answers anything.
    auto* question = static_cast<CQuestionWindow*>(window.data());
    question->forget();
    // Hiding sends no close event, so the window's close handler is not entered again.
    question->hide();
    question->deleteLater();
}

QDialog* CNativeDialogHost::window(CNativeButtonDialog* dialog) const
{
    // Null for a control without an entry and also for a window that has been destroyed, because
    // the map holds QPointers.
    return m_Windows.value(dialog);
}
