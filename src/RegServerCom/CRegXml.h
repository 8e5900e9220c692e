#pragma once

#include <QByteArray>
#include <QString>

// Registration requests are written as bytes, element by element: these
// helpers append UTF-8 to a request body. Tag names are written as given.
// Numbers and texts of fixed fragments that callers write themselves go
// through escapeRawValue, so a value cannot add markup of its own.

// "<tag>4.1.0.1316</tag>" with the program's version.
QByteArray xmlVersionElement(const QString& tag);
void xmlOpenTag(QByteArray& out, const QString& tag);
void xmlCloseTag(QByteArray& out, const QString& tag);
// The text as is when it holds none of < & > " ', else as a CDATA section,
// else (it holds "]]>") with entities.
void xmlTextElement(QByteArray& out, const QString& tag, const QString& text);
void xmlBase64Element(QByteArray& out, const QString& tag, const QByteArray& bytes);
void xmlBoolElement(QByteArray& out, const QString& tag, bool flag);
void xmlIntElement(QByteArray& out, const QString& tag, qint64 value);
void xmlUIntElement(QByteArray& out, const QString& tag, quint64 value);
// The text of a text element, without its tags.
QByteArray xmlEscapedText(const QString& text);
// "4711::srv": the key-store name of a device's key toward a server.
QString makeKeyName(quint64 number, const QString& text);

// The text of a request or reply for a log line, with the values of the
// secret elements (passwords, shadow key, codes, data secret) masked.
QString xmlMaskSecrets(const QString& text);
