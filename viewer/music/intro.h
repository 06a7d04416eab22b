// The opening picture: doubled to 640 x 400, faded in, held, faded out.
#pragma once

void run_intro(const char* name);
