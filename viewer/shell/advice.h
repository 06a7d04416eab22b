// What the reader can do next about the start-up's messages: one sentence
// each, written on standard error beside the message box (whose text stays
// as it is), so that a first run never ends without a way on.
#pragma once
#include <string>

// The sound device would not open: choose NO SOUND in the configurator.
std::string advice_no_sound_device();
// The archive `name` is not in the working folder: where the viewer looked,
// and the launcher that runs the installed issue.
std::string advice_no_archive(const char* name);
// The settings file `name` cannot be read: how to make one.
std::string advice_no_settings(const char* name);
// The settings file `name` holds a sample-rate choice no list entry has.
std::string advice_bad_sample_rate(const char* name);
