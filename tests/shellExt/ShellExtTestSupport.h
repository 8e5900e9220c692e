/*
 * Helpers for tests: one class overrides environment variables and restores them in its
 * destructor, the other implements both hook interfaces and keeps what it is told. The recorder's
 * take methods hand over a list and leave it empty, so a test sees what came in since its previous
 * take, while the drop count keeps growing. A mutex guards the recorder's state, so calls may come
 * from threads other than the test's.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "IShellExtHooks.h"

// Sets environment variables for one test and puts the old values back.
class CShellExtEnv
{
public:
    CShellExtEnv() = default;
    // A copy would restore the same variables a second time from its own destructor.
    CShellExtEnv(const CShellExtEnv&) = delete;
    CShellExtEnv& operator=(const CShellExtEnv&) = delete;
    ~CShellExtEnv()
    {
        for (const auto& saved : m_Saved) {
            if (saved.second)
                ::setenv(saved.first.c_str(), saved.second->c_str(), 1);
            else
                ::unsetenv(saved.first.c_str());
        }
    }
    // An absent value unsets the variable.
    void set(const std::string& name, const std::optional<std::string>& value)
    {
        // The old value is saved on the first set of a name; saving again would keep the test's
        // own value and the destructor would put that back.
        if (m_Saved.count(name) == 0) {
            const char* old = std::getenv(name.c_str());
            // Copied into a string, because the pointer from getenv may become invalid with the
            // setenv below.
            m_Saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_Saved;
};

// Records what the cache tells the file manager and the request queue.
class CRecordingHooks : public IShellExtNotifier, public IShellExtRequests
{
public:
    void pathChanged(const std::string& path) override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Notices.push_back(path);
    }
    void requestFolder(const std::string& folderPath) override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Requests.push_back(folderPath);
    }
    void dropConnections() override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        ++m_Drops;
    }
    std::vector<std::string> takeNotices()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // Reads and empties the list under one lock, so a notice that arrives meanwhile is neither
        // lost nor returned twice.
        return std::exchange(m_Notices, {});
    }
    std::vector<std::string> takeRequests()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return std::exchange(m_Requests, {});
    }
    int drops()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Drops;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Notices;
    std::vector<std::string> m_Requests;
    int m_Drops = 0;
};

inline bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
