// camvoy-udt create: a package from camera names and components given as options.
#include "camvoy/text.h"
#include "kitstore.h"
#include "udt.h"

#include <cstdio>
#include <memory>

namespace udt {

namespace {

// Collects one --component group: its descriptor, the interfaces gathered from --interface, and
// the path whose data Create reads later.
struct ComponentSpec {
    CCompDesc desc;
    CCompInterf interfaces;
    std::string dataPath;
};

// Components are kept in command-line order. Every option that follows a --component applies to
// the last one added.
struct CreateSpec {
    std::string out;
    std::u16string comment;
    uint32_t options = 0;
    std::vector<std::string> cameras;
    std::vector<std::unique_ptr<ComponentSpec>> components;
};

// Copies UTF-8 text into a fixed UTF-16 field, leaving room for the terminator.
bool ToFixed(const std::string &text, char16_t *field, size_t capacity)
{
    // Utf8ToUtf16 fails on invalid UTF-8. The size must be strictly below capacity, so a 64-unit
    // field takes at most 63 UTF-16 units. Units are counted, not characters.
    auto wide = camvoy::support::Utf8ToUtf16(text);
    return wide && wide->size() < capacity && camvoy::support::CopyToFixed(field, capacity, *wide);
}

// The names are tried first. Any other number up to 0xFFFF is passed through, so kinds without a
// name can still be written.
std::optional<uint16_t> ParseKind(const std::string &text)
{
    if (text == "binary")
        return kCompKindBinary;
    if (text == "hex")
        return kCompKindHex;
    if (text == "jtag")
        return kCompKindJtag;
    auto value = ParseNumber(text, 0xFFFF);
    return value ? std::optional<uint16_t>(static_cast<uint16_t>(*value)) : std::nullopt;
}

// A number is tried first; otherwise the text is a comma-separated list of names. The loop runs
// while start <= size, so an empty string or a trailing comma yields an empty name, which is
// refused. With "optional,backup" the first comma is at 8, start moves to 9, the second name ends
// at 15, and start becomes 16, which ends the loop.
std::optional<uint16_t> ParseFlags(const std::string &text)
{
    if (auto value = ParseNumber(text, 0xFFFF))
        return static_cast<uint16_t>(*value);
    uint16_t flags = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        if (name == "optional")
            flags |= kCompFlagOptional;
        else if (name == "backup")
            flags |= kCompFlagBackup;
        else
            return std::nullopt;
        start = comma + 1;
    }
    return flags;
}

// "TARGET:ID:RELEASE"
bool AddInterface(const std::string &text, CCompInterf &interfaces)
{
    // "3:0x12:1.05" gives first = 1 and second = 6, so the parts are target 3, identifier 0x12 and
    // release 0x0105. Without a first colon, second stays npos and the text is refused.
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    const auto target = ParseNumber(text.substr(0, first), 0xFFFF);
    const auto identifier = ParseNumber(text.substr(first + 1, second - first - 1), 0xFFFF);
    const auto release = ParseRelease(text.substr(second + 1));
    // A negative result from Add counts as refusal.
    return target && identifier && release
        && interfaces.Add(
               static_cast<uint16_t>(*target), static_cast<uint16_t>(*identifier), *release)
        >= 0;
}

// Applies one option of the current component; an empty string on success, else the problem.
std::string ComponentOption(const std::string &option, const std::string &value, ComponentSpec &c)
{
    // The field is written only when parsing succeeds. maximum lets --target stop at 15 while --id
    // takes the full 16 bits.
    auto number16 = [&](uint16_t &field, uint32_t maximum) {
        auto parsed = ParseNumber(value, maximum);
        if (parsed)
            field = static_cast<uint16_t>(*parsed);
        return parsed.has_value();
    };
    bool ok = true;
    if (option == "--data") {
        c.dataPath = value;
    } else if (option == "--kind") {
        auto kind = ParseKind(value);
        ok = kind.has_value();
        // On failure the field is set to 0, but ok is false, so the whole create fails anyway.
        c.desc.kind = kind.value_or(0);
    } else if (option == "--flags") {
        auto flags = ParseFlags(value);
        ok = flags.has_value();
        c.desc.flags = flags.value_or(0);
    } else if (option == "--id") {
        ok = number16(c.desc.identifier, 0xFFFF);
    } else if (option == "--release") {
        auto release = ParseRelease(value);
        ok = release.has_value();
        c.desc.release = release.value_or(0);
    } else if (option == "--target") {
        ok = number16(c.desc.target, 15);
    } else if (option == "--address") {
        auto address = ParseNumber(value, 0xFFFFFFFF);
        ok = address.has_value();
        c.desc.loadAddress = address.value_or(0);
    } else if (option == "--description") {
        // The description field holds 256 units, which leaves room for at most 255 UTF-16 units of
        // text.
        ok = ToFixed(value, c.desc.description, 256);
    } else if (option == "--interface") {
        ok = AddInterface(value, c.interfaces);
    } else {
        return "unknown option " + option;
    }
    return ok ? std::string() : "bad value \"" + value + "\" for " + option;
}

// Reads the command line into a spec; an empty string on success, else the problem.
std::string ParseCreate(const Args &args, CreateSpec &spec)
{
    // The output path must come first and must not look like an option.
    if (args.empty() || args[0].starts_with("--"))
        return "usage: camvoy-udt create OUT [options]";
    spec.out = args[0];
    // Arguments are consumed in pairs because every option takes a value. A lone option at the end
    // reports a missing value.
    for (size_t i = 1; i < args.size(); i += 2) {
        const std::string &option = args[i];
        if (i + 1 >= args.size())
            return "missing value for " + option;
        const std::string &value = args[i + 1];
        if (option == "--comment") {
            auto wide = camvoy::support::Utf8ToUtf16(value);
            // The limit is 512 UTF-16 units. List reads the comment into a 513-unit buffer,
            // leaving one unit for the terminator.
            if (!wide || wide->size() > 512)
                return "the comment must be valid text of at most 512 characters";
            spec.comment = *wide;
        } else if (option == "--options") {
            auto options = ParseNumber(value, 0xFFFFFFFF);
            if (!options)
                return "bad value \"" + value + "\" for --options";
            spec.options = *options;
        } else if (option == "--camera") {
            // The length counts UTF-8 bytes. List reads camera names into 64-byte buffers.
            if (value.empty() || value.size() > 63)
                return "a camera name takes 1 to 63 characters: \"" + value + "\"";
            spec.cameras.push_back(value);
        } else if (option == "--component") {
            // The component is added before its name is checked. A bad name ends the whole parse,
            // so the half-made entry is never used.
            spec.components.push_back(std::make_unique<ComponentSpec>());
            if (!ToFixed(value, spec.components.back()->desc.name, 64))
                return "a component name takes at most 63 characters: \"" + value + "\"";
        } else if (spec.components.empty()) {
            return option + " comes before the first --component";
        } else if (std::string problem = ComponentOption(option, value, *spec.components.back());
                   !problem.empty()) {
            return problem;
        }
    }
    // This check runs after all arguments, because --data may appear anywhere within its group.
    for (const auto &c : spec.components) {
        if (c->dataPath.empty())
            return "component \"" + ToUtf8(c->desc.name) + "\" has no --data file";
    }
    return {};
}

} // namespace

int Create(const Args &args)
{
    CreateSpec spec;
    if (std::string problem = ParseCreate(args, spec); !problem.empty())
        return Fail(problem);

    // Comment and options are set first, then cameras and components in command-line order, then
    // Save. Any nonzero status returns before Save is reached.
    CKitstoreMng package;
    package.SetPackageComment(spec.comment.c_str());
    package.SetPackageOptions(spec.options);
    for (const std::string &camera : spec.cameras) {
        if (uint32_t status = package.AddCamera(camera.c_str(), nullptr))
            return Fail(
                "cannot add camera \"" + camera + "\" (error " + std::to_string(status) + ")");
    }
    for (const auto &c : spec.components) {
        if (uint32_t status
            = package.AddComponent(c->desc, c->interfaces, c->dataPath.c_str(), nullptr))
            return Fail(c->dataPath + ": cannot read the component's data (error "
                + std::to_string(status) + ")");
    }
    if (uint32_t status = package.Save(spec.out.c_str()))
        return Fail(spec.out + ": cannot save the package (error " + std::to_string(status) + ")");
    std::printf("%s: %zu cameras, %zu components\n", spec.out.c_str(), spec.cameras.size(),
        spec.components.size());
    return 0;
}

} // namespace udt
