/*
 * Writes a CSFile in order from a position of its own, which reset sets back to 0 without
 * shortening the file. Flushing syncs the file.
 */
#include "CSFileOutputStream.h"

#include "CSFile.h"
#include "CSStream.h"

CSFileOutputStream* CSFileOutputStream::newStream(CSFile* file)
{
    return CSStream::wrap<CSFileOutputStream>(file, "CSFileOutputStream::newStream");
}

CSFileOutputStream::~CSFileOutputStream()
{
    m_File->release();
}

void CSFileOutputStream::close()
{
    m_File->close();
}

void CSFileOutputStream::write(int byte)
{
    // Only the low eight bits are written: 321 is stored as 65.
    const char one = static_cast<char>(byte);
    write(&one, 1);
}

void CSFileOutputStream::write(const char* buffer, size_t size)
{
    m_File->write(buffer, m_Position, size);
    // Reached only when the whole write succeeded; after an error the position stays where it was.
    m_Position += size;
}

void CSFileOutputStream::flush()
{
    m_File->sync();
}

const char* CSFileOutputStream::identify()
{
    return m_File->identify();
}
