/*
 * Cuts incoming bytes into lines and gathers lines into events, keeping unfinished ones in members
 * between calls. feed passes each finished line to takeLine, which adds to the event or, at a
 * blank line, ends it. The reads may thus split the stream anywhere, even between '\r' and '\n'.
 */
#include "ShellExtEventStream.h"

#include "CShellExtLog.h"

std::vector<std::string> ShellExtEventStream::feed(const char* bytes, size_t length)
{
    std::vector<std::string> events;
    for (size_t index = 0; index < length; ++index) {
        const char byte = bytes[index];
        if (byte == '\n') {
            takeLine(std::move(m_Line), events);
            m_Line.clear();
        } else if (m_Line.size() <= kEventMax) {
            m_Line += byte;
        } else {
            // Further bytes are discarded, so an endless line takes at most kEventMax + 1 bytes;
            // the flag makes the next blank line drop the event.
            m_TooLong = true;
        }
    }
    return events;
}

void ShellExtEventStream::takeLine(std::string line, std::vector<std::string>& events)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty()) {
        if (m_TooLong) {
            ++m_Dropped;
            CShellExtLog::message(CShellExtLog::eError, "Dropped an event above %zu bytes.", kEventMax);
        } else if (m_HasData) {
            events.push_back(std::move(m_Data));
        }
        m_Data.clear();
        m_HasData = false;
        m_TooLong = false;
        return;
    }
    if (line.compare(0, 5, "data:") != 0)
        return; // comments, ids and event names carry nothing we read
    size_t start = 5;
    if (start < line.size() && line[start] == ' ')
        ++start;
    // Lines "a" and "b" give "a\nb". The flag, not the text's length, decides, so an empty first
    // data line still counts.
    if (m_HasData)
        m_Data += '\n';
    m_Data.append(line, start, std::string::npos);
    m_HasData = true;
    if (m_Data.size() > kEventMax) {
        m_TooLong = true;
        m_Data.clear();
    }
}
