/*
 * Makes a directory object that takes its own reference to the path's text, so the caller may
 * release the path afterwards.
 */
#include "CSDirectory.h"

#include <cerrno>
#include <new>

#include "CSException.h"
#include "CSPath.h"
#include "CSString.h"

CSDirectory* CSDirectory::newDirectory(const CSPath* path)
{
    CSDirectory* made = new (std::nothrow) CSDirectory();
    if (!made)
        CSException::throwOSError(CS_CONTEXT("CSDirectory::newDirectory"), ENOMEM);
    made->m_Path = path->getString();
    made->m_Path->retain();
    return made;
}
