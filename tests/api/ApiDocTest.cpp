// docs/api.md held against the command tables: every command is documented
// with the method and the login it needs, and the page names no command the
// program does not have.
#include <gtest/gtest.h>

#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "QmTestUtil.h"
#include "api/CPublicJsonApi.h"
#include "api/CWebApi.h"

namespace {

QString apiDocText()
{
    return QString::fromUtf8(qmReadFile(QStringLiteral(QM_TEST_SOURCE_DIR "/../docs/api.md")));
}

// Every name in backticks between the two texts.
QSet<QString> namesBetween(const QString& text, const QString& from, const QString& to)
{
    const int start = text.indexOf(from);
    const int end = text.indexOf(to, start + 1);
    QSet<QString> names;
    if (start < 0 || end < 0)
        return names;
    const QRegularExpression quoted(QStringLiteral("`(\\w+)`"));
    auto it = quoted.globalMatch(text.mid(start, end - start));
    while (it.hasNext())
        names.insert(it.next().captured(1));
    return names;
}

} // namespace

TEST(ApiDocTest, EveryCommandIsDocumentedWithItsMethodAndLogin)
{
    const QString doc = apiDocText();
    ASSERT_FALSE(doc.isEmpty());
    const QRegularExpression heading(QStringLiteral("^#### `(\\w+)` \\((POST|GET or POST)(, login)?\\)$"),
        QRegularExpression::MultilineOption);
    QMap<QString, int> documented;
    auto it = heading.globalMatch(doc);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int flags = (match.captured(2) == QLatin1String("POST") ? CJsonApi::ePostOnly : 0)
            | (match.captured(3).isEmpty() ? 0 : CJsonApi::eLoggedIn);
        EXPECT_FALSE(documented.contains(match.captured(1))) << "documented twice: " << qPrintable(match.captured(1));
        documented.insert(match.captured(1), flags);
    }
    const QMap<QString, int> table = CPublicJsonApi::commandFlags();
    EXPECT_EQ(QStringList(documented.keys()), QStringList(table.keys()));
    for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry)
        EXPECT_EQ(documented.value(entry.key(), -1), entry.value()) << qPrintable(entry.key());
    // Each heading of a command is followed by what it takes and answers.
    const QRegularExpression bare(QStringLiteral("^#### [^\\n]*\\n\\n"), QRegularExpression::MultilineOption);
    EXPECT_FALSE(bare.match(doc).hasMatch()) << qPrintable(bare.match(doc).captured(0));
}

TEST(ApiDocTest, TheWebFrontEndsCommandsAreListed)
{
    const QString doc = apiDocText();
    const QSet<QString> listed = namesBetween(doc, QStringLiteral("It has these commands:"), QStringLiteral("\n\n"));
    const QStringList table = CWebApi::commandFlags().keys();
    QStringList sorted = listed.values();
    sorted.sort();
    EXPECT_EQ(sorted, table);
}

TEST(ApiDocTest, TheErrorTableNamesEveryErrorWithItsStatus)
{
    const QString doc = apiDocText();
    const QMetaEnum errors = QMetaEnum::fromType<CJsonApi::ApiError>();
    for (int index = 0; index < errors.keyCount(); ++index) {
        const int error = errors.value(index);
        SCOPED_TRACE(errors.key(index));
        const QRegularExpression row(QStringLiteral("^  \\| %1 \\| [^|]+ \\| %2 \\|$").arg(error).arg(
                                         CJsonApi::statusForError(error)),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(row.match(doc).hasMatch());
    }
}
