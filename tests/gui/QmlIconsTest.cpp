// Every picture the screens name is among the program's assets: the names in
// the QML and script files, and the names the models hand to the screens.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString sourceRoot() { return QStringLiteral(QM_TEST_SOURCE_DIR "/.."); }

// Names in the files below folder with one of the suffixes.
QSet<QString> iconNamesIn(const QString& folder, const QStringList& suffixes, QStringList* where)
{
    // A quoted asset name ("ic_alert", "icon_file_type_default"), or any
    // quoted name passed to the theme's svg().
    static const QRegularExpression named(QStringLiteral("\"((?:ic|icon)_[A-Za-z0-9_]*[A-Za-z0-9])\""));
    static const QRegularExpression svg(QStringLiteral("theme\\.svg\\(\"([A-Za-z0-9_]+)\"\\)"));
    QSet<QString> names;
    QDirIterator it(folder, suffixes, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : {&named, &svg}) {
            auto matches = pattern->globalMatch(text);
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                if (!names.contains(name))
                    where->append(name + QStringLiteral(" (") + path.mid(sourceRoot().size() + 1) + QLatin1Char(')'));
                names.insert(name);
            }
        }
    }
    return names;
}

TEST(QmlIconsTest, EveryIconTheScreensNameIsAnAssetThatDraws)
{
    QStringList where;
    QSet<QString> names = iconNamesIn(sourceRoot() + QStringLiteral("/qml"), {"*.qml", "*.js"}, &where);
    const int fromQml = names.size();
    names += iconNamesIn(sourceRoot() + QStringLiteral("/src/models"), {"*.cpp"}, &where);
    ASSERT_GT(fromQml, 20) << "the walk found the screens' icons";
    ASSERT_GT(names.size(), fromQml) << "and the models' icons";
    for (const QString& entry : qAsConst(where)) {
        const QString name = entry.section(QLatin1Char(' '), 0, 0);
        const QString asset = QStringLiteral(":/assets/assets/%1.svg").arg(name);
        ASSERT_TRUE(QFile::exists(asset)) << "missing picture " << entry.toStdString();
        // Read as the screens read it (the image plug-in), and not blank.
        const QImage image(asset);
        ASSERT_FALSE(image.isNull()) << entry.toStdString();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << "blank picture " << entry.toStdString();
    }
}

// The walk itself: a name that is not an asset is found and reported.
TEST(QmlIconsTest, TheWalkFindsQuotedAndThemeNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Row.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Item { property string a: \"ic_made_up\"; property url b: theme.svg(\"spinner\")\n"
               "  property string c: \"icon_file_type_\" + kind; property var d: static_cast }\n");
    file.close();
    QStringList where;
    EXPECT_EQ(iconNamesIn(dir.path(), {"*.qml"}, &where), (QSet<QString>{"ic_made_up", "spinner"}));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/assets/spinner.svg")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/assets/assets/ic_made_up.svg")));
}

} // namespace
