/*
 * Opens the log in append mode for each report and closes it at once, so nothing stays open
 * between calls.
 */
#include "common/error_log.h"

#include <cstdio>
#include <cstdlib>

void keep_in_error_log(const std::string& report) {
    const char* path = std::getenv("QUORLIX6_ERROR_LOG");
    if (path == nullptr || *path == '\0') return;
    std::FILE* log = std::fopen(path, "a");
    if (log == nullptr) return;
    std::fputs(report.c_str(), log);
    std::fclose(log);
}
