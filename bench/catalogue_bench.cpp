// The catalogue is built at every start-up from the whole "Config" folder. This measures it
// over 1,000 generated description files against the bare cost of reading their bytes, so the
// parser's share of start-up time is visible.
#include "description/camera_description.h"
#include "description/description_catalogue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Every benchmark below covers all these files per iteration, and their item counts use this
// number.
constexpr int kFileCount = 1000;

std::string Description(int index)
{
    // Each generated text has the same structure; only the camera filter names change with the
    // index, so every file is distinct.
    std::string text = "<CameraType Name=\"OVRINA_X2\">\n  <CamerasFilters>\n";
    for (int i = 0; i < 4; ++i)
        text += "    <Camera>OX2-" + std::to_string(index) + "-" + std::to_string(i)
            + "**</Camera>\n";
    text += "  </CamerasFilters>\n  <Param Name=\"WaitBetweenChar\" Val=\"2\"/>\n  <IHM>\n";
    // Six parameter blocks with a range, two register formulas and a unit, so the parser sees
    // every kind of element these descriptions use.
    const char *keywords[] = {"GAIN", "OFFSET", "INTEG_TIME", "LINE_PERIOD", "CLAMP", "GAMMA"};
    for (const char *keyword : keywords) {
        text += std::string("    <") + keyword
            + " PosX=\"10\" PosY=\"20\">\n"
              "      <range Min=\"0\" Max=\"4095\" Step=\"1\"/>\n"
              "      <FromRegister>reg * 0.25</FromRegister>\n"
              "      <ToRegister>ctrl * 4</ToRegister>\n"
              "      <Unit>us</Unit>\n    </"
            + keyword + ">\n";
    }
    text += "    <OUTPUT_MODE><ItemList><Item>8 bits</Item><Item>10 bits</Item>"
            "<Item>12 bits</Item></ItemList></OUTPUT_MODE>\n  </IHM>\n</CameraType>\n";
    return text;
}

// Generates the folder once for the whole run and removes it at exit.
class Folder {
public:
    Folder()
    {
        char pattern[] = "/tmp/camvoy-catalogue-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then holds the name of the folder it
        // created.
        path_ = ::mkdtemp(pattern) ? pattern : "";
        for (int i = 0; i < kFileCount; ++i) {
            std::string name = path_ + "/camera" + std::to_string(i) + ".xml";
            // The stream is a temporary, so each file is flushed and closed at the end of this
            // statement, before the next file is written.
            std::ofstream(name) << Description(i);
            files_.push_back(name);
        }
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string &Path() const { return path_; }
    const std::vector<std::string> &Files() const { return files_; }

private:
    std::string path_;
    std::vector<std::string> files_;
};

const Folder &TheFolder()
{
    // Built on first use and shared by all three benchmarks, so the 1,000 files are written once
    // per run and removed at exit.
    static Folder folder;
    return folder;
}

void BuildCatalogue(benchmark::State &state)
{
    const Folder &folder = TheFolder();
    for (auto _ : state) {
        // A new catalogue on every iteration, so no state carries over and each pass pays the
        // whole build.
        camvoy::description::DescriptionCatalogue catalogue;
        benchmark::DoNotOptimize(catalogue.Build(folder.Path()));
    }
    // One item per description file, so the reported rate is files per second and is comparable
    // across the three benchmarks.
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BuildCatalogue)->Unit(benchmark::kMillisecond);

void ReadFileBytes(benchmark::State &state)
{
    const Folder &folder = TheFolder();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string &name : folder.Files()) {
            if (std::FILE *file = std::fopen(name.c_str(), "rb")) {
                // Each generated file is about 1.5 KB, far below the 64 KB buffer, so one fread
                // reads it whole.
                total += std::fread(buffer.data(), 1, buffer.size(), file);
                std::fclose(file);
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(ReadFileBytes)->Unit(benchmark::kMillisecond);

// The parser alone, on texts already in memory: what the catalogue costs beyond file access.
void ParseInMemory(benchmark::State &state)
{
    std::vector<std::string> texts;
    // The texts are generated before the loop, so only parsing is timed.
    for (int i = 0; i < kFileCount; ++i)
        texts.push_back(Description(i));
    for (auto _ : state) {
        for (const std::string &text : texts) {
            // A fresh description for each text, loaded with DESC_LOAD_FILTERS as its option.
            camvoy::description::CCameraDescription description;
            benchmark::DoNotOptimize(
                description.LoadText(text, camvoy::description::DESC_LOAD_FILTERS));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(ParseInMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
