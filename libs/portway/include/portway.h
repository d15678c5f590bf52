/* Portway: one call set over the serial lines that reach a camera (COM ports and the serial
 * channels of Camera Link frame grabbers). Plain C over opaque 32-bit port handles; -1 is
 * "no port", and 0 never names one.
 *
 * Errors: calls return 1 (or a count, a handle, a type) on success and 0 (-1 where a count or
 * handle is returned) on failure. The error is the system's number (2 not found, 5 access
 * denied or port in use, 6 invalid or closed handle, 87 invalid parameter, 1167 device gone,
 * 1460 time-out, ...), kept twice: on the port, read with SC_GetLastError(port), and for the
 * calling thread, read with SC_GetLastError(-1) (or any handle that names no open port).
 * Every call on a valid port sets both, success included.
 *
 * Threading: any call may run on any thread. Calls on different ports are independent; calls
 * on one port may overlap (one thread reading while another writes), but two reads or two
 * writes at once on one port interleave their bytes. Closing a port while another thread is
 * inside a call on it is safe: that call returns at once with error 6, and the port's device
 * is released only after the last such call has left, so close may wait that long. Any later
 * call on the handle fails with 6; handles are not reused until the counter wraps. */
#ifndef PORTWAY_H
#define PORTWAY_H

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SC_API __attribute__((visibility("default")))

#define SC_TYPE_COM 1
#define SC_TYPE_CAMERALINK 2
#define SC_ENUM_COM 1
#define SC_ENUM_CAMERALINK 2

typedef struct {
    uint32_t size;
    uint32_t type;
    char16_t name[64];
    char16_t path[260];
    int32_t index;
    uint32_t baud;
    uint8_t dataBits, parity, stopBits, flags;
} SC_PORTINFOW;

typedef struct {
    uint32_t size;
    uint32_t type;
    char name[64];
    char path[260];
    int32_t index;
    uint32_t baud;
    uint8_t dataBits, parity, stopBits, flags;
} SC_PORTINFOA;

/* On Linux a COM port's name is its device relative to /dev ("ttyUSB0", "ttyS1", "pts/3") and
 * its path is "/dev/" followed by the name; opening uses the path and takes the port for
 * exclusive use. Time-outs are totals in milliseconds on a monotonic clock; a read with
 * time-out 0 returns only the bytes already there. W and A forms behave alike: they differ
 * only in the text of the records (UTF-16 or UTF-8). */

/* SC_EnumPorts: fills at most `capacity` records (COM ports first when flags has SC_ENUM_COM,
 * then Camera Link ports found through the ";"-separated `clPaths`, which may be null) and
 * returns how many; -1 on failure. A record's `size` is set; its `index` is left as given.
 * SC_OpenPort: opens the port a record describes with its line settings, for exclusive use;
 * returns the handle or -1 (5 when another program holds it).
 * SC_ClosePort: 1, or 0 with 6 for a handle that names no open port (a second close too).
 * SC_Read: reads exactly `count` bytes within `timeoutMs`; fewer give 0 with 1460, and
 * `transferred` (may be null) holds what arrived either way.
 * SC_Write: writes `count` bytes within `timeoutMs` (0: no limit); running out of time is not
 * an error, `transferred` tells the short count.
 * SC_Flush: discards what was received and not yet read, and what waits to be sent.
 * SC_GetLastError: see the error model above; never changes an error.
 * SC_GetPortType: SC_TYPE_COM or SC_TYPE_CAMERALINK; 0 with 6 for no open port. */
SC_API int32_t SC_EnumPortsW(
    SC_PORTINFOW *ports, int32_t capacity, uint32_t flags, const char16_t *clPaths);
SC_API int32_t SC_OpenPortW(const SC_PORTINFOW *port);
SC_API int32_t SC_ClosePortW(int32_t port);
SC_API int32_t SC_ReadW(
    int32_t port, void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs);
SC_API int32_t SC_WriteW(
    int32_t port, const void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs);
SC_API int32_t SC_FlushW(int32_t port);
SC_API uint32_t SC_GetLastErrorW(int32_t port);
SC_API int32_t SC_GetPortTypeW(int32_t port);

/* Tracing for support tools: after every read and write on any port, the bytes that crossed
 * the line (if any) are handed to `proc`, on the calling thread, under a library-wide lock
 * (so the callback must not call Portway). A null `proc` ends tracing. Direction is
 * SC_TRACE_WRITE or SC_TRACE_READ. */
#define SC_TRACE_WRITE 1
#define SC_TRACE_READ 2
typedef void (*SC_TRACEPROC)(void *context, int32_t port, uint32_t direction, const void *bytes,
                             uint32_t count);
SC_API void SC_SetTrace(SC_TRACEPROC proc, void *context);

SC_API int32_t SC_EnumPortsA(
    SC_PORTINFOA *ports, int32_t capacity, uint32_t flags, const char *clPaths);
SC_API int32_t SC_OpenPortA(const SC_PORTINFOA *port);
SC_API int32_t SC_ClosePortA(int32_t port);
SC_API int32_t SC_ReadA(
    int32_t port, void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs);
SC_API int32_t SC_WriteA(
    int32_t port, const void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs);
SC_API int32_t SC_FlushA(int32_t port);
SC_API uint32_t SC_GetLastErrorA(int32_t port);
SC_API int32_t SC_GetPortTypeA(int32_t port);

#ifdef __cplusplus
}
static_assert(sizeof(SC_PORTINFOW) == 668, "SC_PORTINFOW layout");
static_assert(offsetof(SC_PORTINFOW, flags) == 667, "SC_PORTINFOW layout");
static_assert(sizeof(SC_PORTINFOA) == 344, "SC_PORTINFOA layout");
static_assert(offsetof(SC_PORTINFOA, flags) == 343, "SC_PORTINFOA layout");
#endif

#endif
