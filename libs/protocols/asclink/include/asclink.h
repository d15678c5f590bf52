/* Asclink: the ASCII command protocol of the maker's cameras over a Portway port.
 * Plain C over opaque 32-bit protocol handles; -1 is "no handle". */
#ifndef ASCLINK_H
#define ASCLINK_H

#include <stdint.h>

#include "portway.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CPA_API __attribute__((visibility("default")))

typedef struct {
    uint32_t size; /* must be 8 */
    uint32_t waitBetweenChars;
} CPA_OPTIONS;

CPA_API int32_t CPA_InitW(const SC_PORTINFOW *port);
CPA_API int32_t CPA_CloseW(int32_t handle);
CPA_API int32_t CPA_SendCommandW(int32_t handle, const char *command, char *answer,
                                 uint32_t capacity, uint32_t timeoutMs);
CPA_API int32_t CPA_SetOptionsW(int32_t handle, const CPA_OPTIONS *options);
CPA_API int32_t CPA_GetOptionsW(int32_t handle, CPA_OPTIONS *options);
CPA_API uint32_t CPA_GetLastErrorW(int32_t handle);
CPA_API int32_t CPA_IsValidW(int32_t handle);

CPA_API int32_t CPA_InitA(const SC_PORTINFOA *port);
CPA_API int32_t CPA_CloseA(int32_t handle);
CPA_API int32_t CPA_SendCommandA(int32_t handle, const char *command, char *answer,
                                 uint32_t capacity, uint32_t timeoutMs);
CPA_API int32_t CPA_SetOptionsA(int32_t handle, const CPA_OPTIONS *options);
CPA_API int32_t CPA_GetOptionsA(int32_t handle, CPA_OPTIONS *options);
CPA_API uint32_t CPA_GetLastErrorA(int32_t handle);
CPA_API int32_t CPA_IsValidA(int32_t handle);

#ifdef __cplusplus
}
static_assert(sizeof(CPA_OPTIONS) == 8, "CPA_OPTIONS layout");
#endif

#endif
