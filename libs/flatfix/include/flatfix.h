/* Flatfix: flat-field gain and offset coefficients from accumulated dark and light images. */
#ifndef FLATFIX_H
#define FLATFIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CP_API __attribute__((visibility("default")))

typedef struct {
    uint32_t width;
    uint32_t lines;
    uint16_t processingBits;
    uint16_t lightBits;
    uint16_t darkBits;
    uint16_t components;
    uint32_t darkSize;
    uint32_t lightSize;
    const void *lightData;
    const void *darkData;
    uint8_t reset;
    uint16_t gainFormat;
    uint16_t offsetFormat;
} tFFCIn;

typedef struct {
    uint32_t lightMin, lightMean, lightMax, darkMin, darkMean, darkMax;
    uint32_t gainSize, offsetSize;
    void *gain;
    void *offset;
    uint32_t responseMin, responseMean, responseMax;
    uint32_t validDarkMin, validDarkMean, validDarkMax;
} tFFCOut;

CP_API int32_t CP_FFC(tFFCIn *in, tFFCOut *out);

#ifdef __cplusplus
}
static_assert(sizeof(tFFCIn) == 48, "tFFCIn layout");
static_assert(offsetof(tFFCIn, offsetFormat) == 44, "tFFCIn layout");
static_assert(sizeof(tFFCOut) == 72, "tFFCOut layout");
static_assert(offsetof(tFFCOut, validDarkMax) == 68, "tFFCOut layout");
#endif

#endif
