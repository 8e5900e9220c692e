#include "CSSocketOutputStream.h"

#include "CSSocketIO.h"
#include "CSStream.h"

CSSocketOutputStream* CSSocketOutputStream::newStream(CSSocketIO* socket)
{
    return CSStream::wrap<CSSocketOutputStream>(socket, "CSSocketOutputStream::newStream");
}

CSSocketOutputStream::~CSSocketOutputStream()
{
    m_Socket->release();
}

void CSSocketOutputStream::close()
{
    m_Socket->close();
}

void CSSocketOutputStream::write(int byte)
{
    m_Socket->write(byte);
}

void CSSocketOutputStream::write(const char* buffer, size_t size)
{
    m_Socket->write(buffer, size);
}

void CSSocketOutputStream::flush()
{
    m_Socket->flush();
}

void CSSocketOutputStream::reset()
{
    CSException::throwException(CS_CONTEXT("CSSocketOutputStream::reset"), CS_ERR_NOT_SUPPORTED,
                                "CSSocketOutputStream::reset() not supported");
}

const char* CSSocketOutputStream::identify()
{
    return m_Socket->identify();
}
