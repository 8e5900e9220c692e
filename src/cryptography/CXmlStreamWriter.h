#pragma once

#include <QXmlStreamWriter>

// Qt's XML stream writer with a virtual destructor, as a base for writers
// that keep their own output.
class CXmlStreamWriter : public QXmlStreamWriter
{
public:
    using QXmlStreamWriter::QXmlStreamWriter;
    virtual ~CXmlStreamWriter();
};
