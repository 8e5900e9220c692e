#pragma once

#include <cstddef>
#include <cstdint>

#include "CSRefObject.h"

class CSFile;
class CSSocketIO;
class CSString;
class CSStringBuffer;

// A source of bytes. Each stream holds one reference to what it reads from.
class CSInputStream : public CSRefObject
{
public:
    virtual void close() = 0;
    // One byte (0..255), or -1 at the end.
    virtual int read() = 0;
    // Up to size bytes; 0 at the end.
    virtual size_t read(char* buffer, size_t size) = 0;
    virtual int peek() = 0;
    virtual void reset() = 0;
    virtual const char* identify() = 0;

    // The next line without its end (line feed, carriage return, or both);
    // none when the stream ends before its first byte. With a limit, a
    // longer line stops there and sets tooLong.
    CSStringBuffer* readLine(size_t limit = 0, bool* tooLong = nullptr);
};

// A sink of bytes. Each stream holds one reference to what it writes to.
class CSOutputStream : public CSRefObject
{
public:
    virtual void close() = 0;
    virtual void write(int byte) = 0;
    virtual void write(const char* buffer, size_t size) = 0;
    virtual const char* getEOL() { return "\n"; }
    virtual void flush() = 0;
    virtual void reset() = 0;
    virtual const char* identify() = 0;
    virtual void print(uint64_t number);
    virtual void print(int number);
    virtual void print(const CSString* text);
    virtual void print(const char* text);
};

class CSStream
{
public:
    // Copies everything from in to out in blocks, then closes and releases
    // both (takes over both references).
    static void pipe(CSOutputStream* out, CSInputStream* in);
};

class CSFileInputStream : public CSInputStream
{
public:
    // Takes over the file.
    static CSFileInputStream* newStream(CSFile* file);

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void reset() override { m_Position = 0; }
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSFileInputStream(CSFile* file) : m_File(file) {}

private:
    ~CSFileInputStream() override;

    CSFile* m_File;
    uint64_t m_Position = 0;
};

class CSFileOutputStream : public CSOutputStream
{
public:
    // Takes over the file.
    static CSFileOutputStream* newStream(CSFile* file);

    void close() override;
    void write(int byte) override;
    void write(const char* buffer, size_t size) override;
    void flush() override;
    void reset() override { m_Position = 0; }
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSFileOutputStream(CSFile* file) : m_File(file) {}

private:
    ~CSFileOutputStream() override;

    CSFile* m_File;
    uint64_t m_Position = 0;
};

class CSSocketInputStream : public CSInputStream
{
public:
    // Takes over the socket.
    static CSSocketInputStream* newStream(CSSocketIO* socket);

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void reset() override;
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSSocketInputStream(CSSocketIO* socket) : m_Socket(socket) {}

private:
    ~CSSocketInputStream() override;

    CSSocketIO* m_Socket;
};

class CSSocketOutputStream : public CSOutputStream
{
public:
    // Takes over the socket.
    static CSSocketOutputStream* newStream(CSSocketIO* socket);

    void close() override;
    void write(int byte) override;
    void write(const char* buffer, size_t size) override;
    void flush() override;
    void reset() override;
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSSocketOutputStream(CSSocketIO* socket) : m_Socket(socket) {}

private:
    ~CSSocketOutputStream() override;

    CSSocketIO* m_Socket;
};

// Reads its source in blocks, so that reading a byte at a time does not
// cost a read of the source each; large block reads bypass the buffer.
class CSBufferedInputStream : public CSInputStream
{
public:
    static constexpr size_t kBufferSize = 32768;

    // Takes over the stream.
    static CSBufferedInputStream* newStream(CSInputStream* stream);

    void close() override;
    int read() override;
    size_t read(char* buffer, size_t size) override;
    int peek() override;
    void reset() override;
    const char* identify() override;

    // Made with newStream (and given up with release).
    explicit CSBufferedInputStream(CSInputStream* stream) : m_Stream(stream) {}

private:
    ~CSBufferedInputStream() override;
    bool refill();

    CSInputStream* m_Stream;
    char* m_Buffer = nullptr;
    size_t m_Count = 0;
    size_t m_Position = 0;
};
