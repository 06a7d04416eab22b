#include "tools/qrx/report.h"

#include <cstdio>
#include <cstring>

int report_failure(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "qrx: %s: %s\n", file.c_str(), message.c_str());
    return 1;
}

int report_failure(const std::string& message) {
    std::fprintf(stderr, "qrx: %s\n", message.c_str());
    return 1;
}

int report_usage(const char* usage, const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "qrx: %s\n", problem.c_str());
    std::fprintf(stderr, "usage: qrx %s\nTry 'qrx --help' for more.\n", usage);
    return 2;
}

void report_warning(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "qrx: %s: warning: %s\n", file.c_str(), message.c_str());
}

bool asks_for_help(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

int print_usage(const char* usage) {
    std::printf("usage: qrx %s\n", usage);
    return 0;
}
