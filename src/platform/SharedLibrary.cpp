/*
 * Opens a library with dlopen and looks up functions with dlsym; Symbol gives null before a
 * successful Open.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace slate::platform {

bool SharedLibrary::Open(const std::string &fileName)
{
    m_handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    return m_handle != nullptr;
}

void *SharedLibrary::Symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace slate::platform
