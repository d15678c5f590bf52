// camvoy-udt: the command-line tool for whoever builds and checks update packages.
#include "udt.h"

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[]
    = "usage: camvoy-udt list FILE\n"
      "       camvoy-udt verify FILE\n"
      "       camvoy-udt extract FILE INDEX OUT\n"
      "       camvoy-udt create OUT [--comment TEXT] [--options N] [--camera NAME]...\n"
      "                  [--component NAME --data FILE [--kind binary|hex|jtag|N]\n"
      "                   [--flags optional,backup|N] [--id N] [--release M.mm] [--target N]\n"
      "                   [--address N] [--description TEXT] [--interface TARGET:ID:M.mm]...]...\n"
      "Numbers are decimal or 0x-prefixed hexadecimal.\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    // Args begins after the command word, so each command sees only its own operands: "extract
    // p.pkg 2 out.bin" gives Extract the three strings "p.pkg", "2" and "out.bin".
    const udt::Args args(argv + 2, argv + argc);
    if (command == "list")
        return udt::List(args);
    if (command == "verify")
        return udt::Verify(args);
    if (command == "extract")
        return udt::Extract(args);
    if (command == "create")
        return udt::Create(args);
    // Help is the one path that prints the usage to standard output and exits with 0. A missing or
    // unknown command prints it to standard error and exits with 2.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fprintf(stderr, "camvoy-udt: unknown command \"%s\"\n%s", command.c_str(), kUsage);
    return 2;
}
