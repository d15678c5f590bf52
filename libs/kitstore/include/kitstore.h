// Kitstore: the update package file (".udt") and its manager; the classes are added with the
// package work.
#pragma once

#define KITSTORE_API __attribute__((visibility("default")))
