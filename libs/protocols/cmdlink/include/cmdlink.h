/* Cmdlink: exported calls are added with the library's protocol work. */
#ifndef CMDLINK_H
#define CMDLINK_H

#include <stdint.h>

#include "portway.h"

#define CPK_API __attribute__((visibility("default")))

#endif
