// The OVRINA X4 driver as the manual calibration page's host: coefficients to and from the
// camera in checked blocks of ten, run as a job behind the transfer dialog. The job's work
// touches only the link and its own buffers; flags and the caller's arrays change on the
// window's thread once it has ended.
#include "families/ovrina_x4/ovrina_x4_driver.h"

#include "asclink.h"
#include "camvoy/ui/host.h"
#include "core/error_numbers.h"
#include "families/ovrina_x4/coefficient_blocks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace camvoy::families::ovrina_x4 {

namespace {

// A block answer: ten numbers of up to five digits, the check number and the blanks.
constexpr size_t kBlockAnswer = 96;

double Fraction(size_t done, size_t count)
{
    // Whole percents, as the progress bar shows them.
    return static_cast<double>(done * 100 / count) / 100.0;
}

} // namespace

bool COvrinaX4Driver::Exchange(
    const std::string &command, char *answer, size_t size, uint32_t timeoutMs)
{
    return CPA_SendCommandW(
               handle_, command.c_str(), answer, static_cast<uint32_t>(size), timeoutMs)
        != 0;
}

void COvrinaX4Driver::OnCoefficientsBuilt(
    size_t count, uint32_t *gains, uint32_t * /*offsets*/, uint32_t formatWord)
{
    if (gains == nullptr)
        return;
    const uint32_t unity = 1u << ((formatWord >> 12) & 0x1F);
    for (size_t i = 0; i < count; ++i)
        gains[i] = gains[i] > unity ? gains[i] - unity : 0;
}

void COvrinaX4Driver::GetCoefficientMaxima(
    uint32_t formatWord, uint32_t &gainMax, uint32_t &offsetMax)
{
    CCalibrationHost::GetCoefficientMaxima(formatWord, gainMax, offsetMax);
    gainMax /= 2;
}

uint32_t COvrinaX4Driver::SendCoefficients(
    const uint32_t *gains, const uint32_t *offsets, size_t pixelCount, uint32_t /*formatWord*/)
{
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    if (pixelCount == 0)
        return 0;
    if (gains == nullptr || offsets == nullptr)
        return core::kErrorInvalidParameter;
    uint32_t result = 0;
    uint32_t written = 0;
    ui::Job job;
    job.caption = "Transferring";
    job.transferDialog = true;
    job.work = [&](ui::JobControl &control) {
        for (size_t done = 0; done < pixelCount;) {
            if (control.Cancelled()) {
                result = core::kErrorCancelled;
                return;
            }
            const size_t count = std::min(kBlockLength, pixelCount - done);
            const size_t position = done + 1;
            if (!Exchange(BlockWriteCommand("wpr", position, gains + done, count), nullptr, 0,
                    kBlockTimeoutMs)) {
                result = LastError(handle_);
                return;
            }
            written |= kFlagPrnuWritten;
            if (!Exchange(BlockWriteCommand("wfp", position, offsets + done, count), nullptr, 0,
                    kBlockTimeoutMs)) {
                result = LastError(handle_);
                return;
            }
            written |= kFlagFpnWritten;
            done += count;
            control.Progress(Fraction(done, pixelCount), {});
        }
    };
    if (Host().RunJob(job) == ui::JobOutcome::Cancelled && result == 0)
        result = core::kErrorCancelled;
    // Blocks that reached the camera stay there unsaved, even when the transfer stopped.
    statusFlags_ |= written;
    return result;
}

uint32_t COvrinaX4Driver::ReadCoefficients(
    uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t /*formatWord*/)
{
    if (pixelCount == 0)
        return 0;
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    if (gains == nullptr || offsets == nullptr)
        return core::kErrorInvalidParameter;
    std::vector<uint32_t> readGains(pixelCount);
    std::vector<uint32_t> readOffsets(pixelCount);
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
            } kinds[] = {{"rpr", readGains.data()}, {"rfp", readOffsets.data()}};
            for (const auto &kind : kinds) {
                if (!Exchange(BlockReadCommand(kind.code, done + 1, count), answer.data(),
                        answer.size(), kBlockTimeoutMs)) {
                    result = LastError(handle_);
                    return;
                }
                result = ParseBlockAnswer(answer.data(), count, kind.values + done);
                if (result != 0)
                    return;
            }
            done += count;
            control.Progress(Fraction(done, pixelCount), {});
        }
    };
    if (Host().RunJob(job) == ui::JobOutcome::Cancelled && result == 0)
        result = core::kErrorCancelled;
    if (result == 0) {
        std::copy(readGains.begin(), readGains.end(), gains);
        std::copy(readOffsets.begin(), readOffsets.end(), offsets);
    }
    return result;
}

} // namespace camvoy::families::ovrina_x4
