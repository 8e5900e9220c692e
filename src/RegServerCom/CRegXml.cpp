/*
 * Builds request bodies by appending tags and values to a byte array, and masks secrets in texts
 * meant for the log. Text values pass through xmlEscapedText; numbers, booleans and Base64 contain
 * no markup characters and are appended directly. Opening and closing tags have to be paired by
 * the caller when the tag helpers are used on their own.
 */
#include "CRegXml.h"

#include <QRegularExpression>

#include "CVersionNumber.h"

QByteArray xmlVersionElement(const QString& tag)
{
    const QByteArray name = tag.toUtf8();
    return '<' + name + '>' + CVersionNumber().toFullString().toUtf8() + "</" + name + '>';
}

void xmlOpenTag(QByteArray& out, const QString& tag)
{
    out += '<';
    out += tag.toUtf8();
    out += '>';
}

void xmlCloseTag(QByteArray& out, const QString& tag)
{
    out += "</";
    out += tag.toUtf8();
    out += '>';
}

QByteArray xmlEscapedText(const QString& text)
{
    static const QRegularExpression markup(QStringLiteral("[<&>\"']"));
    if (!text.contains(markup))
        return text.toUtf8();
    // "a<b" becomes "<![CDATA[a<b]]>". A text that itself holds "]]>" would end the section early,
    // so it takes the entity path below.
    if (!text.contains(QLatin1String("]]>")))
        return "<![CDATA[" + text.toUtf8() + "]]>";
    QString escaped = text;
    // The ampersand has to go first; otherwise the "&lt;" made from "<" would turn into
    // "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return escaped.toUtf8();
}

void xmlTextElement(QByteArray& out, const QString& tag, const QString& text)
{
    xmlOpenTag(out, tag);
    out += xmlEscapedText(text);
    xmlCloseTag(out, tag);
}

void xmlBase64Element(QByteArray& out, const QString& tag, const QByteArray& bytes)
{
    xmlOpenTag(out, tag);
    out += bytes.toBase64();
    xmlCloseTag(out, tag);
}

void xmlBoolElement(QByteArray& out, const QString& tag, bool flag)
{
    xmlOpenTag(out, tag);
    out += flag ? "true" : "false";
    xmlCloseTag(out, tag);
}

void xmlIntElement(QByteArray& out, const QString& tag, qint64 value)
{
    xmlOpenTag(out, tag);
    out += QByteArray::number(value);
    xmlCloseTag(out, tag);
}

void xmlUIntElement(QByteArray& out, const QString& tag, quint64 value)
{
    xmlOpenTag(out, tag);
    out += QByteArray::number(value);
    xmlCloseTag(out, tag);
}

QString makeKeyName(quint64 number, const QString& text)
{
    // The text is filled in last, so a "%1" inside it stays as it is.
    return QStringLiteral("%1::%2").arg(number).arg(text);
}

QString xmlMaskSecrets(const QString& text)
{
    // The back reference ties the closing tag to the opening one, the lazy match stops at the
    // first such tag, and the dot option covers values that span lines.
    static const QRegularExpression secret(
        QStringLiteral("<(md5password|password|newpassword|newmd5password|tmppassword|shadowkey|code|pubdatasecret"
                       "|authenticationcode|authtoken|authcookie|usersecret)>"
                       "(.*?)</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString masked = text;
    masked.replace(secret, QStringLiteral("<\\1>***</\\1>"));
    return masked;
}
