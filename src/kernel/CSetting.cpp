#include "CSetting.h"

#include <limits>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"

bool CSetting::setValue(bool apply, const QString& value, bool setReadOnly, bool checkReadOnly, bool persist)
{
    const QString resolved = apply ? CSettings::resolveAtConstants(value) : QString();
    bool refused = false;
    {
        QWriteLocker locker(&m_Owner->m_Lock);
        if (m_ReadOnly && checkReadOnly) {
            refused = true;
        } else {
            if (setReadOnly)
                m_ReadOnly = true;
            if (apply && resolved != m_Value) {
                m_Value = resolved;
                if (persist)
                    m_Owner->storeValue(QLatin1String(g_SettingData[m_ID].name), resolved);
            }
        }
    }
    if (refused) {
        LOG_WARNING << "Parameter" << QLatin1String(g_SettingData[m_ID].name) << "is readonly";
        return false;
    }
    return true;
}

void CSetting::reset()
{
    setValue(true, g_SettingData[m_ID].defaultValue, false, false, false);
    m_Owner->removeStoredValue(QLatin1String(g_SettingData[m_ID].name));
}

QString CSetting::toString() const
{
    return m_Owner->settingText(m_ID);
}

CPath CSetting::toPath() const
{
    KX_ASSERT(g_SettingData[(int)m_ID].type == CSetting::Path);
    return CPath(toString());
}

qint64 CSetting::toInt() const
{
    const QString text = toString();
    const QLatin1String name(g_SettingData[m_ID].name);
    qint64 number = 0;
    switch (g_SettingData[m_ID].type) {
    case Int: {
        bool ok = false;
        number = text.toLongLong(&ok, 10);
        if (!ok) {
            LOG_WARNING << "Parameter" << name << "invalid integer value" << text;
            number = 0;
        }
        break;
    }
    case Enum:
    case Bool: {
        const int index = m_Choices.indexOf(text);
        if (index < 0)
            LOG_WARNING << "Parameter" << name << "unrecognized value" << text;
        else
            number = index;
        break;
    }
    case String:
    case Path: LOG_WARNING << "Parameter" << name << "is a string value" << text; break;
    }
    QReadLocker locker(&m_Owner->m_Lock);
    return qBound(m_Minimum, number, m_Maximum);
}

double CSetting::toDouble() const
{
    return toString().toDouble();
}

bool CSetting::isReadOnly() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_ReadOnly;
}

QString CSetting::rawValue() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_Value;
}

qint64 CSetting::minimum() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_Minimum;
}

qint64 CSetting::maximum() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_Maximum;
}
