// Product customisation of translated texts.
#include <gtest/gtest.h>

#include "CSettings.h"
#include "SettingsTestSupport.h"
#include "system/CTranslator.h"

namespace {

class TranslatorTest : public SettingsTestBase
{
};

} // namespace

TEST_F(TranslatorTest, ConfiguredWordsReplaceSpace)
{
    load({});
    ASSERT_TRUE(settings()->setSetting(ESetting::SpaceReplacement, QStringLiteral("Room")));
    ASSERT_TRUE(settings()->setSetting(ESetting::SpacesReplacement, QStringLiteral("Rooms")));
    CTranslator translator;
    const struct
    {
        const char* answer;
        const char* shown;
    } cases[] = {
        {"Create a new Space", "Create a new Room"},
        {"My Spaces", "My Rooms"},
        {"Press Spacebar", "Press Spacebar"},
        {"free disk space", "free disk space"},
        {"Space, Spaces and Space.", "Room, Rooms and Room."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.shown),
            translator.handleCustomization(QString::fromLatin1(c.answer), "ctx", "source", nullptr))
            << c.answer;
    }
    // The words are fixed when the translator is made.
    ASSERT_TRUE(settings()->setSetting(ESetting::SpaceReplacement, QStringLiteral("Vault")));
    EXPECT_EQ(QStringLiteral("Room"), translator.handleCustomization(QStringLiteral("Space"), "c", "s", nullptr));
}

TEST_F(TranslatorTest, SourceTextsWithoutCatalogueEntry)
{
    load({});
    ASSERT_TRUE(settings()->setSetting(ESetting::SpaceReplacement, QStringLiteral("Room")));
    CTranslator translator;
    SettingsLogCapture log;
    const struct
    {
        const char* context;
        const char* source;
        const char* disambiguation;
        const char* shown;
        const char* warning;
    } cases[] = {
        {"Dlg", "Create Space", "SPACEFOLDER", "Create Room", nullptr},
        {"Dlg", "Free Space", "OTHER", "", nullptr},
        {"Dlg", "Space left", "SIZE", "", "Space with unknown disambiguation"},
        {"QShortcut", "Space", nullptr, "", nullptr},
        {"frmQuillmereMain", "Open Space", nullptr, "Open Room", nullptr},
        {"Dlg", "Join Space", nullptr, "Join Room", "'Space' without disambiguation"},
        {"Dlg", "About Quillmere", nullptr, "About Quillmere", nullptr},
        {"Dlg", "Cancel", nullptr, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        log.clear();
        EXPECT_EQ(QString::fromLatin1(c.shown), translator.translate(c.context, c.source, c.disambiguation));
        if (c.warning)
            EXPECT_TRUE(log.has({QString::fromLatin1(c.warning), QString::fromLatin1(c.source)}));
        else
            EXPECT_FALSE(log.has({QStringLiteral("Space")}));
    }
}

TEST_F(TranslatorTest, ProductNameStaysWithThisBuild)
{
    load({});
    CTranslator translator;
    EXPECT_EQ(QStringLiteral("Welcome to Quillmere 3"),
        translator.handleCustomization(QStringLiteral("Welcome to Quillmere 3"), "c", "s", nullptr));
    EXPECT_EQ(QStringLiteral("(c) Quillmere Systems"),
        translator.handleCustomization(QStringLiteral("(c) Quillmere Systems"), "c", "s", nullptr));
}

TEST_F(TranslatorTest, MacApplicationMenu)
{
    load({});
    CTranslator translator;
    EXPECT_EQ(QStringLiteral("Quit %1"), translator.translate("MAC_APPLICATION_MENU", "Quit %1"));
    EXPECT_EQ(QString(), translator.translate("MAC_APPLICATION_MENU", "Minimize"));
    EXPECT_EQ(QString(), translator.macApplicationMenuText("Other", "Quit %1"));
}
