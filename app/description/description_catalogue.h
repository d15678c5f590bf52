// The description catalogue: the family text and camera patterns of every description file
// of the "Config" folder, and the look-up of a camera's identification text in them.
//
// Files are kept in a hash table of 17 buckets keyed by file name and walked bucket by
// bucket in ascending order, and within a bucket the file added last first. The order
// decides which file wins when several match one camera. The bucket of a name is
//     h = 0; for each byte b of the name: h = h * 33 + b (modulo 2^32); bucket = h % 17
// Files are added in ascending byte order of their names, so the walk order does not depend
// on the order in which the file system lists them.
#pragma once

#include "description/camera_family.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::description {

struct CatalogueMatch {
    std::string fileName;
    std::string familyText;
    CameraFamily family = CameraFamily::None;
    std::string path; // the folder, "/" and the file name
};

class DescriptionCatalogue {
public:
    static constexpr size_t kBucketCount = 17;

    // Loads every "*.xml" (extension in any case) of the folder in filter mode; files that
    // fail to load are left out. Returns the number of files kept (0 for a missing folder).
    size_t Build(const std::string &folder);

    // Adds one loaded file; `Build` calls it in name order.
    void Add(std::string fileName, std::string familyText, std::vector<std::string> patterns);

    // The first file, in walk order, one of whose patterns matches the text.
    bool Find(std::string_view identification, CatalogueMatch &match) const;
    // Every matching file, in walk order.
    std::vector<CatalogueMatch> FindAll(std::string_view identification) const;

    size_t Size() const;
    // File names in walk order.
    std::vector<std::string> WalkOrder() const;

    static size_t BucketOf(std::string_view fileName);

private:
    struct Entry {
        std::string fileName;
        std::string familyText;
        std::vector<std::string> patterns;
    };

    template<typename Visit> void Walk(Visit visit) const;
    CatalogueMatch MatchOf(const Entry &entry) const;

    std::string folder_;
    std::array<std::vector<Entry>, kBucketCount> buckets_;
};

// The description folder of a working directory: "<directory>/Config".
std::string ConfigFolder(const std::string &workingDirectory);

} // namespace camvoy::description
