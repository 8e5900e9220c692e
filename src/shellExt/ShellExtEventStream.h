#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Cuts the program's event stream into events: blocks end at a blank line,
// their "data:" lines are joined with line ends. An event above the size
// limit is dropped whole; partial lines wait for the next read.
class ShellExtEventStream
{
public:
    static constexpr size_t kEventMax = 1024 * 1024;

    // The events completed by these bytes, in order.
    std::vector<std::string> feed(const char* bytes, size_t length);
    // Events dropped for their size since the stream began.
    int dropped() const { return m_Dropped; }

private:
    void takeLine(std::string line, std::vector<std::string>& events);

    std::string m_Line;
    std::string m_Data;
    bool m_HasData = false;
    bool m_TooLong = false;
    int m_Dropped = 0;
};
