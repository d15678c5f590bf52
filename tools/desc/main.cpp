// camvoy-desc: checks for authors of camera description files.
//   camvoy-desc eval FORMULA [NAME=VALUE...]   evaluate a conversion formula
//   camvoy-desc check FILE...                  load description files in full and warn
//                                              about keywords their family's pages ignore
//   camvoy-desc match TEXT [CONFIG-FOLDER]     which files claim an identification text
//   camvoy-desc map FILE                       list the register map as the terminal does
//   camvoy-desc run FILE < COMMANDS            run register commands on an in-memory camera
#include "controls/formula_evaluator.h"
#include "description/camera_description.h"
#include "description/description_catalogue.h"
#include "description/description_errors.h"
#include "keyword_check.h"
#include "regmap_check.h"

#include "camvoy/file_image.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using camvoy::controls::CFormulaEvaluator;
using namespace camvoy;
using namespace camvoy::description;

constexpr int kUsageError = 2;

int Usage()
{
    std::fputs("usage: camvoy-desc eval FORMULA [NAME=VALUE...]\n"
               "       camvoy-desc check FILE...\n"
               "       camvoy-desc match TEXT [CONFIG-FOLDER]\n"
               "       camvoy-desc map FILE\n"
               "       camvoy-desc run FILE < COMMANDS\n",
        stderr);
    return kUsageError;
}

// Fifteen significant digits: what a double holds reliably, so ROUND(x, 2) shows as it should.
std::string FormatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

bool ParseNumber(std::string_view text, double &value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Variables are given in upper case, as the program does, so "reg=5" works as well.
int Eval(int argc, char **argv)
{
    if (argc < 1)
        return Usage();
    CFormulaEvaluator evaluator;
    for (int i = 1; i < argc; ++i) {
        std::string_view assignment = argv[i];
        size_t equals = assignment.find('=');
        double value = 0;
        if (equals == std::string_view::npos || equals == 0
            || !ParseNumber(assignment.substr(equals + 1), value)) {
            std::fprintf(stderr, "camvoy-desc: expected NAME=VALUE, got \"%s\"\n", argv[i]);
            return kUsageError;
        }
        std::string name(assignment.substr(0, equals));
        for (char &c : name)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        evaluator.AddVariable(name, value);
    }
    double result = 0;
    if (const char *error = evaluator.Evaluate(argv[0], result)) {
        std::printf("%s\n", error);
        return 1;
    }
    std::printf("%s\n", FormatNumber(result).c_str());
    return 0;
}

// The message of a load result: the string-table text of the description codes, the
// system's text of the few system codes a load can give.
std::string MessageOf(uint32_t code)
{
    if (const char *text = description::DescriptionErrorText(code))
        return text;
    switch (code) {
    case 1:
        return "Incorrect function. (the root CameraType has no attributes)";
    case 2:
        return "The system cannot find the file specified.";
    case 3:
        return "The system cannot find the path specified.";
    case 5:
        return "Access is denied.";
    case 8:
        return "Not enough memory resources are available to process this command.";
    case 87:
        return "The parameter is incorrect.";
    default:
        return "System error " + std::to_string(code) + ".";
    }
}

bool CheckOne(const char *path)
{
    description::CCameraDescription description;
    uint32_t code = description.LoadDescription(path, description::DESC_LOAD_ALL);
    description.Close();
    if (code == 0) {
        std::printf("%s: OK (family \"%s\", %zu camera patterns, %zu controls)\n", path,
            description.Name().c_str(), description.CameraPatterns().size(),
            description.Controls().size());
        camvoy::desc::WarnIgnoredKeywords(path, description);
        return true;
    }
    support::FileImage file;
    if (description::DescriptionErrorText(code) && file.Open(path) == 0) {
        TextPosition at = PositionOf(file.Text(), description.ErrorOffset());
        std::printf("%s:%zu:%zu: tag reader: %s (%u)\n", path, at.line, at.column,
            MessageOf(code).c_str(), code);
    } else {
        std::printf("%s: tag reader: %s (%u)\n", path, MessageOf(code).c_str(), code);
    }
    return false;
}

int Check(int argc, char **argv)
{
    if (argc < 1)
        return Usage();
    bool allGood = true;
    for (int i = 0; i < argc; ++i) {
        bool tagReader = CheckOne(argv[i]);
        bool xmlReader = camvoy::desc::CheckRegisterMap(argv[i]);
        allGood = tagReader && xmlReader && allGood;
    }
    return allGood ? 0 : 1;
}

int Match(int argc, char **argv)
{
    if (argc < 1 || argc > 2)
        return Usage();
    std::string folder = argc == 2 ? argv[1] : description::ConfigFolder(".");
    description::DescriptionCatalogue catalogue;
    catalogue.Build(folder);
    std::vector<description::CatalogueMatch> matches = catalogue.FindAll(argv[0]);
    for (const description::CatalogueMatch &match : matches) {
        std::printf("%s\t%s%s\n", match.path.c_str(), match.familyText.c_str(),
            match.family == core::CameraFamily::None ? " (no known family)" : "");
    }
    if (matches.empty()) {
        std::printf("no description file of %s (%zu loaded) matches \"%s\"\n", folder.c_str(),
            catalogue.Size(), argv[0]);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return Usage();
    std::string_view command = argv[1];
    if (command == "eval")
        return Eval(argc - 2, argv + 2);
    if (command == "check")
        return Check(argc - 2, argv + 2);
    if (command == "match")
        return Match(argc - 2, argv + 2);
    if (command == "map")
        return camvoy::desc::PrintRegisterMap(argc - 2, argv + 2);
    if (command == "run")
        return camvoy::desc::RunRegisterCommands(argc - 2, argv + 2);
    return Usage();
}
