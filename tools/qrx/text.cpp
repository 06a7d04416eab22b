// qrx text SOURCE.txt OUT.txt: an article as written in the repository
// (UTF-8, LF line ends) turned into the archive's form (one Latin-1 byte per
// character, CR LF line ends). A character the viewer cannot show, a broken
// UTF-8 sequence or a control byte (which the article reader would take for a
// layout code) is refused with the file and line.
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/issue_text.h"
#include "tools/qrx/report.h"

namespace {
constexpr const char* USAGE = "text SOURCE.txt OUT.txt";

std::string code_point_name(uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", c);
    return text;
}
}  // namespace

bool article_to_latin1(const std::vector<uint8_t>& utf8, std::vector<uint8_t>& out, int& error_line,
                       std::string& error) {
    out.clear();
    out.reserve(utf8.size() + utf8.size() / 16);
    int line = 1;
    auto fail = [&](const std::string& message) {
        error_line = line;
        error = message;
        out.clear();
        return false;
    };
    for (size_t i = 0; i < utf8.size();) {
        uint8_t b = utf8[i];
        if (b == '\n' || (b == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) {
            out.push_back('\r');
            out.push_back('\n');
            i += b == '\r' ? 2 : 1;
            ++line;
            continue;
        }
        if (b == '\r') return fail("a carriage return without a line feed");
        if (b == '\t') return fail("a tab character (the article reader takes it for <left>); write <tab>");
        if (b < 0x20)
            return fail("control character " + code_point_name(b) + " (the article reader takes it for a code)");
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // A multi-byte sequence: only the shortest form of a scalar value.
        int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        if (length == 0 || b > 0xF4 || i + length > utf8.size()) return fail("invalid UTF-8");
        uint32_t c = b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            uint8_t next = utf8[i + k];
            if ((next & 0xC0) != 0x80) return fail("invalid UTF-8");
            c = c << 6 | (next & 0x3F);
        }
        static const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return fail("invalid UTF-8");
        if (c > 0xFF) return fail("character " + code_point_name(c) + " is outside Latin-1");
        if (c < 0xA0) return fail("control character " + code_point_name(c));
        out.push_back(static_cast<uint8_t>(c));
        i += static_cast<size_t>(length);
    }
    return true;
}

int qrx_text(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    if (argc != 2) return report_usage(USAGE);
    std::vector<uint8_t> source, latin1;
    std::string error;
    if (!read_whole_file(argv[0], source, error)) return report_failure(argv[0], error);
    int line = 0;
    if (!article_to_latin1(source, latin1, line, error))
        return report_failure(std::string(argv[0]) + ":" + std::to_string(line), error);
    if (!write_whole_file(argv[1], latin1, error)) return report_failure(argv[1], error);
    return 0;
}
