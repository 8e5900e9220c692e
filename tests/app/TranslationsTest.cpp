// Kernel phrases and the translation catalogues built from the tree.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "CPhrase.h"
#include "QmTestUtil.h"
#include "app/CTranslations.h"

namespace {

CPhrase translationsPhrase(int id, const QString& argument, int number, bool withoutPeriod)
{
    CPhrase phrase(id, argument);
    phrase.number = number;
    phrase.withoutPeriod = withoutPeriod;
    return phrase;
}

} // namespace

TEST(TranslationsTest, PhrasesRenderWithArgumentAndPeriod)
{
    struct Case
    {
        int id;
        const char* argument;
        bool withoutPeriod;
        const char* expected;
    };
    const Case cases[] = {
        {2, "my.server", true, "Not authorized to contact Registration Server(s): my.server"},
        {2, "my.server", false, "Not authorized to contact Registration Server(s): my.server."},
        {13, "", false, "Your password is incorrect or has changed on the server. Please enter the correct password."},
        {13, "", true, "Your password is incorrect or has changed on the server. Please enter the correct password"},
        {159, "", false, "File not found."},
        {160, "", true, "File not found"},
        {201, "", true, "Timeout"},
        // Rich text: a name chosen by someone else stays text.
        {161, "Ann & <i>Bob</i>", true,
            "You are not permitted to create a Space on this Host Server, contact your administrator "
            "<b>Ann &amp; &lt;i&gt;Bob&lt;/i&gt;</b>, to enable Space creation"},
        {17, "<script>x</script>@example.org", false,
            "Another activation email has been sent to <b>&lt;script&gt;x&lt;/script&gt;@example.org</b>."},
        {20, "a\"b@example.org", false,
            "An Activation email has been sent to <b>a&quot;b@example.org</b>. Please click on the Activation Link in "
            "the email, and then press the button below."},
        // Plain text keeps its argument as it is.
        {55, "<b>me</b>", false, "Please login as user: <b>me</b>."},
        // Numbers without a row.
        {65, "x", false, ""},
        {205, "x", true, ""},
        {0, "x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(translationsPhrase(c.id, QString::fromUtf8(c.argument), 1, c.withoutPeriod).toString(),
            QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(CPhrase::toString(159), CPhrase::toString(160));
}

class TranslationsCatalogueTest : public ::testing::Test
{
protected:
    // The catalogues are built beside the test binary.
    static CPath catalogues() { return CPath(QStringLiteral(QM_TEST_BINARY_DIR)); }
};

TEST_F(TranslationsCatalogueTest, InstalledLanguageTranslatesTextsAndPhrases)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(QM_TEST_BINARY_DIR "/application_de.qm")));
    struct Case
    {
        const char* language;
        const char* code;
        const char* started;
        const char* singular;
        const char* plural;
        const char* notFound;
    };
    const Case cases[] = {
        {"de_DE", "de", "Datenbank gestartet", "Keine Berechtigung, den Registrierungsserver zu kontaktieren: s1",
            "Keine Berechtigung, die Registrierungsserver zu kontaktieren: s1", "Datei nicht gefunden"},
        {"fi_FI", "fi", "Tietokanta k\u00e4ynnistetty",
            "Ei oikeutta ottaa yhteytt\u00e4 rekister\u00f6intipalvelimeen: s1",
            "Ei oikeutta ottaa yhteytt\u00e4 rekister\u00f6intipalvelimiin: s1", "Tiedostoa ei l\u00f6ydy"},
        {"fr", "fr", "Base de donn\u00e9es d\u00e9marr\u00e9e",
            "Non autoris\u00e9 \u00e0 contacter le serveur d'enregistrement : s1",
            "Non autoris\u00e9 \u00e0 contacter les serveurs d'enregistrement : s1", "Fichier introuvable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CTranslations translations;
        translations.addTranslationPath(catalogues());
        translations.addTranslationPath(catalogues());
        EXPECT_EQ(translations.translationPaths().size(), 1);
        EXPECT_TRUE(translations.installTranslations(QLocale(QString::fromLatin1(c.language)),
            QLocale(QLocale::English, QLocale::AnyCountry)));
        EXPECT_EQ(translations.currentLocaleName(), QString::fromLatin1(c.code));
        EXPECT_EQ(QCoreApplication::translate("CStartUp", "Database Started"), QString::fromUtf8(c.started));
        EXPECT_EQ(translationsPhrase(2, QStringLiteral("s1"), 1, true).toString(), QString::fromUtf8(c.singular));
        EXPECT_EQ(translationsPhrase(2, QStringLiteral("s1"), 3, true).toString(), QString::fromUtf8(c.plural));
        EXPECT_EQ(translationsPhrase(159, QString(), 0, true).toString(), QString::fromUtf8(c.notFound));
        // Rich text stays escaped in every language.
        EXPECT_TRUE(translationsPhrase(17, QStringLiteral("<x>"), 0, false).toString().contains(QStringLiteral("<b>&lt;x&gt;</b>")));
    }
    // Gone with its object: the built-in English texts are back.
    EXPECT_EQ(QCoreApplication::translate("CStartUp", "Database Started"), QStringLiteral("Database Started"));
}

// A language without a catalogue falls back to English, and without any
// program catalogue the built-in texts are shown.
TEST_F(TranslationsCatalogueTest, MissingLanguageFallsBackToEnglish)
{
    CTranslations translations;
    translations.addTranslationPath(catalogues());
    ASSERT_TRUE(translations.installTranslations(QLocale(QStringLiteral("de")), QLocale(QLocale::English, QLocale::AnyCountry)));
    EXPECT_EQ(QCoreApplication::translate("CStartUp", "Database Started"), QStringLiteral("Datenbank gestartet"));
    EXPECT_TRUE(translations.installTranslations(QLocale(QLocale::Italian, QLocale::Italy),
        QLocale(QLocale::English, QLocale::AnyCountry)));
    EXPECT_EQ(QCoreApplication::translate("CStartUp", "Database Started"), QStringLiteral("Database Started"));
}

TEST_F(TranslationsCatalogueTest, AvailableLanguagesInTheOrderOfTheirNativeNames)
{
    QmTestDir dir;
    for (const char* name : {"application_fi.qm", "application_de.qm", "application_fr.qm", "application_zz_broken.qm",
             "qt_de.qm", "application_de.txt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_BINARY_DIR "/application_de.qm"),
            dir.filePath(QString::fromLatin1(name))));
    CTranslations translations;
    EXPECT_EQ(translations.availableAppTranslationCodes(), QStringList {QStringLiteral("en_US")});
    translations.addTranslationPath(CPath(dir.path()));
    EXPECT_EQ(translations.availableAppTranslationCodes(),
        (QStringList {QStringLiteral("de_DE"), QStringLiteral("fr_FR"), QStringLiteral("fi_FI")}));
    EXPECT_EQ(translations.nativeLanguageName(QStringLiteral("fr_FR")), QString::fromUtf8("Fran\u00e7ais"));
    EXPECT_EQ(translations.nativeLanguageName(QStringLiteral("nb_NO")), QStringLiteral("Norsk"));
}
