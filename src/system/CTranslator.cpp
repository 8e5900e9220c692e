#include "CTranslator.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "CGlobal.h"
#include "CSettings.h"

CTranslator::CTranslator()
    : QTranslator(nullptr)
    , m_ProductName(QStringLiteral("Quillmere"))
    , m_VersionedProductName(QStringLiteral("Quillmere 3"))
    , m_MakerName(QStringLiteral("Quillmere Systems"))
    , m_ProductReplacement(QStringLiteral("Quillmere"))
    , m_VersionedProductReplacement(QStringLiteral("Quillmere"))
    , m_SpaceWord(QStringLiteral("Space"))
    , m_SpaceReplacement(settings()->getString(ESetting::SpaceReplacement))
    , m_SpacesWord(QStringLiteral("Spaces"))
    , m_SpacesReplacement(settings()->getString(ESetting::SpacesReplacement))
{ }

QString CTranslator::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    const QString menuText = macApplicationMenuText(context, sourceText);
    if (!menuText.isEmpty())
        return menuText;
    return handleCustomization(
        QTranslator::translate(context, sourceText, disambiguation, n), context, sourceText, disambiguation);
}

QString CTranslator::macApplicationMenuText(const char* context, const char* sourceText) const
{
    if (!context || !sourceText || qstrcmp(context, "MAC_APPLICATION_MENU") != 0)
        return QString();
    static const char* const s_MenuTexts[]
        = {"Services", "Hide %1", "Hide Others", "Show All", "Preferences...", "Quit %1", "About %1"};
    for (const char* text : s_MenuTexts) {
        if (qstrcmp(sourceText, text) == 0)
            return QCoreApplication::translate("CTranslator", text);
    }
    return QString();
}

QString CTranslator::handleCustomization(
    const QString& translation, const char* context, const char* sourceText, const char* disambiguation) const
{
    QString text = translation;
    const QString source = QString::fromUtf8(sourceText);
    if (text.isEmpty() && !source.isEmpty()) {
        const QString contextText = QString::fromUtf8(context);
        const QString disambiguationText = QString::fromUtf8(disambiguation);
        if (source.contains(m_ProductName, Qt::CaseInsensitive)) {
            text = source;
        } else if (source.contains(m_SpaceWord)) {
            if (!disambiguationText.isEmpty()) {
                if (disambiguationText.contains(QLatin1String("SPACEFOLDER")))
                    text = source;
                else if (!disambiguationText.contains(QLatin1String("OTHER")))
                    LOG_WARNING << "Space with unknown disambiguation" << source << contextText << disambiguationText;
            } else if (contextText != QLatin1String("QShortcut")) {
                text = source;
                if (contextText != QLatin1String("frmQuillmereMain"))
                    LOG_WARNING << "'Space' without disambiguation" << source << contextText;
            }
        }
    }
    if (text.isEmpty())
        return text;

    if (text.contains(m_ProductName, Qt::CaseInsensitive) && !text.contains(m_MakerName)
        && !text.contains(m_ProductReplacement)) {
        text.replace(m_VersionedProductName, m_VersionedProductReplacement);
        text.replace(m_ProductName, m_ProductReplacement);
    }

    static const QRegularExpression s_AnySpaceWord(QStringLiteral("\\bSpaces?\\b"));
    static const QRegularExpression s_SpaceWord(QStringLiteral("\\bSpace\\b"));
    static const QRegularExpression s_SpacesWord(QStringLiteral("\\bSpaces\\b"));
    if (text.contains(m_SpaceWord) && s_AnySpaceWord.match(text).hasMatch()) {
        text.replace(s_SpaceWord, m_SpaceReplacement);
        text.replace(s_SpacesWord, m_SpacesReplacement);
    }
    return text;
}
