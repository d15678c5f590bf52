/* Flatfix: flat-field gain and offset coefficients from accumulated dark and light images.
 *
 * One export, CP_FFC. Each call adds the dark and light images it is given to a process-wide
 * accumulation (or starts a new one when reset is 1), brings every component's average to
 * 12 bits, and recomputes all statistics and coefficients from the averages so far. One
 * accumulation exists at a time; concurrent calls are serialised inside the library. There
 * are no handles and no time-outs; results are negative failures or a sum of warning flags.
 *
 * Raw pixel layouts (one image is one line of `width` pixels):
 *   1 component,  8 bits:          1 byte
 *   1 component,  10, 12, 16 bits: one little-endian 16-bit word
 *   3 components, 8 bits:  32-bit little-endian word, A = bits 16-23, B = 8-15, C = 0-7
 *   3 components, 10 bits: 32-bit little-endian word, A = bits 20-29, B = 10-19, C = 0-9
 *   3 components, 12 bits: three little-endian 16-bit words (first lowest) forming 48 bits,
 *                          A = bits 24-35, B = 12-23, C = 0-11
 * Coefficients are written little-endian, one per component in image order (A, B, C within a
 * colour pixel), 1 byte for widths up to 8 bits, 2 bytes up to 16 bits.
 */
#ifndef FLATFIX_H
#define FLATFIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CP_API __attribute__((visibility("default")))

/* Averages, statistics and coefficients work at this depth; tFFCIn.processingBits must be it. */
#define CP_FFC_PROCESSING_BITS 12

/* Coefficient format codes: high byte = width in bits, low byte = fraction bits. */
#define CP_FFC_FORMAT_NONE 0x0000
#define CP_FFC_GAIN_14_12 0x0E0C /* 14-bit gain, 12 fraction bits: unity 4096 */
#define CP_FFC_GAIN_15_14 0x0F0E /* 15-bit gain, 14 fraction bits: unity 16384 */
#define CP_FFC_OFFSET_8 0x0800 /* 8-bit offset */
#define CP_FFC_OFFSET_9 0x0900 /* 9-bit offset */

/* The 32-bit coefficient format word that callers keep beside their coefficient arrays. */
#define CP_FFC_FMT_COMPONENTS_SHIFT 24 /* 4 bits */
#define CP_FFC_FMT_GAIN_WIDTH_SHIFT 18 /* 6 bits each from here down */
#define CP_FFC_FMT_GAIN_FRACTION_SHIFT 12
#define CP_FFC_FMT_OFFSET_WIDTH_SHIFT 6
#define CP_FFC_FMT_OFFSET_FRACTION_SHIFT 0
#define CP_FFC_FMT_FIELD_MASK 0x3Fu
#define CP_FFC_FMT_COMPONENTS_MASK 0x0Fu

/* Failures (negative results). */
#define CP_FFC_INVALID_PARAMETER (-1) /* nothing was changed */
#define CP_FFC_OUT_OF_MEMORY (-2)
#define CP_FFC_DARK_TOO_SMALL (-3) /* the dark buffer holds less than one image */
#define CP_FFC_LIGHT_TOO_SMALL (-4) /* the light buffer holds less than one image */

/* Warning flags; a successful result is their sum. */
#define CP_FFC_DARK_STUCK_AT_ZERO 1 /* smallest dark average is 0 */
#define CP_FFC_LIGHT_SATURATED 2 /* largest light average reaches full scale */
#define CP_FFC_LIGHT_BELOW_DARK 4 /* some component's light average is below its dark one */
#define CP_FFC_GAIN_CLAMPED 8 /* some gain exceeded its width and was clamped */
#define CP_FFC_OFFSET_CLAMPED 16 /* some offset exceeded its width and was clamped */

typedef struct {
    uint32_t width; /* pixels per line, not 0 */
    uint32_t lines; /* lines per image, must be 1 */
    uint16_t processingBits; /* must be CP_FFC_PROCESSING_BITS */
    uint16_t lightBits; /* 0 (no light image), 8, 10, 12 or 16 */
    uint16_t darkBits; /* 0 (no dark image), 8, 10, 12 or 16 */
    uint16_t components; /* 1 or 3 */
    uint32_t darkSize; /* bytes readable at darkData; whole images are used */
    uint32_t lightSize; /* bytes readable at lightData */
    const void *lightData;
    const void *darkData;
    uint8_t reset; /* 1: start a new accumulation; 0: add to the current one */
    uint16_t gainFormat; /* CP_FFC_FORMAT_NONE, CP_FFC_GAIN_14_12 or CP_FFC_GAIN_15_14 */
    uint16_t offsetFormat; /* CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_8 or CP_FFC_OFFSET_9 */
} tFFCIn;

/* The caller fills gainSize, offsetSize, gain and offset; the library writes the rest.
 * Every statistic is a 12-bit-scaled value. */
typedef struct {
    uint32_t lightMin, lightMean, lightMax, darkMin, darkMean, darkMax;
    uint32_t gainSize, offsetSize; /* bytes writable at gain and offset (0 when no buffer) */
    void *gain;
    void *offset;
    uint32_t responseMin, responseMean, responseMax; /* light - dark over valid components */
    uint32_t validDarkMin, validDarkMean, validDarkMax; /* dark over valid components */
} tFFCOut;

/* Returns a CP_FFC_* failure (negative) or the sum of the warning flags. */
CP_API int32_t CP_FFC(tFFCIn *in, tFFCOut *out);

#ifdef __cplusplus
}
static_assert(sizeof(tFFCIn) == 48, "tFFCIn layout");
static_assert(offsetof(tFFCIn, offsetFormat) == 44, "tFFCIn layout");
static_assert(sizeof(tFFCOut) == 72, "tFFCOut layout");
static_assert(offsetof(tFFCOut, validDarkMax) == 68, "tFFCOut layout");
#endif

#endif
