/* Binlink: the binary register protocol of the PYRAL cameras over a Portway port.
 * Plain C over opaque 32-bit protocol handles; -1 is "no handle".
 *
 * One request reads or writes a run of 1 to 61 bytes at a 32-bit register address and gets
 * one reply frame with a status byte. A corrupted reply is tried again (three attempts in
 * all, resynchronising after a framing error); a time-out is never tried again.
 *
 * Errors: every call records its outcome as the handle's last error (CPB_GetLastErrorW)
 * and the library's (CPB_GetLastErrorW of an invalid handle). The numbers are the system's:
 *   0      success
 *   6      invalid handle                  8     out of memory
 *   87     bad argument or options record  1167  no camera answered on opening
 *   1460   time budget used up, or Portway's time-out
 *   other values below 10000: Portway's error code
 *   10001  reply framing error (start or end byte wrong, or an over-long reply)
 *   10002  reply checksum wrong
 *   10000 + s  the camera answered with status s (0x10 unknown command, 0x21 access
 *          not allowed, 0x22 out of range, 0x23 access failure)
 * CPB_SynchronizeW returns its outcome instead of recording it.
 *
 * Threads: a handle is used by one thread at a time, and closing it while another call on
 * it runs is not allowed. Calls on different handles may run at once. */
#ifndef BINLINK_H
#define BINLINK_H

#include <stdint.h>

#include "portway.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CPB_API __attribute__((visibility("default")))

/* Command IDs of CPB_SendCommandW. */
#define CPB_WRITE_REGISTERS 1
#define CPB_READ_REGISTERS 2

typedef struct {
    uint32_t size; /* must be 8 */
    uint32_t waitBetweenChars; /* ms after each byte sent; 0 sends a frame in one write */
} CPB_OPTIONS;

/* Opens the port and synchronises with the camera: the handle, or -1 with the library's
 * error set (1167 when no camera answered). */
CPB_API int32_t CPB_InitW(const SC_PORTINFOW *port);
CPB_API int32_t CPB_CloseW(int32_t handle);
/* Reads or writes *count bytes (1 to 61) at address. For a read, *count becomes the number
 * of bytes the camera returned, and the buffer receives them (never more than the *count
 * asked for). The time budget covers sending and receiving of each attempt. Nonzero on
 * success. */
CPB_API int32_t CPB_SendCommandW(int32_t handle, uint32_t commandId, uint32_t address,
                                 uint32_t *count, void *buffer, uint32_t budgetMs);
/* 0 when the camera answered a synchronisation request, else the error code. */
CPB_API int32_t CPB_SynchronizeW(int32_t handle);
CPB_API int32_t CPB_SetOptionsW(int32_t handle, const CPB_OPTIONS *options);
CPB_API int32_t CPB_GetOptionsW(int32_t handle, CPB_OPTIONS *options);
CPB_API uint32_t CPB_GetLastErrorW(int32_t handle);
CPB_API int32_t CPB_IsValidW(int32_t handle);

CPB_API int32_t CPB_InitA(const SC_PORTINFOA *port);
CPB_API int32_t CPB_CloseA(int32_t handle);
CPB_API int32_t CPB_SendCommandA(int32_t handle, uint32_t commandId, uint32_t address,
                                 uint32_t *count, void *buffer, uint32_t budgetMs);
CPB_API int32_t CPB_SynchronizeA(int32_t handle);
CPB_API int32_t CPB_SetOptionsA(int32_t handle, const CPB_OPTIONS *options);
CPB_API int32_t CPB_GetOptionsA(int32_t handle, CPB_OPTIONS *options);
CPB_API uint32_t CPB_GetLastErrorA(int32_t handle);
CPB_API int32_t CPB_IsValidA(int32_t handle);

#ifdef __cplusplus
}
static_assert(sizeof(CPB_OPTIONS) == 8, "CPB_OPTIONS layout");
static_assert(offsetof(CPB_OPTIONS, waitBetweenChars) == 4, "CPB_OPTIONS layout");
#endif

#endif
