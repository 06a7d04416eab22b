// How the qrx commands speak: results on standard output, every complaint as
// one line on standard error that names the file it is about.
#pragma once
#include <string>

// "qrx: FILE: MESSAGE"; returns the failure status 1.
int report_failure(const std::string& file, const std::string& message);
// "qrx: MESSAGE"; returns 1.
int report_failure(const std::string& message);
// "usage: qrx USAGE" and a pointer to --help; returns the usage status 2.
int report_usage(const char* usage, const std::string& problem = std::string());
// A warning that does not change the outcome: "qrx: FILE: warning: MESSAGE".
void report_warning(const std::string& file, const std::string& message);

// Why a PCX entry is not a 256-colour picture the viewer can read, from the
// format the viewer's check looked at: "not a 256-colour PCX (8 bits in 3
// planes); the viewer reads 8 bits in one plane".
struct PcxFormat;
std::string not_256_colour_reason(const PcxFormat& format);

// True when the arguments ask for the command's help (-h or --help); the
// command then prints its usage on standard output and returns 0.
bool asks_for_help(int argc, char** argv);
int print_usage(const char* usage);
