#include "core/CUserAddress.h"

#include <QXmlStreamReader>

#include "CGlobal.h"
#include "db/CDBQuery.h"

void CUserAddress::loadFromDB(const CDBQuery& row)
{
    m_ID = row.getUInt(QStringLiteral("ID"));
    m_UserRegName = row.getString(QStringLiteral("UserRegName"));
    m_RegServerName = row.getString(QStringLiteral("RegServerName"));
    m_RegEmail = row.getString(QStringLiteral("RegEmail"));
    loadProfile(row.getString(QStringLiteral("UserProfile")));
    // Entries with a user name but no server belong to the default server.
    if (!m_UserRegName.isEmpty() && m_RegServerName.isEmpty())
        m_RegServerName = QStringLiteral("QuillmereMaster");
}

void CUserAddress::loadProfile(const QString& xml)
{
    m_FullName = QString();
    m_Phone = QString();
    m_Mobile = QString();
    if (xml.isEmpty())
        return;
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Profile"))
            continue; // descend into the root
        QString* field = nullptr;
        if (reader.name() == QLatin1String("FullName"))
            field = &m_FullName;
        else if (reader.name() == QLatin1String("Phone"))
            field = &m_Phone;
        else if (reader.name() == QLatin1String("Mobile"))
            field = &m_Mobile;
        if (!field) {
            reader.skipCurrentElement();
            continue;
        }
        // An element that is there but empty is a set, empty value.
        const QString text = reader.readElementText();
        *field = text.isNull() ? QLatin1String("") : text;
    }
    if (reader.hasError()) {
        LOG_CRITICAL << "Cannot load user profile data." << reader.errorString();
        m_FullName = QString();
        m_Phone = QString();
        m_Mobile = QString();
    }
}

bool CUserAddress::isPlaceholderUserName(const QString& name)
{
    if (name.size() < 10 || name.at(0) != QLatin1Char('$'))
        return false;
    int i = 1;
    while (i < name.size()) {
        const QChar c = name.at(i);
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            break;
        ++i;
    }
    // The dash stands at the sixth place or later.
    if (i < 5 || i >= name.size() || name.at(i) != QLatin1Char('-'))
        return false;
    const int digits = name.size() - i - 1;
    if (digits < 4)
        return false;
    for (int k = i + 1; k < name.size(); ++k) {
        if (name.at(k) < QLatin1Char('0') || name.at(k) > QLatin1Char('9'))
            return false;
    }
    return true;
}
