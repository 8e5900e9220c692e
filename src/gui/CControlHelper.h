#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "KXPhrase.h"

// Reaches one QML object of the login pages by its object name, from any
// thread: every call looks the object up again through CQmlManager, so it
// keeps no pointer into the QML scene.
class CControlHelper : public QObject
{
    Q_OBJECT

public:
    explicit CControlHelper(const QString& objectName);

    const QString& objectName() const { return m_ObjectName; }

    // A mandatory write that fails means the loaded pages do not match the
    // host: the process ends with the property's and object's names.
    void setQmlProperty(const char* property, bool mandatory, const QVariant& value) const;
    QVariant getQmlProperty(const char* property) const;
    // An argument equal to QVariant(0) means none.
    void invokeQmlMethod(const char* method, QVariant* result = nullptr, const QVariant& argument = QVariant(0)) const;
    // QObject::connect of the QML object's signal; a refusal is logged.
    bool connectFromQml(const char* signal, const QObject* receiver, const char* slot) const;

public slots:
    void setVisible(bool visible) { setQmlProperty("visible", true, visible); }
    void setEnabled(bool enabled) { setQmlProperty("enabled", true, enabled); }
    void setText(const char* utf8) { setQmlProperty("text", true, QString::fromUtf8(utf8)); }
    void setText(const KXPhrase& phrase) { setQmlProperty("text", true, phrase.toString()); }
    void setText(const QString& text) { setQmlProperty("text", true, text); }

private:
    QString m_ObjectName;
};
