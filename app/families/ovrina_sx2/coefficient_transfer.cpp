// The OVRINA SX2 driver as the manual calibration page's host: coefficients to and from the
// camera in checked blocks of ten, offsets above their parity's base, then the base pair;
// run as a job behind the transfer dialog. The job's work touches only the link and its own
// buffers; flags and the caller's arrays change on the window's thread once it has ended.
#include "families/ovrina_sx2/ovrina_sx2_driver.h"

#include "asclink.h"
#include "camvoy/ui/host.h"
#include "core/error_numbers.h"
#include "families/ovrina_sx2/coefficient_bases.h"
#include "families/ovrina_x4/coefficient_blocks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace camvoy::families::ovrina_sx2 {

namespace {

using ovrina_x4::BlockReadCommand;
using ovrina_x4::BlockWriteCommand;
using ovrina_x4::kBlockLength;
using ovrina_x4::ParseBlockAnswer;

// A block answer: ten numbers of up to five digits, the check number and the blanks.
constexpr size_t kBlockAnswer = 96;

double Fraction(size_t done, size_t count)
{
    // Whole percents, as the progress bar shows them.
    return static_cast<double>(done * 100 / count) / 100.0;
}

// Colour cameras hold one set of values per component; a format without any counts as one.
size_t Components(uint32_t formatWord)
{
    return std::max<size_t>(1, (formatWord >> 24) & 0xF);
}

} // namespace

bool COvrinaSx2Driver::Exchange(
    const std::string &command, char *answer, size_t size, uint32_t timeoutMs)
{
    return CPA_SendCommandW(
               handle_, command.c_str(), answer, static_cast<uint32_t>(size), timeoutMs)
        != 0;
}

void COvrinaSx2Driver::OnCoefficientsBuilt(
    size_t count, uint32_t *gains, uint32_t * /*offsets*/, uint32_t formatWord)
{
    if (gains == nullptr)
        return;
    const uint32_t unity = 1u << ((formatWord >> 12) & 0x1F);
    for (size_t i = 0; i < count; ++i)
        gains[i] = gains[i] > unity ? gains[i] - unity : 0;
}

void COvrinaSx2Driver::GetCoefficientMaxima(
    uint32_t formatWord, uint32_t &gainMax, uint32_t &offsetMax)
{
    CCalibrationHost::GetCoefficientMaxima(formatWord, gainMax, offsetMax);
    gainMax /= 2;
}

uint32_t COvrinaSx2Driver::SendCoefficients(
    const uint32_t *gains, const uint32_t *offsets, size_t pixelCount, uint32_t formatWord)
{
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    if (pixelCount != 0 && (gains == nullptr || offsets == nullptr))
        return core::kErrorInvalidParameter;
    const BasePair bases = pixelCount == 0
        ? FindBases(nullptr, 0)
        : FindBases(offsets, pixelCount * Components(formatWord));
    uint32_t result = 0;
    uint32_t written = 0;
    ui::Job job;
    job.caption = "Transferring";
    job.transferDialog = true;
    job.work = [&](ui::JobControl &control) {
        std::array<uint32_t, kBlockLength> above {};
        for (size_t done = 0; done < pixelCount;) {
            if (control.Cancelled()) {
                result = core::kErrorCancelled;
                return;
            }
            const size_t count = std::min(kBlockLength, pixelCount - done);
            for (size_t i = 0; i < count; ++i)
                above[i] = OffsetAboveBase(offsets[done + i], done + i, bases);
            const std::string blocks[] = {
                BlockWriteCommand("WPR", done + 1, gains + done, count),
                BlockWriteCommand("WFP", done + 1, above.data(), count),
            };
            for (const std::string &block : blocks) {
                if (!Exchange(block, nullptr, 0, kBlockTimeoutMs)) {
                    result = BlockFailure(block.c_str(), LastError(handle_));
                    return;
                }
                written |= block[1] == 'P' ? kFlagPrnu : kFlagFpn;
            }
            done += count;
            control.Progress(Fraction(done, pixelCount), {});
        }
        const std::string closing = BasePairCommand(pixelCount, bases);
        if (!Exchange(closing, nullptr, 0, kBlockTimeoutMs)) {
            result = BlockFailure(closing.c_str(), LastError(handle_));
            return;
        }
        written |= kFlagFpn | kFlagPrnu;
    };
    if (Host().RunJob(job) == ui::JobOutcome::Cancelled && result == 0)
        result = core::kErrorCancelled;
    // Blocks that reached the camera stay there unsaved, even when the transfer stopped.
    statusFlags_ |= written;
    return result;
}

uint32_t COvrinaSx2Driver::ReadCoefficients(
    uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t /*formatWord*/)
{
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    if (pixelCount != 0 && (gains == nullptr || offsets == nullptr))
        return core::kErrorInvalidParameter;
    std::vector<uint32_t> readGains(pixelCount);
    std::vector<uint32_t> readOffsets(pixelCount);
    BasePair bases;
    uint32_t result = 0;
    ui::Job job;
    job.caption = "Transferring";
    job.transferDialog = true;
    job.work = [&](ui::JobControl &control) {
        std::array<char, kBlockAnswer> answer {};
        for (size_t done = 0; done < pixelCount;) {
            if (control.Cancelled()) {
                result = core::kErrorCancelled;
                return;
            }
            const size_t count = std::min(kBlockLength, pixelCount - done);
            const struct {
                const char *code;
                uint32_t *values;
            } kinds[] = {{"RPR", readGains.data()}, {"RFP", readOffsets.data()}};
            for (const auto &kind : kinds) {
                const std::string command = BlockReadCommand(kind.code, done + 1, count);
                if (!Exchange(command, answer.data(), answer.size(), kBlockTimeoutMs)) {
                    result = BlockFailure(command.c_str(), LastError(handle_));
                    return;
                }
                result = ParseBlockAnswer(answer.data(), count, kind.values + done);
                if (result != 0)
                    return;
            }
            done += count;
            control.Progress(Fraction(done, pixelCount), {});
        }
        const std::string query = BasePairQuery(pixelCount);
        if (!Exchange(query, answer.data(), answer.size(), kBlockTimeoutMs)) {
            result = BlockFailure(query.c_str(), LastError(handle_));
            return;
        }
        const std::optional<BasePair> pair = ParseBasePair(answer.data());
        if (!pair) {
            result = ovrina_x4::kBlockDataError;
            return;
        }
        bases = *pair;
    };
    if (Host().RunJob(job) == ui::JobOutcome::Cancelled && result == 0)
        result = core::kErrorCancelled;
    if (result != 0)
        return result;
    for (size_t i = 0; i < pixelCount; ++i) {
        gains[i] = readGains[i];
        offsets[i] = readOffsets[i] + (i % 2 == 0 ? bases.even : bases.odd);
    }
    return 0;
}

} // namespace camvoy::families::ovrina_sx2
