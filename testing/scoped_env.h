// An environment variable set for a test's scope, the old value (or its
// absence) put back at the end.
#pragma once

#include <cstdlib>
#include <string>

class scoped_env {
public:
    scoped_env(const char* name, const std::string& value) : scoped_env(name) { set(name, value.c_str()); }
    // The variable removed for the scope.
    explicit scoped_env(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        set(name, nullptr);
    }
    ~scoped_env() { set(name_, had_ ? old_.c_str() : nullptr); }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    // Null removes the variable.
    static void set(const char* name, const char* value) {
#ifdef _WIN32
        ::_putenv_s(name, value != nullptr ? value : "");
#else
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
#endif
    }

    const char* name_;
    std::string old_;
    bool had_ = false;
};
