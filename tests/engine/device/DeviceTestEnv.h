/*
 * Gives tests a scoped override of an environment variable: the constructor saves the old value,
 * Set replaces or unsets it, and the destructor puts the saved state back.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name))
            saved_ = v;
    }
    ~EnvGuard() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    void Set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard.
    const char* name_;
    // Empty means the variable was unset, which is not the same as set to "".
    std::optional<std::string> saved_;
};
