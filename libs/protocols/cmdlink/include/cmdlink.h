/* Cmdlink: the two-byte command protocol of the DORVIK cameras over a Portway port.
 *
 * A command is a command byte and a parameter byte; the camera answers with a reply whose
 * length the command decides (2, 10 or 128 bytes), or with the error reply 'e' and a digit.
 * Calibration tables travel as data blocks after the two command bytes. On a Camera Link port
 * the host echoes every byte of a long reply and the camera echoes every byte of a data block;
 * on a COM port neither happens.
 *
 * Errors: calls return nonzero on success, 0 on failure (CPK_InitW: a handle, or -1). The
 * error is kept per handle and for the library; CPK_GetLastError reads the handle's, or the
 * library's for an invalid handle. Codes: 6 invalid handle, 8 out of memory, 87 bad argument,
 * 1167 no camera answered on opening, 1359 a reply that is not the expected acknowledge, 23 a
 * data-block echo that differs, Portway's codes (1460 time-out and the system's codes), and the
 * camera's error reply 'e' + digit: '2' 22, '3' 13, '4' and '5' 87, '6' 23, any other 1359.
 * A successful command leaves the recorded errors as they were.
 *
 * Threads: no call starts a thread or waits on a lock held by another call; one handle is used
 * from one thread at a time, and it must not be closed while another call on it runs. Different
 * handles may be used from different threads.
 *
 * The W and A forms differ only in the port descriptor and the Portway calls they make. */
#ifndef CMDLINK_H
#define CMDLINK_H

#include <stdint.h>

#include "portway.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CPK_API __attribute__((visibility("default")))

/* Opens the port with 8 data bits, no parity, one stop bit and handshake flags 3 whatever the
 * descriptor says (type, name, path, index and baud rate are taken from it), realigns the
 * camera's command parser and checks within 500 ms that a camera answers command 0xBC/0xC2.
 * Returns the handle, or -1: 87 no descriptor, 8 out of memory, Portway's error when the port
 * does not open, 1167 when no camera answers. */
CPK_API int32_t CPK_InitW(const SC_PORTINFOW *port);

/* Closes the port and frees the handle. A failed port close keeps the handle open with
 * Portway's error, so the caller may try again. */
CPK_API int32_t CPK_CloseW(int32_t handle);

/* Completes a command the camera may have been left waiting for (drains the line, sends 0xBB
 * once or twice and discards what comes back), so the next byte is taken as a command byte.
 * Takes up to about 240 ms on a quiet line. Clears the errors; 0 only for an invalid handle. */
CPK_API int32_t CPK_SynchronizeW(int32_t handle);

/* Sends one command (command and parameter are bytes in 32-bit arguments) and reads its reply:
 * 10 bytes for 0xBC/0xBB, 128 bytes for 0xBD and 0xBE, 2 bytes otherwise. Each write and each
 * read gets timeoutMs. reply and replySize may be null; when both are given and *replySize is
 * nonzero, *replySize is lowered to the reply length if larger and that many bytes are copied
 * (on success only). 0xBC with a parameter other than 0xBA, 0xBB and 0xBC must be answered
 * with 0xBC as the first byte (else 1359). Command 0xBF is sent 10 ms late: the camera needs
 * the pause before a save. */
CPK_API int32_t CPK_SendCommandW(int32_t handle, uint32_t command, uint32_t parameter, void *reply,
    uint32_t *replySize, uint32_t timeoutMs);

/* Block transfer: the two command bytes (2000 ms each), then the data block (when data is not
 * null and dataLength nonzero), then a reply block of replyLength bytes into reply (when both
 * are given). With replyLength 0 the camera acknowledges with the command byte (or an error
 * reply); on a Camera Link port the acknowledge comes before the data block, which is not sent
 * when the acknowledge is wrong; on a COM port it is read after the block (2000 ms). Every data
 * and reply byte gets timeoutMs. On a Camera Link port an echo that differs stops the block
 * with 23. */
CPK_API int32_t CPK_SendCommandExW(int32_t handle, uint32_t command, uint32_t parameter,
    const void *data, uint32_t dataLength, void *reply, uint32_t replyLength, uint32_t timeoutMs);

CPK_API uint32_t CPK_GetLastErrorW(int32_t handle);

/* Nonzero while the handle is open. */
CPK_API int32_t CPK_IsValidW(int32_t handle);

CPK_API int32_t CPK_InitA(const SC_PORTINFOA *port);
CPK_API int32_t CPK_CloseA(int32_t handle);
CPK_API int32_t CPK_SynchronizeA(int32_t handle);
CPK_API int32_t CPK_SendCommandA(int32_t handle, uint32_t command, uint32_t parameter, void *reply,
    uint32_t *replySize, uint32_t timeoutMs);
CPK_API int32_t CPK_SendCommandExA(int32_t handle, uint32_t command, uint32_t parameter,
    const void *data, uint32_t dataLength, void *reply, uint32_t replyLength, uint32_t timeoutMs);
CPK_API uint32_t CPK_GetLastErrorA(int32_t handle);
CPK_API int32_t CPK_IsValidA(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
