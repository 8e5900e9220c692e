/*
 * Reads a CSFile in order by keeping its own position and passing it to each positioned read.
 * Closing the stream closes the file, but the reference to it is held until the stream is
 * destroyed.
 */
#include "CSFileInputStream.h"

#include "CSFile.h"
#include "CSStream.h"

CSFileInputStream* CSFileInputStream::newStream(CSFile* file)
{
    return CSStream::wrap<CSFileInputStream>(file, "CSFileInputStream::newStream");
}

CSFileInputStream::~CSFileInputStream()
{
    m_File->release();
}

void CSFileInputStream::close()
{
    m_File->close();
}

int CSFileInputStream::read()
{
    unsigned char byte = 0;
    // The unsigned byte keeps 0xFF at 255, distinct from the -1 for the end.
    return read(reinterpret_cast<char*>(&byte), 1) == 1 ? byte : -1;
}

size_t CSFileInputStream::read(char* buffer, size_t size)
{
    // A minimum of 0 makes the end of the file return 0 instead of raising an error.
    const size_t got = m_File->read(buffer, m_Position, size, 0);
    m_Position += got;
    return got;
}

int CSFileInputStream::peek()
{
    unsigned char byte = 0;
    return m_File->read(&byte, m_Position, 1, 0) == 1 ? byte : -1;
}

const char* CSFileInputStream::identify()
{
    return m_File->identify();
}
