// Register map look-ups on a map of the size a large description file gives: the terminal
// resolves a name or an address on every register command.
#include "terminal/regmap/register_map.h"
#include "terminal/regmap/regmap_types.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace camvoy::terminal;

namespace {

constexpr uint32_t kZones = 8;
constexpr uint32_t kZoneSpan = 0x10000;

std::unique_ptr<CRegisterMap> BuildMap(uint32_t registersPerZone)
{
    auto map = std::make_unique<CRegisterMap>();
    for (uint32_t z = 0; z < kZones; ++z) {
        auto zone = std::make_unique<CRegisterZone>(
            "Z" + std::to_string(z), z * kZoneSpan, z * kZoneSpan + kZoneSpan - 1, "");
        for (uint32_t r = 0; r < registersPerZone; ++r) {
            zone->AddRegister(
                std::make_unique<CRegister>("R" + std::to_string(z) + "_" + std::to_string(r),
                    z * kZoneSpan + 8 * r, 32, 1, REG_ACCESS_READ, REGTYPE_HEX, ""));
        }
        map->AddZone(std::move(zone));
    }
    return map;
}

void BM_BuildMap(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildMap(static_cast<uint32_t>(state.range(0))));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kZones);
}
BENCHMARK(BM_BuildMap)->Arg(125)->Arg(1000);

void BM_FindByName(benchmark::State &state)
{
    auto perZone = static_cast<uint32_t>(state.range(0));
    auto map = BuildMap(perZone);
    // The last zone's names are found only after every lower zone was asked.
    const std::string name = "R" + std::to_string(kZones - 1) + "_" + std::to_string(perZone / 2);
    for (auto _ : state) {
        CRegisterZone *zone = map->FindZoneOfRegister(name);
        benchmark::DoNotOptimize(zone->FindRegisterByName(name));
    }
}
BENCHMARK(BM_FindByName)->Arg(125)->Arg(1000);

void BM_FindByAddress(benchmark::State &state)
{
    auto perZone = static_cast<uint32_t>(state.range(0));
    auto map = BuildMap(perZone);
    uint32_t address = (kZones - 1) * kZoneSpan + 8 * (perZone / 2) + 2;
    for (auto _ : state) {
        CRegisterZone *zone = map->FindZoneByAddress(address);
        benchmark::DoNotOptimize(zone->FindRegisterByAddress(address));
    }
}
BENCHMARK(BM_FindByAddress)->Arg(125)->Arg(1000);

void BM_FindNextValidAddress(benchmark::State &state)
{
    auto perZone = static_cast<uint32_t>(state.range(0));
    auto map = BuildMap(perZone);
    uint32_t address = (kZones - 1) * kZoneSpan + 8 * (perZone / 2) + 4; // in a gap
    uint32_t suggestion = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->FindNextValidAddress(address, suggestion));
    }
}
BENCHMARK(BM_FindNextValidAddress)->Arg(125)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
