#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why an operation at a boundary (file, store, HTTP, parsing) failed.
struct Error {
    std::string message;
};

// A value or the reason there is none. Dropping one unread is a compile error:
// a caller that really has nothing to do with a failure says so with (void).
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }

    // Preconditions: ok() for value(), !ok() for error(); reading the wrong one is a
    // programming error, caught in debug builds.
    T& value() & {
        assert(ok() && "value() of a failed Result");
        return std::get<T>(data_);
    }
    const T& value() const& {
        assert(ok() && "value() of a failed Result");
        return std::get<T>(data_);
    }
    T&& value() && {
        assert(ok() && "value() of a failed Result");
        return std::get<T>(std::move(data_));
    }
    const Error& error() const {
        assert(!ok() && "error() of a successful Result");
        return std::get<Error>(data_);
    }

    T value_or(T fallback) const { return ok() ? std::get<T>(data_) : std::move(fallback); }

private:
    std::variant<T, Error> data_;
};

// Success or the reason for failure, for operations that return nothing.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}

    static Status Ok() { return Status(); }
    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Precondition: !ok() (asserted in debug builds).
    const Error& error() const {
        assert(!ok() && "error() of a successful Status");
        return *error_;
    }

private:
    std::optional<Error> error_;
};

}  // namespace engine
