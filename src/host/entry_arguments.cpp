/*
 * Copies the arguments from index 1 on; a null entry becomes an empty string, so later positions
 * do not shift.
 */
#include "entry_arguments.h"

#include "strict_utf.h"

std::vector<std::string> entryArgumentsOf(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i] == nullptr ? std::string() : utf8OrEmpty(argv[i]));
    }
    return arguments;
}
