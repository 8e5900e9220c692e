#pragma once

class CSVarbin;
class CSErrorRecord;

// File interface of the key library.
class CSRWFile
{
public:
    virtual ~CSRWFile() = default;
    virtual bool readFile(CSVarbin& out, CSErrorRecord& error) = 0;
    virtual bool writeFile(const CSVarbin& data, CSErrorRecord& error) = 0;
};
