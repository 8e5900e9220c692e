// The settings the theme reads: the tint colour (a setting) and the zoom
// factor (the user's store).
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CSettingData.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "gui/CSettingsContext.h"

namespace {

const QString kZoomKey = QStringLiteral("qml/zoomFactor");

} // namespace

// Leaves the tint setting and the stored zoom factor as the test found them.
class SettingsContextTest : public ::testing::Test
{
protected:
    SettingsContextTest()
        : m_Zoom(QSettings().value(kZoomKey))
    { }
    ~SettingsContextTest() override
    {
        settings()->resetSetting(ESetting::TintColor);
        QSettings store;
        if (m_Zoom.isValid())
            store.setValue(kZoomKey, m_Zoom);
        else
            store.remove(kZoomKey);
    }

    QVariant m_Zoom;
};

TEST_F(SettingsContextTest, TintReadsTheSettingOrTheFallback)
{
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {{"ffffff", "#ffffff"}, {"2a6bd1", "#2a6bd1"}, {"xyz", "#e2037a"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(settings()->setSetting(ESetting::TintColor, QString::fromLatin1(c.stored)));
        CSettingsContext context;
        EXPECT_EQ(context.tintColor().name(), QLatin1String(c.shown)) << c.stored;
    }
}

TEST_F(SettingsContextTest, TintWriteStoresLowerCaseDigitsAndSignalsOnce)
{
    CSettingsContext context;
    QSignalSpy changed(&context, &CSettingsContext::tintColorChanged);
    context.setTintColor(QColor(QStringLiteral("#E2037A")));
    EXPECT_EQ(settings()->getString(ESetting::TintColor), QStringLiteral("e2037a"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QColor>().name(), QStringLiteral("#e2037a"));
    // The same colour again, an invalid one, and the queued notice of the
    // write itself change nothing.
    context.setTintColor(QColor(QStringLiteral("#e2037a")));
    context.setTintColor(QColor());
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SettingsContextTest, TintFollowsAChangedSetting)
{
    CSettingsContext context;
    EXPECT_TRUE(context.tintColor().isValid());
    QSignalSpy changed(&context, &CSettingsContext::tintColorChanged);
    ASSERT_TRUE(settings()->setSetting(ESetting::TintColor, QStringLiteral("123456")));
    ASSERT_TRUE(qmWaitFor([&] { return changed.count() == 1; }, 10000));
    EXPECT_EQ(context.tintColor().name(), QStringLiteral("#123456"));
}

TEST_F(SettingsContextTest, ZoomReadsOnlyOfferedFactors)
{
    CSettingsContext context;
    const struct
    {
        QVariant stored;
        double shown;
    } cases[] = {{QVariant(), 1.0}, {1.25, 1.25}, {1.5, 1.5}, {1.3, 1.0}, {QStringLiteral("big"), 1.0}};
    for (const auto& c : cases) {
        QSettings store;
        if (c.stored.isValid())
            store.setValue(kZoomKey, c.stored);
        else
            store.remove(kZoomKey);
        EXPECT_EQ(context.zoomFactor(), c.shown) << c.stored.toString().toStdString();
    }
    EXPECT_EQ(context.zoomFactors(), (QStringList{"1.00", "1.25", "1.50"}));
}

TEST_F(SettingsContextTest, ZoomWriteSignalsWhatThePropertyReads)
{
    QSettings().setValue(kZoomKey, 1.0);
    CSettingsContext context;
    QSignalSpy changed(&context, &CSettingsContext::zoomFactorChanged);
    context.setZoomFactor(1.25);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDouble(), 1.25);
    context.setZoomFactor(1.25);
    EXPECT_EQ(changed.count(), 1);
    // A factor outside the list is stored, but reads (and is announced) as 1.0.
    context.setZoomFactor(1.3);
    EXPECT_EQ(QSettings().value(kZoomKey).toDouble(), 1.3);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toDouble(), context.zoomFactor());
    EXPECT_EQ(context.zoomFactor(), 1.0);
}

TEST_F(SettingsContextTest, ZoomBelowOneIsRefused)
{
    QSettings().setValue(kZoomKey, 1.5);
    CSettingsContext context;
    QSignalSpy changed(&context, &CSettingsContext::zoomFactorChanged);
    QmLogCapture log;
    context.setZoomFactor(0.5);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("(factor >= 1.0)")));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(context.zoomFactor(), 1.5);
}

// The autostart switch makes and removes the program's own entry in the
// user's autostart folder, and reads it back.
TEST_F(SettingsContextTest, AutostartSwitchMakesAndRemovesTheEntry)
{
    CSettingsContext context;
    QSignalSpy changed(&context, &CSettingsContext::autoStartChanged);
    context.setAutoStart(true);
    EXPECT_TRUE(context.autoStart());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    context.setAutoStart(false);
    EXPECT_FALSE(context.autoStart());
    EXPECT_FALSE(changed.last().at(0).toBool());
}

// The registration server's settings come with the registration and carry no
// change notice of their own: the web help follows them once the
// registration changed.
TEST_F(SettingsContextTest, WebHelpFollowsTheRegistrationServersSettings)
{
    CSettingsContext context;
    const bool before = context.webHelpEnabled();
    QSignalSpy changed(&context, &CSettingsContext::webHelpEnabledChanged);
    const QString value = before ? QStringLiteral("false") : QStringLiteral("true");
    settings()->applySettingList({CSettingEntry{QString(), QStringLiteral("enable-web-help"), value}},
                                 CSettings::eSourceRegistrationServer);
    emit CSwitchBoard::instance()->doRegistrationChanged();
    EXPECT_TRUE(qmWaitFor([&] { return changed.count() == 1; })) << changed.count();
    EXPECT_EQ(context.webHelpEnabled(), !before);
    settings()->resetSetting(ESetting::EnableWebHelp);
}
