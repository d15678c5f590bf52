/* Binlink: exported calls are added with the library's protocol work. */
#ifndef BINLINK_H
#define BINLINK_H

#include <stdint.h>

#include "portway.h"

#define CPB_API __attribute__((visibility("default")))

#endif
