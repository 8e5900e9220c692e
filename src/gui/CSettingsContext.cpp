#include "CSettingsContext.h"

#include <QSettings>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"

namespace {

const QString kZoomFactorKey = QStringLiteral("qml/zoomFactor");
// The tint of a setting that is no colour.
const QColor kFallbackTint(QStringLiteral("#e2037a"));

} // namespace

CSettingsContext::CSettingsContext(QObject* parent)
    : QObject(parent)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(hub, &CSwitchBoard::settingChanged, this, &CSettingsContext::onSettingChanged);
    connected &= bool(connect(hub, &CSwitchBoard::settingsReset, this, &CSettingsContext::onSettingsReset));
    KX_ASSERT(connected);
}

const QVector<double>& CSettingsContext::zoomFactorList()
{
    static const QVector<double> s_Factors{1.0, 1.25, 1.5};
    return s_Factors;
}

QColor CSettingsContext::tintColor() const
{
    if (m_TintColor.isValid())
        return m_TintColor;
    const QString text = QLatin1Char('#') + settings()->getString(ESetting::TintColor);
    m_TintColor = QColor::isValidColor(text) ? QColor(text) : kFallbackTint;
    return m_TintColor;
}

void CSettingsContext::setTintColor(const QColor& color)
{
    if (!color.isValid() || (m_TintColor.isValid() && m_TintColor == color))
        return;
    // Six lower-case hexadecimal digits without the number sign.
    if (!settings()->setSetting(ESetting::TintColor, color.name().mid(1)))
        return;
    m_TintColor = color;
    emit tintColorChanged(color);
}

double CSettingsContext::zoomFactor() const
{
    const QVector<double>& factors = zoomFactorList();
    const double stored = QSettings().value(kZoomFactorKey, factors.first()).toDouble();
    return factors.contains(stored) ? stored : factors.first();
}

void CSettingsContext::setZoomFactor(double factor)
{
    if (!(factor >= 1.0)) {
        KX_ASSERT((factor >= 1.0));
        return;
    }
    QSettings store;
    const double stored = store.value(kZoomFactorKey).toDouble();
    store.setValue(kZoomFactorKey, factor);
    store.sync();
    // The notice carries what the property reads: a factor outside the list
    // reads as the first one.
    if (stored != factor)
        emit zoomFactorChanged(zoomFactor());
}

QStringList CSettingsContext::zoomFactors() const
{
    QStringList texts;
    for (double factor : zoomFactorList())
        texts << QString::number(factor, 'f', 2);
    return texts;
}

void CSettingsContext::compareTintColor()
{
    const QColor shown = m_TintColor;
    m_TintColor = QColor();
    const QColor now = tintColor();
    if (now != shown)
        emit tintColorChanged(now);
}

void CSettingsContext::onSettingChanged(int id)
{
    if (id == ESetting::TintColor)
        compareTintColor();
    if (id == ESetting::EnableWebHelp)
        emit webHelpEnabledChanged();
}

void CSettingsContext::onSettingsReset()
{
    compareTintColor();
    emit webHelpEnabledChanged();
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
