/*
 * Indexes the description files of a folder so a camera identification can be matched to a file.
 * Build lists the regular .xml files in name order and loads each in filter mode, keeping its file
 * name, family text and camera patterns; files that fail to load are left out. Entries sit in
 * hashed buckets by file name. Find and FindAll walk the buckets in index order, and each bucket
 * from its newest entry back, testing the patterns with CameraFilterMatch.
 */
#include "description/description_catalogue.h"

#include "description/camera_description.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace camvoy::description {
namespace {

bool HasXmlExtension(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string_view ext = name.substr(name.size() - 4);
    // OR-ing 0x20 lowers ASCII capitals, so ".XmL" passes, while the dot itself is compared
    // exactly; a name of just ".xml" passes too.
    return ext[0] == '.' && (ext[1] | 0x20) == 'x' && (ext[2] | 0x20) == 'm'
        && (ext[3] | 0x20) == 'l';
}

std::vector<std::string> XmlFiles(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    // An unreadable or absent folder yields an empty list rather than an error.
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (!HasXmlExtension(name))
            continue;
        bool regular = entry->d_type == DT_REG;
        // Some file systems report DT_UNKNOWN, and stat follows links, so a link to a regular file
        // is counted.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info { };
            regular = ::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (regular)
            names.push_back(std::move(name));
    }
    ::closedir(dir);
    // Sorting fixes the order of Add calls, and so the walk order inside each bucket, whatever
    // order readdir returned.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

CameraFamily FamilyFromText(std::string_view text)
{
    struct Known {
        std::string_view text;
        CameraFamily family;
    };
    static constexpr Known kFamilies[] = {
        {"KR36", CameraFamily::KR36},
        {"SELKANA", CameraFamily::SELKANA},
        {"OVRINA_X2", CameraFamily::OVRINA_X2},
        {"OVRINA_X4", CameraFamily::OVRINA_X4},
        {"OVRINA_SX2", CameraFamily::OVRINA_SX2},
        {"DORVIK", CameraFamily::DORVIK},
        {"PYRAL", CameraFamily::PYRAL},
    };
    for (const Known &known : kFamilies) {
        if (known.text == text)
            return known.family;
    }
    return CameraFamily::None;
}

std::string ConfigFolder(const std::string &workingDirectory)
{
    // A plain append: "/app" gives "/app/Config", and a trailing slash would give a doubled one.
    return workingDirectory + "/Config";
}

size_t DescriptionCatalogue::BucketOf(std::string_view fileName)
{
    uint32_t hash = 0;
    for (char c : fileName)
        hash = hash * 33u + static_cast<unsigned char>(c);
    return hash % kBucketCount;
}

size_t DescriptionCatalogue::Build(const std::string &folder)
{
    // Buckets are cleared first, so calling Build again replaces the index instead of adding to
    // it.
    folder_ = folder;
    for (auto &bucket : buckets_)
        bucket.clear();
    for (std::string &name : XmlFiles(folder)) {
        CCameraDescription description;
        // Filter mode is enough here, as only the family name and the camera patterns are kept.
        if (description.LoadDescription(folder + "/" + name, DESC_LOAD_FILTERS) != 0)
            continue;
        Add(std::move(name), description.Name(), description.CameraPatterns());
    }
    return Size();
}

void DescriptionCatalogue::Add(
    std::string fileName, std::string familyText, std::vector<std::string> patterns)
{
    std::vector<Entry> &bucket = buckets_[BucketOf(fileName)];
    // Entries of the same file name are not merged; each Add makes a new entry.
    bucket.push_back(Entry {std::move(fileName), std::move(familyText), std::move(patterns)});
}

// The visitor returns false to stop the whole walk, not just the current bucket.
template<typename Visit> void DescriptionCatalogue::Walk(Visit visit) const
{
    for (const std::vector<Entry> &bucket : buckets_) {
        for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) {
            if (!visit(*it))
                return;
        }
    }
}

CatalogueMatch DescriptionCatalogue::MatchOf(const Entry &entry) const
{
    // The family code is worked out from the stored text at match time, and the path is rebuilt
    // from the folder of the last Build.
    return CatalogueMatch {entry.fileName, entry.familyText, FamilyFromText(entry.familyText),
        folder_ + "/" + entry.fileName};
}

bool DescriptionCatalogue::Find(std::string_view identification, CatalogueMatch &match) const
{
    bool found = false;
    Walk([&](const Entry &entry) {
        for (const std::string &pattern : entry.patterns) {
            // The first matching pattern in walk order wins; `match` is left untouched when
            // nothing matches.
            if (CameraFilterMatch(pattern, identification)) {
                match = MatchOf(entry);
                found = true;
                return false;
            }
        }
        return true;
    });
    return found;
}

std::vector<CatalogueMatch> DescriptionCatalogue::FindAll(std::string_view identification) const
{
    std::vector<CatalogueMatch> matches;
    Walk([&](const Entry &entry) {
        for (const std::string &pattern : entry.patterns) {
            if (CameraFilterMatch(pattern, identification)) {
                matches.push_back(MatchOf(entry));
                // Each entry is listed once, even when several of its patterns match.
                break;
            }
        }
        return true;
    });
    return matches;
}

size_t DescriptionCatalogue::Size() const
{
    size_t size = 0;
    for (const auto &bucket : buckets_)
        size += bucket.size();
    return size;
}

std::vector<std::string> DescriptionCatalogue::WalkOrder() const
{
    std::vector<std::string> names;
    // Gives the file names in the order Find tries them, which decides which file wins when
    // several match.
    Walk([&](const Entry &entry) {
        names.push_back(entry.fileName);
        return true;
    });
    return names;
}

} // namespace camvoy::description
