// The result model for the suites in other languages: given the four input texts (entry, exit,
// tension, weight, in UTF-8), prints each result field the run writes as NAME=TEXT, in the
// order of the worked results, and error=MESSAGE when the run ends with an error.
#include "result_model.h"

#include <cstdio>
#include <string>

namespace {

std::u16string utf16(const char *s)
{
    std::u16string out;
    for (const auto *p = reinterpret_cast<const unsigned char *>(s); *p;) {
        char32_t c = *p++;
        const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= more ? 0x3F >> more : 0x7F;
        for (int i = 0; i < more && (*p & 0xC0) == 0x80; ++i)
            c = c << 6 | (*p++ & 0x3F);
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

std::string utf8(const std::u16string &s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: expected-results ENTRY EXIT TENSION WEIGHT\n");
        return 2;
    }
    const model::Run run
        = model::recalculate(utf16(argv[1]), utf16(argv[2]), utf16(argv[3]), utf16(argv[4]));
    for (int field = 0; field < model::resultFieldCount; ++field)
        if (run.text[field])
            std::printf("%s=%s\n", model::resultFieldNames[field], run.text[field]->c_str());
    if (!run.failure.empty())
        std::printf("error=%s\n", utf8(run.failure).c_str());
    return 0;
}
