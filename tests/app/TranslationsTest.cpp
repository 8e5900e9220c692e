// Kernel phrases and the translation catalogues built from the tree.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include "CPhrase.h"
#include "QmTestUtil.h"
#include "app/CTranslations.h"

namespace {

// Sets by hand what the constructor is not given. The number chooses between wordings: further
// down, phrase 2 reads as a singular with 1 and as a plural with 3.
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
    // Phrases 2 and 13 appear with and without the period. In 13 the period in the middle stays in
    // both, so withoutPeriod may cut just the last one.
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
    // Stops here when the catalogue was not built, which would otherwise look like a wrong
    // translation in the loop.
    ASSERT_TRUE(QFile::exists(QStringLiteral(QM_TEST_BINARY_DIR "/application_de.qm")));
    struct Case
    {
        const char* language;
        const char* code;
        const char* started;
        const char* singular;
        const char* plural;
        const char* notFound;
        const char* qtCancel; // Qt's own text of a standard button
    };
    const Case cases[] = {
        {"de_DE", "de", "Datenbank gestartet", "Keine Berechtigung, den Registrierungsserver zu kontaktieren: s1",
            "Keine Berechtigung, die Registrierungsserver zu kontaktieren: s1", "Datei nicht gefunden", "Abbrechen"},
        {"fi_FI", "fi", "Tietokanta k\u00e4ynnistetty",
            "Ei oikeutta ottaa yhteytt\u00e4 rekister\u00f6intipalvelimeen: s1",
            "Ei oikeutta ottaa yhteytt\u00e4 rekister\u00f6intipalvelimiin: s1", "Tiedostoa ei l\u00f6ydy", "Peru"},
        {"fr", "fr", "Base de donn\u00e9es d\u00e9marr\u00e9e",
            "Non autoris\u00e9 \u00e0 contacter le serveur d'enregistrement : s1",
            "Non autoris\u00e9 \u00e0 contacter les serveurs d'enregistrement : s1", "Fichier introuvable", "Annuler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Lives for one round: its end takes the installed translators away, so a text of one
        // language cannot answer for the next.
        CTranslations translations;
        translations.addTranslationPath(catalogues());
        translations.addTranslationPath(catalogues());
        EXPECT_EQ(translations.translationPaths().size(), 1);
        EXPECT_TRUE(translations.installTranslations(QLocale(QString::fromLatin1(c.language)),
            QLocale(QLocale::English, QLocale::AnyCountry)));
        EXPECT_EQ(translations.currentLocaleName(), QString::fromLatin1(c.code));
        EXPECT_EQ(QCoreApplication::translate("CStartUp", "Database Started"), QString::fromUtf8(c.started));
        // The same phrase and argument twice with just the count changed: 1 must give the singular
        // text, 3 the plural one.
        EXPECT_EQ(translationsPhrase(2, QStringLiteral("s1"), 1, true).toString(), QString::fromUtf8(c.singular));
        EXPECT_EQ(translationsPhrase(2, QStringLiteral("s1"), 3, true).toString(), QString::fromUtf8(c.plural));
        EXPECT_EQ(translationsPhrase(159, QString(), 0, true).toString(), QString::fromUtf8(c.notFound));
        // The context belongs to Qt, so this shows that Qt's own texts are translated along with
        // the program's.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.qtCancel));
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
    // German goes in first, so that a translator left over from it would be noticed after the
    // switch below.
    ASSERT_TRUE(translations.installTranslations(QLocale(QStringLiteral("de")), QLocale(QLocale::English, QLocale::AnyCountry)));
    EXPECT_EQ(QCoreApplication::translate("CStartUp", "Database Started"), QStringLiteral("Datenbank gestartet"));
    // True although there is no Italian catalogue: reaching the fallback language counts as
    // success.
    EXPECT_TRUE(translations.installTranslations(QLocale(QLocale::Italian, QLocale::Italy),
        QLocale(QLocale::English, QLocale::AnyCountry)));
    EXPECT_EQ(QCoreApplication::translate("CStartUp", "Database Started"), QStringLiteral("Database Started"));
}

TEST_F(TranslationsCatalogueTest, AvailableLanguagesInTheOrderOfTheirNativeNames)
{
    QmTestDir dir;
    // Every copy has the German content, so the codes found below can come from the file names
    // alone. The last three names must not be offered: one has no usable language, one another
    // prefix and one another extension.
    for (const char* name : {"application_fi.qm", "application_de.qm", "application_fr.qm", "application_zz_broken.qm",
             "qt_de.qm", "application_de.txt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_BINARY_DIR "/application_de.qm"),
            dir.filePath(QString::fromLatin1(name))));
    CTranslations translations;
    // With no folder to search, en_US stands alone in the list; once catalogues are found it is no
    // longer there.
    EXPECT_EQ(translations.availableAppTranslationCodes(), QStringList {QStringLiteral("en_US")});
    translations.addTranslationPath(CPath(dir.path()));
    // Sorted as Deutsch, Français, Suomi. By code, fi would come before fr.
    EXPECT_EQ(translations.availableAppTranslationCodes(),
        (QStringList {QStringLiteral("de_DE"), QStringLiteral("fr_FR"), QStringLiteral("fi_FI")}));
    EXPECT_EQ(translations.nativeLanguageName(QStringLiteral("fr_FR")), QString::fromUtf8("Fran\u00e7ais"));
    // No catalogue for nb_NO lies in the folder, so the name does not depend on one.
    EXPECT_EQ(translations.nativeLanguageName(QStringLiteral("nb_NO")), QStringLiteral("Norsk"));
}

namespace {

// One text of the tree as the catalogue refresh finds it.
struct CatalogueText
{
    QString context;
    QString source;
    // Tells equal sources in one context apart, and is part of the key for the lookup in
    // translationFault().
    QString comment;
    bool numerus = false;
};

// The texts of a refreshed catalogue (the translations in it are ignored:
// the built catalogue is what the program shows).
QList<CatalogueText> catalogueTexts(const QString& tsFile)
{
    QList<CatalogueText> texts;
    QFile file(tsFile);
    // An unreadable file gives an empty list, which the caller's check for more than 1000 texts
    // turns into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&file);
    QString context;
    CatalogueText text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // A context names itself once, before its messages, so the value is kept for the
            // messages up to the next name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from a blank entry; otherwise a message without a comment would inherit the
            // one before it.
            text = CatalogueText();
            text.context = context;
            text.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("source")) {
            text.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            text.comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The translation follows source and comment in a message, so the entry is complete by
            // now. A message without this element would not be listed.
            texts.append(text);
            xml.skipCurrentElement();
        }
    }
    // A parse error also ends the loop, leaving a shortened list that could pass as complete
    // without this check.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

// The placeholders %1 to %99 (also as %L1) and %n of a text, each once.
QSet<QString> placeholders(const QString& text)
{
    // Whole matches are collected, so %L1 and %1 count as different.
    static const QRegularExpression pattern(QStringLiteral("%L?(\\d{1,2}|n)"));
    // A set, so a translation may reorder or repeat placeholders: "%1 of %2" and "%2: %1, %1" both
    // give %1 and %2.
    QSet<QString> found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(0));
    return found;
}

// The markup tags of a rich text, in order.
QStringList tags(const QString& text)
{
    // A letter must follow the bracket, so the sign in "a < b" is no tag. Attributes are part of
    // the match, and a changed one counts as a difference.
    static const QRegularExpression pattern(QStringLiteral("</?[a-zA-Z][^<>]*>"));
    QStringList found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured(0));
    return found;
}

// What is wrong with the translation of one text for the count n (-1: no
// count); empty when it is right.
QString translationFault(const QTranslator& translator, const CatalogueText& text, int n)
{
    // translate() takes plain char pointers, so these arrays must live until the call has
    // returned.
    const QByteArray context = text.context.toUtf8();
    const QByteArray source = text.source.toUtf8();
    const QByteArray comment = text.comment.toUtf8();
    // translate() on the object itself leaves %n in the text, unlike
    // QCoreApplication::translate(), so the placeholders can still be compared.
    const QString translated =
        translator.translate(context.constData(), source.constData(), comment.isEmpty() ? nullptr : comment.constData(), n);
    if (translated.isEmpty())
        return QStringLiteral("untranslated");
    QSet<QString> expected = placeholders(text.source);
    QSet<QString> actual = placeholders(translated);
    // A singular may say "one" where the source counts.
    if (n == 1) {
        // For "%n files in %1" and "One file in %1" this leaves %1 on both sides. With a count of
        // 2 the missing %n would be a fault.
        expected.remove(QStringLiteral("%n"));
        actual.remove(QStringLiteral("%n"));
    }
    if (expected != actual)
        return QStringLiteral("placeholders differ: ") + translated;
    if (tags(text.source) != tags(translated))
        return QStringLiteral("markup differs: ") + translated;
    return QString();
}

} // namespace

// Every text of qml/ and src/ (as the catalogue refresh finds it now) has a
// finished translation in the built catalogue of every offered language, with
// the same placeholders and markup: a new text without one fails here, named.
TEST_F(TranslationsCatalogueTest, OfferedLanguagesTranslateEveryText)
{
    QmTestDir refreshed;
    QProcess refresh;
    refresh.setProcessChannelMode(QProcess::MergedChannels);
    refresh.start(QStringLiteral("bash"),
        {QStringLiteral(QM_TRANSLATIONS_SCRIPT), refreshed.path()});
    // Also false when bash could not be started at all.
    ASSERT_TRUE(refresh.waitForFinished(kQmWaitTimeoutMs));
    ASSERT_EQ(refresh.exitCode(), 0) << refresh.readAll().toStdString();

    const QStringList languages = QStringLiteral(QM_OFFERED_LANGUAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // With no languages the loop would run zero times and the test would pass with nothing
    // checked.
    ASSERT_FALSE(languages.isEmpty());
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        const QString name = QStringLiteral("application_") + language;
        QTranslator translator;
        // Loaded apart from CTranslations, whose fallback to English could hide a missing
        // catalogue. It is not installed, just asked by translationFault().
        ASSERT_TRUE(translator.load(name, catalogues().toString(), QString(), QStringLiteral(".qm")));
        const QList<CatalogueText> texts = catalogueTexts(refreshed.filePath(name + QStringLiteral(".ts")));
        // The scan found the program's texts at all.
        ASSERT_GT(texts.size(), 1000);
        QStringList faults;
        for (const CatalogueText& text : texts) {
            // Languages such as Polish have separate forms for 1, 2 and 5, so these counts reach
            // all three. For a text without plural forms, -1 means no count.
            const QList<int> counts = text.numerus ? QList<int> {1, 2, 5} : QList<int> {-1};
            for (int n : counts) {
                const QString fault = translationFault(translator, text, n);
                if (!fault.isEmpty()) {
                    faults.append(QStringLiteral("%1 \"%2\" (n=%3): %4").arg(text.context, text.source).arg(n).arg(fault));
                    break;
                }
            }
        }
        // The faults of a language are reported together, with the full number but at most 60 of
        // them spelled out.
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts without a right translation (bash "
                                      << "scripts/update-translations.sh, then translate them):\n"
                                      << faults.mid(0, 60).join(QLatin1Char('\n')).toStdString();
    }
}
