/*
 * Builds one-sentence hints for start-up failures, joining the file concerned, the folder the
 * process runs in and the command to run next. The functions only return text; showing it is left
 * to the caller.
 */
#include "viewer/shell/advice.h"

#include <unistd.h>

#include <climits>

namespace {

constexpr const char* CONFIGURATOR = "the configurator (quorlix6-setup, or make setup in the source tree)";

// If getcwd fails, for instance because the path exceeds PATH_MAX, a generic phrase takes its
// place and the sentence still reads properly.
std::string working_folder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? std::string(path) : std::string("the working folder");
}

}  // namespace

std::string advice_no_sound_device() {
    return std::string("No sound device could be opened; to read the magazine without music, run ") + CONFIGURATOR +
           " and choose NO SOUND.";
}

std::string advice_no_archive(const char* name) {
    return std::string("The viewer looked for ") + name + " in " + working_folder() +
           "; to read the installed issue, run quorlix6.";
}

std::string advice_bad_sample_rate(const char* name) {
    return std::string(name) + " in " + working_folder() + " holds no sample rate of the list; run " + CONFIGURATOR +
           ", choose one and press OK.";
}

std::string advice_no_settings(const char* name) {
    return std::string("There is no readable ") + name + " in " + working_folder() + "; run " + CONFIGURATOR +
           " and press OK to make one.";
}
