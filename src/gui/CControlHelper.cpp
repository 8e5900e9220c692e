#include "CControlHelper.h"

#include "CGlobal.h"
#include "gui/CQmlManager.h"

CControlHelper::CControlHelper(const QString& objectName)
    : m_ObjectName(objectName)
{ }

void CControlHelper::setQmlProperty(const char* property, bool mandatory, const QVariant& value) const
{
    if (CQmlManager::setQmlProperty(m_ObjectName, QString::fromLatin1(property), value) || !mandatory)
        return;
    LOG_FATAL(QStringLiteral("unable to set property %1 for qml view %2")
                  .arg(QString::fromLatin1(property), m_ObjectName));
}

QVariant CControlHelper::getQmlProperty(const char* property) const
{
    return CQmlManager::getQmlProperty(m_ObjectName, QString::fromLatin1(property));
}

void CControlHelper::invokeQmlMethod(const char* method, QVariant* result, const QVariant& argument) const
{
    CQmlManager::invokeQmlMethod(m_ObjectName, QString::fromLatin1(method), result, argument);
}

bool CControlHelper::connectFromQml(const char* signal, const QObject* receiver, const char* slot) const
{
    QObject* view = CQmlManager::getQmlView(m_ObjectName);
    const bool connected = view && QObject::connect(view, signal, receiver, slot);
    if (!connected)
        LOG_WARNING << "connect_result" << m_ObjectName << signal;
    return connected;
}
