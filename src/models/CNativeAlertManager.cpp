#include "CNativeAlertManager.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "CGlobal.h"
#include "models/CNativeAlertDialog.h"

namespace {

QByteArray alertDoneSignal()
{
    return QByteArray(SIGNAL(alertDone(CAlertResponse)));
}

} // namespace

CNativeAlertManager* CNativeAlertManager::instance()
{
    static QMutex s_Mutex;
    static CNativeAlertManager* s_Instance = nullptr;
    QMutexLocker lock(&s_Mutex);
    if (!s_Instance) {
        s_Instance = new CNativeAlertManager;
        // The dialogs are shown on the GUI thread, whoever asked first.
        if (QCoreApplication::instance())
            s_Instance->moveToThread(QCoreApplication::instance()->thread());
    }
    return s_Instance;
}

CNativeAlertManager::CNativeAlertManager()
{
    qRegisterMetaType<CAlertResponse>("CAlertResponse");
    qRegisterMetaType<CNativeButtonDialog::StandardButton>("CNativeButtonDialog::StandardButton");
}

CNativeAlertManager::~CNativeAlertManager()
{
    delete m_Dialog;
}

void CNativeAlertManager::showAlert(CAlertRequest request)
{
    QMutexLocker lock(&m_Mutex);
    const bool wasIdle = m_Queue.isEmpty();
    m_Queue.append(std::move(request));
    if (wasIdle)
        QMetaObject::invokeMethod(this, &CNativeAlertManager::onShowAlert, Qt::QueuedConnection);
}

int CNativeAlertManager::pendingCount() const
{
    QMutexLocker lock(&m_Mutex);
    return m_Queue.size();
}

CNativeAlertDialog* CNativeAlertManager::currentDialog() const
{
    QMutexLocker lock(&m_Mutex);
    return m_Dialog;
}

void CNativeAlertManager::onShowAlert()
{
    QMutexLocker lock(&m_Mutex);
    if (m_Queue.isEmpty())
        return;
    CAlertRequest& request = m_Queue.first();
    auto* dialog = new CNativeAlertDialog;
    delete m_Dialog;
    m_Dialog = dialog;
    dialog->setStyle(request.style);
    dialog->setTitle(request.title());
    dialog->setText(request.text());
    dialog->setStandardButtons(CNativeButtonDialog::StandardButtons(request.standardButtons));
    dialog->setTextFields(request.textFields);
    connect(dialog, &CNativeButtonDialog::finished, this, &CNativeAlertManager::onAlertDone, Qt::QueuedConnection);
    if (request.receiver() && !request.member().isEmpty())
        connect(this, alertDoneSignal().constData(), request.receiver(), request.member().constData(),
                Qt::QueuedConnection);
    if (request.callback()) {
        const CAlertRequest::Callback callback = request.callback();
        request.setConnection(connect(this, &CNativeAlertManager::alertDone, this, callback, Qt::QueuedConnection));
    }
    dialog->show();
}

void CNativeAlertManager::onAlertDone()
{
    QMutexLocker lock(&m_Mutex);
    if (!m_Dialog || m_Queue.isEmpty())
        return;
    CNativeAlertDialog* dialog = m_Dialog;
    m_Dialog = nullptr;
    CAlertResponse answer;
    answer.result = CNativeButtonDialog::dialogCodeOfRole(dialog->clickedRole());
    answer.setButton(dialog->clickedStandardButton());
    answer.textFields = dialog->textFields();
    dialog->deleteLater();
    const CAlertRequest request = m_Queue.takeFirst();
    answer.style = request.style;
    answer.setKey(request.key());
    if (!m_Queue.isEmpty())
        QMetaObject::invokeMethod(this, &CNativeAlertManager::onShowAlert, Qt::QueuedConnection);
    lock.unlock();

    emit alertDone(answer);
    // The calls just posted are still delivered; later answers are not.
    if (request.receiver() && !request.member().isEmpty())
        disconnect(this, alertDoneSignal().constData(), request.receiver(), request.member().constData());
    if (request.connection())
        disconnect(request.connection());
}

void showNativeAlert(const QString& title, const QString& text, int standardButtons,
                     const CAlertRequest::Callback& callback)
{
    CAlertRequest request;
    request.setTitle(title);
    request.setText(text);
    request.standardButtons = standardButtons;
    request.setCallback(callback);
    CNativeAlertManager::instance()->showAlert(request);
}
