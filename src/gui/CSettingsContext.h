#pragma once

#include <QObject>
#include <QRect>

// The settings as the QML reads them. Until the settings screens come, only
// what the shell reads: the landscape mode and the saved window geometry
// (kept in the user's QSettings under "qml/"), and whether web help is on.
class CSettingsContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool landscapeMode READ landscapeMode WRITE setLandscapeMode NOTIFY landscapeModeChanged)
    Q_PROPERTY(QRect windowGeometry READ windowGeometry WRITE setWindowGeometry NOTIFY windowGeometryChanged)
    Q_PROPERTY(bool webHelpEnabled READ webHelpEnabled NOTIFY webHelpEnabledChanged)

public:
    explicit CSettingsContext(QObject* parent = nullptr);

    bool landscapeMode() const;
    void setLandscapeMode(bool on);
    QRect windowGeometry() const;
    void setWindowGeometry(const QRect& geometry);
    bool webHelpEnabled() const;

signals:
    void landscapeModeChanged(bool on);
    void windowGeometryChanged();
    void webHelpEnabledChanged();
};
