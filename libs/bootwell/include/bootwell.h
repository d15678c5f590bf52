/* Bootwell: exported calls are added with the library's protocol work. */
#ifndef BOOTWELL_H
#define BOOTWELL_H

#include <stdint.h>

#include "portway.h"

#define BL_API __attribute__((visibility("default")))

#endif
