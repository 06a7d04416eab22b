// The viewer program: the magazine on the real platform.
#include "viewer/shell/startup.h"

int main() { return viewer_main(); }
