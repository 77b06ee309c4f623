// A library of the program's own opened while it runs (a plug-in), and the
// functions it exports found by name.  The module is opened by the full
// path given, never looked for along the system's library search path, so
// that a program finds its own module and not another installation's; the
// libraries the module needs are loaded with it, and its symbols stay its
// own (they do not resolve another module's).
//
// When: as a command that needs the module starts, before it writes
// anything.  What the module hands out is used only while the handle lives;
// the handle's destruction lets the module go, but it stays mapped until
// the process ends (a library it loaded, as Pango, may leave a thread of
// its own running in it).
//
// Who: qmr package, for its PDF writer, the one part of qmr that links the
// PDF and text-layout libraries; qmr's other commands never map them.
#pragma once

#include <string>

class loadable_module {
public:
    // The type a found function comes as; the caller converts it to the
    // function's own type, which it must know.
    using function = void (*)();

    // Opens the module at `path`, binding every symbol it needs now (a
    // missing library or symbol fails here, not at a later call).  When it
    // cannot, is_open() is false and error() says why, in the system's
    // words (without the path).
    explicit loadable_module(const std::string& path);
    ~loadable_module();
    loadable_module(const loadable_module&) = delete;
    loadable_module& operator=(const loadable_module&) = delete;

    bool is_open() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // The module's exported function `name` (an extern "C" name), or
    // nullptr with error() saying why.
    function find(const std::string& name);

private:
    void* handle_ = nullptr;
    std::string error_;
};
