#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The body of a multipart form: text parts first, at most one file part last
// (it closes the form). A form of text parts only is sent without a closing
// delimiter. The boundary is random and never occurs in any part's content;
// a part that happens to contain it makes the form pick another.
class CMultipartFormData
{
public:
    CMultipartFormData();

    void addText(const QString& name, const QString& value);
    void addFile(const QString& name, const QString& fileName, const QString& contentType, const QByteArray& bytes);

    // Whether a form without a file part still ends with the closing
    // delimiter line (services that parse the form strictly need it).
    void setClosed(bool closed) { m_Closed = closed; }

    // The boundary announced in the request's Content-Type.
    QByteArray boundary() const { return m_Boundary; }
    // "multipart/form-data; boundary=<boundary>".
    QByteArray contentType() const;
    // The form's bytes with the current boundary.
    QByteArray toByteArray() const;

private:
    struct Part
    {
        QByteArray head; // after the delimiter line
        QByteArray content;
        bool isFile = false;
    };
    void keepBoundaryOutOf(const QByteArray& bytes);
    static QByteArray makeBoundary();

    QList<Part> m_Parts;
    QByteArray m_Boundary;
    bool m_Closed = false;
};
