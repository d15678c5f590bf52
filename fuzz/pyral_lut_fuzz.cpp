// A look-up-table file is untrusted text: any input is parsed into tables of a few lengths
// (empty, one entry, the camera's 4096), which must stay within their entries and values.
#include "families/pyral/lut_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const size_t length : {size_t {0}, size_t {1}, size_t {4096}}) {
        camvoy::families::pyral::CLutTable table;
        table.Reset(length);
        table.Parse(text);
        if (table.Size() != length)
            std::abort();
        for (const uint32_t entry : table.Entries())
            if (length != 0 && entry > length - 1)
                std::abort(); // every stored value is clamped to the table's top
    }
    return 0;
}
