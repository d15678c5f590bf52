/*
 * Prints that no camera models exist yet and exits with a failure status.
 */
#include <cstdio>

int main()
{
    std::fputs("camvoy-camsim: no camera models yet\n", stderr);
    return 1;
}
