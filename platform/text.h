#pragma once

#include <QString>

#include <string>
#include <string_view>

// Texts between Qt and the plain-C++ units.
inline std::u16string_view textView(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

inline QString fromUtf16(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

inline QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
