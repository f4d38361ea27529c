#pragma once

#include <string>

namespace slate::platform {

// A shared library opened at run time and kept open for the rest of the
// process, so its functions stay valid.
class SharedLibrary {
public:
    // Opens the library by its file name (a versioned soname); false when it
    // is not installed.
    bool Open(const std::string &fileName);
    // The address of a function, or null.
    void *Symbol(const char *name) const;

    // Sets *function to the library's function of that name; false when missing.
    template <typename F>
    bool Resolve(F *&function, const char *name) const
    {
        function = reinterpret_cast<F *>(Symbol(name));
        return function != nullptr;
    }

private:
    void *m_handle = nullptr;
};

} // namespace slate::platform
