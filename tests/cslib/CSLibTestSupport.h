#pragma once

// What the base library's tests share: the library started with a thread
// object for the test's own thread, and objects that count their releases.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "cslib/CSException.h"
#include "cslib/CSFrame.h"
#include "cslib/CSLog.h"
#include "cslib/CSString.h"
#include "cslib/CSThread.h"

class CSLibTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CSStartup(), nullptr);
        m_Self = CSThread::newCSThread();
        ASSERT_TRUE(m_Self->setSelf());
    }
    void TearDown() override
    {
        CSThread::clearSelf();
        CSShutdown();
        m_Self->release();
    }

    CSThread* m_Self = nullptr;
};

// A string that counts its destruction, as a hash table item.
class CSCountedString : public CSString
{
public:
    static CSCountedString* make(const char* text, int* destroyed)
    {
        auto* made = new CSCountedString(destroyed);
        made->initText(text, static_cast<int>(std::strlen(text)));
        return made;
    }
    ~CSCountedString() override { ++*m_Destroyed; }
    CSObject* getHashLink() override { return m_HashLink; }
    void setHashLink(CSObject* link) override { m_HashLink = link; }

private:
    explicit CSCountedString(int* destroyed) : m_Destroyed(destroyed) {}
    int* m_Destroyed;
    CSObject* m_HashLink = nullptr;
};

// A list item that counts its destruction.
class CSCountedItem : public CSRefObject
{
public:
    explicit CSCountedItem(int* destroyed) : m_Destroyed(destroyed) {}
    ~CSCountedItem() override { ++*m_Destroyed; }

    CSObject* getNextLink() override { return m_Next; }
    CSObject* getPrevLink() override { return m_Prev; }
    void setNextLink(CSObject* link) override { m_Next = link; }
    void setPrevLink(CSObject* link) override { m_Prev = link; }

private:
    int* m_Destroyed;
    CSObject* m_Next = nullptr;
    CSObject* m_Prev = nullptr;
};

// Runs the body and gives the code of the library error it raised (0: none).
template <typename Body>
int csErrorOf(Body body, CSException* caught = nullptr)
{
    try {
        CSFrame frame;
        body();
    } catch (const CSException& error) {
        if (caught)
            *caught = error;
        return error.getErrorCode();
    }
    return 0;
}

// A log written into memory (the global one for the length of a test unless
// a log is given).
class CSCapturedLog
{
public:
    explicit CSCapturedLog(CSLog& log = CSLog::global())
        : m_Log(log)
    {
        m_Stream = open_memstream(&m_Text, &m_Size);
        m_Log.setStream(m_Stream);
    }
    ~CSCapturedLog()
    {
        m_Log.setStream(stdout);
        std::fclose(m_Stream);
        std::free(m_Text);
    }
    CSCapturedLog(const CSCapturedLog&) = delete;
    CSCapturedLog& operator=(const CSCapturedLog&) = delete;

    // What was flushed so far.
    std::string text() const { return std::string(m_Text ? m_Text : "", m_Size); }

private:
    CSLog& m_Log;
    FILE* m_Stream = nullptr;
    char* m_Text = nullptr;
    size_t m_Size = 0;
};
