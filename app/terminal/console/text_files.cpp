/*
 * Reads a file whole through FileImage and returns its text as UTF-8, and writes a text whole
 * through AtomicFile; each returns 0 or an error number.
 */
#include "terminal/console/text_files.h"

#include "camvoy/atomic_file.h"
#include "camvoy/errors.h"
#include "camvoy/file_image.h"
#include "camvoy/text.h"

namespace camvoy::terminal {

uint32_t ReadEightBitFile(const std::string &path, std::string &text)
{
    support::FileImage file;
    if (uint32_t error = file.Open(path))
        return error;
    std::string_view bytes = file.Text();
    if (support::Utf8ToUtf16(bytes)) {
        text.assign(bytes);
        return 0;
    }
    text.clear();
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // A byte of 0x80 or more becomes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
            text += char(0xC0 | (byte >> 6));
            text += char(0x80 | (byte & 0x3F));
        }
    }
    return 0;
}

uint32_t WriteTextFile(const std::string &path, std::string_view text)
{
    support::AtomicFile file;
    int failure = file.Create(path);
    if (failure == 0)
        failure = file.WriteAt(0, text.data(), text.size());
    if (failure == 0)
        failure = file.Finish(0644);
    if (failure == 0)
        failure = file.Replace();
    // Each step runs only after the previous one returned 0; the first failure discards the file
    // and is turned into an error number.
    if (failure != 0) {
        file.Discard();
        return support::ErrorFromErrno(failure);
    }
    return 0;
}

} // namespace camvoy::terminal
