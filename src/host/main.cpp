#include "app_library.h"

int main(int argc, char **argv)
{
    return tavrixRun(argc, argv);
}
