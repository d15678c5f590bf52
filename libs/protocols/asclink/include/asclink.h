/* Asclink: the ASCII command protocol of the maker's cameras over a Portway port.
 * Plain C over opaque 32-bit protocol handles; -1 is "no handle".
 *
 * Errors: calls return 1 (or a handle) on success, 0 (or -1) on failure. The error is read
 * with CPA_GetLastError(handle), or CPA_GetLastError(-1) after a call that reached no link
 * (kept per thread). It is Portway's number (6 invalid or closed handle, 87 invalid
 * parameter, 1167 device gone, 1460 time-out, ...), 13 for a reply that is not of this
 * protocol, 22 for a camera that refused the greeting, or 10000 + n for camera status n.
 *
 * Threading: any call may run on any thread; a link carries one exchange at a time (callers
 * serialise their own commands on a link). Closing a link while another thread is inside
 * CPA_SendCommand on it is safe: that exchange ends at once with error 6, and close returns
 * once it has left. Any later call on the handle fails with 6. */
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

/* CPA_Init: opens the port and checks that an ASCII camera answers ("!=0" within 2 s, asked
 * twice); the handle, or -1 with 1167 for a silent port or 22 for a refusal. The link owns
 * the port from then on.
 * CPA_Close: closes the link and its port; 0 with the port's error leaves the link open.
 * CPA_SendCommand: sends `command` and a carriage return, waits `timeoutMs` for the first
 * reply byte and 200 ms for each further one, and copies the answer (the reply before its
 * prompt, at most 1024 bytes are read) into `answer`, cut to `capacity` - 1 bytes and
 * NUL-terminated; `answer` may be null with `capacity` 0.
 * CPA_SetOptions / CPA_GetOptions: the options record (size 8): the pause in ms after each
 * character sent.
 * CPA_IsValid: 1 while the handle names an open link. */
CPA_API int32_t CPA_InitW(const SC_PORTINFOW *port);
CPA_API int32_t CPA_CloseW(int32_t handle);
CPA_API int32_t CPA_SendCommandW(
    int32_t handle, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs);
CPA_API int32_t CPA_SetOptionsW(int32_t handle, const CPA_OPTIONS *options);
CPA_API int32_t CPA_GetOptionsW(int32_t handle, CPA_OPTIONS *options);
CPA_API uint32_t CPA_GetLastErrorW(int32_t handle);
CPA_API int32_t CPA_IsValidW(int32_t handle);

CPA_API int32_t CPA_InitA(const SC_PORTINFOA *port);
CPA_API int32_t CPA_CloseA(int32_t handle);
CPA_API int32_t CPA_SendCommandA(
    int32_t handle, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs);
CPA_API int32_t CPA_SetOptionsA(int32_t handle, const CPA_OPTIONS *options);
CPA_API int32_t CPA_GetOptionsA(int32_t handle, CPA_OPTIONS *options);
CPA_API uint32_t CPA_GetLastErrorA(int32_t handle);
CPA_API int32_t CPA_IsValidA(int32_t handle);

#ifdef __cplusplus
}
static_assert(sizeof(CPA_OPTIONS) == 8, "CPA_OPTIONS layout");
#endif

#endif
