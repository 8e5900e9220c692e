#pragma once

#include <QString>
#include <QTranslator>

// The translator of every catalogue the program installs. Beside the catalogue
// lookup it puts the configured words in place of "Space" and "Spaces" and
// replaces the product name where the build asks for it. The words are read
// from the settings when the translator is created.
class CTranslator : public QTranslator
{
    Q_OBJECT

public:
    CTranslator();

    QString translate(
        const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1) const override;

    // The text to show for a catalogue answer; empty when Qt shall ask the
    // next translator or show the source text.
    QString handleCustomization(
        const QString& translation, const char* context, const char* sourceText, const char* disambiguation) const;
    QString macApplicationMenuText(const char* context, const char* sourceText) const;

private:
    const QString m_ProductName;
    const QString m_VersionedProductName;
    const QString m_MakerName;
    const QString m_ProductReplacement;
    const QString m_VersionedProductReplacement;
    const QString m_SpaceWord;
    const QString m_SpaceReplacement;
    const QString m_SpacesWord;
    const QString m_SpacesReplacement;
};
