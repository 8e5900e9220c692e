#include "CSettingsContext.h"

#include <QSettings>

#include "CSettings.h"

CSettingsContext::CSettingsContext(QObject* parent)
    : QObject(parent)
{
    connect(settings(), &CSettings::settingChanged, this, [this](int id) {
        if (id == ESetting::EnableWebHelp)
            emit webHelpEnabledChanged();
    });
}

bool CSettingsContext::landscapeMode() const
{
    return QSettings().value(QStringLiteral("qml/landscapeMode"), false).toBool();
}

void CSettingsContext::setLandscapeMode(bool on)
{
    if (on == landscapeMode())
        return;
    QSettings().setValue(QStringLiteral("qml/landscapeMode"), on);
    emit landscapeModeChanged(on);
}

QRect CSettingsContext::windowGeometry() const
{
    return QSettings().value(QStringLiteral("qml/windowGeometry")).toRect();
}

void CSettingsContext::setWindowGeometry(const QRect& geometry)
{
    if (geometry == windowGeometry())
        return;
    QSettings settings;
    settings.setValue(QStringLiteral("qml/windowGeometry"), geometry);
    settings.sync();
    emit windowGeometryChanged();
}

bool CSettingsContext::webHelpEnabled() const
{
    return settings()->getBool(ESetting::EnableWebHelp);
}
