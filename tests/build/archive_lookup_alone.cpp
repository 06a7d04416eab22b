// Calls only the archive lookup: builds against the graphics library alone.
#include "viewer/graphics/archive.h"
int main() { return find_archive_entry("font3.pcx") == -1 ? 0 : 1; }
