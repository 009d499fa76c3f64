#pragma once

#include <exception>
#include <string>
#include <string_view>

// The program's errors. Any Exception that escapes an event handler ends that event and is
// shown to the user; EAbort ends it silently (a key filter rejects a character with it).
class Exception : public std::exception
{
public:
    explicit Exception(std::string message);

    const std::string &message() const noexcept { return m_message; }
    const char *what() const noexcept override;

private:
    std::string m_message; // UTF-8
};

class EAbort final : public Exception
{
public:
    using Exception::Exception;
};

// A text that is not a number.
class EConvertError final : public Exception
{
public:
    using Exception::Exception;
    static EConvertError invalidFloat(std::u16string_view text);
};

// A value beyond the range of a double.
class EOverflow final : public Exception
{
public:
    EOverflow();
};

// Memory that could not be had, such as a bitmap too large for it.
class EOutOfMemory final : public Exception
{
public:
    EOutOfMemory();
};

// A floating-point operation without a meaningful result (not a number).
class EInvalidOp final : public Exception
{
public:
    EInvalidOp();
};

// UTF-8 of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
