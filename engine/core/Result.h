#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why an operation at a boundary (file, store, HTTP, parsing) failed.
struct Error {
    std::string message;
};

// A value or the reason there is none.
template <typename T>
class Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }

    // Preconditions: ok() for value(), !ok() for error().
    T& value() & { return std::get<T>(data_); }
    const T& value() const& { return std::get<T>(data_); }
    T&& value() && { return std::get<T>(std::move(data_)); }
    const Error& error() const { return std::get<Error>(data_); }

    T value_or(T fallback) const { return ok() ? std::get<T>(data_) : std::move(fallback); }

private:
    std::variant<T, Error> data_;
};

// Success or the reason for failure, for operations that return nothing.
class Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}

    static Status Ok() { return Status(); }
    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Precondition: !ok().
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

}  // namespace engine
