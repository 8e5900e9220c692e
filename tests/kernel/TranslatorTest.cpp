// Product customisation of translated texts.
#include <algorithm>

#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "CSettings.h"
#include "SettingsTestSupport.h"
#include "system/CTranslator.h"

// Adds nothing to its base, which supplies load() and settings(). A test that wants its own words
// must set them before it constructs the CTranslator, because later changes do not reach that
// translator.
class TranslatorTest : public SettingsTestBase
{
};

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
    // Only the capitalised whole word is replaced, so "Spacebar" and "disk space" stay as they
    // are. Each hit in a text counts: the last row turns three words into "Room", "Rooms" and
    // "Room", with the punctuation kept.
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
    // No catalogue is loaded, so translate() has only the source text, context and disambiguation
    // to go on. An empty result is how a QTranslator says that it has no translation.
    CTranslator translator;
    QmLogCapture log;
    const struct
    {
        const char* context;
        const char* source;
        const char* disambiguation;
        const char* shown;
        // Null means that the call must log nothing containing "Space".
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
    // The disambiguation decides first: SPACEFOLDER gets the configured word, OTHER quietly gives
    // nothing, and SIZE gives nothing but is reported. Without one, the context decides: QShortcut
    // gives nothing, frmQuillmereMain is replaced quietly, and Dlg is replaced with a warning. A
    // text with the product name comes back as it is, while "Cancel" has nothing to customise and
    // gives an empty result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The rows share one log. Without this, the warning of the SIZE row would still be there
        // when the QShortcut row checks for silence.
        log.clear();
        EXPECT_EQ(QString::fromLatin1(c.shown), translator.translate(c.context, c.source, c.disambiguation));
        if (c.warning) {
            EXPECT_TRUE(log.contains({QString::fromLatin1(c.warning), QString::fromLatin1(c.source)}));
        } else {
            EXPECT_FALSE(log.contains({QStringLiteral("Space")}));
        }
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
    // The context is checked by this method too: a source text that is answered in the menu
    // context gives nothing under another one.
    EXPECT_EQ(QString(), translator.macApplicationMenuText("Other", "Quit %1"));
}

namespace {

// A catalogue in Qt's binary form, built in memory: no tool is needed.
class TranslatorTestCatalogue
{
public:
    // The texts are copied, so the pointers need not outlive the call. The order of calls does not
    // matter for lookups, as build() sorts the hash table.
    void add(const char* context, const char* source, const QString& translation)
    {
        m_Entries.append({QByteArray(context), QByteArray(source), translation});
    }

    // Each message is a run of tagged fields closed by a single end byte. The hash table leads
    // from the hash of a source text to the offset of its message in the messages block.
    QByteArray build() const
    {
        QByteArray messages;
        QList<QPair<quint32, quint32>> hashes;
        for (const Entry& entry : m_Entries) {
            // The offset must be taken before the message is appended, so that it points at its
            // start. The first message of the catalogue test below takes 41 + 23 + 8 + 1 = 73
            // bytes, so the second one gets offset 73.
            hashes.append({elfHash(entry.source), quint32(messages.size())});
            appendTag(messages, 3, utf16BigEndian(entry.translation));
            appendTag(messages, 6, entry.source);
            appendTag(messages, 7, entry.context);
            messages.append(char(1));
        }
        // QTranslator finds a hash by binary search, so an unsorted table would make it miss
        // entries.
        std::sort(hashes.begin(), hashes.end());
        QByteArray hashTable;
        for (const auto& hash : hashes) {
            append32(hashTable, hash.first);
            append32(hashTable, hash.second);
        }
        static const unsigned char s_Magic[16]
            = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95, 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
        QByteArray data(reinterpret_cast<const char*>(s_Magic), 16);
        appendBlock(data, 0x42, hashTable);
        appendBlock(data, 0x69, messages);
        return data;
    }

private:
    struct Entry
    {
        QByteArray context;
        QByteArray source;
        QString translation;
    };

    // Must give the same value as QTranslator's own hash, or no entry is found. The top four bits
    // are folded back and cleared at each step, so the result stays below 2^28. For example, "ab"
    // gives 0x61, then 0x610 + 0x62 = 0x672.
    static quint32 elfHash(const QByteArray& text)
    {
        quint32 h = 0;
        for (const char c : text) {
            // The cast keeps bytes above 0x7f from being added as negative numbers where char is
            // signed.
            h = (h << 4) + quint8(c);
            const quint32 g = h & 0xf0000000;
            if (g != 0)
                h ^= g >> 24;
            h &= ~g;
        }
        // Zero is never returned; an empty text hashes to 1.
        return h ? h : 1;
    }
    static void append32(QByteArray& data, quint32 value)
    {
        // Highest byte first, whatever the byte order of the machine: 73 becomes 00 00 00 49.
        for (int shift = 24; shift >= 0; shift -= 8)
            data.append(char((value >> shift) & 0xff));
    }
    static void appendTag(QByteArray& data, char tag, const QByteArray& bytes)
    {
        data.append(tag);
        append32(data, quint32(bytes.size()));
        data.append(bytes);
    }
    static void appendBlock(QByteArray& data, char tag, const QByteArray& bytes) { appendTag(data, tag, bytes); }
    static QByteArray utf16BigEndian(const QString& text)
    {
        QByteArray bytes;
        // Goes by UTF-16 units, so a character outside the basic plane is written as its two
        // surrogates.
        for (const QChar c : text) {
            bytes.append(char(c.unicode() >> 8));
            bytes.append(char(c.unicode() & 0xff));
        }
        return bytes;
    }

    QList<Entry> m_Entries;
};

} // namespace

TEST_F(TranslatorTest, CatalogueAnswersGetTheConfiguredWords)
{
    load({});
    ASSERT_TRUE(settings()->setSetting(ESetting::SpaceReplacement, QStringLiteral("Room")));
    ASSERT_TRUE(settings()->setSetting(ESetting::SpacesReplacement, QStringLiteral("Rooms")));
    TranslatorTestCatalogue catalogue;
    catalogue.add("Dlg", "Create a new Space", QStringLiteral("Create a new Space"));
    catalogue.add("Dlg", "My Spaces", QString::fromUtf8("Meine Spaces"));
    catalogue.add("Dlg", "Hold the space bar", QStringLiteral("Hold the Spacebar"));
    // Must outlive the translator, since QTranslator does not copy data loaded from memory.
    // Declared first, it is destroyed last.
    const QByteArray data = catalogue.build();

    CTranslator translator;
    ASSERT_TRUE(translator.load(reinterpret_cast<const uchar*>(data.constData()), data.size()));
    EXPECT_EQ(QStringLiteral("Create a new Room"), translator.translate("Dlg", "Create a new Space"));
    EXPECT_EQ(QStringLiteral("Meine Rooms"), translator.translate("Dlg", "My Spaces"));
    // The rule works on the translation, not on the source: "Spacebar" from the catalogue is kept
    // whole.
    EXPECT_EQ(QStringLiteral("Hold the Spacebar"), translator.translate("Dlg", "Hold the space bar"));
    EXPECT_EQ(QString(), translator.translate("Other", "Cancel"));
}
