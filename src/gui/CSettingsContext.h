#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QVector>

// The settings as the QML reads them. Until the settings screens come, only
// what the shell and the theme read: the tint colour (a setting), the zoom
// factor, the landscape mode and the saved window geometry (kept in the
// user's QSettings under "qml/"), and whether web help is on (a setting).
class CSettingsContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor NOTIFY tintColorChanged)
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactor NOTIFY zoomFactorChanged)
    Q_PROPERTY(bool landscapeMode READ landscapeMode WRITE setLandscapeMode NOTIFY landscapeModeChanged)
    Q_PROPERTY(QRect windowGeometry READ windowGeometry WRITE setWindowGeometry NOTIFY windowGeometryChanged)
    Q_PROPERTY(bool webHelpEnabled READ webHelpEnabled NOTIFY webHelpEnabledChanged)

public:
    explicit CSettingsContext(QObject* parent = nullptr);

    // The zoom factors offered: 1.0, 1.25, 1.5.
    static const QVector<double>& zoomFactorList();

    QColor tintColor() const;
    void setTintColor(const QColor& color);
    double zoomFactor() const;
    void setZoomFactor(double factor);

    bool landscapeMode() const;
    void setLandscapeMode(bool on);
    QRect windowGeometry() const;
    void setWindowGeometry(const QRect& geometry);
    bool webHelpEnabled() const;

    // The factors of zoomFactorList() as texts ("1.00", "1.25", "1.50").
    Q_INVOKABLE QStringList zoomFactors() const;

signals:
    void tintColorChanged(QColor color);
    void zoomFactorChanged(double factor);
    void landscapeModeChanged(bool on);
    void windowGeometryChanged();
    void webHelpEnabledChanged();

public slots:
    void onSettingChanged(int id);
    void onSettingsReset();

private:
    void compareTintColor();

    // The colour last shown, or invalid before the first read.
    mutable QColor m_TintColor;
};
