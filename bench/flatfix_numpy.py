"""Flat-field coefficients in NumPy, the same algorithm as the Flatfix library, for comparison.

usage: flatfix_numpy.py IMAGES WIDTH LINES COEFFICIENTS
IMAGES holds LINES dark lines then LINES light lines, 3 components of 12 bits in the 48-bit
layout. Each line is fed as one call: the sums grow by one image and every average, statistic
and coefficient is recomputed, as the library does. Prints the processor seconds the calls took; writes
the last call's gains (14 bits, 12 fraction bits) and 9-bit offsets, 2 bytes each, to
COEFFICIENTS so the caller can check both implementations agree.
"""
import sys
import time

import numpy as np

UNITY = 4096
GAIN_MAX = (1 << 14) - 1
OFFSET_MAX = (1 << 9) - 1


def unpack48(line):
    words = line.view("<u2").reshape(-1, 3).astype(np.uint64)
    value = words[:, 0] | (words[:, 1] << np.uint64(16)) | (words[:, 2] << np.uint64(32))
    components = np.empty((words.shape[0], 3), dtype=np.uint64)
    components[:, 0] = (value >> np.uint64(24)) & np.uint64(0xFFF)
    components[:, 1] = (value >> np.uint64(12)) & np.uint64(0xFFF)
    components[:, 2] = value & np.uint64(0xFFF)
    return components.reshape(-1)


def stats(values):
    if values.size == 0:
        return 0, 0, 0
    return int(values.min()), int(values.sum(dtype=np.uint64) // np.uint64(values.size)), int(values.max())


def coefficients(dark_sums, light_sums, images):
    # 12-bit images: no shift before the division.
    dark = dark_sums // np.uint64(images)
    light = light_sums // np.uint64(images)
    flags = 0
    dark_stats = stats(dark)
    light_stats = stats(light)
    if dark_stats[0] == 0:
        flags |= 1
    if light_stats[2] >= 4095:
        flags |= 2
    dark12 = dark & np.uint64(0xFFF)
    light12 = light & np.uint64(0xFFF)
    valid = light12 >= dark12
    response = np.where(valid, light12 - np.minimum(dark12, light12), np.uint64(0))
    response_stats = stats(response[valid])
    valid_dark_stats = stats(dark12[valid])
    if not valid.all():
        flags |= 4
    target = np.uint64(UNITY * response_stats[2])
    gain = np.where(response != 0, target // np.maximum(response, np.uint64(1)), np.uint64(UNITY))
    if (gain > GAIN_MAX).any():
        flags |= 8
    if (dark > OFFSET_MAX).any():
        flags |= 16
    gains = np.minimum(gain, np.uint64(GAIN_MAX)).astype("<u2")
    offsets = np.minimum(dark, np.uint64(OFFSET_MAX)).astype("<u2")
    return gains, offsets, flags, light_stats, dark_stats, response_stats, valid_dark_stats


def main():
    path, width, lines, out_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    line_bytes = width * 6
    raw = np.fromfile(path, dtype=np.uint8)
    dark_lines = raw[: lines * line_bytes].reshape(lines, line_bytes)
    light_lines = raw[lines * line_bytes : 2 * lines * line_bytes].reshape(lines, line_bytes)

    start = time.process_time()
    dark_sums = np.zeros(width * 3, dtype=np.uint64)
    light_sums = np.zeros(width * 3, dtype=np.uint64)
    result = None
    for line in range(lines):
        dark_sums += unpack48(dark_lines[line])
        light_sums += unpack48(light_lines[line])
        result = coefficients(dark_sums, light_sums, line + 1)
    elapsed = time.process_time() - start

    with open(out_path, "wb") as out:
        out.write(result[0].tobytes())
        out.write(result[1].tobytes())
    print(f"{elapsed:.6f}")


if __name__ == "__main__":
    main()
