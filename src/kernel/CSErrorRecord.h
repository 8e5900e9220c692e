#pragma once

// Error record of the key library: a code (0 = no error, negative codes for
// failures) and a message of at most 255 characters.

class CSErrorRecord
{
public:
    static constexpr int MessageSize = 256;

    void clear();
    void set(int code, const char* text);
    void setFormat(int code, const char* format, const char* text1, const char* text2 = nullptr);
    void appendText(const char* text);
    void setKeyExists(const char* name, int version);
    void setOutOfMemory(const char* name = nullptr);
    void setSystemError(int systemCode);
    void copyFrom(const CSErrorRecord& other);

    int code() const { return m_Code; }
    const char* message() const { return m_Message; }
    bool failed() const { return m_Code != 0; }

private:
    int m_Code = 0;
    char m_Message[MessageSize] = {};
};
