/*
 * Runs a first-in, first-out queue of choice questions with one panel at a time. A request wakes
 * onShowChoice() only if the queue was empty; that slot builds the panel for the head, and
 * onChoiceDone() takes the head out, sends the answer and wakes onShowChoice() for the next. A
 * receiver is connected to choiceDone() only while its own question is being handled, which keeps
 * it from getting the answers to others.
 */
#include "CNativeChoiceManager.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "CGlobal.h"
#include "models/CNativeChoice.h"

namespace {

QByteArray choiceDoneSignal()
{
    // Spelled once, so connect() and disconnect() name the same signal; the text form is needed
    // because a request names its slot as text.
    return QByteArray(SIGNAL(choiceDone(CChoiceResponse)));
}

// Adds one answer of a request to the panel; false for an entry of an
// unknown type.
bool addEntry(CNativeChoice* choice, const QVariant& entry)
{
    if (entry.userType() == qMetaTypeId<CChoiceRequest::StandardButton>()) {
        const auto button = entry.value<CChoiceRequest::StandardButton>();
        choice->addButton(CNativeButtonDialog::StandardButton(button.button), button.id);
        return true;
    }
    if (entry.userType() == qMetaTypeId<CChoiceRequest::CustomButton>()) {
        const auto button = entry.value<CChoiceRequest::CustomButton>();
        choice->addButton(button.text, CNativeButtonDialog::ButtonRole(button.role), button.id);
        return true;
    }
    return false;
}

} // namespace

CNativeChoiceManager* CNativeChoiceManager::instance()
{
    static QMutex s_Mutex;
    static CNativeChoiceManager* s_Instance = nullptr;
    QMutexLocker lock(&s_Mutex);
    if (!s_Instance) {
        s_Instance = new CNativeChoiceManager;
        if (QCoreApplication::instance())
            s_Instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return s_Instance;
}

CNativeChoiceManager::CNativeChoiceManager()
{
    qRegisterMetaType<CChoiceResponse>("CChoiceResponse");
    qRegisterMetaType<CChoiceRequest::StandardButton>("CChoiceRequest::StandardButton");
    qRegisterMetaType<CChoiceRequest::CustomButton>("CChoiceRequest::CustomButton");
}

CNativeChoiceManager::~CNativeChoiceManager()
{
    delete m_Choice;
}

void CNativeChoiceManager::showChoice(CChoiceRequest request)
{
    QMutexLocker lock(&m_Mutex);
    const bool wasIdle = m_Queue.isEmpty();
    m_Queue.append(std::move(request));
    // A question on screen stays in the queue, so a non-empty queue means onChoiceDone() will show
    // the next one; a second wake-up would replace the open panel.
    if (wasIdle)
        QMetaObject::invokeMethod(this, &CNativeChoiceManager::onShowChoice, Qt::QueuedConnection);
}

int CNativeChoiceManager::pendingCount() const
{
    QMutexLocker lock(&m_Mutex);
    return m_Queue.size();
}

CNativeChoice* CNativeChoiceManager::currentChoice() const
{
    QMutexLocker lock(&m_Mutex);
    return m_Choice;
}

void CNativeChoiceManager::onShowChoice()
{
    QMutexLocker lock(&m_Mutex);
    if (m_Queue.isEmpty())
        return;
    const CChoiceRequest& request = m_Queue.first();
    auto* choice = new CNativeChoice;
    delete m_Choice;
    m_Choice = choice;
    choice->setStyle(request.style);
    choice->setTitle(request.title());
    for (const QVariant& entry : request.buttons()) {
        const bool added = addEntry(choice, entry);
        KX_ASSERT(added);
    }
    // Queued, so onChoiceDone() runs after the lock is released; a direct call from within show()
    // would lock m_Mutex twice in one thread.
    connect(choice, &CNativeButtonDialog::finished, this, &CNativeChoiceManager::onChoiceDone, Qt::QueuedConnection);
    if (request.receiver() && !request.member().isEmpty())
        connect(this, choiceDoneSignal().constData(), request.receiver(), request.member().constData(),
                Qt::QueuedConnection);
    choice->show();
}

void CNativeChoiceManager::onChoiceDone()
{
    QMutexLocker lock(&m_Mutex);
    if (!m_Choice || m_Queue.isEmpty())
        return;
    CNativeChoice* choice = m_Choice;
    m_Choice = nullptr;
    CChoiceResponse answer;
    answer.result = CNativeButtonDialog::dialogCodeOfRole(choice->clickedRole());
    answer.setButtonID(choice->clickedId());
    choice->deleteLater();
    // Copied out of the queue, since the receiver is still needed after the lock is released.
    const CChoiceRequest request = m_Queue.takeFirst();
    answer.style = request.style;
    answer.setKey(request.key());
    if (!m_Queue.isEmpty())
        QMetaObject::invokeMethod(this, &CNativeChoiceManager::onShowChoice, Qt::QueuedConnection);
    lock.unlock();

    // Emitted without the lock, so a directly connected slot may queue a new question. The next
    // panel is only posted, so its receiver is not yet connected.
    emit choiceDone(answer);
    // The queued delivery to the receiver is already posted and survives the disconnect.
    if (request.receiver() && !request.member().isEmpty())
        disconnect(this, choiceDoneSignal().constData(), request.receiver(), request.member().constData());
}
