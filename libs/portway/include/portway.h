/* Portway: one call set over the serial lines that reach a camera (COM ports and the serial
 * channels of Camera Link frame grabbers). Plain C over opaque 32-bit port handles; -1 is
 * "no port". Errors are the system's numbers, read with SC_GetLastError. */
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

SC_API int32_t SC_EnumPortsW(SC_PORTINFOW *ports, int32_t capacity, uint32_t flags,
                             const char16_t *clPaths);
SC_API int32_t SC_OpenPortW(const SC_PORTINFOW *port);
SC_API int32_t SC_ClosePortW(int32_t port);
SC_API int32_t SC_ReadW(int32_t port, void *buffer, uint32_t count, uint32_t *transferred,
                        uint32_t timeoutMs);
SC_API int32_t SC_WriteW(int32_t port, const void *buffer, uint32_t count,
                         uint32_t *transferred, uint32_t timeoutMs);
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

SC_API int32_t SC_EnumPortsA(SC_PORTINFOA *ports, int32_t capacity, uint32_t flags,
                             const char *clPaths);
SC_API int32_t SC_OpenPortA(const SC_PORTINFOA *port);
SC_API int32_t SC_ClosePortA(int32_t port);
SC_API int32_t SC_ReadA(int32_t port, void *buffer, uint32_t count, uint32_t *transferred,
                        uint32_t timeoutMs);
SC_API int32_t SC_WriteA(int32_t port, const void *buffer, uint32_t count,
                         uint32_t *transferred, uint32_t timeoutMs);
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
