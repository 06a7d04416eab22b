// Articles are kept in the repository as UTF-8 with LF line ends; the archive
// holds them as one Latin-1 byte per character with CR LF line ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Converts one article. Refuses (false, with the 1-based line and a message)
// broken UTF-8, characters above U+00FF, C0 and C1 control characters other
// than the line end, and a CR that is not part of a CR LF. A CR LF in the
// source is kept as one line end.
bool article_to_latin1(const std::vector<uint8_t>& utf8, std::vector<uint8_t>& out, int& error_line,
                       std::string& error);

int qrx_text(int argc, char** argv);
