// The register map half of camvoy-desc: the map as the terminal reads it from a description
// file, its faults as the program's boxes would show them, and its MAP listing.
#pragma once

namespace camvoy::desc {

// Reads the register map of a file that carries one and prints every fault with its line;
// false on any fault, or when the XML reader refuses a file that carries a map. A file
// without a map passes: only the program's tag reader reads it.
bool CheckRegisterMap(const char *path);

// camvoy-desc map FILE: the listing of the terminal's MAP command; 1 when the map is refused.
int PrintRegisterMap(int argc, char **argv);

// camvoy-desc run FILE: runs register commands from standard input against an in-memory
// register space of FILE's map, printing what the terminal would; 2 when a line failed.
int RunRegisterCommands(int argc, char **argv);

} // namespace camvoy::desc
